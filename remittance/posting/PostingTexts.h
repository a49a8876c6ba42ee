#pragma once

// The verdict and option texts the posting reads and writes in the working and option tables.
namespace posting::texts {

inline constexpr const char *CanBePosted = "Can be posted";
inline constexpr const char *CanNotBePosted = "Can not be posted";
inline constexpr const char *SimilarPayment = "Similar payment exists";
inline constexpr const char *SimilarAdjustment = "Similar adjustment exists";
inline constexpr const char *CompleteForPayer = "Marked complete for payer";
// Claim reasons: a claim status the posting does not post (a denial, or a reversal with Apply
// Reversals off), and a claim of another chart prefix's working tables.
inline constexpr const char *NonPayment = "Non-Payment of claim";
inline constexpr const char *PrefixMismatch = "Account Prefix did not match";
inline constexpr const char *CausesCredit = "Adjustment causes credit";
inline constexpr const char *CreditCreated = "Credit balance created";
inline constexpr const char *PostingFailed = "Posting failed: ";
// The review withheld a reversal for want of a Payment Takeback Code (claim), and held its correction (line).
inline constexpr const char *NoTakebackCode = "No Payment Takeback Code";
inline constexpr const char *ReversalHeld = "Its reversal can not be posted";

inline constexpr const char *DoNotApply = "Do Not Apply";
inline constexpr const char *PartiallyApply = "Partially Apply";
inline constexpr const char *OverApply = "Over Apply";

}  // namespace posting::texts
