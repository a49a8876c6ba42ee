#include "platform/db/ColumnNames.h"

#include <atomic>
#include <cstring>
#include <type_traits>

namespace platform::db {

namespace {

inline char16_t code(QChar c) { return c.unicode(); }
inline char16_t code(char c) { return char16_t(uchar(c)); }

inline char16_t folded(char16_t u, bool lower)
{
    return lower && u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
}

// A hash of a name's length and its first and last two characters, the same for Latin-1 and UTF-16
// text of a name: column names of one result mostly differ there (a numbered run in its last
// characters), and a lookup runs for every value a writer reads, so it does not walk the whole name.
template <typename Chars>
size_t hashOf(const Chars &chars, bool lower)
{
    const qsizetype n = qsizetype(chars.size());
    size_t h = size_t(n) * 0x9E3779B97F4A7C15ULL;
    if (n == 0)
        return h;
    const auto at = [&](qsizetype i) { return size_t(folded(code(chars[i]), lower)); };
    h ^= at(0) | at(n > 1 ? 1 : 0) << 16 | at(n - 1) << 32 | at(n > 1 ? n - 2 : 0) << 48;
    h *= 0xFF51AFD7ED558CCDULL;
    return h ^ (h >> 29);
}

template <typename Chars>
bool isAscii(const Chars &chars)
{
    for (const auto c : chars) {
        if (code(c) >= 0x80)
            return false;
    }
    return true;
}

// `lowered` equals `name` with its ASCII letters in lower case (`name` is plain ASCII).
template <typename Chars>
bool equalsLowered(const QString &lowered, const Chars &name)
{
    if (lowered.size() != qsizetype(name.size()))
        return false;
    qsizetype i = 0;
    for (const auto c : name) {
        if (lowered.at(i++).unicode() != folded(code(c), true))
            return false;
    }
    return true;
}

std::atomic<quint64> lastId{0};

// One kept answer: a name (its encoding and bytes; names longer than the room are not kept) of one
// column set, and its position there.
struct Answer {
    quint64 owner = 0;
    const void *data = nullptr;
    qsizetype size = 0;   // in bytes
    int encoding = 0;
    int position = -1;
    char bytes[48];
};
constexpr std::size_t AnswerSlots = 1024;
thread_local Answer answers[AnswerSlots];

int encodingOf(QAnyStringView name)
{
    return name.visit([](auto chars) {
        if constexpr (std::is_same_v<decltype(chars), QStringView>)
            return 2;
        else if constexpr (std::is_same_v<decltype(chars), QLatin1String>)
            return 1;
        else
            return 0;
    });
}

// Whether the kept bytes are those of the name, compared a word at a time (names are short).
bool sameBytes(const char *kept, const char *name, qsizetype size)
{
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 a, b;
        std::memcpy(&a, kept + i, 8);
        std::memcpy(&b, name + i, 8);
        if (a != b)
            return false;
    }
    for (; i < size; ++i) {
        if (kept[i] != name[i])
            return false;
    }
    return true;
}

// The slot of a name: a writer names its columns by the same literal again and again.
Answer &slotOf(quint64 owner, const void *data)
{
    const auto key = quint64(reinterpret_cast<quintptr>(data)) ^ (owner * 0x9E3779B97F4A7C15ULL);
    return answers[(key ^ (key >> 17)) % AnswerSlots];
}

}  // namespace

void ColumnNames::Table::insert(const QList<QString> &names, int column, size_t hash)
{
    const size_t mask = positions.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        if (positions[at] < 0) {
            positions[at] = column;
            return;
        }
        if (names.at(positions[at]) == names.at(column))
            return;   // the first column of the name stays
    }
}

ColumnNames::ColumnNames(const QSqlRecord &columns)
{
    const int count = columns.count();
    names_.reserve(count);
    lowerNames_.reserve(count);
    id_ = ++lastId;
    size_t size = 8;
    while (size < size_t(count) * 3)
        size *= 2;
    exact_.positions.assign(size, -1);
    lower_.positions.assign(size, -1);
    for (int i = 0; i < count; ++i) {
        names_.append(columns.fieldName(i));
        lowerNames_.append(names_.back().toLower());
        exact_.insert(names_, i, hashOf(QStringView(names_.back()), false));
        lower_.insert(lowerNames_, i, hashOf(QStringView(lowerNames_.back()), false));
    }
}

template <typename Equal>
int ColumnNames::find(const Table &table, size_t hash, Equal &&equal) const
{
    if (table.positions.empty())
        return -1;
    const size_t mask = table.positions.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const int column = table.positions[at];
        if (column < 0 || equal(column))
            return column;
    }
}

template <typename Chars>
int ColumnNames::lookUp(Chars chars) const
{
    const int exact = find(exact_, hashOf(chars, false), [&](int column) { return names_.at(column) == chars; });
    if (exact >= 0)
        return exact;
    if (isAscii(chars))
        return find(lower_, hashOf(chars, true), [&](int column) { return equalsLowered(lowerNames_.at(column), chars); });
    const QString lowered = chars.toString().toLower();
    return find(lower_, hashOf(QStringView(lowered), false), [&](int column) { return lowerNames_.at(column) == lowered; });
}

int ColumnNames::indexOf(QAnyStringView name) const
{
    const qsizetype bytes = name.size_bytes();
    if (id_ == 0 || bytes == 0 || bytes > qsizetype(sizeof(Answer::bytes)))
        return search(name);
    const int encoding = encodingOf(name);
    Answer &kept = slotOf(id_, name.data());
    if (kept.owner == id_ && kept.data == name.data() && kept.size == bytes && kept.encoding == encoding
        && sameBytes(kept.bytes, static_cast<const char *>(name.data()), bytes))
        return kept.position;
    const int position = search(name);
    kept.owner = id_;
    kept.data = name.data();
    kept.size = bytes;
    kept.encoding = encoding;
    kept.position = position;
    std::memcpy(kept.bytes, name.data(), std::size_t(bytes));
    return position;
}

int ColumnNames::search(QAnyStringView name) const
{
    return name.visit([this](auto chars) {
        if constexpr (std::is_same_v<decltype(chars), QStringView> || std::is_same_v<decltype(chars), QLatin1String>) {
            return lookUp(chars);
        } else {
            // UTF-8 text (a char literal): plain ASCII reads as Latin-1.
            if (isAscii(chars))
                return lookUp(QLatin1String(chars.data(), chars.size()));
            const QString text = chars.toString();
            return lookUp(QStringView(text));
        }
    });
}

}  // namespace platform::db
