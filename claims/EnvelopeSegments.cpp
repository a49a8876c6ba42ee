// Interchange and group envelope, transaction-set header and trailer, hierarchy.
#include "claims/SegmentBuilders.h"

#include "x12/TextFilters.h"
#include "x12/X12Elements.h"

namespace ansisegments {

namespace {

std::string padded(const Value &value, int width)
{
    return x12::PadString(ElementValue(value), " ", width, false);
}

std::string nineDigits(int number)
{
    return x12::PadString(std::to_string(number), "0", 9, true);
}

// At least four digits, zero-filled on the left; a longer number stays whole.
std::string transactionSetNumber(int number)
{
    std::string digits = std::to_string(number);
    if (digits.size() < 4)
        digits.insert(0, 4 - digits.size(), '0');
    return digits;
}

std::string clockText(const QDateTime &at, const char *format)
{
    return at.toString(QString::fromLatin1(format)).toStdString();
}

}  // namespace

std::string MakeISA(const Value &securityInformation, const Value &authorizationInformation, const Value &senderId,
                    const Value &receiverId, const Value &acknowledgmentRequested, const Value &usageIndicator,
                    int interchangeControlNumber, const Value &receiverIdQualifier, const platform::Clock &clock)
{
    // A fixed-width header: every element is padded to its width so the header stays 106 characters,
    // which is how readers find the separators.
    const QDateTime at = clock.now();   // read once: date and time of the same moment, also at midnight
    std::string isa = "ISA";
    const auto add = [&isa](const std::string &element) { isa += '*' + element; };
    add(authorizationInformation.empty() ? "00" : "03");
    add(padded(authorizationInformation, 10));
    add(securityInformation.empty() ? "00" : "01");
    add(padded(securityInformation, 10));
    add("ZZ");
    add(padded(senderId, 15));
    add(padded(receiverIdQualifier, 2));
    add(padded(receiverId, 15));
    add(clockText(at, "yyMMdd"));
    add(clockText(at, "HHmm"));
    add("U");
    add("00401");
    add(nineDigits(interchangeControlNumber));
    add(padded(acknowledgmentRequested, 1));
    add(padded(usageIndicator, 1));
    add(":");
    return isa + '~';
}

std::string MakeIEA(int functionalGroups, int interchangeControlNumber)
{
    return "IEA*" + std::to_string(functionalGroups) + '*' + nineDigits(interchangeControlNumber) + '~';
}

std::string MakeGS(const Value &functionalIdentifierCode, const Value &applicationSenderCode,
                   const Value &applicationReceiverCode, const Value &versionCode, int groupControlNumber,
                   const platform::Clock &clock)
{
    const QDateTime at = clock.now();
    SegmentText gs("GS");
    gs.add(functionalIdentifierCode)
        .add(applicationSenderCode)
        .add(applicationReceiverCode)
        .add(clockText(at, "yyyyMMdd"))
        .add(clockText(at, "HHmmss"))
        .add(std::to_string(groupControlNumber))
        .add("X")
        .add(versionCode);
    return gs.text() + '~';
}

std::string MakeGE(int transactionSets, int groupControlNumber)
{
    return "GE*" + std::to_string(transactionSets) + '*' + std::to_string(groupControlNumber) + '~';
}

std::string MakeST(int transactionSetControlNumber, const Value &transactionSetIdentifier)
{
    return SegmentText("ST").add(transactionSetIdentifier).add(transactionSetNumber(transactionSetControlNumber)).finish();
}

std::string MakeSE(const SegmentWriter &writer, int transactionSetControlNumber)
{
    return SegmentText("SE")
        .add(std::to_string(writer.SegmentCounter() + 1))
        .add(transactionSetNumber(transactionSetControlNumber))
        .finish();
}

std::string MakeBHT(const Value &transactionSetPurposeCode, const Value &referenceIdentification,
                    const Value &transactionTypeCode, const Value &hierarchicalStructureCode,
                    const platform::Clock &clock)
{
    const QDateTime at = clock.now();
    return SegmentText("BHT")
        .add(hierarchicalStructureCode)
        .add(transactionSetPurposeCode)
        .add(referenceIdentification)
        .add(clockText(at, "yyyyMMdd"))
        .add(clockText(at, "HHmmss"))
        .add(transactionTypeCode)
        .finish();
}

std::string MakeHL(int id, int parentId, const Value &levelCode, const Value &childCode)
{
    return SegmentText("HL")
        .add(std::to_string(id))
        .add(parentId == 0 ? std::string() : std::to_string(parentId))
        .add(levelCode)
        .add(childCode)
        .finish();
}

}  // namespace ansisegments
