// The demo practice with one fault each: the build names the claim and what is wrong in words a
// clerk can act on, once, says what happens (no file), and keeps no loop or claim out without a word;
// values typed oddly are written cleanly. Runs on both engines.
#include "claims/builder/BuildState.h"
#include "claims/builder/ClaimFileBuilder.h"
#include "claims/builder/ClaimFilters.h"
#include "core/data/TdmQuery.h"
#include "platform/db/Query.h"
#include "tests/support/DemoGoldenBuild.h"
#include "tests/support/TestSupport.h"
#include "tools/make-demo-practice/DemoPractice.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct Fault {
    const char *name;
    int dataVersion;
    const char *sequence;   // "P" primary, "S" secondary; "IP" an institutional primary build
    const char *chart;      // the chart whose claims are built
    const char *change;     // the fault, as a change to the practice
    const char *expected;   // a line of the messages or a piece of the file, as a regular expression
    int times = 1;          // how often it occurs
    const char *absent = nullptr;   // a text neither the messages nor the file hold
    bool notSent = false;   // the claim is listed among the claims not sent
};

const Fault kFaults[] = {
    {"UnknownFacility", 28, "P", "REFER001", R"(UPDATE "MWCAS" SET "Facility" = 'ZZZ' WHERE "Chart Number" = 'REFER001')",
     R"(^Claim \d+ \(chart REFER001\): the facility code "ZZZ" names no facility row, so loop 2310D cannot be )"
     R"(written and no file is built\.$)"},
    {"SecondaryWaitingForThePrimaryAnswer", 28, "S", "SECOND01", R"(DELETE FROM "MWERC" WHERE "Chart Number" = 'SECOND01')",
     // Held back without stopping the build: the file is written, and the claim is listed as not sent.
     R"(^ISA\*)", 1, "was not sent", true},
    {"UnknownLineProvider", 28, "P", "LINENOTE",
     R"(UPDATE "MWTRN" SET "Attending Provider" = 'ZZZ' WHERE "Chart Number" = 'LINENOTE')",
     R"(^Claim \d+ \(chart LINENOTE\): the provider code "ZZZ" of a charge names no provider row; no file is built )"
     R"(until it is corrected\.$)"},
    {"UnknownLineProviderOfAnInstitutionalClaim", 28, "IP", "INPAT001",
     R"(UPDATE "MWTRN" SET "Attending Provider" = 'ZZZ' WHERE "Chart Number" = 'INPAT001')",
     R"(^Claim \d+ \(chart INPAT001\): the provider code "ZZZ" of a charge names no provider row; no file is built )"
     R"(until it is corrected\.$)"},
    {"UnknownLineProviderOfTheOlderLayout", 24, "P", "LINENOTE",
     R"(UPDATE "MWTRN" SET "Attending Provider" = 'ZZZ' WHERE "Chart Number" = 'LINENOTE')",
     R"(^Claim \d+ \(chart LINENOTE\): the provider code "ZZZ" of a charge names no provider row, so loop 2420A )"
     R"(cannot be written and no file is built\.$)",
     1, "Transaction Provider"},
    {"BlankLineProviderOfTheOlderLayout", 24, "P", "LINENOTE",
     R"(UPDATE "MWTRN" SET "Attending Provider" = '' WHERE "Chart Number" = 'LINENOTE')",
     R"(^Claim \d+ \(chart LINENOTE\): a charge names no provider, so loop 2420A cannot be written and no file is )"
     R"(built\.$)",
     1, "Transaction Provider"},
    {"FirstDiagnosisNotInTheList", 28, "P", "MEDIGAP1",
     R"(UPDATE "MWCLA" SET "Diagnosis Code 1" = 'ZZZ.99' WHERE "Chart Number" = 'MEDIGAP1')",
     R"(^Claim \d+ \(chart MEDIGAP1\): diagnosis code 1 "ZZZ\.99" is not in the practice's list of diagnosis codes, )"
     R"(so the claim cannot send it\.$)",
     1, "is missing the first diagnosis code"},
    {"LongSecondDiagnosis", 28, "P", "MEDIGAP1",
     R"(UPDATE "MWCLA" SET "Diagnosis Code 2" = '123456789012345678901234567890123456' WHERE "Chart Number" = 'MEDIGAP1')",
     R"(^Claim \d+ \(chart MEDIGAP1\): diagnosis code 2 "123456789012345678901234567890123456" is not in the )"
     R"(practice's list of diagnosis codes, so the claim cannot send it\.$)"},
    {"DeletedSecondaryCase", 28, "S", "SECOND01", R"(DELETE FROM "MWCAS" WHERE "Chart Number" = 'SECOND01')",
     R"(^Make sure the following Case\(s\) have/has a valid "Insured #2"\nSECOND01 : \d+ : the case row is missing$)",
     1, nullptr, true},
    {"OrganisationReferringProvider", 28, "P", "REFER001",
     R"(UPDATE "MWCAS" SET "Referring Provider" = 'R09' WHERE "Chart Number" = 'REFER001')",
     R"(~NM1\*DN\*2\*PRAIRIE HEART INSTITUTE\*)"},
    {"LineBreakInAName", 28, "P", "MEDIGAP1",
     "UPDATE \"MWPAT\" SET \"First Name\" = 'ANNE\r\nMARIE' WHERE \"Chart Number\" = 'MEDIGAP1'", R"(\*ANNE MARIE\*)",
     2},   // the insured of both payers
    // Characters outside the X12 sets never reach the file.
    {"CaretAndBackQuoteInAName", 28, "P", "MEDIGAP1",
     R"(UPDATE "MWPAT" SET "Last Name" = 'O^BR`IEN' WHERE "Chart Number" = 'MEDIGAP1')", R"(\*1\*OBRIEN\*)", 2, "O^BR"},
    {"BackQuoteInAStreet", 28, "P", "MEDIGAP1",
     R"(UPDATE "MWPAT" SET "Street 1" = '12 MAIN `ST' WHERE "Chart Number" = 'MEDIGAP1')", R"(~N3\*12 MAIN ST[*~])", 2,
     "`"},
    // An optional segment whose only value cleans down to nothing is left out.
    {"GroupNumberOfDelimitersOnly", 28, "P", "MEDIGAP1",
     R"(UPDATE "MWCAS" SET "Group Number #2" = '~:' WHERE "Chart Number" = 'MEDIGAP1')", R"(^ISA\*)", 1, "REF*IG"},
    {"IdeNumberOfOtherCharactersOnly", 28, "P", "MEDIGAP1",
     "UPDATE \"MWCAS\" SET \"IDE Number\" = '\u00A9\u00AE' WHERE \"Chart Number\" = 'MEDIGAP1'", R"(^ISA\*)", 1,
     "REF*LX"},
    // A required value that cleans down to nothing stops the claim, named with its field.
    {"BlankInsuredLastName", 28, "P", "MEDIGAP1",
     R"(UPDATE "MWPAT" SET "Last Name" = '' WHERE "Chart Number" = 'MEDIGAP1')",
     R"(^Claim \d+ \(chart MEDIGAP1\): the Last Name is empty, or holds only characters a claim file cannot carry, )"
     R"(and the claim file requires it \(NM103 of NM1\*IL\); correct it in the practice program\.$)"},
    {"FirstNameOfOtherCharactersOnly", 28, "P", "MEDIGAP1",
     "UPDATE \"MWPAT\" SET \"First Name\" = '\u65E5\u672C' WHERE \"Chart Number\" = 'MEDIGAP1'",
     R"(^Claim \d+ \(chart MEDIGAP1\): the First Name is empty, or holds only characters a claim file cannot carry, )"},
    // A fault of the Practice Information is told once, as its own, in whichever loops its value goes.
    {"BlankPracticeName", 28, "P", "MEDIGAP1", R"(UPDATE "MWPRA" SET "Practice Name" = '   ')",
     R"(^The Practice Information: the Practice Name is empty, or holds only characters a claim file cannot carry, )"
     R"(and the claim file requires it; correct it in the practice program\.$)", 1, "receiver"},
    {"PracticeNameInAnotherScriptOfAnInstitutionalBuild", 28, "IP", "INSTIT01",
     "UPDATE \"MWPRA\" SET \"Practice Name\" = '\u0639\u064A\u0627\u062F\u0629'",
     R"(^The Practice Information: the value "\x{0639}\x{064A}\x{0627}\x{062F}\x{0629}" holds letters a claim file )"
     R"(cannot carry, and would be sent as nothing; spell it in plain letters in the practice program\.$)", 1,
     "billing provider"},
    {"PracticePhoneInAnotherScriptOfAnInstitutionalBuild", 28, "IP", "INSTIT01",
     "UPDATE \"MWPRA\" SET \"Phone\" = '\u0639\u064A\u0627\u062F\u0629'",
     R"(^This practice does not have a phone number in Practice Information\. It is a required element\.$)", 1,
     "receiver"},
    {"PracticeZipCodeOfLetters", 28, "P", "MEDIGAP1", R"(UPDATE "MWPRA" SET "Zip Code" = 'ABCDE')",
     R"(^The Practice Information has an invalid City, State, Zip Code: the Zip Code "ABCDE" is not a ZIP code of 5 )"
     R"(or 9 digits\.$)", 1, "billing provider"},
    {"PracticeZipCodeOfLettersOfAnInstitutionalBuild", 28, "IP", "INSTIT01", R"(UPDATE "MWPRA" SET "Zip Code" = 'ABCDE')",
     R"(^The Practice Information has an invalid City, State, Zip Code: the Zip Code "ABCDE" is not a ZIP code of 5 )"
     R"(or 9 digits\.$)", 1, "billing provider"},
    {"PracticeStateOfOtherLetters", 28, "P", "MEDIGAP1", "UPDATE \"MWPRA\" SET \"State\" = '\u00DF\u00C6\u00D8'",
     R"(^The Practice Information has an invalid City, State, Zip Code: the State "\x{00DF}\x{00C6}\x{00D8}" is not a )"
     R"(US state code\.$)", 1, "blank"},
    {"PracticeStateOfFullWidthLettersOfAnInstitutionalBuild", 28, "IP", "INSTIT01",
     "UPDATE \"MWPRA\" SET \"State\" = '\uFF21\uFF22'",
     R"(^The Practice Information has an invalid City, State, Zip Code: the State "\x{FF21}\x{FF22}" is not a US state )"
     R"(code\.$)", 1, "blank"},
    // A state typed in full-width letters is the state those letters spell.
    {"PracticeStateOfFullWidthLettersOfAState", 28, "P", "MEDIGAP1", "UPDATE \"MWPRA\" SET \"State\" = '\uFF34\uFF38'",
     R"(~N4\*[^*~]+\*TX\*)", 1, "invalid"},
    // Codes, hours, amounts and shortest lengths are checked where the file is written.
    {"SexOutsideTheList", 28, "P", "MEDIGAP1", R"(UPDATE "MWPAT" SET "Sex" = 'N' WHERE "Chart Number" = 'MEDIGAP1')",
     R"(^Claim \d+ \(chart MEDIGAP1\): the Sex "N" is not a code the claim file can carry \(DMG03 of DMG\*D8\): it )"
     R"(takes F, M or U; correct it in the practice program\.$)"},
    {"ExceptionCodeOffTheList", 28, "P", "MEDIGAP1",
     R"(UPDATE "MWCAS" SET "Service Authorization Exception Code" = '-5' WHERE "Chart Number" = 'MEDIGAP1')",
     R"(^Claim \d+ \(chart MEDIGAP1\): the Service Authorization Exception Code "-5" is not a code the claim file )"
     R"(can carry \(REF02 of REF\*4N\): it takes 1 to 7; correct it in the practice program\.$)"},
    {"CityOfOneCharacter", 28, "P", "MEDIGAP1", R"(UPDATE "MWPAT" SET "City" = 'A' WHERE "Chart Number" = 'MEDIGAP1')",
     R"(^Claim \d+ \(chart MEDIGAP1\): the City "A" is shorter than the 2 characters the claim file requires )"
     R"(\(N401 of N4\*A\); correct it in the practice program\.$)"},
    {"DischargeHourOfLetters", 28, "IP", "INSTIT01",
     R"(UPDATE "MWUBF" SET "Discharge_Hour" = 'XY' WHERE "Chart Number" = 'INSTIT01')",
     R"(^Claim \d+ \(chart INSTIT01\): the Discharge Hour "XY" is not an hour from 0 to 23; correct it in the )"
     R"(claim's UB-04 information\.$)", 1, "DTP*096"},
    {"AdmissionHourWithLetters", 28, "IP", "INSTIT01",
     R"(UPDATE "MWUBF" SET "Admission_Hour" = '12abc' WHERE "Chart Number" = 'INSTIT01')",
     R"(^Claim \d+ \(chart INSTIT01\): the Admission Hour "12abc" is not an hour from 0 to 23)", 1, "DTP*435"},
    {"ValueCodeAmountOfLetters", 28, "IP", "INSTIT01",
     R"(UPDATE "MWUBF" SET "Value_Code39a_Amount" = 'abc' WHERE "Chart Number" = 'INSTIT01')",
     R"(^Claim \d+ \(chart INSTIT01\): the Value Code Amount "abc" is not a number \(HI01-5 of HI\*BE:80:::abc\); )"},
    // One rule in both builds: a blank practice state, a modifier of one character once cleaned.
    {"BlankPracticeStateOfAnInstitutionalBuild", 28, "IP", "INSTIT01", R"(UPDATE "MWPRA" SET "State" = '')",
     R"(^The Practice Information has a blank City, State, Zip Code\.$)", 1, "N402"},
    {"ModifierOfOneCharacterOnceCleanedInAnInstitutionalBuild", 28, "IP", "INSTIT01",
     R"(UPDATE "MWTRN" SET "Modifier 1" = '-5' WHERE "Entry Number" =
        (SELECT MIN("Entry Number") FROM "MWTRN" WHERE "Chart Number" = 'INSTIT01'))",
     R"(^Claim INSTIT01-\d+ has a modifier 1 that is too short\.$)"},
    // Messages: one line each, once, naming the practice's field, the claim and the chart.
    // A practice state that is there but is no state code is called invalid, not blank.
    {"PracticeStateOfAName", 28, "P", "MEDIGAP1", R"(UPDATE "MWPRA" SET "State" = 'O''Brien')",
     R"(^The Practice Information has an invalid City, State, Zip Code: the State "O'Brien" is not a US state code\.$)",
     1, "blank"},
    {"LineBreakInAQuotedValue", 28, "P", "MEDIGAP1",
     "UPDATE \"MWCLA\" SET \"Diagnosis Code 1\" = 'ZZZ\n.99' WHERE \"Chart Number\" = 'MEDIGAP1'",
     R"(^Claim \d+ \(chart MEDIGAP1\): diagnosis code 1 "ZZZ \.99" is not in the practice's list of diagnosis )"
     R"(codes, so the claim cannot send it\.$)"},
    // The record at fault is named: a carrier's or another insured's address is not the patient's.
    {"CarrierStateOffTheList", 28, "P", "WORKCMP1", R"(UPDATE "MWINS" SET "State" = 'ZZ' WHERE "Code" = 'WCP01')",
     R"(^Claim \d+ \(chart WORKCMP1\): the State "ZZ" of the insurance carrier WCP01 is not a code the claim file can )"
     R"(carry \(N402 of N4\*[^)]*\): it takes a US state or Canadian province code; correct it in the practice )"
     R"(program\.$)"},
    {"InsuredStateOffTheList", 28, "P", "WORKCMP1",
     R"(UPDATE "MWPAT" SET "State" = 'ZZ' WHERE "Chart Number" = 'EMPLOYR1')",
     R"(^Claim \d+ \(chart WORKCMP1\): the State "ZZ" of the insured EMPLOYR1 is not a code the claim file can carry )"},
    {"SecondaryInsuredStateOffTheList", 28, "S", "SECOND01",
     R"(UPDATE "MWPAT" SET "State" = 'ZZ' WHERE "Chart Number" = 'SECOND02')",
     R"(^Claim \d+ \(chart SECOND01\): the State "ZZ" of the insured SECOND02 is not a code the claim file can carry )"},
    // A message about the claim's charges is told once, however many of its charges have the fault.
    {"ChargesWithoutADateOfService", 28, "P", "MEDIGAP1",
     R"(UPDATE "MWTRN" SET "Date From" = NULL, "Date To" = NULL WHERE "Chart Number" = 'MEDIGAP1')",
     R"(^Claim MEDIGAP1-\d+ has a charge without a date of service\.$)"},
    // A line or paragraph separator in a quoted value breaks no line either, in the messages nor in
    // the reason a claim was not sent.
    {"LineSeparatorInAQuotedValue", 28, "P", "REFER001",
     "UPDATE \"MWCAS\" SET \"Facility\" = 'ZZ\u2028Z' WHERE \"Chart Number\" = 'REFER001'",
     R"(^Claim \d+ \(chart REFER001\): the facility code "ZZ Z" names no facility row)"},
    {"LineBreakInTheCarrierOfAClaimNotSent", 28, "P", "MEDIGAP1",
     "UPDATE \"MWCLA\" SET \"Insurance Carrier 1\" = 'MCR\n01' WHERE \"Chart Number\" = 'MEDIGAP1'",
     R"(^Claim \d+ \(chart MEDIGAP1\) was not sent: its insurance carrier MCR 01 is not in the insurance list\.$)", 1,
     nullptr, true},
    {"ReferringProviderWithoutAName", 28, "P", "REFER001",
     R"(UPDATE "MWRPH" SET "Last Name" = '~' WHERE "Code" = (SELECT "Referring Provider" FROM "MWCAS" WHERE "Chart Number" = 'REFER001'))",
     R"(^Claim \d+ \(chart REFER001\): the Last Name of the referring provider \w+ is empty, or holds only characters a )"},
    {"FirstDiagnosisMissing", 28, "P", "MEDIGAP1",
     R"(UPDATE "MWCLA" SET "Diagnosis Code 1" = '' WHERE "Chart Number" = 'MEDIGAP1')",
     R"(^Claim \d+ \(chart MEDIGAP1\) is missing the first diagnosis code\.$)"},
    {"SecondaryPatientWithoutDateOfBirth", 28, "S", "SECOND01",
     R"(UPDATE "MWPAT" SET "Date of Birth" = NULL WHERE "Chart Number" = 'SECOND01')",
     R"(^The patient SECOND01 does not have a Date of Birth\.$)"},
    {"PrimaryClaimWithoutItsPatientRow", 28, "P", "MEDIGAP1", R"(DELETE FROM "MWPAT" WHERE "Chart Number" = 'MEDIGAP1')",
     R"(^MEDIGAP1 : \d+ : the patient row is missing$)", 1, "case row", true},
    {"SecondaryClaimWithoutItsPatientRow", 28, "S", "SECOND01", R"(DELETE FROM "MWPAT" WHERE "Chart Number" = 'SECOND01')",
     R"(^Claim \d+ \(chart SECOND01\) was not sent: its patient row is missing\.$)", 1, "waiting", true},
    // Valid addresses and names, written as the guides take them.
    {"ArmedForcesPacificWithoutCountry", 28, "P", "MEDIGAP1",
     R"(UPDATE "MWPAT" SET "State" = 'AP', "Country" = '' WHERE "Chart Number" = 'MEDIGAP1')", R"(~N4\*[^*~]+\*AP\*)",
     2, "not a code"},
    {"ArmedForcesAmericasInTheUsa", 28, "P", "MEDIGAP1",
     R"(UPDATE "MWPAT" SET "State" = 'AA', "Country" = 'USA' WHERE "Chart Number" = 'MEDIGAP1')",
     R"(~N4\*[^*~]+\*AA\*)", 2, "not a code"},
    {"CanadianPostalCode", 28, "P", "MEDIGAP1",
     R"(UPDATE "MWPAT" SET "State" = 'ON', "Zip Code" = 'K1A 0B1' WHERE "Chart Number" = 'MEDIGAP1')",
     R"(~N4\*[^*~]+\*ON\*K1A0B1~)", 2},
    {"LettersWithNoPlainForm", 28, "P", "MEDIGAP1",
     "UPDATE \"MWPAT\" SET \"Last Name\" = 'Gro\u00DFmann', \"First Name\" = '\u00C6bbe' WHERE \"Chart Number\" = 'MEDIGAP1'",
     R"(\*1\*GROSSMANN\*AEBBE\*)", 2},
    {"MiddleNameAsTyped", 28, "P", "MEDIGAP1",
     R"(UPDATE "MWPAT" SET "Middle Initial" = 'anne', "Middle Name" = 'anne' WHERE "Chart Number" = 'MEDIGAP1')",
     R"(\*HOLLOWAY\*EDNA\*ANNE\*)",
     2},
    // A value that still loses letters is named with what the file would have carried.
    {"NameInAnotherScript", 28, "P", "MEDIGAP1",
     "UPDATE \"MWPAT\" SET \"Last Name\" = '\u0418\u0432\u0430\u043D Holloway' WHERE \"Chart Number\" = 'MEDIGAP1'",
     R"(^Claim \d+ \(chart MEDIGAP1\): the value "\x{0418}\x{0432}\x{0430}\x{043D} Holloway" holds letters a claim )"
     R"(file cannot carry, and would be sent as "Holloway"; spell it in plain letters in the practice program\.$)"},
    // The other payer's loops: a line billed by its revenue code alone, the other insured's policy
    // number and the remark codes.
    {"RevenueCodeLineOfAnInstitutionalSecondaryClaim", 28, "IS", "INSTSEC1",
     R"(UPDATE "MWTRN" SET "Procedure Code" = '', "Revenue_Code" = '0450' WHERE "Chart Number" = 'INSTSEC1')",
     R"(~SV2\*0450\*\*[^~]*~(?:[^~]*~)*?SVD\*[^*~]+\*[^*~]+\*\*0450\*\d+~)", 3, "HC:*"},
    {"OtherInsuredPolicyNumberOfSeparatorsOnly", 28, "S", "SECOND01",
     R"(UPDATE "MWCAS" SET "Policy Number #1" = '~:' WHERE "Chart Number" = 'SECOND01')",
     R"(^Claim \d+ \(chart SECOND01\): the case's Policy Number #1 "~:" of the patient holds no character a claim )"
     R"(file can carry as a policy number; correct it in the practice program\.$)"},
    {"BlankOtherInsuredPolicyNumber", 28, "S", "SECOND01",
     R"(UPDATE "MWCAS" SET "Policy Number #1" = '' WHERE "Chart Number" = 'SECOND01')",
     R"(^Claim \d+ \(chart SECOND01\) does not have the other insured's policy number: the case's Policy Number #1 )"
     R"(of the patient is blank\.$)"},
    {"RemarkCodeWithAControlCharacter", 28, "S", "SECOND01",
     "UPDATE \"MWERC\" SET \"Remark Code 1\" = 'QQ\x01RR' WHERE \"Chart Number\" = 'SECOND01'",
     R"(^Claim \d+ \(chart SECOND01\): the Remark Code 1 "QQ\?RR" of the primary payer's answer is not a remark )"
     R"(code the claim file can carry: it takes a remark code: M, MA or N followed by digits\.$)"},
    // Remark codes are written upper case, and only in the shape of the published list.
    {"RemarkCodeInLowerCase", 28, "S", "SECOND01", R"(UPDATE "MWERC" SET "Remark Code 1" = 'n130', "Remark Code 2" = 'ma130' WHERE "Chart Number" = 'SECOND01')",
     R"(~MOA\*[^*~]*\*[^*~]*\*N130\*MA130[*~])", 1, "n130"},
    {"RemarkCodeInLowerCaseOfAnInstitutionalClaim", 28, "IS", "INSTSEC1",
     R"(UPDATE "MWERC" SET "Remark Code 1" = 'n130' WHERE "Chart Number" = 'INSTSEC1')",
     R"(~MOA\*[^*~]*\*[^*~]*\*N130[*~])", 1, "n130"},
    {"RemarkCodeOfNoRemarkCodeShape", 28, "S", "SECOND01",
     R"(UPDATE "MWERC" SET "Remark Code 3" = 'XYZ99' WHERE "Chart Number" = 'SECOND01')",
     R"(^Claim \d+ \(chart SECOND01\): the Remark Code 3 "XYZ99" of the primary payer's answer is not a remark code )"
     R"(the claim file can carry: it takes a remark code: M, MA or N followed by digits\.$)"},
    {"RemarkCodeOfNoRemarkCodeShapeOfAnInstitutionalClaim", 28, "IS", "INSTSEC1",
     R"(UPDATE "MWERC" SET "Remark Code 1" = 'XYZ99' WHERE "Chart Number" = 'INSTSEC1')",
     R"(^Claim \d+ \(chart INSTSEC1\): the Remark Code 1 "XYZ99" of the primary payer's answer is not a remark code )"
     R"(the claim file can carry: it takes a remark code: M, MA or N followed by digits\.$)"},
    // The supervising provider of loop 2310E is a person with a first name.
    {"SupervisingProviderWithARightQuoteForAFirstName", 28, "P", "REFER001",
     "UPDATE \"MWRPH\" SET \"First Name\" = '\u2019' WHERE \"Code\" = 'R04'",
     R"(^Claim \d+ \(chart REFER001\): the First Name of the supervising provider R04 is empty, or holds only )"
     R"(characters a claim file cannot carry, and the claim file requires it \(NM104 of NM1\*DQ\); correct it in the )"
     R"(practice program\.$)"},
    {"SupervisingProviderWithAnEmojiForAFirstNameOfTheOlderLayout", 24, "P", "REFER001",
     "UPDATE \"MWRPH\" SET \"First Name\" = '\U0001F600' WHERE \"Code\" = 'R04'",
     R"(^Claim \d+ \(chart REFER001\): the First Name of the supervising provider R04 is empty, or holds only )"},
    {"SupervisingProviderWithABlankFirstName", 28, "P", "REFER001",
     R"(UPDATE "MWRPH" SET "First Name" = '' WHERE "Code" = 'R04')",
     R"(^Claim \d+ \(chart REFER001\): the First Name of the supervising provider R04 is empty, or holds only )"},
    // A right single quote is the apostrophe.
    {"RightQuoteInAName", 28, "P", "MEDIGAP1",
     "UPDATE \"MWPAT\" SET \"Last Name\" = 'O\u2019Brien' WHERE \"Chart Number\" = 'MEDIGAP1'", R"(\*1\*O'BRIEN\*)", 2},
    {"RightQuoteInANameOfAnInstitutionalClaim", 28, "IP", "INSTIT01",
     "UPDATE \"MWPAT\" SET \"Last Name\" = 'O\u2019Brien' WHERE \"Chart Number\" = 'INSTIT01'", R"(\*1\*O'BRIEN\*)"},
    // A procedure code typed with a tab or blank after it is the code; one the list does not hold is named.
    {"ProcedureCodeWithATrailingTab", 28, "P", "MEDIGAP1",
     "UPDATE \"MWTRN\" SET \"Procedure Code\" = \"Procedure Code\" || '\t' WHERE \"Chart Number\" = 'MEDIGAP1'",
     R"(~SV1\*HC:[0-9A-Z]{5}[*:])", 2},
    {"ProcedureCodeWithATrailingTabOfAnInstitutionalSecondaryClaim", 28, "IS", "INSTSEC1",
     "UPDATE \"MWTRN\" SET \"Procedure Code\" = \"Procedure Code\" || ' \t' WHERE \"Chart Number\" = 'INSTSEC1'",
     R"(~SV2\*\d+\*HC:[0-9A-Z]{5}[*:][^~]*~(?:[^~]*~)*?SVD\*[^*~]+\*[^*~]+\*HC:[0-9A-Z]{5}[*:~])", 3},
    {"ProcedureCodeNotInTheList", 28, "P", "MEDIGAP1",
     R"(UPDATE "MWTRN" SET "Procedure Code" = 'ZZZ99' WHERE "Chart Number" = 'MEDIGAP1')",
     R"(^Claim \d+ \(chart MEDIGAP1\): the procedure code "ZZZ99" of a charge is not in the practice's list of )"
     R"(procedure codes, so its service line cannot be written\.$)", 1, "without a procedure code"},
    {"ProcedureCodeNotInTheListOfAnInstitutionalClaim", 28, "IP", "INSTIT01",
     R"(UPDATE "MWTRN" SET "Procedure Code" = 'ZZZ99' WHERE "Chart Number" = 'INSTIT01')",
     R"(^Claim \d+ \(chart INSTIT01\): the procedure code "ZZZ99" of a charge is not in the practice's list of )"
     R"(procedure codes, so its service line cannot be written\.$)"},
    // What a tab at the end of a value became is trimmed wherever the value is written.
    {"OtherProcedureWithATrailingTab", 28, "IP", "INSTIT01",
     "UPDATE \"MWUBF\" SET \"Other_Procedure_Box74A\" = '8872\t' WHERE \"Chart Number\" = 'INSTIT01'",
     R"(\*BO:8872[*:~])", 1, "8872 "},
    {"OtherPayerIdWithATrailingTab", 28, "IS", "INSTSEC1",
     "UPDATE \"MWINS\" SET \"PrimaryClaimsPayerID\" = \"PrimaryClaimsPayerID\" || '\t'",
     R"(~SVD\*[0-9A-Z]+\*)", 3},
    {"OtherPayerIdWithATrailingTabOfAProfessionalClaim", 28, "S", "SECOND01",
     "UPDATE \"MWINS\" SET \"PrimaryClaimsPayerID\" = \"PrimaryClaimsPayerID\" || '\t'",
     R"(~SVD\*[0-9A-Z]+\*)", 3},
    // A text cut to the length the claim file carries is told once for the claim, and the file is built.
    {"StreetLongerThanTheClaimFileCarries", 28, "P", "MEDIGAP1",
     R"(UPDATE "MWPAT" SET "Street 1" = '1200 NORTH LAKESHORE BOULEVARD EAST WING BUILDING C SUITE APT 100' WHERE "Chart Number" = 'MEDIGAP1')",
     R"(^Claim \d+ \(chart MEDIGAP1\): the Street "1200 NORTH LAKESHORE BOULEVARD EAST WING BUILDING C SUITE APT )"
     R"(100" holds 65 characters and was cut to the 55 the claim file carries: "1200 NORTH LAKESHORE BOULEVARD EAST )"
     R"(WING BUILDING C SUI"\.\n(?:.*\n)*ISA\*)"},
    {"StreetLongerThanTheClaimFileCarriesOfAnInstitutionalClaim", 28, "IP", "INSTIT01",
     R"(UPDATE "MWPAT" SET "Street 1" = '1200 NORTH LAKESHORE BOULEVARD EAST WING BUILDING C SUITE APT 100' WHERE "Chart Number" = 'INSTIT01')",
     R"(^Claim \d+ \(chart INSTIT01\): the Street "1200 NORTH LAKESHORE BOULEVARD EAST WING BUILDING C SUITE APT )"
     R"(100" holds 65 characters and was cut to the 55 the claim file carries: "1200 NORTH LAKESHORE BOULEVARD EAST )"
     R"(WING BUILDING C SUI"\.$)"},
    // A missing other insured is named with the claim and the case's column.
    {"MissingPrimaryInsuredOfAnInstitutionalSecondaryClaim", 28, "IS", "INSTSEC1",
     R"(UPDATE "MWCAS" SET "Insured #1" = 'NOBODY' WHERE "Chart Number" = 'INSTSEC1')",
     R"(^Claim \d+ \(chart INSTSEC1\): the case's Insured #1 "NOBODY" is not in the patient list, so the other )"
     R"(insured cannot be written\.$)", 1, "Chart Number  "},
};

