/*
 * Compares program versions with the update server's list, replaces program files with downloaded
 * ones, starts the updater and posts registration documents to the web service. The version checks
 * fetch a fresh list and let its first matching record decide. A download is written under a
 * temporary name, checked, and only then put in the target's place. The key and account requests
 * share one block of practice elements and one post method. Addresses come from the public server
 * member, while program path, HTTP options and callbacks come from services_. Failed transfers
 * leave as WebServiceError.
 */
#include "core/data/TdmWebServices.h"

#include "platform/ProgressReporter.h"
#include "core/routines/Corvessa.h"
#include "core/routines/UpdateFile.h"
#include "platform/WebParser.h"
#include "platform/Paths.h"
#include "platform/ProgramFile.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

const QString kFileRecord = QStringLiteral("FILE");
const QString kXmlDeclaration = QStringLiteral("<?xml version=\"1.0\"?>");

QString versionText(const corvessa::TUpdateRecord &record)
{
    return QStringLiteral("%1.%2.%3.%4").arg(record.major).arg(record.minor).arg(record.release).arg(record.build);
}

// Whether a record of the update list names the file `upperName` (its file-name part, upper-cased):
// a "FILE" record whose file name occurs in it. A record without a file name names no file.
bool names(const corvessa::TUpdateRecord &record, const QString &upperName)
{
    // The test runs one way: a listed "APP" matches the file "APP.EXE", but a listed "APP.EXE"
    // does not match the file "APP". The empty check is needed because every string contains the
    // empty one.
    const QString listed = record.fileName.trimmed().toUpper();
    return record.kind == kFileRecord && !listed.isEmpty() && upperName.contains(listed);
}

// The first number that differs decides: 4.0.0 is newer than 3.9.9 because 4 > 3 ends the
// comparison. Equal numbers give false.
bool isNewer(const corvessa::TUpdateRecord &listed, const corvessa::FileVersionNumbers &file)
{
    if (listed.major != file.major)
        return listed.major > file.major;
    if (listed.minor != file.minor)
        return listed.minor > file.minor;
    return listed.release > file.release;
}

// The elements of a document in their order, each value as it is.
// The submitter, clearinghouse and practice address elements, in the order both documents carry them.
QList<std::pair<const char *, QString>> practiceElements(const QString &submitterId, const QString &clearinghouseCode,
                                                         const TdmWebServices::Practice &practice)
{
    // The tags are string literals, so the bare pointers stay valid after the list is returned.
    return {{"SUBID", submitterId},     {"CHID", clearinghouseCode}, {"PNAME", practice.name},
            {"PPHONE", practice.phone}, {"PSTREET", practice.street}, {"PCITY", practice.city},
            {"PSTATE", practice.state}, {"PZIP", practice.zip}};
}

// Joins the tagged values in list order with nothing between them, then wraps them in the root
// element behind the XML declaration.
QString document(const QString &root, const QList<std::pair<const char *, QString>> &elements)
{
    QString body;
    for (const auto &[tag, value] : elements)
        body += platform::webparser::MakeTag(value, QString::fromLatin1(tag));
    return kXmlDeclaration + platform::webparser::MakeTag(body, root);
}

}  // namespace

// The member server is declared before services_ and so is initialised first, copying its value
// before services is moved from. Requests use this copy, so a port changed on it takes effect with
// the next request.
TdmWebServices::TdmWebServices(Services services, QObject *parent)
    : QObject(parent), server(services.server), services_(std::move(services))
{
    setObjectName(QStringLiteral("dmWebServices"));
    // After this the callback can be called without a test, as StartUpdater does.
    if (!services_.startProgram)
        services_.startProgram = [](const QString &program, const QStringList &arguments) {
            return QProcess::startDetached(program, arguments);
        };
}

QString TdmWebServices::programFolder() const
{
    // Callers append file names directly to this result, so it must end with its separator.
    return corvessa::ExtractPathOf(services_.programPath);
}

