#include "x12/ElementLengths.h"

#include "x12/X12Elements.h"

#include <cstdint>
#include <sstream>
#include <vector>

namespace x12 {

namespace {

constexpr ElementKind Text = ElementKind::Text;
constexpr ElementKind Id = ElementKind::Identifier;
constexpr ElementKind Num = ElementKind::Number;

// The 004010 data elements of the 837 segments: number, kind, maximum length, name, and the minimum
// length where it is more than one character.
const DataElement kDictionary[] = {
    {19, Text, 30, "City Name", 2},
    {26, Id, 3, "Country Code", 2},
    {28, Num, 9, "Group Control Number"},
    {66, Id, 2, "Identification Code Qualifier"},
    {67, Id, 80, "Identification Code", 2},
    {81, Num, 10, "Weight"},
    {93, Text, 60, "Name"},
    {96, Num, 10, "Number of Included Segments"},
    {97, Num, 6, "Number of Transaction Sets Included"},
    {98, Id, 3, "Entity Identifier Code", 2},
    {116, Id, 15, "Postal Code", 3},
    {124, Id, 15, "Application Receiver's Code", 2},
    {127, Id, 30, "Reference Identification"},
    {128, Id, 3, "Reference Identification Qualifier", 2},
    {142, Id, 15, "Application Sender's Code", 2},
    {143, Id, 3, "Transaction Set Identifier Code", 3},
    {156, Id, 2, "State or Province Code", 2},
    {166, Text, 55, "Address Information"},
    {212, Num, 17, "Unit Price"},
    {234, Id, 48, "Product/Service ID"},
    {235, Id, 2, "Product/Service ID Qualifier", 2},
    {236, Id, 3, "Price Identifier Code"},
    {309, Id, 2, "Location Qualifier"},
    {310, Id, 30, "Location Identifier"},
    {327, Id, 2, "National or Local Assigned Review Value"},
    {329, Id, 9, "Transaction Set Control Number", 4},
    {332, Num, 6, "Percent"},
    {337, Id, 8, "Time", 4},
    {338, Num, 6, "Terms Discount Percent"},
    {350, Id, 20, "Assigned Identification"},
    {352, Text, 80, "Description"},
    {353, Id, 2, "Transaction Set Purpose Code", 2},
    {355, Id, 2, "Unit or Basis for Measurement Code", 2},
    {363, Id, 3, "Note Reference Code"},
    {364, Id, 80, "Communication Number"},
    {365, Id, 2, "Communication Number Qualifier", 2},
    {366, Id, 2, "Contact Function Code", 2},
    {373, Id, 8, "Date", 8},
    {374, Id, 3, "Date/Time Qualifier", 3},
    {380, Num, 15, "Quantity"},
    {449, Text, 80, "Fixed Format Information"},
    {455, Id, 2, "Responsible Agency Code"},
    {478, Id, 1, "Credit/Debit Flag Code"},
    {479, Id, 2, "Functional Identifier Code", 2},
    {480, Id, 12, "Version / Release / Industry Identifier Code"},
    {522, Id, 3, "Amount Qualifier Code"},
    {554, Num, 6, "Assigned Number"},
    {584, Id, 2, "Employment Status Code"},
    {609, Num, 9, "Count"},
    {628, Id, 12, "Hierarchical ID Number"},
    {640, Id, 2, "Transaction Type Code", 2},
    {673, Id, 2, "Quantity Qualifier"},
    {687, Id, 2, "Class of Trade Code"},
    {706, Id, 2, "Entity Relationship Code"},
    {734, Id, 12, "Hierarchical Parent ID Number"},
    {735, Id, 2, "Hierarchical Level Code"},
    {736, Id, 1, "Hierarchical Child Code"},
    {737, Id, 2, "Measurement Reference ID Code"},
    {738, Id, 3, "Measurement Qualifier"},
    {739, Num, 20, "Measurement Value"},
    {755, Id, 2, "Report Type Code", 2},
    {756, Id, 2, "Report Transmission Code"},
    {757, Num, 2, "Report Copies Needed"},
    {782, Num, 18, "Monetary Amount"},
    {799, Id, 30, "Version Identifier"},
    {954, Num, 10, "Percent"},
    {1005, Id, 4, "Hierarchical Structure Code", 4},
    {1028, Id, 38, "Claim Submitter's Identifier"},
    {1029, Id, 2, "Claim Status Code"},
    {1032, Id, 2, "Claim Filing Indicator Code"},
    {1033, Id, 2, "Claim Adjustment Group Code"},
    {1034, Id, 5, "Claim Adjustment Reason Code"},
    {1035, Text, 35, "Name Last or Organization Name"},
    {1036, Text, 25, "Name First"},
    {1037, Text, 25, "Name Middle"},
    {1038, Text, 10, "Name Prefix"},
    {1039, Text, 10, "Name Suffix"},
    {1065, Id, 1, "Entity Type Qualifier"},
    {1066, Id, 2, "Citizenship Status Code"},
    {1067, Id, 1, "Marital Status Code"},
    {1068, Id, 1, "Gender Code"},
    {1069, Id, 2, "Individual Relationship Code", 2},
    {1073, Id, 1, "Yes/No Condition or Response Code"},
    {1109, Id, 1, "Race or Ethnicity Code"},
    {1136, Id, 2, "Code Category"},
    {1138, Id, 1, "Payer Responsibility Sequence Number Code"},
    {1143, Id, 1, "Coordination of Benefits Code"},
    {1166, Id, 2, "Contract Type Code"},
    {1220, Id, 1, "Student Status Code"},
    {1221, Id, 3, "Provider Code"},
    {1250, Id, 3, "Date Time Period Format Qualifier", 2},
    {1251, Id, 35, "Date Time Period"},
    {1270, Id, 3, "Code List Qualifier Code"},
    {1271, Id, 30, "Industry Code"},
    {1314, Id, 1, "Admission Type Code"},
    {1315, Id, 1, "Admission Source Code"},
    {1316, Id, 1, "Ambulance Transport Code"},
    {1317, Id, 1, "Ambulance Transport Reason Code"},
    {1321, Id, 2, "Condition Indicator"},
    {1325, Id, 1, "Claim Frequency Type Code"},
    {1327, Id, 1, "Copay Status Code"},
    {1328, Num, 2, "Diagnosis Code Pointer"},
    {1331, Id, 2, "Facility Code Value"},
    {1332, Id, 2, "Facility Code Qualifier"},
    {1333, Id, 2, "Record Format Code"},
    {1336, Id, 3, "Insurance Type Code"},
    {1338, Id, 3, "Level of Service Code"},
    {1339, Id, 2, "Procedure Modifier", 2},
    {1340, Id, 2, "Multiple Procedure Code"},
    {1342, Id, 1, "Nature of Condition Code"},
    {1343, Id, 2, "Non-Institutional Claim Type Code"},
    {1345, Id, 1, "Nursing Home Residential Status Code"},
    {1351, Id, 1, "Patient Signature Source Code"},
    {1352, Id, 2, "Patient Status Code"},
    {1359, Id, 1, "Provider Accept Assignment Code"},
    {1360, Id, 1, "Provider Agreement Code"},
    {1362, Id, 3, "Related-Causes Code"},
    {1363, Id, 1, "Release of Information Code"},
    {1364, Id, 2, "Review Code"},
    {1365, Id, 2, "Service Type Code"},
    {1366, Id, 3, "Special Program Code"},
    {1367, Id, 3, "Subluxation Level Code"},
    {1371, Num, 10, "Unit Rate"},
    {1383, Id, 2, "Claim Submission Reason Code"},
    {1384, Id, 1, "Patient Location Code"},
    {1514, Id, 2, "Delay Reason Code"},
};

// The composite elements: their components in order.
struct Layout {
    const char *name;
    const char *elements;   // data element numbers, or composite names, in position order
};
const Layout kComposites[] = {
    {"C003", "235 234 1339 1339 1339 1339 352"},   // medical procedure
    {"C004", "1328 1328 1328 1328"},               // diagnosis code pointers
    {"C022", "1270 1271 1250 1251 782 380 799"},   // health care code
    {"C023", "1331 1332 1325"},                    // service location
    {"C024", "1362 1362 1362 156 26"},             // related causes
    {"C001", "355"},                               // unit of measure
};
// The segments of the 837 files (ISA and IEA have fixed widths of their own).
const Layout kSegments[] = {
    {"AMT", "522 782 478"},
    {"BHT", "1005 353 127 373 337 640"},
    {"CAS", "1033 1034 782 380 1034 782 380 1034 782 380 1034 782 380 1034 782 380 1034 782 380"},
    {"CL1", "1314 1315 1352 1345"},
    {"CLM", "1028 782 1032 1343 C023 1073 1359 1073 1363 1351 C024 1366 1073 1338 1073 1360 1029 1073 1383 1514"},
    {"CN1", "1166 782 332 127 338 799"},
    {"CR1", "355 81 1316 1317 355 380 166 166 352 352"},
    {"CR2", "609 609 1367 1367 355 380 380 1342 1073 352 352 1073"},
    {"CRC", "1136 1073 1321 1321 1321 1321 1321"},
    {"CTP", "687 236 212 380 C001"},
    {"DMG", "1250 1251 1068 1067 1109 1066"},
    {"DTP", "374 1250 1251"},
    {"GE", "97 28"},
    {"GS", "479 142 124 373 337 28 455 480"},
    {"HI", "C022 C022 C022 C022 C022 C022 C022 C022 C022 C022 C022 C022"},
    {"HL", "628 734 735 736"},
    {"K3", "449 1333 C001"},
    {"LIN", "350 235 234"},
    {"LX", "554"},
    {"MEA", "737 738 739"},
    {"MOA", "954 782 127 127 127 127 127 782 782"},
    {"N3", "166 166"},
    {"N4", "19 156 116 26 309 310"},
    {"NM1", "98 1065 1035 1036 1037 1038 1039 66 67 706 98"},
    {"NTE", "363 352"},
    {"OI", "1032 1383 1073 1351 1360 1363"},
    {"PAT", "1069 1384 584 1220 1250 1251 355 81 1073"},
    {"PER", "366 93 365 364 365 364 365 364"},
    {"PRV", "1221 128 127"},
    {"PWK", "755 756 757 98 66 67 352"},
    {"QTY", "673 380 C001"},
    {"REF", "128 127 352"},
    {"SBR", "1138 1069 127 93 1336 1143 1073 584 1032"},
    {"SE", "96 329"},
    {"ST", "143 329"},
    {"SV1", "C003 782 355 380 1331 1365 C004 782 1073 1340 1073 1073 1364 327 1327"},
    {"SV2", "234 C003 782 355 380 1371 782 1073 1345"},
    {"SVD", "67 782 C003 234 380 554"},
};

// A position of a segment: the element, or each component of a composite element.
using Position = std::vector<const DataElement *>;

std::uint32_t tagKey(std::string_view tag)
{
    std::uint32_t key = 0;
    for (std::size_t i = 0; i < tag.size() && i < 4; ++i)
        key = key << 8 | std::uint8_t(tag[i]);
    return key;
}

const DataElement *dictionaryEntry(int number)
{
    for (const DataElement &element : kDictionary) {
        if (element.number == number)
            return &element;
    }
    return nullptr;
}

Position positionOf(const std::string &word)
{
    for (const Layout &composite : kComposites) {
        if (word == composite.name) {
            Position components;
            std::istringstream numbers(composite.elements);
            int number = 0;
            while (numbers >> number)
                components.push_back(dictionaryEntry(number));
            return components;
        }
    }
    return {dictionaryEntry(std::stoi(word))};
}

// Each segment's positions, made from the tables once, in a small open-addressed table by tag (a
// segment is looked up for every segment written).
struct SegmentLayouts {
    static constexpr std::size_t Slots = 128;
    std::uint32_t keys[Slots] = {};
    std::vector<Position> positions[Slots];

