#pragma once

#include "platform/UpdateServer.h"
#include "platform/transfer/HttpClient.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class ProgressReporter;

// A request to the update server or the web service failed, or the updater could not be started;
// what() is the message for the user.
class WebServiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The web-service module: reads the update server's list for newer versions of the program files,
// fetches program files from the update folder, starts the updater, and posts a practice's public
// key and SFTP account requests to the maker's web service. It shows nothing: it returns what the
// user is to be told and throws WebServiceError when a request fails.
class TdmWebServices : public QObject {
    Q_OBJECT

public:
    // The updater program beside the main program, and the update list's name on the server and
    // in the program folder.
    static constexpr const char *UpdaterName = "updatecv4";
    static constexpr const char *UpdateListName = "updates31.txt";

    struct Services {
        // The running program's full path; its folder is the program folder.
        QString programPath;
        UpdateServer server;
        // The armored public key of a key ID (the utilities library's export); empty when it fails.
        std::function<QString(const QString &keyId)> exportKey;
        // Starts a program with its arguments and does not wait; false when it cannot be started.
        // Empty: the program is started detached.
        std::function<bool(const QString &program, const QStringList &arguments)> startProgram;
        // Timeouts and certificates of every request.
        platform::transfer::HttpClient::Options http;
    };

    // The practice's address data as the web service takes it.
    struct Practice {
        QString name;
        QString phone;
        QString street;
        QString city;
        QString state;
        QString zip;
    };

    struct Availability {
        bool newer = false;
        QString notice;          // "Could not find the file specified. ..." when the file is missing
        QString listedVersion;   // the version of the record that decided; empty when none did
    };

    explicit TdmWebServices(Services services, QObject *parent = nullptr);

    // The host names and port in use; Program Setup switches the port.
    UpdateServer server;
    // "major.minor.release.build" of the running program as the update list names it; empty until
    // UpdateAvailable has found it.
    QString AvailableVersion;

    QString programFolder() const;
    QString updaterPath() const { return programFolder() + QString::fromLatin1(UpdaterName); }

    // Whether the update list names a newer version (major, minor or release; the build does not
    // count) of the file `fileName`, or of the running program when it is empty. The first "FILE"
    // record whose name occurs in the file's name decides (a record without a name names no file). Throws when the list cannot be fetched
    // or read.
    Availability UpdateAvailable(const QString &fileName);
    // The listed version of the file (of the running program when empty) as "major.minor.release.build",
    // or empty when the list does not name it.
    QString UpdateAvailableVer(const QString &fileName);
    // Fetches the program file `fileName` from the update folder into the program folder, through the
    // system's proxy when `useProxy`. Only a complete answer 200 that is a whole program of this
    // project (of `expectedVersion`, when not empty) replaces the old file, which keeps its run bit; a
    // new updater is made runnable. Throws when the download fails or is refused, the old file kept.
    void DownloadUpdate(const QString &fileName, bool useProxy, ProgressReporter *progress,
                        const QString &expectedVersion = QString());

    // The address of the running program's file on the update server: what the updater fetches.
    QString updaterAddress() const;
    // Starts the updater with that address as its one argument. Throws when it cannot be started.
    void StartUpdater();

    // Post the key document ("PGPKEY") or the SFTP account request ("SFTPR") and return what the user
    // is told: "Completed.", or the text of the reply's ERROR element. Throws when the post fails.
    QString SendGPGKey(const QString &keyId, const QString &submitterId, const Practice &practice,
                       const QString &passPhrase, const QString &clearinghouseCode);
    QString SendSFTP(const QString &submitterId, const Practice &practice, const QString &clearinghouseCode);

private:
    // Fetches the update list into the program folder (an earlier copy is removed first).
    QString fetchUpdateList();
    QString post(const QString &servicePath, const QString &document);

    Services services_;
};
