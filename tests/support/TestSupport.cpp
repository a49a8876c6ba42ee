#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace testsupport {

QString sourceDir()
{
    return qEnvironmentVariable("QUILLON_SOURCE_DIR", QStringLiteral(QUILLON_SOURCE_DIR_DEFAULT));
}

QString binDir()
{
    return qEnvironmentVariable("QUILLON_BIN_DIR", QStringLiteral(QUILLON_BIN_DIR_DEFAULT));
}

QString fixturePath(const QString &relative)
{
    return sourceDir() + QStringLiteral("/tests/fixtures/") + relative;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return f.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    f.write(bytes);
}

TempDir::TempDir()
{
    EXPECT_TRUE(dir_.isValid());
}

QString TempDir::path() const
{
    return dir_.path() + QLatin1Char('/');
}

IsolatedUser::IsolatedUser()
{
    const QList<QPair<QByteArray, QString>> vars = {
        {"HOME", dir_.path()},
        {"XDG_CONFIG_HOME", dir_.file(QStringLiteral("config"))},
        {"XDG_DATA_HOME", dir_.file(QStringLiteral("data"))},
        {"XDG_RUNTIME_DIR", dir_.file(QStringLiteral("runtime"))},
        {"XDG_DOCUMENTS_DIR", dir_.file(QStringLiteral("Documents"))},
    };
    for (const auto &[name, value] : vars) {
        saved_.append({name, qgetenv(name.constData())});
        QDir().mkpath(value);
        QFile::setPermissions(value, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name.constData(), value.toLocal8Bit());
    }
}

IsolatedUser::~IsolatedUser()
{
    for (const auto &[name, value] : saved_) {
        if (value.isNull())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }
}

CreationMask::CreationMask(unsigned mask) : saved_(::umask(mode_t(mask))) {}

CreationMask::~CreationMask()
{
    ::umask(mode_t(saved_));
}

QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> result;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        if (QFileInfo(path).isDir())
            result.insert(relative + QLatin1Char('/'), {});
        else
            result.insert(relative, readFile(path));
    }
    return result;
}

unsigned modeOf(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? unsigned(status.st_mode) & 07777 : 0;
}

QStringList openToOthers(const QString &path)
{
    QStringList open;
    const auto check = [&open](const QString &item) {
        const unsigned mode = modeOf(item);
        if (mode & S_IRWXO)
            open << item + QStringLiteral(" ") + QString::number(mode, 8);
    };
    if (!QFileInfo::exists(path))
        return {path + QStringLiteral(" missing")};
    check(path);
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString item = it.next();
        if (!QFileInfo(item).isSymLink())
            check(item);
    }
    return open;
}

}  // namespace testsupport
