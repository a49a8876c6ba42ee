#pragma once

#include "platform/IniFile.h"

#include <QString>

namespace platform {

// The current user's registry, kept in one INI file per user: one section per key path
// ("Software\Medisoft\EMC Receiver"), value names found without regard to case, a missing value
// reads as empty text, every write replaces the file atomically.
class Registry {
public:
    // $XDG_CONFIG_HOME/Tessaline/registry.ini (~/.config when XDG_CONFIG_HOME is unset).
    static QString defaultPath();

    explicit Registry(const QString &path = defaultPath());

    QString readString(const QString &keyPath, const QString &valueName) const;
    bool writeString(const QString &keyPath, const QString &valueName, const QString &value);
    QStringList valueNames(const QString &keyPath) const;
    const QString &path() const { return file_.path(); }

private:
    mutable IniFile file_;
};

}  // namespace platform
