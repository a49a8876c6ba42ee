#pragma once

// Positions of the 835 (004010X091A1) elements the reader takes: element n is the n-th element after
// the segment identifier, so BPR02 is bpr::PaymentAmount = 2. Components of a composite count from 1.
namespace era835 {

namespace isa {
constexpr int InterchangeControl = 13;
// The component separator follows the 16th element separator of the header.
constexpr int SeparatorsBeforeComponent = 16;
}  // namespace isa

namespace st {
constexpr int ControlNumber = 2;
}

namespace bpr {
constexpr int PaymentAmount = 2;
constexpr int CreditDebit = 3;
constexpr int PaymentMethod = 4;
constexpr int SenderAccountQual = 10;   // kept as BPR10
constexpr int SenderAccount = 11;       // kept as BPR11
constexpr int PaymentDate = 16;
}  // namespace bpr

namespace trn {
constexpr int CheckEftNumber = 2;
constexpr int OriginatorId = 3;         // kept as TRN03
constexpr int OriginatorSupplement = 4; // kept as TRN04
}  // namespace trn

namespace n1 {
constexpr int EntityCode = 1;
constexpr int Name = 2;
constexpr int IdQual = 3;
constexpr int Id = 4;
}  // namespace n1

namespace n3 {
constexpr int Address1 = 1;
constexpr int Address2 = 2;
}

namespace n4 {
constexpr int City = 1;
constexpr int State = 2;
constexpr int Zip = 3;
}  // namespace n4

namespace clp {
constexpr int PatientControl = 1;
constexpr int ClaimStatus = 2;
constexpr int TotalCharge = 3;
constexpr int TotalPayment = 4;
constexpr int PatientResponsibility = 5;
constexpr int ClaimIndicator = 6;
constexpr int PayerClaimControl = 7;
}  // namespace clp

namespace cas {
constexpr int GroupCode = 1;
// Triples of reason, amount and quantity start at CAS02, CAS05, ... CAS17.
constexpr int FirstReason = 2;
constexpr int TripleWidth = 3;
constexpr int MaxTriples = 6;
constexpr int AmountAfterReason = 1;
constexpr int QuantityAfterReason = 2;
}  // namespace cas

namespace nm1 {
constexpr int EntityCode = 1;
constexpr int LastName = 3;
constexpr int FirstName = 4;
constexpr int MiddleName = 5;
constexpr int IdQual = 8;
constexpr int Id = 9;
}  // namespace nm1

namespace ref {
constexpr int Qualifier = 1;
constexpr int Value = 2;
}

namespace per {
constexpr int FunctionCode = 1;
constexpr int Name = 2;
constexpr int FirstQualifier = 3;   // then number, qualifier, number, qualifier, number up to PER08
}  // namespace per

namespace qualifiedValue {           // QTY, AMT, DTM and LQ: qualifier, then the value
constexpr int Qualifier = 1;
constexpr int Value = 2;
}  // namespace qualifiedValue

namespace moa {
constexpr int ReimbursementRate = 1;
constexpr int HcpcsPayableAmount = 2;
constexpr int FirstRemarkCode = 3;  // MOA03 to MOA07
constexpr int RemarkCodes = 5;
constexpr int EsrdPaymentAmount = 8;
constexpr int NonpayableProfessionalComponent = 9;
}  // namespace moa

namespace svc {
constexpr int Procedure = 1;        // composite
constexpr int ChargeAmount = 2;
constexpr int PaymentAmount = 3;
constexpr int RevenueCode = 4;
constexpr int UnitsPaid = 5;
constexpr int SubmittedProcedure = 6;   // composite
constexpr int UnitsSubmitted = 7;
}  // namespace svc

namespace procedure {                // components of SVC01 and SVC06
constexpr int Qualifier = 1;
constexpr int Code = 2;
constexpr int FirstModifier = 3;    // modifiers 1 to 4 are components 3 to 6
constexpr int Description = 7;
constexpr int Required = 2;         // a composite needs at least the qualifier and the code
}  // namespace procedure

namespace plb {
constexpr int ReferenceId = 1;
constexpr int FiscalPeriod = 2;
// Pairs of identifier (reason:reference) and amount start at PLB03, PLB05, ... PLB13.
constexpr int FirstIdentifier = 3;
constexpr int PairWidth = 2;
constexpr int MaxPairs = 6;
constexpr int ReasonComponent = 1;
constexpr int ReferenceComponent = 2;
}  // namespace plb

}  // namespace era835
