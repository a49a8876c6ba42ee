#pragma once

// What the tests of the send road share: the demo practice opened for marking, the dial-up and encryption
// libraries that offer nothing, and the session settings that reach a test's SFTP server.

#include "core/data/TdmQuery.h"
#include "core/data/VerificationTables.h"
#include "tests/support/LocalServers.h"
#include "tests/transmission/NoLibraries.h"
#include "tools/make-demo-practice/DemoPractice.h"

#include <QDir>

// The demo practice without everyday claims made in `data` (on the PostgreSQL run in the test's
// database) and opened in `dm`, with its verification tables made afresh.
inline void openDemoPractice(TdmQuery &dm, const QString &data)
{
    demo::makeDemoPractice({.dataFolder = data, .claims = 0, .server = platform::db::Connection::server()});
    dm.connDatapath.openPractice(data + QStringLiteral("MWDDF.ADD"));
    QDir().mkpath(data + QStringLiteral("Tessaline/"));
    dm.connCorvessa.openFolder(data + QStringLiteral("Tessaline/"));
    verificationtables::recreate(dm.connCorvessa);
}

// Writes "known_hosts" (the server's host key) and "transmission.ini" (that file and the test's login
// key) into `folder`, ending in "/"; returns the settings file's path.
inline QString writeSftpSettings(const testsupport::SshServer &server, const QString &folder)
{
    const QString knownHosts = folder + QStringLiteral("known_hosts");
    testsupport::writeFile(knownHosts, QStringLiteral("[127.0.0.1]:%1 ").arg(server.port()).toUtf8()
                                           + testsupport::readFile(server.hostPublicKey()));
    const QString ini = folder + QStringLiteral("transmission.ini");
    testsupport::writeFile(ini, "[Connections]\nKnownHostsFile=" + knownHosts.toUtf8()
                                    + "\nPrivateKeyFile=" + server.privateKey().toUtf8() + "\n");
    return ini;
}
