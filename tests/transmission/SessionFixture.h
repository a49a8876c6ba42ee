#pragma once

// What the session tests share: a folder tree on a test server, the settings file of the sessions, and
// an FtpSession whose lines, messages and registrations are collected.

#include "tests/support/TestSupport.h"
#include "transmission/session/FtpSession.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

class SessionFixture : public ::testing::Test {
protected:
    // The routines work from the server's "/": only a server started by root shuts the session into
    // the test's folder, so that "/" is that folder.
    static bool serverRootIsTheTestFolder() { return ::geteuid() == 0; }

    testsupport::TempDir local;   // the working folder
    testsupport::TempDir conf;
    QStringList top, log, messages, registered;
    std::unique_ptr<TransmissionSettings> settings;
    std::function<bool(qint64, qint64)> progress;
    FtpSession *running = nullptr;

    void writeSettings(const QByteArray &ini)
    {
        testsupport::writeFile(conf.file(QStringLiteral("transmission.ini")), ini);
        settings = std::make_unique<TransmissionSettings>(conf.file(QStringLiteral("transmission.ini")), QString());
    }

    // Makes `entries` under `root`: "a/b/" a folder, "a/F.TXT=text" a file; folders writable by anyone
    // (the anonymous FTP account works in them).
    static void makeTree(const QString &root, const QStringList &entries)
    {
        for (const QString &entry : entries) {
            const QString path = root + entry.section(QLatin1Char('='), 0, 0);
            const QString folder = path.endsWith(QLatin1Char('/')) ? path : path.section(QLatin1Char('/'), 0, -2);
            QDir().mkpath(folder);
            for (QString f = folder; f.size() > root.size(); f = f.section(QLatin1Char('/'), 0, -2))
                QFile::setPermissions(f, QFileDevice::Permissions(0x7777));
            if (!path.endsWith(QLatin1Char('/')))
                testsupport::writeFile(path, entry.section(QLatin1Char('='), 1).toUtf8());
        }
    }

    static void clearTree(const QString &root)
    {
        for (const QString &name : QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            QFileInfo info(root + name);
            if (info.isDir())
                QDir(root + name).removeRecursively();
            else
                QFile::remove(root + name);
        }
    }

    void clearCollected()
    {
        top.clear();
        log.clear();
        messages.clear();
        registered.clear();
        for (const QString &name : QDir(local.path()).entryList(QDir::Files))
            QFile::remove(local.file(name));
    }

    SessionOutcome run(const RoutineCall &call)
    {
        FtpSession::Hooks hooks;
        hooks.routineLine = [this](const QString &line) { top << line; };
        hooks.logLine = [this](const QString &line) { log << line; };
        hooks.message = [this](const QString &text) { messages << text; };
        hooks.progress = progress;
        hooks.addFile = [this](const QString &path, bool fetched) {
            registered << (fetched ? QStringLiteral("F:") : QStringLiteral("S:")) + QFileInfo(path).fileName();
        };
        FtpSession session(*settings, hooks);
        running = &session;
        const SessionOutcome outcome = session.run(call);
        running = nullptr;
        return outcome;
    }

    RoutineCall call(const char *routine, const QString &host, int type, const QString &file = {})
    {
        RoutineCall c;
        c.routine = QString::fromLatin1(routine);
        c.fileName = file;
        c.host = host;
        c.connectionType = type;
        c.localFolder = local.path();
        return c;
    }

    QString claimFile(const QString &name = QStringLiteral("C.837"))
    {
        const QString path = conf.file(name);
        testsupport::writeFile(path, "ISA*00*claim~\n");
        return path;
    }
};
