#pragma once

#include "platform/IniFile.h"
#include "platform/OptionTable.h"
#include "tests/support/TestSupport.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace testsupport {

// One stored option as a file of an earlier version holds it.
struct StoredKey {
    int file;
    const char *section;
    const char *key;
    const char *value;   // the text in the file
    bool written = true; // false: read from older files, never written
};

// The round trip of an options struct through its table: `options` (every member away from its
// default) saved into empty files gives exactly `stored` (the read-only keys aside); files holding
// `stored` load back into `options`; and the table knows no key that `stored` does not name.
template <typename Options>
void expectStoredForm(const platform::OptionTable<Options> &table, const Options &defaults, const Options &options,
                      const std::vector<StoredKey> &stored)
{
    const auto paths = [](const TempDir &dir) {
        QStringList out;
        for (int file = 0; file < 4; ++file)
            out << dir.file(QStringLiteral("settings%1.ini").arg(file));
        return out;
    };

    QSet<QString> named;
    for (const StoredKey &s : stored)
        named << QStringLiteral("%1/%2/%3").arg(s.file).arg(QString::fromLatin1(s.section), QString::fromLatin1(s.key));
    for (const auto &key : table.keys())
        EXPECT_TRUE(named.contains(QStringLiteral("%1/%2/%3").arg(key.file).arg(key.section, key.name)))
            << "a key no earlier file holds: " << key.section.toStdString() << "/" << key.name.toStdString();
    EXPECT_EQ(table.keys().size(), stored.size());

    TempDir saved;
    QString error;
    ASSERT_TRUE(table.save(options, paths(saved), {}, &error)) << error.toStdString();
    for (const StoredKey &s : stored) {
        const platform::IniFile ini(paths(saved).at(s.file));
        SCOPED_TRACE(std::string(s.section) + "/" + s.key);
        if (s.written)
            EXPECT_EQ(ini.readString(QString::fromLatin1(s.section), QString::fromLatin1(s.key), QStringLiteral("<missing>")),
                      QString::fromLatin1(s.value));
        else
            EXPECT_FALSE(ini.hasKey(QString::fromLatin1(s.section), QString::fromLatin1(s.key)));
    }

    TempDir earlier;
    for (const StoredKey &s : stored) {
        platform::IniFile ini(paths(earlier).at(s.file));
        ASSERT_TRUE(ini.writeString(QString::fromLatin1(s.section), QString::fromLatin1(s.key), QString::fromLatin1(s.value)));
    }
    Options loaded = defaults;
    table.load(loaded, paths(earlier));
    EXPECT_TRUE(loaded == options) << "the files of an earlier version load into other options";
}

}  // namespace testsupport
