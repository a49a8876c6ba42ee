/*
 * Holds the table of clearinghouse connections: for each one the protocol and port per connection
 * type, the window caption, and the folders to send to and receive from. makeRoutines() fills it
 * through make(), sendTo() and receiveFrom(), then sets what differs from the defaults of Routine.
 * routines() builds the table on first use and keeps it, and routineNamed() hands out pointers
 * into it. With such an entry, connection() and caption() turn the connection type into a protocol
 * and port or into a caption. This code only describes the transfers; it opens no connection.
 */
#include "transmission/session/ClearinghouseRoutines.h"

namespace clearinghouses {

namespace {

constexpr const char *Inbound = "The inbound directory could not be found on the server.";
constexpr const char *Outbound = "Outbound directory could not be found.";
constexpr const char *ProfessionalMissing = "The inbound professional claims directory could not be found.";

// Indexed by connection type minus 2: SSH for type 2, SSL for 3, PGP for 4. The portTexts of the
// entries follow the same order.
constexpr std::array<const char *, 3> DotCaptions = {"ftp.SSH  ", "ftp.SSL  ", "ftp.PGP  "};
constexpr std::array<const char *, 3> TransmitCaptions = {"FTP Transmit.SSH  ", "FTP Transmit.SSL  ",
                                                          "FTP Transmit.PGP  "};

// Mind the order of the pairs: SSH, PGP, other. Captions and port texts run SSH, SSL, PGP, so the
// last two places are swapped. ZirMed has 990 in the last pair here but ":990" in the middle of
// its port texts, and both belong to type 3.
Routine make(const char *name, const char *section, ProtocolPort ssh, ProtocolPort pgp, ProtocolPort other)
{
    Routine r;
    r.name = name;
    r.section = section;
    r.ssh = ssh;
    r.pgp = pgp;
    r.other = other;
    return r;
}

SendRule sendTo(const char *mustList, const char *uploadFolder)
{
    SendRule rule;
    rule.mustList = mustList;
    rule.uploadFolder = uploadFolder;
    return rule;
}

// Takes the folders by value and moves them into the rule, so the list is not copied a second
// time.
ReceiveRule receiveFrom(RunsWhen runs, std::vector<ReceiveFolder> folders, AfterFetch after)
{
    ReceiveRule rule;
    rule.runs = runs;
    rule.folders = std::move(folders);
    rule.after = after;
    return rule;
}

// Each entry is finished before push_back, which stores a copy: a change made to the local
// variable afterwards would not reach the table.
std::vector<Routine> makeRoutines()
{
    std::vector<Routine> all;

    Routine availity = make("ftpAVAILITY", "AVAILITY", {1, 9922}, {0, 21}, {4, 21});
    availity.captions = DotCaptions;
    availity.portTexts = {":9922", ":21", ":21"};
    availity.receiveFirst = true;
    availity.registers = true;
    availity.send = sendTo("SENDFILES", "SendFiles");
    // The folder appears in two spellings, upper case first and mixed case last, with the message
    // for a missing folder between them. Keep the two apart when editing.
    availity.receive = receiveFrom(RunsWhen::NoFileUnlessNoDownload, {{"RECEIVEFILES", Outbound, "ReceiveFiles"}},
                                   AfterFetch::Delete);
    all.push_back(availity);

    Routine pinsight = make("ftpPINSIGHT", "PRACTICEINSIGHT", {1, 9999}, {0, 21}, {4, 21});
    pinsight.captions = DotCaptions;
    pinsight.portTexts = {":9999", ":21", ":21"};
    pinsight.receiveFirst = true;
    pinsight.registers = true;
    pinsight.send = sendTo("BATCHES", "batches");
    pinsight.receive = receiveFrom(RunsWhen::NoFile, {{"RESPONSES", Outbound, "responses"}}, AfterFetch::Leave);
    all.push_back(pinsight);

    Routine zirmed = make("ftpZirMed", "ZIRMED", {1, 22}, {0, 21}, {4, 990});
    zirmed.captions = DotCaptions;
    zirmed.portTexts = {":22", ":990", ":21"};
    zirmed.receiveFirst = true;
    zirmed.registers = true;
    zirmed.send = sendTo("Upload", "Upload");
    zirmed.receive = receiveFrom(RunsWhen::NoFile, {{"Download", Outbound, "Download"}}, AfterFetch::Archive);
    all.push_back(zirmed);

    Routine carevu = make("ftpCareVu", "CAREVU", {1, 2022}, {0, 21}, {4, 990});
    carevu.hostDefault = HostDefault::PgpOrOther;
    carevu.captions = TransmitCaptions;
    carevu.portTexts = {":2022", ":990", ":21"};
    carevu.timeoutSeconds = 0;
    carevu.root = RootRule::CareVu;
    carevu.registers = true;
    carevu.takesClaimKind = true;
    carevu.listsRoot = false;
    // Each row gives the claim kind, the parent folder, the folder's name, the whole path and the
    // message when it is missing. Parent and name together make the path apart from letter case:
    // "in/" and "X12_837P_A1" against "in/x12_837p_a1".
    carevu.send.byKind = {
        {"P", "in/", "X12_837P_A1", "in/x12_837p_a1", ProfessionalMissing},
        {"I", "in/", "X12_837I_A1", "in/x12_837i_a1", "The inbound institutional directory could not be found."},
        {"270", "in/", "X12_270_A1", "in/x12_270_A1",
         "The inbound 270_A1 directory could not be found. Contact CareVu support and ask them to setup your ANSI "
         "270_A1 access."},
    };
    carevu.receive = receiveFrom(RunsWhen::NoFileUnlessNoDownload, {{nullptr, nullptr, "out"}}, AfterFetch::Delete);
    // Must follow the assignment of receive, which replaces the whole rule and would reset this
    // flag.
    carevu.receive.twoLevel = true;
    all.push_back(carevu);

    Routine realmed = make("ftpRealMed", "REALMED", {1, 22}, {0, 21}, {4, 21});
    realmed.hostDefault = HostDefault::One;
    realmed.captions = TransmitCaptions;
    realmed.portTexts = {":22", ":21", ":21"};
    realmed.timeoutSeconds = 0;
    realmed.root = RootRule::RealMed;
    realmed.registers = true;
    realmed.takesClaimKind = true;
    realmed.takesSubOffice = true;
    realmed.listsRoot = false;
    // Professional and institutional claims share CLAIMS/INPUT and differ only in the message; 270
    // files go to ELIG/INPUT.
    realmed.send.byKind = {
        {"P", "CLAIMS/", "INPUT", "CLAIMS/INPUT", ProfessionalMissing},
        {"I", "CLAIMS/", "INPUT", "CLAIMS/INPUT", "The inbound institutional directory could not be found."},
        {"270", "ELIG/", "INPUT", "ELIG/INPUT", "The inbound 270 directory could not be found."},
    };
    realmed.receive = receiveFrom(RunsWhen::NoFile,
                                  {{nullptr, nullptr, "CLAIMS/OUTPUT"},
                                   {nullptr, nullptr, "ELIG/OUTPUT"},
                                   {nullptr, nullptr, "ERA/OUTPUT"},
                                   {nullptr, nullptr, "REPORTS"},
                                   {nullptr, nullptr, "POSTBACK/OUTPUT"},
                                   {nullptr, nullptr, "STATUS/OUTPUT"},
                                   {nullptr, nullptr, "PTST/OUTPUT"}},
                                  AfterFetch::Delete);
    realmed.receive.twoLevel = true;
    all.push_back(realmed);

    Routine thin = make("ftpTHIN", "THIN", {1, 22}, {0, 21}, {4, 990});
    thin.captions = TransmitCaptions;
    thin.takesClaimKind = true;
    thin.send = sendTo("INBOUND", "inbound");
    thin.receive = receiveFrom(RunsWhen::Always, {{"OUTBOUND", Outbound, "outbound"}}, AfterFetch::Leave);
    all.push_back(thin);

    // The three pairs are equal, so the connection type changes the caption but not the protocol
    // or port. Neither a send nor a receive rule is set, which leaves both at their defaults.
    Routine ingenix = make("ftpIngenix", "INGENIX", {3, 21}, {3, 21}, {3, 21});
    ingenix.hostDefault = HostDefault::One;
    ingenix.captions = TransmitCaptions;
    ingenix.takesClaimKind = true;
    ingenix.listsRoot = false;
    all.push_back(ingenix);

    Routine claimsnet = make("ftpCLAIMSNET", "CLAIMSNET", {1, 22}, {0, 21}, {3, 21});
    claimsnet.hostDefault = HostDefault::PgpOrOther;
    claimsnet.captions = TransmitCaptions;
    claimsnet.takesClaimKind = true;
    claimsnet.root = RootRule::DotSlash;
    // Only a send rule is given; receive keeps its default.
    claimsnet.send = sendTo("import", "import");
    all.push_back(claimsnet);

    Routine p2p = make("ftpP2P", "P2PLINK", {1, 22}, {0, 21}, {4, 21});
    p2p.captions = TransmitCaptions;
    p2p.takesClaimKind = true;
    p2p.send = sendTo("INBOUND", "Inbound");
    p2p.receive = receiveFrom(RunsWhen::Always, {{"OUTBOUND", Outbound, "OUTBOUND"}}, AfterFetch::Delete);
    // Set after receiveFrom(), whose result would otherwise overwrite it.
    p2p.receive.skipName = "TEMP";
    all.push_back(p2p);

    Routine ens = make("ftpENS", "ENS", {1, 22}, {0, 21}, {4, 990});
    ens.hostDefault = HostDefault::PgpOrOther;
    // Differs from TransmitCaptions only in the SSH text, which ends in one space instead of two.
    ens.captions = {"FTP Transmit.SSH ", "FTP Transmit.SSL  ", "FTP Transmit.PGP  "};
    ens.send = sendTo("IN", "IN");
    ens.receive = receiveFrom(RunsWhen::Always, {{"OUT", Outbound, "OUT"}, {"835", nullptr, "835"}}, AfterFetch::Delete);
    all.push_back(ens);

    Routine gedi = make("ftpGEDI", "GATEWAYEDI", {1, 22}, {0, 21}, {4, 990});
    gedi.hostDefault = HostDefault::One;
    gedi.captions = {"FTP Transmit.SSH ", "FTP Transmit.SSL  ", "FTP Transmit.PGP  "};
    gedi.send = sendTo("claims", "claims");
    // Only the first folder carries a message; the other four have nullptr in its place.
    gedi.receive = receiveFrom(RunsWhen::NoFile,
                               {{"csrreports", "Outbound directory csrreports could not be found.", "csrreports"},
                                {"remits", nullptr, "remits"},
                                {"277", nullptr, "277"},
                                {"997", nullptr, "997"},
                                {"reports", nullptr, "reports"}},
                               AfterFetch::Delete);
    all.push_back(gedi);

    Routine tmhp = make("ftpTMHP", "TMHP", {0, 21}, {0, 21}, {0, 21});
    tmhp.captions = {"FTP Transmit  ", "FTP Transmit  ", "FTP Transmit  "};
    // Makes caption() use the middle text whatever the type, so a type outside 2 to 4 still gets a
    // caption.
    tmhp.captionAlways = true;
    tmhp.takesConnectionType = false;
    tmhp.send = sendTo("dropbox", "");
    // Belongs after sendTo(), because assigning its result replaces the whole send rule.
    tmhp.send.renameToDropboxDat = true;
    tmhp.receive = receiveFrom(RunsWhen::NoFile, {{"download", Outbound, "download/batch"}}, AfterFetch::Delete);
    tmhp.receive.skipExtension = "BID";
    all.push_back(tmhp);

    Routine aetna = make("ftpAETNA", "AETNA", {3, 21}, {0, 21}, {3, 21});
    // With no SSH text, caption() returns an empty string for type 2, although connection() still
    // gives {3, 21} for it.
    aetna.captions = {nullptr, "FTP Transmit.SSL  ", "FTP Transmit.PGP  "};
    aetna.timeoutSeconds = 240;
    aetna.alwaysPassive = true;
    aetna.takesActiveFlag = false;
    aetna.receiveFirst = true;
    aetna.listsRoot = false;
    aetna.receive = receiveFrom(RunsWhen::Always, {{nullptr, nullptr, ""}}, AfterFetch::Delete);
    all.push_back(aetna);

    // Port 1423 applies to each connection type, and captionAlways fixes the caption as well, so
    // the type has no effect on either.
    Routine immtrac = make("ftpIMMTRAC", "IMMTRAC", {3, 1423}, {3, 1423}, {3, 1423});
    immtrac.hostDefault = HostDefault::Fixed;
    immtrac.captions = {"FTP Transmit.SSL  ", "FTP Transmit.SSL  ", "FTP Transmit.SSL  "};
    immtrac.captionAlways = true;
    immtrac.alwaysPassive = true;
    immtrac.takesHost = false;
    immtrac.takesConnectionType = false;
    immtrac.takesActiveFlag = false;
    immtrac.send = sendTo("Submit", "Submit");
    immtrac.receive = receiveFrom(RunsWhen::Always, {{"Receive", Outbound, "Receive"}}, AfterFetch::Leave);
    all.push_back(immtrac);

    return all;
}

}  // namespace

// Type 2 is SSH and type 4 is PGP. The rest, type 3 (SSL) and unknown numbers included, take the
// third pair.
ProtocolPort Routine::connection(int connectionType) const
{
    if (connectionType == 2)
        return ssh;
    if (connectionType == 4)
        return pgp;
    return other;
}

// For Availity with type 2 and host "h", port 0 gives "ftp.SSH  h:9922" and port 2222 gives
// "ftp.SSH  h:2222".
QString Routine::caption(int connectionType, const QString &host, int port) const
{
    int index = connectionType - 2;
    if (captionAlways)
        index = 1;
    // The range is checked before the cast to size_t, which would turn a negative index into a
    // huge one. A type outside 2 to 4 gives an empty string.
    if (index < 0 || index > 2 || !captions[size_t(index)])
        return {};
    QString text = QString::fromLatin1(captions[size_t(index)]) + host;
    // A positive port replaces the default text. An entry with no port text for this type shows no
    // port, even when the caller passes one.
    if (portTexts[size_t(index)])
        text += port > 0 ? QStringLiteral(":%1").arg(port) : QString::fromLatin1(portTexts[size_t(index)]);
    return text;
}

const std::vector<Routine> &routines()
{
    // Built once, on the first call, and constant from then on, so references and pointers to its
    // entries stay valid until the program ends.
    static const std::vector<Routine> all = makeRoutines();
    return all;
}

// Compares the routine's name exactly, letter case included: "ftpTHIN" is found, its section
// "THIN" is not. Callers must expect nullptr for an unknown name, and must not delete the result,
// which belongs to the table.
const Routine *routineNamed(const QString &name)
{
    for (const Routine &routine : routines()) {
        if (name == QLatin1String(routine.name))
            return &routine;
    }
    return nullptr;
}

}  // namespace clearinghouses