void PrintTo(const Fault &f, std::ostream *os) { *os << f.name; }

class BuildMessages : public ::testing::TestWithParam<Fault> {
protected:
    // Builds the claims of the fault's chart; the messages and the file as written.
    QString build(const Fault &f)
    {
        const QString data = dir.path() + QStringLiteral("DEMO/");
        demo::makeDemoPractice(
            {.dataFolder = data, .dataVersion = f.dataVersion, .claims = 0, .server = platform::db::Connection::server()});
        dm.connDatapath.openPractice(data + QStringLiteral("MWDDF.ADD"));
        dm.connDatapath.execute(QString::fromUtf8(f.change));
        const bool institutional = f.sequence[0] == 'I';
        run = demogolden::demoRun(dm, data, dir.path() + QStringLiteral("work/"), f.dataVersion);
        run.ReceiverCode = institutional ? QStringLiteral("DEMUB") : QStringLiteral("DEMO01");
        QStringList filters(ClaimFilters::Count, QString());
        filters[0] = filters[1] = QString::fromLatin1(f.chart);
        result = demogolden::buildClaims(dm, run, clock, filters, institutional ? QStringLiteral("I") : QStringLiteral("P"),
                                         QString::fromLatin1(f.sequence).right(1));
        return result.failed ? result.outputText
                             : result.warnings + QString::fromLatin1(testsupport::readFile(result.fileName));
    }

