#pragma once

// Positions of the acknowledgment and claim-response elements that the program reads (item n of a
// split segment is element n).

namespace reports::x12 {

constexpr int kISA09Date = 9;
constexpr int kISA10Time = 10;
constexpr int kISA13ControlNumber = 13;

constexpr int kGS02Sender = 2;
constexpr int kGS03Receiver = 3;
constexpr int kGS04Date = 4;

constexpr int kTA104AckCode = 4;

constexpr int kAK101FunctionalId = 1;
constexpr int kAK102GroupControlNumber = 2;
constexpr int kAK202SetControlNumber = 2;
constexpr int kAK301SegmentId = 1;
constexpr int kAK302Position = 2;
constexpr int kAK303Loop = 3;
constexpr int kAK304ErrorCode = 4;
constexpr int kAK401Position = 1;
constexpr int kAK402Reference = 2;
constexpr int kAK403ErrorCode = 3;
constexpr int kAK404BadData = 4;
constexpr int kAK501AckCode = 1;
constexpr int kAK502FirstError = 2;
constexpr int kAK506LastError = 6;
constexpr int kAK901AckCode = 1;
constexpr int kAK902SetsIncluded = 2;
constexpr int kAK903SetsReceived = 3;
constexpr int kAK904SetsAccepted = 4;
constexpr int kAK905FirstError = 5;
constexpr int kAK909LastError = 9;

constexpr int kBHT03Reference = 3;
constexpr int kHL01Id = 1;
constexpr int kNM101EntityCode = 1;
constexpr int kNM103LastName = 3;
constexpr int kNM104FirstName = 4;
constexpr int kNM109Id = 9;
constexpr int kTRN02TraceNumber = 2;
constexpr int kSTC01Status = 1;
constexpr int kSTC04Amount = 4;
constexpr int kREF01Qualifier = 1;
constexpr int kREF02Value = 2;
constexpr int kREF03Description = 3;
constexpr int kPRV01ProviderCode = 1;
constexpr int kPRV02Qualifier = 2;
constexpr int kPRV03Taxonomy = 3;
constexpr int kN301Address1 = 1;
constexpr int kN302Address2 = 2;
constexpr int kN401City = 1;
constexpr int kN402State = 2;
constexpr int kN403Zip = 3;
constexpr int kDTP01Qualifier = 1;
constexpr int kDTP03Date = 3;

}  // namespace reports::x12