QString TdmWebServices::fetchUpdateList()
{
    const QString listPath = programFolder() + QString::fromLatin1(UpdateListName);
    // With the earlier copy gone, a failed fetch cannot leave an old list to be read as the new
    // one. When there is no such file, the call changes nothing.
    QFile::remove(listPath);
    const QString address = server.updateFileAddress(QString::fromLatin1(UpdateListName));
    const platform::transfer::Result fetched = platform::transfer::HttpClient(services_.http).getToFile(address, listPath);
    if (!fetched.ok)
        throw WebServiceError(fetched.error.toStdString());
    return listPath;
}

TdmWebServices::Availability TdmWebServices::UpdateAvailable(const QString &fileName)
{
    const QString path = fileName.isEmpty() ? services_.programPath : fileName;
    Availability result;
    // A missing file is reported through the notice, before any request is made, and not by an
    // exception.
    if (!QFileInfo::exists(path)) {
        result.notice = QStringLiteral("Could not find the file specified. ") + path;
        return result;
    }
    // A program file without a readable version counts as the oldest.
    const corvessa::FileVersionNumbers installed = corvessa::GetFileVersionNumbers(path).value_or(corvessa::FileVersionNumbers{});

    const corvessa::TUpdateFile list(fetchUpdateList(), QString());
    const QString name = QFileInfo(path).fileName().toUpper();
    const QString programName = QFileInfo(services_.programPath).fileName().toUpper();
    for (int i = 0; i < list.Count(); ++i) {
        const corvessa::TUpdateRecord &record = list.GetItem(i);
        if (!names(record, name))
            continue;
        // Set only when the deciding record also names the running program, so a check of some
        // other file leaves the earlier value alone.
        if (names(record, programName))
            AvailableVersion = versionText(record);
        // listedVersion is filled whether or not the record is newer, so callers must test newer
        // and not the text. A later record with a higher version is not looked at.
        result.newer = isNewer(record, installed);
        result.listedVersion = versionText(record);
        break;
    }
    return result;
}

// Needs no local file, since only the name is matched, and leaves AvailableVersion unchanged. Each
// call fetches the list anew.
QString TdmWebServices::UpdateAvailableVer(const QString &fileName)
{
    const QString name = QFileInfo(fileName.isEmpty() ? services_.programPath : fileName).fileName().toUpper();
    const corvessa::TUpdateFile list(fetchUpdateList(), QString());
    for (int i = 0; i < list.Count(); ++i) {
        const corvessa::TUpdateRecord &record = list.GetItem(i);
        if (names(record, name))
            return versionText(record);
    }
    return {};
}

