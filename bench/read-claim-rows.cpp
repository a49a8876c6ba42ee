// read-claim-rows: the yardstick of the claim build benchmark. Reads, in one plain SELECT, the rows a
// primary professional build reads most (the claims ready to send electronically to the given
// receivers, each with its transactions and its patient), touches every value, and prints how many
// claims and rows it read and how long that took.
//
//   read-claim-rows <data folder> <receiver>...

#include "platform/PracticeLogin.h"
#include "platform/Registry.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QSqlRecord>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() < 2) {
        std::fprintf(stderr, "read-claim-rows: give the data folder and one or more receiver codes.\n");
        return 2;
    }
    try {
        platform::db::Connection db;
        // The practice where the program finds it: on the server the registry names, or in the file.
        platform::db::Connection::useRegisteredServer(platform::Registry(), platform::practicelogin::passwordSetting());
        db.openPractice(arguments.at(0) + QStringLiteral("/MWDDF.ADD"));
        QStringList receivers;
        for (int i = 1; i < arguments.size(); ++i)
            receivers << QStringLiteral(":r%1").arg(i);

        QElapsedTimer clock;
        clock.start();
        platform::db::Query rows(
            db, QStringLiteral(R"(SELECT cla.*, trn.*, pat.* FROM "MWCLA" cla )"
                               R"(JOIN "MWTRN" trn ON trn."Claim Number" = cla."Claim Number" )"
                               R"(JOIN "MWPAT" pat ON pat."Chart Number" = cla."Chart Number" )"
                               R"(WHERE cla."Primary Billing Method" = 'E' AND cla."Claim Status 1" = '1' )"
                               R"(AND cla."EMC Receiver 1" IN (%1))")
                    .arg(receivers.join(QStringLiteral(", "))));
        for (int i = 1; i < arguments.size(); ++i)
            rows.bind(QStringLiteral(":r%1").arg(i), arguments.at(i));
        rows.exec();
        QSet<qlonglong> claims;
        long long count = 0;
        qsizetype touched = 0;
        int columns = -1;
        int claimColumn = 0;
        while (rows.next()) {
            if (columns < 0) {
                const QSqlRecord record = rows.record();
                columns = record.count();
                claimColumn = record.indexOf(QStringLiteral("Claim Number"));
            }
            for (int column = 0; column < columns; ++column)
                touched += rows.value(column).toString().size();
            claims.insert(rows.value(claimColumn).toLongLong());
            ++count;
        }
        const double seconds = clock.nsecsElapsed() / 1e9;
        std::printf("claims %lld rows %lld seconds %.3f (%lld characters)\n", static_cast<long long>(claims.size()),
                    count, seconds, static_cast<long long>(touched));
    } catch (const platform::db::Error &error) {
        std::fprintf(stderr, "read-claim-rows: %s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
