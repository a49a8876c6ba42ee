// read-835 <file> [--parse-only] [--postgres <connection>]: reads every 835 transaction set of the file,
// into ERA working tables in a throwaway folder unless --parse-only, and prints one JSON line per set
// with its counts and exact money totals. With --postgres ("host=… port=… dbname=… user=…") the working
// tables are schemas of that database, as on a practice server. A file the reader refuses: its message
// on standard error, exit status 1.

#include "Era835Totals.h"

#include "platform/Money.h"
#include "platform/PrivateFiles.h"
#include "platform/db/Connection.h"
#include "remittance/era/Era835Import.h"
#include "remittance/era/Era835Reader.h"
#include "tools/common/ExitStatus.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <future>

namespace {

// A remittance read on its own: no code descriptions, no insurance defaults, no stored rules.
class NoPracticeCodes final : public EraCodeSources {
public:
    QString adjustmentReasonDescription(const QString &) override { return {}; }
    QString remarkDescription(const QString &) override { return {}; }
    std::optional<EraAdjustmentRule> adjustmentRule(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    bool remarkRuleExists(const QString &, const QString &, const QString &) override { return false; }
    EraInsuranceDefaults insuranceDefaults(const QString &) override { return {}; }
};

int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    return 1;
}

Era835Totals readSet(const QByteArray &text, const Era835Reader::Selection &which, bool parseOnly, const QString &folder)
{
    Era835Totals totals;
    const auto count = [&](Era835Remittance &batch) { totals.add(batch); };
    if (parseOnly) {
        Era835Reader::read(text, which, count);
        return totals;
    }
    platform::db::Connection work;
    platform::db::Connection own;
    // Both are opened at once: on a server each waits for a session of its own to start.
    {
        std::future<void> ownOpened = std::async(std::launch::async, [&own, &folder] { own.openFolder(folder + QStringLiteral("own/")); });
        work.openFolder(folder + QStringLiteral("work/"));
        ownOpened.get();
    }
    NoPracticeCodes codes;
    Era835Import(work, own, codes).run(text, which, QStringLiteral("INS"), nullptr, count);
    return totals;
}

}  // namespace

int main(int argc, char **argv)
{
    // Its files hold patient and payment data: none of them is open to other users.
    platform::keepNewFilesFromOthers();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool parseOnly = args.removeAll(QStringLiteral("--parse-only")) > 0;
    if (const qsizetype at = args.indexOf(QStringLiteral("--postgres")); at >= 0 && at + 1 < args.size()) {
        const auto address = platform::db::ServerAddress::parse(args.at(at + 1));
        if (!address)
            return fail(QStringLiteral("Not a connection: %1").arg(args.at(at + 1)));
        platform::db::Connection::useServer(*address, QString());
        args.remove(at, 2);
    }
    if (args.size() != 1)
        return fail(QStringLiteral("Usage: read-835 <file> [--parse-only] [--postgres <connection>]"));

    QFile file(args.first());
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Unable to read %1: %2").arg(args.first(), file.errorString()));
    const QByteArray text = file.readAll();
    file.close();

    try {
        const std::vector<Era835Reader::TransactionSet> sets = Era835Reader::transactionSets(text);
        if (sets.empty())
            return fail(QStringLiteral("The file holds no 835 transaction set."));
        int n = 0;
        for (const Era835Reader::TransactionSet &set : sets) {
            QTemporaryDir scratch;
            if (!scratch.isValid())
                return fail(QStringLiteral("Unable to make a temporary folder: %1").arg(scratch.errorString()));
            const Era835Totals totals = readSet(text, {set.transactionSetControl, set.interchangeControl}, parseOnly,
                                                scratch.path() + QStringLiteral("/%1/").arg(++n));
            std::printf("%s\n", totals.json(set.transactionSetControl).toUtf8().constData());
        }
    } catch (const Era835Error &e) {
        return fail(e.message());
    } catch (const platform::MoneyOverflow &) {
        return fail(QStringLiteral("The amounts of the 835 file add up to more than can be counted."));
    } catch (const std::exception &e) {
        fail(QString::fromLocal8Bit(e.what()));
        return toolexit::statusFor(e, 1);
    }
    return 0;
}