    static std::size_t slotOf(std::uint32_t key) { return (key * 2654435761u) >> 25; }

    const std::vector<Position> *find(std::uint32_t key) const
    {
        for (std::size_t slot = slotOf(key);; slot = (slot + 1) % Slots) {
            if (keys[slot] == key)
                return &positions[slot];
            if (keys[slot] == 0)
                return nullptr;
        }
    }
};

const SegmentLayouts &layouts()
{
    static const SegmentLayouts made = [] {
        SegmentLayouts table;
        for (const Layout &segment : kSegments) {
            std::size_t slot = SegmentLayouts::slotOf(tagKey(segment.name));
            while (table.keys[slot] != 0)
                slot = (slot + 1) % SegmentLayouts::Slots;
            table.keys[slot] = tagKey(segment.name);
            std::istringstream words(segment.elements);
            std::string word;
            while (words >> word)
                table.positions[slot].push_back(positionOf(word));
        }
        return table;
    }();
    return made;
}

const std::vector<Position> *layoutOf(std::string_view tag)
{
    return tag.empty() || tag.size() > 3 ? nullptr : layouts().find(tagKey(tag));
}

std::size_t lengthOf(std::string_view value, ElementKind kind)
{
    if (kind != ElementKind::Number)
        return value.size();
    std::size_t digits = 0;
    for (char c : value) {
        if (c >= '0' && c <= '9')
            ++digits;
    }
    return digits;
}

// A number as this program writes one: no "+" in front (the sign of a positive amount is not sent).
bool isNumber(std::string_view value)
{
    return !value.starts_with('+') && IsDecimal(value);
}

// Free text cut to `maxLength`, without a blank left at the cut.
std::string_view cutText(std::string_view value, int maxLength)
{
    value = value.substr(0, std::size_t(maxLength));
    while (!value.empty() && value.back() == ' ')
        value.remove_suffix(1);
    return value;
}

}  // namespace

const DataElement *ElementAt(std::string_view tag, int position, int component)
{
    const std::vector<Position> *layout = layoutOf(tag);
    if (!layout || position < 1 || std::size_t(position) > layout->size())
        return nullptr;
    const Position &at = (*layout)[std::size_t(position - 1)];
    const std::size_t index = component < 1 ? 0 : std::size_t(component - 1);
    return index < at.size() ? at[index] : nullptr;
}

std::optional<std::string> FitElementLengths(std::string_view segment, const ElementFaultHandler &fault)
{
    const std::size_t tagEnd = segment.find(ElementSeparator);
    if (tagEnd == std::string_view::npos)
        return std::nullopt;
    const std::string_view tag = segment.substr(0, tagEnd);
    const std::vector<Position> *layout = layoutOf(tag);
    if (!layout)
        return std::nullopt;

    // Walks the elements, and the components of composites, up to the last position of the layout;
    // `cuts` keeps where text is cut.
    struct Cut {
        std::size_t start, length, kept;
    };
    std::vector<Cut> cuts;
    const auto check = [&](std::size_t start, std::string_view value, const DataElement *element, int position,
                           int component) {
        if (!element || value.empty())
            return;
        const auto report = [&](ElementFaultKind kind) {
            if (fault)
                fault({segment, tag, position, component, element, value, kind});
        };
        if (element->kind == ElementKind::Number && !isNumber(value))
            report(ElementFaultKind::NotANumber);
        else if (value.size() < std::size_t(element->minLength))
            report(ElementFaultKind::TooShort);
        if (value.size() <= std::size_t(element->maxLength)
            || lengthOf(value, element->kind) <= std::size_t(element->maxLength))
            return;
        if (element->kind == ElementKind::Text) {
            cuts.push_back({start, value.size(), cutText(value, element->maxLength).size()});
            report(ElementFaultKind::Cut);
        } else
            report(ElementFaultKind::TooLong);
    };
    const std::size_t end = segment.size() - (segment.back() == SegmentTerminator ? 1 : 0);
    std::size_t start = tagEnd + 1;
    for (int position = 1; start <= end && std::size_t(position) <= layout->size(); ++position) {
        std::size_t next = segment.find(ElementSeparator, start);
        if (next == std::string_view::npos || next > end)
            next = end;
        const Position &here = (*layout)[std::size_t(position - 1)];
        if (here.size() == 1) {
            check(start, segment.substr(start, next - start), here[0], position, 0);
        } else {
            std::size_t from = start;
            for (std::size_t component = 1; from <= next; ++component) {
                std::size_t to = segment.find(ComponentSeparator, from);
                if (to == std::string_view::npos || to > next)
                    to = next;
                if (component <= here.size())
                    check(from, segment.substr(from, to - from), here[component - 1], position, int(component));
                from = to + 1;
            }
        }
        start = next + 1;
    }
    if (cuts.empty())
        return std::nullopt;
    std::string fitted;
    fitted.reserve(segment.size());
    std::size_t from = 0;
    for (const Cut &cut : cuts) {
        fitted.append(segment.substr(from, cut.start + cut.kept - from));
        from = cut.start + cut.length;
    }
    fitted.append(segment.substr(from));
    return fitted;
}

}  // namespace x12