void TdmWebServices::DownloadUpdate(const QString &fileName, bool useProxy, ProgressReporter *progress,
                                    const QString &expectedVersion)
{
    // The name becomes part of both a local path and a server address, so it is checked before
    // either is built.
    if (!platform::paths::isSafeComponent(fileName))
        throw WebServiceError(QStringLiteral("The file name %1 cannot be downloaded.").arg(fileName).toStdString());
    // A copy, so the proxy choice and the progress callback hold for this download and not for
    // later requests.
    platform::transfer::HttpClient::Options options = services_.http;
    options.proxy = useProxy ? platform::transfer::HttpClient::Proxy::System : platform::transfer::HttpClient::Proxy::None;
    if (progress) {
        progress->beginJob(1);
        progress->nextItem(QStringLiteral("Downloading ") + fileName);
        options.progress = [progress](qint64 done, qint64 total) {
            progress->itemProgress(done, total);
            return true;
        };
    }
    // The file arrives beside its target under a name of its own, and takes the target's place only
    // when it is a whole program of this project (of the listed version, when the list named one).
    const QString target = programFolder() + fileName;
    // For "updatecv4" this gives ".updatecv4.download" in the program folder.
    const QString download = programFolder() + QLatin1Char('.') + fileName + QStringLiteral(".download");
    const platform::transfer::Result fetched = platform::transfer::HttpClient(options).getToFile(
        server.updateFileAddress(fileName), download);
    // Closed before the result is examined, so that the progress job also ends when the code below
    // throws.
    if (progress)
        progress->endJob();
    if (!fetched.ok)
        throw WebServiceError(fetched.error.toStdString());
    QString refusal = platform::programfile::refusal(download, fileName, expectedVersion);
    // An empty refusal means the file was accepted, and only then is the replacement tried. That
    // step may put its own reason into refusal; the last test supplies a text when it fails
    // without one.
    if (refusal.isEmpty() && !platform::paths::replaceFileKeepingMode(download, target, &refusal) && refusal.isEmpty())
        refusal = QStringLiteral("%1 could not be replaced.").arg(target);
    if (!refusal.isEmpty()) {
        // A refused file must not stay in the program folder beside the real one.
        QFile::remove(download);
        throw WebServiceError((refusal + QLatin1Char(' ') + fileName + QStringLiteral(" was not updated.")).toStdString());
    }

    // A first download of the updater has no run bit to keep.
    if (fileName == QLatin1String(UpdaterName)) {
        QFile file(target);
        // The two run bits are added to the permissions the file already has, so the others stay
        // as they were.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    }
}

QString TdmWebServices::updaterAddress() const
{
    return server.updateFileAddress(QFileInfo(services_.programPath).fileName());
}

// Fetches nothing itself: the updater must already lie in the program folder, where DownloadUpdate
// puts it.
void TdmWebServices::StartUpdater()
{
    // The address goes as one argument of its own; no shell reads it.
    if (!services_.startProgram(updaterPath(), {updaterAddress()}))
        throw WebServiceError(QStringLiteral("The updater %1 could not be started.").arg(updaterPath()).toStdString());
}

QString TdmWebServices::SendGPGKey(const QString &keyId, const QString &submitterId, const Practice &practice,
                                   const QString &passPhrase, const QString &clearinghouseCode)
{
    // exportKey has no default, unlike startProgram, so it is tested here; without it the key text
    // is empty.
    const QString keyData = services_.exportKey ? services_.exportKey(keyId) : QString();
    QList<std::pair<const char *, QString>> elements = {{"KEYDATA", keyData}, {"KEYID", keyId}};
    elements += practiceElements(submitterId, clearinghouseCode, practice);
    elements.append({"PGP", passPhrase});
    return post(QStringLiteral("/cgi-bin/cgiwebreg.exe/SendPGPKey"), document(QStringLiteral("PGPKEY"), elements));
}

// Sends the same practice block as SendGPGKey, without key or pass phrase.
QString TdmWebServices::SendSFTP(const QString &submitterId, const Practice &practice, const QString &clearinghouseCode)
{
    return post(QStringLiteral("/cgi-bin/cgiwebreg.exe/SendSFTPR"),
                document(QStringLiteral("SFTPR"), practiceElements(submitterId, clearinghouseCode, practice)));
}

// Failures come back in two ways: a failed transfer throws, while an error reported by the service
// is returned as text. A reply holding <ERROR>Unknown ID</ERROR> returns "Unknown ID".
QString TdmWebServices::post(const QString &servicePath, const QString &documentText)
{
    QByteArray reply;
    const platform::transfer::Result posted = platform::transfer::HttpClient(services_.http)
        .post(server.webServiceAddress(servicePath), documentText.toUtf8(), QByteArrayLiteral("text/xml"), &reply);
    if (!posted.ok)
        throw WebServiceError(posted.error.toStdString());
    const QString text = QString::fromUtf8(reply);
    // Only this exact upper-case tag marks an error; a reply without it, even an empty one, counts
    // as completed.
    if (!text.contains(QStringLiteral("<ERROR>")))
        return QStringLiteral("Completed.");
    return platform::webparser::GetTagValue(text, QStringLiteral("ERROR"));
}
