#pragma once

#include "platform/IniFile.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <type_traits>
#include <variant>
#include <vector>

namespace platform {

// The stored form of an options struct: one row per option naming the settings file it lives in (an
// index the struct's owner gives its files), the INI section, the key and the member that holds it.
// Check boxes are stored as "1"/"0", numbers and item indexes as integers, texts as they are
// (Windows-1252), and a choice from a fixed list as the index of its item (-1 for none).
//
// Loading starts from the struct as the caller hands it (its defaults): a missing file, section or
// key keeps the member's value. Saving writes each saved row in table order and stops at the first
// file that cannot be written.
template <typename Options>
class OptionTable {
public:
    // A text member stored as the index of its item in a fixed list.
    struct Choice {
        QString Options::*member;
        const QStringList &(*items)();
    };
    using Member = std::variant<bool Options::*, int Options::*, QString Options::*, Choice>;

    struct Key {
        int file;
        QString section;
        QString name;
        Member member;
        bool saved = true;   // false: read only, a key of an earlier version
    };

    explicit OptionTable(std::vector<Key> keys) : keys_(std::move(keys)) {}

    const std::vector<Key> &keys() const { return keys_; }

    // `paths[file]` is the path of each file; an empty path (or a missing one) is not read.
    void load(Options &options, const QStringList &paths) const
    {
        for (const Key &key : keys_) {
            const QString path = paths.value(key.file);
            if (!path.isEmpty())
                read(IniFile(path), key, options);
        }
    }

    // False with `error` on the first failure: a file without a path (`problem(file)` says why) or
    // one that cannot be written. Only rows that `wanted` accepts are written (all when empty).
    bool save(const Options &options, const QStringList &paths, const std::function<QString(int)> &problem,
              QString *error, const std::function<bool(const Key &)> &wanted = {}) const
    {
        for (const Key &key : keys_) {
            if (!key.saved || (wanted && !wanted(key)))
                continue;
            const QString path = paths.value(key.file);
            if (path.isEmpty()) {
                if (error)
                    *error = problem ? problem(key.file) : QString();
                return false;
            }
            IniFile ini(path);
            if (!write(ini, key, options)) {
                if (error)
                    *error = QStringLiteral("The settings could not be saved to \"%1\": %2").arg(path, ini.lastError());
                return false;
            }
        }
        return true;
    }

private:
    static void read(const IniFile &ini, const Key &key, Options &options)
    {
        std::visit(
            [&](const auto &member) {
                using M = std::decay_t<decltype(member)>;
                if constexpr (std::is_same_v<M, bool Options::*>)
                    options.*member = ini.readBool(key.section, key.name, options.*member);
                else if constexpr (std::is_same_v<M, int Options::*>)
                    options.*member = ini.readInteger(key.section, key.name, options.*member);
                else if constexpr (std::is_same_v<M, QString Options::*>)
                    options.*member = ini.readString(key.section, key.name, options.*member);
                else
                    options.*member.member = member.items().value(
                        ini.readInteger(key.section, key.name, int(member.items().indexOf(options.*member.member))));
            },
            key.member);
    }

    static bool write(IniFile &ini, const Key &key, const Options &options)
    {
        return std::visit(
            [&](const auto &member) {
                using M = std::decay_t<decltype(member)>;
                if constexpr (std::is_same_v<M, bool Options::*>)
                    return ini.writeBool(key.section, key.name, options.*member);
                else if constexpr (std::is_same_v<M, int Options::*>)
                    return ini.writeInteger(key.section, key.name, options.*member);
                else if constexpr (std::is_same_v<M, QString Options::*>)
                    return ini.writeString(key.section, key.name, options.*member);
                else
                    return ini.writeInteger(key.section, key.name, int(member.items().indexOf(options.*member.member)));
            },
            key.member);
    }

    std::vector<Key> keys_;
};

}  // namespace platform
