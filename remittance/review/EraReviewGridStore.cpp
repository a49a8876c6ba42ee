/*
 * Reads a remittance's claims, service lines, adjustments and remarks from the work tables and
 * nests them into one tree for display. The passes of read() run from the outer level inward,
 * because each finds a row's parent through an index that an earlier pass filled. The column lists
 * serve twice: they name the fields requested from EraWorkReader and, in the review window, the
 * grid headings, so reordering a list moves both together.
 */
#include "remittance/review/EraReviewGridStore.h"

#include "remittance/era/EraWorkReader.h"

#include <QHash>
#include <QPair>

namespace {

// Empty parts are kept, so a doubled blank would yield a nameless column; a literal piece followed
// by another needs its trailing blank, or two names would run together.
QStringList split(const char *columns) { return QString::fromLatin1(columns).split(QLatin1Char(' ')); }

}  // namespace

const QStringList &EraReviewGrid::claimColumns()
{
    static const QStringList columns = split(
        "PatientControl Status PostingReason ClaimStatusDescription TotalChargeAmount TotalPaymentAmount "
        "PatientResponsibility PatientLastName PatientFirstName PatientMiddleName PatientIDQual PatientID "
        "PayerClaimControl ClaimStatus ClmSeq ClaimIndicatorCode InsuredLastName InsuredFirstName InsuredMiddleName "
        "InsuredIDQual InsuredID InsuredLastNameC InsuredFirstNameC InsuredMiddleNameC InsuredIDC ProviderLastName "
        "ProviderFirstName ProviderIDQual ProviderID CrossOverCarrierName CrossOverCarrierIDQual CrossOverCarrierID "
        "PriorityPayerName PriorityPayerIDQual PriorityPayerID ID2100");
    return columns;
}

const QStringList &EraReviewGrid::lineColumns()
{
    static const QStringList columns = split(
        "Status PostingReason Apply DateFrom DateTo ProcedureCode Mod1 Mod2 ChargeAmount AllowedAmount PaymentAmount "
        "AmountToApply Mod3 Mod4 Description ProcedureQual Quantity ProcedureCode1 ProcedureQual1 RevenueCode Mod11 "
        "Mod21 Mod31 Mod41 Description1 Quantity1 Charge_EntryNumber Payment_EntryNumber ID2100 ID2110");
    return columns;
}

const QStringList &EraReviewGrid::adjustmentColumns()
{
    static const QStringList columns = split(
        "Status PostingReason Apply AdjustmentAmount GroupCode ReasonCode Description Quantity ID2100 ID2110 "
        "Adjustment_EntryNumber InsuranceCode AmountToApply");
    return columns;
}

const QStringList &EraReviewGrid::remarkColumns()
{
    static const QStringList columns = split("RemarkCode Description InsuranceCode ID2100 ID2110 Qualifier");
    return columns;
}

EraReviewGrid EraReviewGridStore::read()
{
    EraWorkReader era(work_);
    EraReviewGrid grid;
    QHash<int, std::size_t> claimAt;
    for (EraWorkShownRow &row : era.shown("ERA2100", EraReviewGrid::claimColumns())) {
        claimAt.insert(row.id2100, grid.claims.size());
        grid.claims.push_back({std::move(row.values), {}});
    }
    // Where each line went, by its claim and line number: (claim, its index in the claim's lines).
    QHash<QPair<int, int>, std::pair<std::size_t, std::size_t>> linePlace;
    for (EraWorkShownRow &row : era.shown("ERA2110", EraReviewGrid::lineColumns())) {
        const auto claim = claimAt.constFind(row.id2100);
        // Skipping the line also keeps it out of linePlace, so its adjustments and remarks are
        // dropped with it.
        if (claim == claimAt.constEnd())
            continue;
        std::vector<EraReviewGrid::Line> &lines = grid.claims[*claim].lines;
        // The size before the push is the new line's index: the third line of the claim at
        // position 0 is noted as (0, 2).
        linePlace.insert({row.id2100, row.id2110}, {*claim, lines.size()});
        lines.push_back({std::move(row.values), {}, {}});
    }
    // Positions are turned into pointers only here, once claims and lines have stopped growing; a
    // pointer taken earlier could dangle after a push_back.
    const auto lineOf = [&grid, &linePlace](const EraWorkShownRow &row) -> EraReviewGrid::Line * {
        const auto at = linePlace.constFind({row.id2100, row.id2110});
        return at == linePlace.constEnd() ? nullptr : &grid.claims[at->first].lines[at->second];
    };
    for (EraWorkShownRow &row : era.shown("CAS2110", EraReviewGrid::adjustmentColumns())) {
        if (EraReviewGrid::Line *line = lineOf(row))
            line->adjustments.push_back(std::move(row.values));
    }
    for (EraWorkShownRow &row : era.shown("LQ", EraReviewGrid::remarkColumns())) {
        if (EraReviewGrid::Line *line = lineOf(row))
            line->remarks.push_back(std::move(row.values));
    }
    return grid;
}
