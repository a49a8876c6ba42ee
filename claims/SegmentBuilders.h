#pragma once

// One builder per X12 segment of the 837 claim files (004010 layouts). Each takes the values of its
// segment, cleans them, decides whether the segment is written at all and returns the finished segment,
// or the empty string when there is nothing to write. Builders keep no state; the SegmentWriter counts
// what is written.
//
// Every text value is folded to ASCII (x12/X12Value.h) and every element a builder writes is made by
// x12::ElementValue: freed of "*", ":", "~", CR and LF, so that no value can end a segment or open an
// element of its own, and of blanks at its ends. Cleaning named with a builder comes on top of that:
//   stripped        delimiters removed, trailing blanks removed
//   alphanumeric    only 0-9, A-Z, a-z kept
//   text            stripped and upper-cased; free text is cut to its element's length where the
//                   segment is written (x12::FitElementLengths), which tells the cut, not here
//   cut(n)          first n characters (codes and identifiers of a fixed form)
//   padded(n)       cut to n characters or filled with blanks on the right to exactly n

#include "claims/SegmentWriter.h"
#include "platform/Clock.h"
#include "platform/Money.h"
#include "x12/X12Elements.h"
#include "x12/X12Value.h"

#include <QDate>

#include <array>
#include <string>

namespace ansisegments {

// The builders are written in the terms of the X12 layer (Value, FormatElement, EndSegment, the
// separators), and their callers may name those through this namespace too.
using namespace x12;

using Modifiers = std::array<Value, 4>;

// ---- Interchange and group envelope: fixed forms ended by "~", never counted, never shortened.

// ISA01/03 "03"/"01" when authorization/security information is given, else "00"; ISA02/04 padded(10);
// ISA05 "ZZ"; ISA06 sender padded(15); ISA07 qualifier padded(2); ISA08 receiver padded(15); ISA09 date
// YYMMDD; ISA10 time hhmm; ISA11 "U"; ISA12 "00401"; ISA13 the control number in 9 digits; ISA14
// acknowledgment requested; ISA15 usage indicator; ISA16 ":". Always 106 characters.
std::string MakeISA(const Value &securityInformation, const Value &authorizationInformation, const Value &senderId,
                    const Value &receiverId, const Value &acknowledgmentRequested, const Value &usageIndicator,
                    int interchangeControlNumber, const Value &receiverIdQualifier, const platform::Clock &clock);
std::string MakeIEA(int functionalGroups, int interchangeControlNumber);
// GS04 date YYYYMMDD, GS05 time hhmmss, GS07 "X".
std::string MakeGS(const Value &functionalIdentifierCode, const Value &applicationSenderCode,
                   const Value &applicationReceiverCode, const Value &versionCode, int groupControlNumber,
                   const platform::Clock &clock);
std::string MakeGE(int transactionSets, int groupControlNumber);

// ---- Transaction set header and trailer, hierarchy.

// ST02 the control number with at least four digits ("0001").
std::string MakeST(int transactionSetControlNumber, const Value &transactionSetIdentifier);
// SE01 the segments written since the ST, the SE included.
std::string MakeSE(const SegmentWriter &writer, int transactionSetControlNumber);
// BHT01 structure code, BHT02 purpose code, BHT03 reference, BHT04 date, BHT05 time, BHT06 type code.
std::string MakeBHT(const Value &transactionSetPurposeCode, const Value &referenceIdentification,
                    const Value &transactionTypeCode, const Value &hierarchicalStructureCode,
                    const platform::Clock &clock);
// HL02 empty when the parent ID is 0.
std::string MakeHL(int id, int parentId, const Value &levelCode, const Value &childCode);

// ---- Names, addresses, contacts.

// Last and first name text, empty when they hold no letter or digit; middle name alphanumeric with
// blanks, upper-cased; identification code stripped and upper-cased; without
// a code the segment ends after NM105.
std::string MakeNM1(const Value &entityIdentifierCode, const Value &entityTypeQualifier, const Value &lastName,
                    const Value &firstName, const Value &middleName, const Value &identificationCodeQualifier,
                    const Value &identificationCode);
// Empty when both lines are empty; line 1 "NA" when only line 2 is given; text each.
std::string MakeN3(const Value &addressLine1, const Value &addressLine2);
// Empty when all four are empty; otherwise an empty city or state is "NA" and an empty postal code "00000";
// the postal code keeps its digits, nine when there are nine, else five.
std::string MakeN4(const Value &city, const Value &state, const Value &postalCode, const Value &countryCode);
// Empty without a qualifier or without a value (once cleaned, blanks trimmed); the finished segment is
// upper-cased.
std::string MakeREF(const Value &referenceQualifier, const Value &referenceValue);
// PER01 "IC"; the first number alphanumeric when its qualifier is "TE".
std::string MakePER(const Value &contactName, const Value &qualifier1, const Value &number1, const Value &qualifier2,
                    const Value &number2, const Value &qualifier3, const Value &number3);
std::string MakePRV(const Value &providerCode, const Value &taxonomyCode, const Value &referenceQualifier);
// DMG01 "D8"; without a gender DMG03 "U" ends the segment; DMG05 only "1" to "5".
std::string MakeDMG(const Value &dateOfBirth, const Value &gender, const Value &dmg05Code);

// ---- Subscriber and patient.

std::string MakeSBR(const Value &payerResponsibilityCode, const Value &individualRelationshipCode,
                    const Value &groupNumber, const Value &groupName, const Value &insuranceTypeCode,
                    const Value &claimFilingIndicatorCode);
std::string MakePAT(const Value &individualRelationshipCode, const Value &dateOfDeath = {},
                    const Value &patientWeight = {}, const Value &pregnancyIndicator = {});
std::string MakeOI(const Value &benefitsAssignmentCertification, const Value &patientSignatureSourceCode,
                   const Value &releaseOfInformationCode);

// ---- Claim.

struct CLMValues {
    Value claimSubmitterIdentifier;
    Value totalCharge;   // formatted by the caller; "000" is written as "0"
    Value facilityCodeValue;
    Value claimFrequencyCode;
    Value providerSignatureIndicator;
    Value assignmentCode;
    Value benefitsAssignmentCertification;
    Value releaseOfInformationCode;
    Value patientSignatureSourceCode;
    Value relatedCause1;
    Value relatedCause2;
    Value relatedCause3;
    Value accidentState;
    Value specialProgramCode;
    Value claimSubmissionReasonCode;
    Value delayReasonCode;   // kept only when "1" to "11"
    Value facilityCodeQualifier;
    Value eobIndicator;
};
std::string MakeCLM(const CLMValues &claim);

// "RD8" with from-to when forced or when the to date differs, else "D8" with the from date.
std::string MakeDTP(const Value &dateQualifier, const Value &fromDate, const Value &toDate = {}, bool forceRange = false);
std::string MakeDTPDT(const Value &dateQualifier, const Value &dateTime);
std::string MakeDTPTM(const Value &dateQualifier, const Value &time);
// Empty when all three are empty; with a control number: PWK05 "AC", PWK06 the number, cut(80).
std::string MakePWK(const Value &reportTypeCode, const Value &reportTransmissionCode,
                    const Value &attachmentControlNumber);
std::string MakeCN1(const Value &contractTypeCode, const Value &amount, const Value &percent,
                    const Value &contractCode, const Value &termsDiscountPercent, const Value &versionIdentifier);
// The amount signed for "D"; zero as "0" for "D", "B6", "AAE", "C4"; no segment for a zero amount otherwise.
std::string MakeAMT(const Value &amountQualifier, platform::Money amount);
std::string MakeK3(const Value &fileInformation);
std::string MakeNTE(const Value &noteReferenceCode, const Value &noteText);

struct CR1Values {
    Value patientWeight;
    Value ambulanceTransportCode;   // kept only when "I", "R", "T" or "X"
    Value transportReasonCode;      // kept only when "A" to "E"
    Value transportDistance;
    Value roundTripPurpose;
    Value stretcherPurpose;
};
// CR101/CR102 "LB" and the weight, CR105/CR106 "DH" and the distance, each pair only with its value;
// CR107 and CR108 (origin, destination) stay empty.
std::string MakeCR1(const CR1Values &ambulance);
std::string MakeCR2(const std::array<Value, 12> &values);
std::string MakeCRC(const std::array<Value, 7> &values);
std::string MakeCL1(const Value &admissionTypeCode, const Value &admissionSourceCode, const Value &patientStatusCode);

// ---- Health care codes (HI). Codes are alphanumeric unless said otherwise ("250.00" is written 25000).

struct QualifiedCode {
    Value qualifier;
    Value code;
};
// HI01 always; pairs 2 to 11 leave an empty element without a code; pair 12 only with a code.
std::string MakeHI(const std::array<QualifiedCode, 12> &codes);
// Condition codes: "BG" elements; code 11 only when given.
std::string MakeHIBG(const std::array<Value, 11> &conditionCodes);

struct CodeAmount {
    Value code;
    Value amount;
};
// Value codes: "BE:code:::amount"; codes and amounts as given.
std::string MakeHIBE(const std::array<CodeAmount, 12> &valueCodes);

struct CodeDate {
    Value code;
    QDate date;   // null: no date
};
// Occurrence codes "BH:code:D8:date" (codes as given): pair 1 only with a date; pairs 2 and 3 only with a
// date when the code is given, an empty element when it is not; pairs 4 to 8 only with code and date.
std::string MakeHIBH(const std::array<CodeDate, 8> &occurrences);
// Occurrence spans "BI:code:RD8:from-to"; the second only when its code is given.
std::string MakeHIBI(const Value &spanCode1, const Value &spanCode2, const QDate &fromDate1, const QDate &toDate1,
                     const QDate &fromDate2, const QDate &toDate2);
// Procedures: one element "BO:code" for each code given, in order, with ":D8:date" when its date is given
// (codes as given); a date without a code is not written. No code at all: the empty string.
std::string MakeHIBO(const std::array<CodeDate, 5> &procedures);

// ---- Service lines.

std::string MakeLX(int lineNumber);

struct SV1Values {
    Value procedureQualifier;
    Value procedureCode;
    Modifiers modifiers;
    platform::Money lineCharge;   // with its sign
    Value unitOfMeasure;
    double quantity = 0;
    Value placeOfService;
    Value serviceTypeCode;
    Value diagnosisPointers;   // "12" is written 1:2
    Value emergencyIndicator;  // kept only when "Y"
    Value epsdtIndicator;
    Value familyPlanningIndicator;
    Value copayStatusCode;
};
std::string MakeSV1(const SV1Values &line);

struct SV2Values {
    Value revenueCode;
    Value procedureQualifier;   // "HC" unless one of HC, IV, N1, N2, N3, N4, ZZ
    Value procedureCode;
    Modifiers modifiers;
    platform::Money lineCharge;
    Value unitOfMeasure;        // "UN" unless one of DA, F2, UN
    double quantity = 0;
    Value unitRate;             // computed for revenue codes 100 to 219 and 1002 when empty
};
std::string MakeSV2(const SV2Values &line);
std::string MakeQTY(const Value &quantityQualifier, const Value &quantity, const Value &unitComposite);
std::string MakeMEA(const Value &referenceIdentificationCode, const Value &measurementQualifier, const Value &value);
std::string MakeLIN(const Value &nationalDrugCode);
std::string MakeCTP(const Value &unitPrice, const Value &quantity, const Value &unitComposite);

// ---- Adjudication of other payers (secondary claims).

std::string MakeSVD(const Value &payerIdentifier, const Value &procedureCode, const Modifiers &modifiers,
                    const Value &paidUnits, const Value &productOrServiceId, platform::Money paidAmount);
// Unfinished text: the first call (empty `segmentSoFar`) opens "CAS*group*reason*amount*quantity*", each
// further call adds "reason*amount*quantity*"; the caller finishes it with EndSegment.
std::string MakeCAS(const std::string &segmentSoFar, const Value &adjustmentGroupCode, const Value &reasonCode,
                    platform::Money amount, double quantity);

struct MOAValues {
    Value remarkCode1;
    Value remarkCode2;
    Value remarkCode3;
    platform::Money reimbursementRate;
    platform::Money hcpcsPayableAmount;
    Value remarkCode4;
    Value remarkCode5;
    platform::Money esrdPaymentAmount;
    platform::Money nonPayableProfessionalComponent;
};
// The remark codes upper-cased (RemarkCodeElement); MakeMOA does not judge them (x12::IsRemarkCode).
std::string MakeMOA(const MOAValues &outpatient);
// A remark code as MOA writes it: cleaned as every element is, and upper-cased ("n130" gives "N130").
std::string RemarkCodeElement(const Value &remarkCode);

}  // namespace ansisegments
