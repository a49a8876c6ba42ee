#include "core/routines/BBSPhoneTable.h"

#include "core/routines/Corvessa.h"
#include "platform/IniFile.h"
#include "x12/TextFilters.h"

namespace corvessa {

namespace {

const QString kSection = QStringLiteral("BBSPhoneTable");

constexpr std::array<const char *, BBSPhoneTable::Count> kCodes = {
    "THIN",    "THIN",    "THIN",    "CAREVU",  "CAREVU",   "GENERIC",  "THIN",        // 1-7
    "TRAILBLAZER", "GENERIC", "THIN",                                                   // 8-10
    "GENERIC", "GENERIC", "GENERIC", "GENERIC", "GENERIC",  "GENERIC",                   // 11-16
    "GENERIC", "GENERIC", "GENERIC", "GENERIC", "GENERIC",                               // 17-21
    "UGSM",    "GENERIC", "GENERIC", "AVAILITY", "AVAILITY",                             // 22-26
};

}  // namespace

QString BBSPhoneTable::shippedPath()
{
    return GetAppPath() + QStringLiteral("bbs-phones.ini");
}

BBSPhoneTable BBSPhoneTable::shipped()
{
    return load(shippedPath());
}

BBSPhoneTable BBSPhoneTable::load(const QString &path)
{
    const platform::IniFile ini(path);
    BBSPhoneTable table;
    for (int position = 1; position <= Count; ++position)
        table.numbers_[position - 1] =
            x12::AlphaNumOnly(ini.readString(kSection, QStringLiteral("Phone%1").arg(position)));
    return table;
}

QString BBSPhoneTable::codeAt(int position)
{
    if (position < 1 || position > Count)
        return {};
    return QString::fromLatin1(kCodes[position - 1]);
}

QString BBSPhoneTable::numberAt(int position) const
{
    if (position < 1 || position > Count)
        return {};
    return numbers_[position - 1];
}

QString BBSPhoneTable::codeOf(const QString &phone) const
{
    const QString wanted = x12::AlphaNumOnly(phone);
    if (wanted.isEmpty())
        return {};
    for (int position = 1; position <= Count; ++position) {
        if (numbers_[position - 1] == wanted)
            return codeAt(position);
    }
    return {};
}

}  // namespace corvessa
