#pragma once

#include <QString>

#include <array>
#include <vector>

// The clearinghouse routines of the FTP session window as data: each clearinghouse's server layout
// (root, upload folder, report folders), its connection (protocol code and port per connection type,
// caption, time-out, passive rule) and what happens to a report once it is fetched. FtpSession runs
// one row with the procedure every routine shares.
namespace clearinghouses {

// Where a routine takes its host from when the caller passes none: nowhere, the setting "Host", or
// "PgpHost" for connection type 4 and "Host" for the others; Fixed always uses "Host".
enum class HostDefault { None, One, PgpOrOther, Fixed };
enum class RootRule {
    Slash,      // "/"
    DotSlash,   // "./", the login folder
    CareVu,     // "/" on the CareVu hosts of the setting "CareVuHosts", else "/" + login + "/" + login + "_ftp/"
    RealMed,    // "/" + login + "/", then sub-office name + "/" when there is one
};
enum class RunsWhen {
    Never,
    NoFile,                  // receive-only calls
    NoFileUnlessNoDownload,  // receive-only calls, unless "Do not download Reports." is on
    Always,                  // also after a send
};
enum class AfterFetch { Delete, Leave, Archive /* moved into the folder's "Archive/" */ };

struct ProtocolPort {
    int protocol = 0;   // a code of connectionmodes
    int port = 0;
};

// An upload folder that depends on the claim kind.
struct KindFolder {
    const char *kind;            // "P", "I", "270"
    const char *listFolder;      // listed under the root
    const char *mustList;        // must be one of its folders (compared without regard to case)
    const char *uploadFolder;    // under the root, exact case
    const char *missingMessage;
};

struct SendRule {
    const char *mustList = nullptr;   // a folder of the root listing; null: not checked
    const char *uploadFolder = "";    // under the root; empty: the root itself
    std::vector<KindFolder> byKind;   // when not empty, the folder comes from here by claim kind
    bool renameToDropboxDat = false;  // moved afterwards to "dropbox/" + name with the extension "dat"
};

struct ReceiveFolder {
    const char *lookup;           // looked up in the root listing; null: read without looking
    const char *missingMessage;   // shown when the lookup fails; null: skipped silently
    const char *read;             // under the root, exact case; empty: the root itself
};

struct ReceiveRule {
    RunsWhen runs = RunsWhen::Never;
    std::vector<ReceiveFolder> folders;
    bool twoLevel = false;                 // each subfolder of each folder is read
    const char *skipExtension = nullptr;   // three letters, compared upper-cased
    const char *skipName = nullptr;        // compared upper-cased
    AfterFetch after = AfterFetch::Delete;
};

struct Routine {
    const char *name = "";      // "ftpAVAILITY"
    const char *section = "";   // its settings section: "AVAILITY"
    HostDefault hostDefault = HostDefault::None;
    // Caption prefixes and port texts for connection types 2, 3 and 4 (null: caption unchanged);
    // `captionAlways`: the prefix of type 3 for every type.
    std::array<const char *, 3> captions{};
    std::array<const char *, 3> portTexts{};
    bool captionAlways = false;
    ProtocolPort ssh, pgp, other;   // connection type 2, type 4, any other type
    int timeoutSeconds = 120;
    bool alwaysPassive = false;
    RootRule root = RootRule::Slash;
    bool receiveFirst = false;
    bool registers = false;         // sent and fetched files go to the reports index
    bool listsRoot = true;
    // The arguments the routine takes after file name, login and password (the local folder always).
    bool takesHost = true;
    bool takesClaimKind = false;
    bool takesSubOffice = false;
    bool takesConnectionType = true;
    bool takesActiveFlag = true;
    SendRule send;
    ReceiveRule receive;

    // Protocol and port of the table for a connection type.
    ProtocolPort connection(int connectionType) const;
    // The caption for a connection type and host; empty when it stays unchanged. With a `port`, the
    // caption shows that port where the table's shows its usual one.
    QString caption(int connectionType, const QString &host, int port = 0) const;
    // Whether the table itself gives plain FTP for this connection type.
    bool plainByTable(int connectionType) const { return connection(connectionType).protocol == 0; }
};

const std::vector<Routine> &routines();
// The row of a routine name ("ftpZirMed"); null when there is none.
const Routine *routineNamed(const QString &name);

}  // namespace clearinghouses
