#include "platform/FileVersion.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

// The program refuses to start when one of its three libraries is missing beside it.
TEST(Deliverables, MissingLibraryStopsTheProgramAtStart)
{
    testsupport::TempDir dir;
    const QString bin = testsupport::binDir() + "/";
    ASSERT_TRUE(QFile::copy(bin + "quillon", dir.file("quillon")));
    QFile::setPermissions(dir.file("quillon"), QFile::permissions(bin + "quillon"));
    for (const char *lib : {"libquillonut.so", "libquillonco.so"})   // libquillondu.so left out
        ASSERT_TRUE(QFile::copy(bin + lib, dir.file(lib)));

    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("LD_LIBRARY_PATH");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(dir.file("quillon"), {});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(p.readAll().contains("libquillondu.so"));
}

TEST(Deliverables, EveryBinaryCarriesTheVersion)
{
    for (const char *file : {"quillon", "updatecv4", "libquillonut.so", "libquillonco.so", "libquillondu.so"})
        EXPECT_EQ(platform::fileversion::ofFile(testsupport::binDir() + "/" + file), platform::fileversion::current()) << file;
}

// A library shows a loading program its extern "C" interface and nothing else: no C++ internals, no
// data (a built-in pass phrase among them) that could clash with the program's own copies. Checked on
// the dynamic symbol table, so an export added to an interface passes as long as it follows its naming.
TEST(Deliverables, LibrariesExportOnlyTheirInterface)
{
    struct Library {
        const char *file;
        QStringList prefixes;   // how the names of the interface's functions start
    };
    const Library libraries[] = {
        {"libquillonut.so", {"dll"}},
        {"libquillonco.so", {"dll"}},
        {"libquillondu.so", {"Cv_", "Av_"}},
    };
    // What the linker itself defines in every shared library.
    const QStringList linkerSymbols = {"__bss_start", "_edata", "_end", "_init", "_fini"};
    for (const Library &library : libraries) {
        SCOPED_TRACE(library.file);
        QProcess nm;
        nm.start("nm", {"-D", "--defined-only", testsupport::binDir() + "/" + library.file});
        ASSERT_TRUE(nm.waitForFinished(30000));
        ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
        QStringList stray;
        for (const QByteArray &line : nm.readAllStandardOutput().split('\n')) {
            const QString name = QString::fromLatin1(line).section(' ', 2).trimmed();
            if (name.isEmpty() || linkerSymbols.contains(name))
                continue;
            const bool inInterface = std::any_of(library.prefixes.begin(), library.prefixes.end(),
                                                 [&name](const QString &prefix) { return name.startsWith(prefix); });
            if (!inInterface)
                stray << name;
        }
        EXPECT_EQ(stray, QStringList()) << "exported beside the interface";
    }
}

// The demo's local SFTP server takes its port and its folder from options its help names, and refuses
// what it cannot use before it makes or changes anything (no root or demo practice needed for that).
TEST(Deliverables, DemoFtpServerTakesAPortAndAFolder)
{
    const auto run = [](const QStringList &arguments) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(testsupport::sourceDir() + "/scripts/demo-ftp-server", arguments);
        EXPECT_TRUE(p.waitForFinished(20000));
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAll()));
    };
    const auto [helpCode, help] = run({"--help"});
    EXPECT_EQ(helpCode, 0);
    EXPECT_TRUE(help.contains("--port N") && help.contains("--folder DIR")) << help.toStdString();

    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("kept"), "x");
    struct Refusal {
        QStringList arguments;
        const char *said;
    };
    for (const Refusal &r : {Refusal{{"--port", "65536"}, "is not a port number"},
                             Refusal{{"--port", "22x"}, "is not a port number"},
                             Refusal{{"--folder", dir.path() + "a b"}, "may hold letters, digits and . _ - / only"},
                             Refusal{{"--folder", dir.path()}, "is not empty"},
                             Refusal{{"--listen", "0.0.0.0"}, "Unknown argument"}}) {
        const auto [code, output] = run(r.arguments);
        EXPECT_EQ(code, 2) << r.arguments.join(' ').toStdString();
        EXPECT_TRUE(output.contains(QString::fromLatin1(r.said))) << output.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"kept"});
}
