// One workstation taking the practice's claims turn or posting turn, for the tests of several
// workstations (and several users of one machine) at once:
//   workstation_lock_holder claims <own table folder> [<server>]
//   workstation_lock_holder posting <data folder> [<server>]
//   workstation_lock_holder earlier-claims <own table folder> <server>
//   workstation_lock_holder earlier-first-build <own table folder> <server>
//   workstation_lock_holder earlier-opened <own table folder> <server>
// "earlier-claims" is a workstation of the earlier version taking its claims turn after it has built
// before: in the schema named after the folder's path, where its builds made the verification tables, a
// session lock keyed by the lock's name followed by that schema's name. "earlier-first-build" is one
// that never built: it opens its folder (making the schema), takes the same key and only then makes
// the verification tables, as its build does. "earlier-opened" only opens its folder (the program
// started and never built), says "opened" and ends.
// With <server> ("host=… port=… dbname=… user=…") the practice and the folder are on that PostgreSQL
// server and the password is read from the first line of standard input. It says "held" and waits for
// a line on standard input before it lets the lock go (exit 0); "busy" when another holds the lock and
// "refused: <message>" when the lock cannot serve, both with exit status 3; "error: <message>", exit 1.
// A "claims" holder told "confirm" checks its turn as a build does before keeping its file, says "kept"
// or "refused: <message>" (exit 3), and waits for the next line.
#include "core/data/ClaimRoadLock.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "remittance/posting/PostingClaim.h"
#include "tests/support/WorkerServer.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

void say(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream in(stdin);
    const std::optional<QStringList> given = testsupport::workerArguments(app.arguments(), 2, in);
    if (!given)
        return 2;
    const QStringList &args = *given;
    try {
        platform::db::Connection near;
        std::unique_ptr<ClaimRoadLock> claims;
        std::unique_ptr<posting::PostingClaim> posting;
        bool held = false;
        const QString kind = args.at(0);
        if (kind.startsWith(QLatin1String("earlier-"))) {
            near.openFolder(args.at(1));
            if (kind == QLatin1String("earlier-opened")) {
                say(QStringLiteral("opened"));
                return 0;
            }
            const QString verify = QStringLiteral(R"(CREATE TABLE IF NOT EXISTS "CVVerify" ("CLAIM" INTEGER))");
            if (kind == QLatin1String("earlier-claims"))
                near.execute(verify);
            platform::db::Query q(near, QStringLiteral("SELECT pg_try_advisory_lock(hashtext(CAST(:name AS TEXT) || current_schema()))"));
            q.bind(QStringLiteral("name"), QStringLiteral("claims road ")).exec();
            held = q.next() && q.value(0).toBool();
            if (held)
                near.execute(verify);
        } else if (args.at(0) == QLatin1String("claims")) {
            near.openFolder(args.at(1));
            claims = std::make_unique<ClaimRoadLock>(near);
            held = claims->take();
        } else {
            near.openPractice(args.at(1) + QStringLiteral("MWDDF.ADD"));
            posting = std::make_unique<posting::PostingClaim>(near);
            held = posting->take();
        }
        if (!held) {
            say(QStringLiteral("busy"));
            return 3;
        }
        say(QStringLiteral("held"));
        while (in.readLine() == QLatin1String("confirm") && claims) {
            claims->confirm(QString());
            say(QStringLiteral("kept"));
        }
    } catch (const platform::db::Error &e) {
        say((e.isUnusableLock() ? QStringLiteral("refused: ") : QStringLiteral("error: ")) + e.message());
        return e.isUnusableLock() ? 3 : 1;
    }
    return 0;
}
