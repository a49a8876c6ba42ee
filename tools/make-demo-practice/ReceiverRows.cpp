/*
 * Builds the demo practice's fixed list of receivers in memory and writes each one as an MWECR
 * row. The list is made on the first request and then shared, so the selection of professional
 * receivers and the writing of rows see the same entries in the same order. Envelope identifiers
 * are not kept in a receiver: they are worked out from its submitter IDs, "Extra 1" and
 * transmission mode while its row is written, so a change to those fields also changes the
 * envelope columns.
 */
#include "tools/make-demo-practice/ReceiverRows.h"

#include "tools/make-demo-practice/TableWriter.h"

namespace demo {

namespace {

// Sets the values that most rows share; callers then overwrite what differs. Data phone, extra2,
// file name, second submitter ID and FTP address stay empty unless a caller fills them. All five
// parameters have the same type, so swapped arguments still compile.
Receiver receiver(const char *code, const char *name, const char *family, const char *extra1, const char *mode)
{
    Receiver r;
    r.code = QString::fromLatin1(code);
    r.name = QString::fromLatin1(name);
    r.family = QString::fromLatin1(family);
    r.extra1 = QString::fromLatin1(extra1);
    r.transmissionMode = QString::fromLatin1(mode);
    // Derived from the code, so "CAREV" gives "CAREVSUB". It is not recomputed if a caller changes
    // the code afterwards.
    r.submitterId1 = r.code + QStringLiteral("SUB");
    // Every receiver but the demo's own and those that share its files gets a claim file of its own.
    r.extra3 = QStringLiteral("SINGLE");
    r.programFile = ProgramFile;
    return r;
}

std::vector<Receiver> makeReceivers()
{
    std::vector<Receiver> list;

    Receiver demo = receiver("DEMO01", "AVAILITY (DEMO PRACTICE)", "AVAILITY", "AVAILITY", "Test");
    demo.dataPhone = QStringLiteral("(800)555-0125");
    demo.submitterId1 = QStringLiteral("DEMO1234");
    // Removes the "SINGLE" default. DEMO2 is cleared in the same way, and the equal empty values
    // are what put both in one claim file.
    demo.extra3.clear();
    // The list takes a copy, so demo stays usable as the source of the phone and submitter ID
    // below, but later changes to it would not reach the list.
    list.push_back(demo);

    Receiver institutional = receiver("DEMUB", "AVAILITY UB-04 (DEMO PRACTICE)", "AVAILITY", "AVAILITY", "Test");
    institutional.dataPhone = demo.dataPhone;
    institutional.submitterId1 = demo.submitterId1;
    // This value also keeps the row out of professionalReceiverCodes().
    institutional.extra3 = QStringLiteral("UB04");
    list.push_back(institutional);

    // Shares the demo's professional file: one more interchange in it, with its own submitter ID 2.
    Receiver second = receiver("DEMO2", "AVAILITY SECOND OFFICE (DEMO PRACTICE)", "AVAILITY", "AVAILITY", "Test");
    second.dataPhone = demo.dataPhone;
    second.submitterId1 = demo.submitterId1;
    // Reaches only the "Submitter ID 2" column, because the AVAILITY branch of envelopeIds()
    // returns fixed identifiers.
    second.submitterId2 = QStringLiteral("DEMO5678");
    second.extra3.clear();
    list.push_back(second);

    // Shares DEMUB's institutional file; the older form spelled in lower case.
    Receiver ub92 = receiver("DEMU9", "AVAILITY UB-92 (DEMO PRACTICE)", "AVAILITY", "AVAILITY", "Test");
    ub92.dataPhone = demo.dataPhone;
    ub92.submitterId1 = demo.submitterId1;
    // The row stores the lower-case spelling as it is; professionalReceiverCodes() compares in
    // upper case and so still sees "UB92".
    ub92.extra3 = QStringLiteral("ub92");
    list.push_back(ub92);

    // Belongs to another program: the same grouping words, never in this program's files.
    Receiver other = receiver("OTHR1", "OTHER BILLING SERVICE", "GENERIC", "GENERIC", "Production");
    other.extra3 = QStringLiteral("UB92");
    // Replaces the default set by receiver(). Both this and the "UB92" above exclude the row from
    // the professional codes.
    other.programFile = OtherProgramFile;
    list.push_back(other);

    Receiver carevu = receiver("CAREV", "HEALTHSMART (CAREVU)", "CAREVU", "CAREVU", "Production");
    carevu.dataPhone = QStringLiteral("(800)555-0105");
    list.push_back(carevu);

    Receiver zirmed = receiver("ZIRMD", "ZIRMED", "ZIRMED", "ZIRMED", "Production");
    zirmed.fileName = QStringLiteral("DEMOZM");
    zirmed.ftpAddress = QStringLiteral("sftp.zirmed.example");
    list.push_back(zirmed);

    Receiver gateway = receiver("GATEW", "GATEWAY EDI", "GATEWAYEDI", "GATEWAYEDI", "Active");
    gateway.ftpAddress = QStringLiteral("sftp.gatewayedi.example");
    list.push_back(gateway);

    list.push_back(receiver("TRAIL", "TRAILBLAZER HEALTH ENTERPRISES", "TRAILBLAZER", "TRAILBLAZER", "Production"));
    list.push_back(receiver("ENS01", "ENS HEALTH", "ENS", "ENS", "Test"));
    list.push_back(receiver("TMHP1", "TEXAS MEDICAID AND HEALTHCARE PARTNERSHIP", "TMHP", "TMHP", "Production"));

    Receiver p2p = receiver("P2PLK", "P2PLINK", "P2PLINK", "P2PLINK", "Production");
    p2p.extra2 = QStringLiteral("DEMOP2P");
    list.push_back(p2p);

    Receiver ugsm = receiver("UGSM1", "UGS MEDICARE", "UGSM", "UGSM", "Production");
    ugsm.dataPhone = UgsmBulletinBoardPhone;
    list.push_back(ugsm);

    // "Extra 1" "AMGP_TX" names its own file rules, but start-up counts it as GENERIC.
    list.push_back(receiver("AMGTX", "AMERIGROUP TEXAS", "GENERIC", "AMGP_TX", "Test"));
    list.push_back(receiver("GENER", "GENERIC ANSI RECEIVER", "GENERIC", "GENERIC", "Production"));

    Receiver ingenix = receiver("INGNX", "INGENIX", "INGENIX", "INGENIX", "Production");
    // Needed here: the INGENIX branch of envelopeIds() uses the second submitter ID without
    // falling back to the first, so leaving it empty would write empty identifiers.
    ingenix.submitterId2 = QStringLiteral("INGNX2ND");
    ingenix.ftpAddress = QStringLiteral("ftp.ingenix.example");
    list.push_back(ingenix);

    Receiver insight = receiver("PRINS", "PRACTICE INSIGHT", "PRACTICEINSIGHT", "PRACTICEINSIGHT", "Active");
    insight.ftpAddress = QStringLiteral("ftp.practiceinsight.example");
    list.push_back(insight);

    list.push_back(receiver("EMDEO", "EMDEON", "EMDEON", "EMDEON", "Production"));

    Receiver realmed = receiver("REALM", "REALMED", "REALMED", "REALMED", "Production");
    realmed.ftpAddress = QStringLiteral("ftp.realmed.example");
    list.push_back(realmed);
    return list;
}

// The envelope identifiers the program itself writes when the family is chosen: sender IDs from
// the submitter IDs, receiver IDs from the family.
struct EnvelopeIds {
    QString interchangeSender, interchangeReceiver, applicationSender, applicationReceiver;
};

// Chooses by exact, case-sensitive match on extra1, not on family. AMGTX therefore reaches the
// last return and gets "AMGP_TX" as its receiver ID, although its family is GENERIC.
EnvelopeIds envelopeIds(const Receiver &r)
{
    const QString sub1 = r.submitterId1;
    // Falls back to the first submitter ID when the second is empty. Only the last return reads
    // sub2, as the application sender.
    const QString sub2 = (!r.submitterId2.isEmpty() && r.submitterId2 != sub1) ? r.submitterId2 : sub1;
    if (r.extra1 == QLatin1String("AVAILITY"))
        return {QStringLiteral("AV00000001"), QStringLiteral("990000001"), QStringLiteral("AV00000001"), QStringLiteral("990000001")};
    // The interchange receiver is the nine-digit application receiver filled up with zeros to 15
    // characters, the fixed width of that X12 field.
    if (r.extra1 == QLatin1String("GATEWAYEDI"))
        return {sub1, QStringLiteral("990000002000000"), sub1, QStringLiteral("990000002")};
    if (r.extra1 == QLatin1String("REALMED"))
        return {sub1, QStringLiteral("REALMED"), sub1, QStringLiteral("99-0000003")};
    if (r.extra1 == QLatin1String("ZIRMED"))
        return {sub1, QStringLiteral("ZIRMED"), sub1, QStringLiteral("ZIRMED")};
    if (r.extra1 == QLatin1String("TMHP") || r.extra1 == QLatin1String("PRACTICEINSIGHT")) {
        // Only the exact word "Test" selects the ID ending in T. "Active", as PRINS has, gets the
        // one ending in P, just like "Production".
        const QString tmhp = r.transmissionMode == QLatin1String("Test") ? QStringLiteral("990000004C21T")
                                                                         : QStringLiteral("990000004C21P");
        return {sub1, tmhp, sub1, tmhp};
    }
    if (r.extra1 == QLatin1String("INGENIX"))
        return {r.submitterId2, QStringLiteral("990000005"), r.submitterId2, r.submitterId2};
    if (r.extra1 == QLatin1String("EMDEON"))
        return {sub1, QStringLiteral("990000006"), sub1, QStringLiteral("990000006")};
    // For TRAIL this gives TRAILSUB as both senders and TRAILBLAZER as both receivers.
    return {sub1, r.extra1, sub2, r.extra1};
}

}  // namespace

const std::vector<Receiver> &receivers()
{
    // Built once, on the first call; the returned reference stays valid until the program ends.
    static const std::vector<Receiver> list = makeReceivers();
    return list;
}

// Keeps list order and drops DEMO01, DEMUB, DEMU9 and OTHR1, which leaves 15 of the 19 receivers.
// DEMO2 stays in, even though it shares the demo's file.
std::vector<QString> professionalReceiverCodes()
{
    std::vector<QString> codes;
    for (const Receiver &r : receivers()) {
        const QString grouping = r.extra3.toUpper();
        if (r.code != DemoReceiverCode && r.programFile == ProgramFile && grouping != QLatin1String("UB04")
            && grouping != QLatin1String("UB92"))
            codes.push_back(r.code);
    }
    return codes;
}

void writeReceivers(platform::db::Connection &connection, const QDateTime &stamp)
{
    TableWriter writer(connection, QStringLiteral("MWECR"));
    for (const Receiver &r : receivers()) {
        const EnvelopeIds ids = envelopeIds(r);
        auto row = writer.row();
        // Columns are named by string, so the compiler does not catch a misspelt one. The family
        // is not written; a reader of the row has to derive it. "Date Modified" takes the full
        // time stamp, "Date Created" only its date.
        row.set(QStringLiteral("Code"), r.code)
            .set(QStringLiteral("Name"), r.name)
            .set(QStringLiteral("Contact"), QStringLiteral("OFFICE MANAGER"))
            .set(QStringLiteral("Submitter ID 1"), r.submitterId1)
            .set(QStringLiteral("Submitter ID 2"), r.submitterId2)
            .set(QStringLiteral("Submitter Password 1"), QStringLiteral("demo-") + r.code.toLower())
            .set(QStringLiteral("Data Phone"), r.dataPhone)
            .set(QStringLiteral("Dialing Prefix"), QString())
            .set(QStringLiteral("Dialing Suffix"), QString())
            .set(QStringLiteral("Transmission Mode"), r.transmissionMode)
            .set(QStringLiteral("Extra 1"), r.extra1)
            .set(QStringLiteral("Extra 2"), r.extra2)
            .set(QStringLiteral("Extra 3"), r.extra3)
            .set(QStringLiteral("Program File"), r.programFile)
            .set(QStringLiteral("Interchange_SenderID"), ids.interchangeSender)
            .set(QStringLiteral("Interchange_ReceiverID"), ids.interchangeReceiver)
            .set(QStringLiteral("Application_Sender_Code"), ids.applicationSender)
            .set(QStringLiteral("Application_Receiver_Code"), ids.applicationReceiver)
            .set(QStringLiteral("FTPAddress"), r.ftpAddress)
            .set(QStringLiteral("Date Modified"), QVariant(stamp))
            .set(QStringLiteral("Date Created"), stamp.date())
            .set(QStringLiteral("Code_Match"), false)
            .set(QStringLiteral("Entity_Type"), 0)
            .set(QStringLiteral("Participating"), true)
            .set(QStringLiteral("Filename ID"), 0)
            .set(QStringLiteral("Maximum Transactions"), 0)
            .set(QStringLiteral("Unique_Submission_Number"), 0)
            .set(QStringLiteral("FileName"), r.fileName)
            .set(QStringLiteral("GroupPractice"), false);
        writer.insert(row);
    }
}

}  // namespace demo