    QStringList notSent() { return demogolden::chartsIn(dm.connCorvessa, "CVVerifyNotSent"); }
    // The reasons of the claims not sent, as the verification report and build-claims print them.
    QStringList reasonsNotSent()
    {
        platform::db::Query q(dm.connCorvessa, QStringLiteral(R"(SELECT "REASON" FROM "CVVerifyNotSent")"));
        q.exec();
        QStringList reasons;
        while (q.next())
            reasons << q.text(QStringLiteral("REASON"));
        return reasons;
    }

    testsupport::TempDir dir;
    platform::FixedClock clock{QDateTime(QDate(2011, 10, 31), QTime(10, 0))};
    TdmQuery dm{clock};
    RunValues run;
    ClaimFileBuilder::Result result;
};

TEST_P(BuildMessages, NameTheFaultOnceOrWriteTheValueCleanly)
{
    const Fault &f = GetParam();
    const QString text = build(f);
    const QRegularExpression expected(QString::fromLatin1(f.expected), QRegularExpression::MultilineOption);
    EXPECT_EQ(text.count(expected), f.times) << text.toStdString();
    if (f.absent) {
        EXPECT_FALSE(text.contains(QLatin1String(f.absent))) << text.toStdString();
    }
    EXPECT_EQ(notSent(), f.notSent ? QStringList{QString::fromLatin1(f.chart)} : QStringList()) << text.toStdString();
    for (const QString &reason : reasonsNotSent())
        EXPECT_EQ(reason, BuildState::oneLine(reason)) << "a reason on more than one line";
}

INSTANTIATE_TEST_SUITE_P(DemoPractice, BuildMessages, ::testing::ValuesIn(kFaults),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
