#include "core/data/ClearinghouseContacts.h"

#include "core/routines/Corvessa.h"
#include "platform/IniFile.h"

#include <vector>

namespace {

// One line of a contact text: a fixed text, a value of the clearinghouse's settings section, an
// empty line, or "dataphone " followed by the receiver row's "Data Phone".
struct Line {
    enum Kind { Fixed, Setting, Empty, DataPhone } kind;
    const char *text = "";
};

constexpr Line fixed(const char *text) { return {Line::Fixed, text}; }
constexpr Line setting(const char *key) { return {Line::Setting, key}; }
constexpr Line empty() { return {Line::Empty}; }
constexpr Line dataPhone() { return {Line::DataPhone}; }

struct Layout {
    const char *section;
    std::vector<Line> lines;
    int connectionType = -1;
};

std::vector<Line> emptyLines(int count, std::vector<Line> before, std::vector<Line> after = {})
{
    before.insert(before.end(), std::size_t(count), empty());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

// The texts by item index of "Choose your receiver"; item 4 has a second text (THIN/Availity).
const std::vector<Layout> &layouts()
{
    static const std::vector<Layout> table = {
        {"AVAILITY", {fixed("Availity"), setting("Address1"), setting("Address2"), setting("SupportPhone"),
                      setting("Website")}},
        {"CAREVU", {fixed("HealthSmart/CareVu Corporation"), setting("Address1"), setting("Address2"),
                    setting("Phone"), setting("Fax"), setting("Website"), dataPhone()}},
        {"ZIRMED", emptyLines(5, {fixed("ZirMed")}, {setting("Website")})},
        {"GATEWAYEDI", emptyLines(3, {fixed("GatewayEDI")}, {setting("Website")})},
        {"TRAILBLAZER", {fixed("Trailblazer GPNET"), setting("Address1"), setting("Address2"),
                         setting("SupportPhone"), setting("IVRPhone"), setting("Website"), dataPhone()}},
        {"ENS", emptyLines(3, {fixed("ENS Health")}, {setting("Website")})},
        {"TMHP", {fixed("Texas Medicaid"), empty(), setting("HelplinePhone"), setting("EDIHelpdeskPhone"),
                  setting("Website")}, 2},
        {"P2PLINK", {fixed("P2PLINK"), setting("Address1"), setting("Address2"), setting("Phone"),
                     setting("Fax"), setting("Website")}},
        {"UGSM", {fixed("United Government Services"), setting("Address1"), setting("Address2"), empty(),
                  setting("Website"), dataPhone()}, 0},
        {"AMGP_TX", emptyLines(3, {fixed("Amerigroup Texas")}, {setting("Website")})},
        {"GENERIC", emptyLines(4, {fixed("Generic File Build")})},
        {"INGENIX", emptyLines(4, {fixed("Ingenix")})},
        {"PRACTICEINSIGHT", emptyLines(4, {fixed("Practice Insight")})},
        {"EMDEON", emptyLines(4, {fixed("EMDEON")})},
        {"REALMED", {fixed("RealMed"), empty(), setting("SupportPhone"), setting("Website"), empty()}},
    };
    return table;
}

const Layout &thinLayout()
{
    static const Layout layout{"THIN", {fixed("THIN/Availity"), setting("Address1"), setting("Address2"),
                                        setting("SupportPhone"), setting("Website"), dataPhone()}};
    return layout;
}

constexpr int kTrailBlazerIndex = 4;

}  // namespace

QString ClearinghouseContacts::shippedPath()
{
    return corvessa::GetAppPath() + QStringLiteral("vendor-contacts.ini");
}

ClearinghouseContacts ClearinghouseContacts::shipped()
{
    return load(shippedPath());
}

ClearinghouseContacts ClearinghouseContacts::load(const QString &path)
{
    return ClearinghouseContacts(path);
}

ClearinghouseContacts::ClearinghouseContacts(const QString &path)
    : ini_(path)
{
    const QString section = QStringLiteral("Vendor");
    const auto read = [&](const char *key) { return ini_.readString(section, QString::fromLatin1(key)); };
    vendor_ = Vendor{read("Name"), read("Phone"), read("Fax"), read("Email"), read("Website")};
}

ClearinghouseContacts::Text ClearinghouseContacts::textFor(int index, const QString &phone, bool trailblazerPhone) const
{
    if (index < 0 || index >= int(layouts().size()))
        return {};
    const Layout &layout = index == kTrailBlazerIndex && !trailblazerPhone ? thinLayout() : layouts()[std::size_t(index)];
    const QString section = QString::fromLatin1(layout.section);
    Text text;
    text.connectionType = layout.connectionType;
    for (const Line &line : layout.lines) {
        switch (line.kind) {
        case Line::Fixed:
            text.lines << QString::fromLatin1(line.text);
            break;
        case Line::Setting:
            text.lines << ini_.readString(section, QString::fromLatin1(line.text));
            break;
        case Line::Empty:
            text.lines << QString();
            break;
        case Line::DataPhone:
            text.lines << QStringLiteral("dataphone ") + phone;
            break;
        }
    }
    return text;
}
