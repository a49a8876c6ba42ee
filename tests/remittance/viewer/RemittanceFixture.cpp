/*
 * Builds 835 text in memory, and the temporary folders and databases the tests import it into.
 * interchange() turns a list of sets into one interchange whose control numbers and segment counts
 * agree, unless a set asks to be left without its end. RemittanceFolders makes the folder tree
 * first, then opens its four connections and fills the product and practice ones with the few rows
 * the tests look up. arrive() writes such a text as a file waiting to be imported.
 */
#include "RemittanceFixture.h"

#include "platform/db/Query.h"
#include "tests/support/PracticeFixture.h"

#include <QDir>

using platform::db::Query;

namespace fixture835 {

QByteArray interchange(const QString &isa13, const std::vector<Set> &sets)
{
    QStringList s;
    // The control number is padded on the left to nine digits, "17" giving 000000017; the IEA pads
    // it the same way, since the two have to match.
    s << QStringLiteral("ISA*00*          *00*          *ZZ*PAYER          *ZZ*SUBMIT1        *240305*1407*U*00401*%1*0*P*:~")
             .arg(isa13, 9, QLatin1Char('0'))
      << QStringLiteral("GS*HP*PAYER*SUBMIT1*20240305*1407*1*X*004010X091A1~");
    for (const Set &set : sets) {
        const int first = s.size();
        s << QStringLiteral("ST*835*%1~").arg(set.control)
          << QStringLiteral("BPR*I*%1*C*ACH*CCP*01*011000015*DA*123456789*1512345678**01*031000053*DA*987654321*%2~")
                 .arg(set.amount, set.paymentDate)
          << QStringLiteral("TRN*1*%1*1512345678~").arg(set.trace)
          << QStringLiteral("N1*PR*ACME HEALTH PLAN*XV*%1~").arg(set.payerId)
          << QStringLiteral("REF*2U*SECOND7~")
          << QStringLiteral("N1*PE*VALLEY PRACTICE*XX*1234567893~")
          << QStringLiteral("REF*TJ*111222333~")
          << QStringLiteral("LX*1~");
        int n = 0;
        for (const QString &status : set.claimStatuses) {
            ++n;
            const bool denied = status == QLatin1String("4");
            // Each service line balances: 50.00 charged is 40.00 paid plus 10.00 under CO-45, or
            // for status 4 nothing paid and 50.00 under CO-50. The set's own amount is not derived
            // from these.
            const QString paid = denied ? QStringLiteral("0") : QStringLiteral("40.00");
            s << QStringLiteral("CLP*CHART%1-%2*%3*50.00*%4*0*12*ICN%1~").arg(n, 3, 10, QLatin1Char('0')).arg(n).arg(status, paid)
              << QStringLiteral("NM1*QC*1*DOE*JANE****MI*W123~")
              << QStringLiteral("SVC*HC:99213*50.00*%1**1~").arg(paid)
              << QStringLiteral("DTM*472*20240201~")
              << (denied ? QStringLiteral("CAS*CO*50*50.00~") : QStringLiteral("CAS*CO*45*10.00~"))
              << QStringLiteral("REF*6R*%1~").arg(1000 + n)
              << QStringLiteral("LQ*HE*N130~");
        }
        // SE counts the segments from ST to SE, both included: eight before the claims and seven a
        // claim, so one claim gives 15 + 1 = 16 and two give 23.
        if (set.closed)
            s << QStringLiteral("SE*%1*%2~").arg(s.size() - first + 1).arg(set.control);
    }
    s << QStringLiteral("GE*%1*1~").arg(sets.size()) << QStringLiteral("IEA*1*%1~").arg(isa13, 9, QLatin1Char('0'));
    return s.join(QLatin1Char('\n')).toLatin1() + '\n';
}

}  // namespace fixture835

RemittanceFolders::RemittanceFolders()
{
    QDir().mkpath(remittanceFolder());
    eobs.openFolder(remittanceFolder());
    own.openFolder(dir.path() + QStringLiteral("own/"));
    product.openFolder(dir.path() + QStringLiteral("product/"));
    testsupport::openNewPractice(practice, dir.path() + QStringLiteral("MWDDF.ADD"));

    // Only reason 45 gets a description; reason 50 and remark N130, which interchange() also
    // writes, have none here.
    product.execute(QStringLiteral(R"(CREATE TABLE "ERAadjReasons" ("Code" VARCHAR(5), "DESCRIPTION" TEXT))"));
    product.execute(QStringLiteral(R"(CREATE TABLE "ERAMOAREMARKS" ("Code" VARCHAR(5), "DESCRIPTION" TEXT))"));
    product.execute(QStringLiteral(R"(INSERT INTO "ERAadjReasons" VALUES ('45', 'Charge exceeds the fee schedule.'))"));
    practice.execute(QStringLiteral(
        R"(CREATE TABLE "MWINS" ("Code" VARCHAR(255), "Name" VARCHAR(255), "Default Write Off Code" VARCHAR(255), )"
        R"("Default Deductible Code" VARCHAR(255), "Street 1" VARCHAR(255), "Street 2" VARCHAR(255), "City" VARCHAR(255), )"
        R"("State" VARCHAR(255), "Zip Code" VARCHAR(255)))"));
    practice.execute(QStringLiteral(R"(INSERT INTO "MWINS" ("Code", "Name", "Default Write Off Code", "Default Deductible Code") )"
                                    R"(VALUES ('ACME', 'Acme Health', 'WO', 'DED'))"));
    // BARE has an empty write-off code and a NULL deductible code, so both kinds of missing value
    // occur.
    practice.execute(QStringLiteral(R"(INSERT INTO "MWINS" ("Code", "Name", "Default Write Off Code", "Default Deductible Code") )"
                                    R"(VALUES ('BARE', 'Bare Plan', '', NULL))"));
}

QString RemittanceFolders::arrive(const QString &name, const QByteArray &content)
{
    const QString folder = dir.path() + QStringLiteral("working/");
    QDir().mkpath(folder);
    testsupport::writeFile(folder + name, content);
    return folder + name;
}
