#pragma once

// Positions of the X12 elements the program reads: element n is the n-th element after the segment
// identifier, so BPR02 is bpr::PaymentAmount = 2. Components of a composite count from 1. One namespace
// per segment, shared by the 835 (004010X091A1) readers, the acknowledgments (997, TA1) and the claim
// responses (277 and the like).
namespace x12 {

namespace isa {
constexpr int Date = 9;
constexpr int Time = 10;
constexpr int InterchangeControl = 13;
}  // namespace isa

namespace ta1 {
constexpr int AckCode = 4;
}

namespace gs {
constexpr int Sender = 2;
constexpr int Receiver = 3;
constexpr int Date = 4;
}  // namespace gs

namespace st {
constexpr int Identifier = 1;
constexpr int ControlNumber = 2;
}  // namespace st

namespace ak1 {
constexpr int FunctionalId = 1;
constexpr int GroupControlNumber = 2;
}  // namespace ak1

namespace ak2 {
constexpr int SetControlNumber = 2;
}

namespace ak3 {
constexpr int SegmentId = 1;
constexpr int Position = 2;
constexpr int Loop = 3;
constexpr int ErrorCode = 4;
}  // namespace ak3

namespace ak4 {
constexpr int Position = 1;
constexpr int Reference = 2;
constexpr int ErrorCode = 3;
constexpr int BadData = 4;
}  // namespace ak4

namespace ak5 {
constexpr int AckCode = 1;
constexpr int FirstError = 2;   // AK502 to AK506
constexpr int LastError = 6;
}  // namespace ak5

namespace ak9 {
constexpr int AckCode = 1;
constexpr int SetsIncluded = 2;
constexpr int SetsReceived = 3;
constexpr int SetsAccepted = 4;
constexpr int FirstError = 5;   // AK905 to AK909
constexpr int LastError = 9;
}  // namespace ak9

namespace bht {
constexpr int Reference = 3;
}

namespace hl {
constexpr int Id = 1;
}

namespace stc {
constexpr int Status = 1;
constexpr int Amount = 4;
}  // namespace stc

namespace prv {
constexpr int ProviderCode = 1;
constexpr int Qualifier = 2;
constexpr int Taxonomy = 3;
}  // namespace prv

namespace dtp {
constexpr int Qualifier = 1;
constexpr int Date = 3;
}  // namespace dtp

namespace bpr {
constexpr int PaymentAmount = 2;
constexpr int CreditDebit = 3;
constexpr int PaymentMethod = 4;
constexpr int SenderAccountQual = 10;   // kept as BPR10
constexpr int SenderAccount = 11;       // kept as BPR11
constexpr int PaymentDate = 16;
}  // namespace bpr

namespace trn {
constexpr int TraceNumber = 2;          // in an 835 the check or EFT number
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
constexpr int LastReason = FirstReason + (MaxTriples - 1) * TripleWidth;   // CAS17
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
constexpr int Description = 3;
}  // namespace ref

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
constexpr int LastRemarkCode = FirstRemarkCode + RemarkCodes - 1;      // MOA07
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

}  // namespace x12
