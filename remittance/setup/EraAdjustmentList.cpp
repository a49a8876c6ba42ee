/*
 * Gathers what the adjustment list edits from three databases into one Contents value, and writes
 * that value back when the user continues. load reads the carrier's codes from the practice, the
 * options and default rules from the own tables, and the remittance's rules from the work folder.
 * finishReview takes the edited Contents and stores it in the same three places, each with its own
 * commit. The work folder comes last, so the review marks are cleared only once the codes and
 * defaults are stored.
 */
#include "remittance/setup/EraAdjustmentList.h"

#include "platform/db/Query.h"
#include "remittance/era/EraRuleTables.h"

using platform::db::Query;
using platform::db::Transaction;

EraAdjustmentList::EraAdjustmentList(Connections connections, QString insuranceCode)
    : db_(connections), insuranceCode_(std::move(insuranceCode))
{
}

EraAdjustmentList::Contents EraAdjustmentList::load()
{
    InsuranceOptionsTable options(db_.own);
    // Both createMissing calls come before the first read, because normalised and the default
    // lookups below query these tables.
    options.createMissing();
    EraRuleTables(db_.own).createMissing();
    Contents c;
    c.options = options.normalised(insuranceCode_);
    c.carrier.insuranceCode = insuranceCode_;
    Query q(db_.practice, QStringLiteral(R"(SELECT "Name", "Default Payment Code", "Default Write Off Code", )"
                                         R"("Default Take Back Code", "Default Deductible Code", "Default Withhold Code" )"
                                         R"(FROM "MWINS" WHERE "Code" = :code)"));
    q.bind(QStringLiteral(":code"), insuranceCode_).exec();
    // A carrier without an MWINS row keeps an empty name and empty codes, and the list still
    // opens.
    if (q.next()) {
        c.carrier.name = q.text(QStringLiteral("Name"));
        c.carrier.payment = q.text(QStringLiteral("Default Payment Code"));
        c.carrier.writeOff = q.text(QStringLiteral("Default Write Off Code"));
        c.carrier.takeBack = q.text(QStringLiteral("Default Take Back Code"));
        c.carrier.deductible = q.text(QStringLiteral("Default Deductible Code"));
        c.carrier.withhold = q.text(QStringLiteral("Default Withhold Code"));
    }
    RuleRows remittance(db_.work, RuleRows::Place::Remittance);
    RuleRows defaults(db_.own, RuleRows::Place::Defaults);
    c.adjustments = remittance.adjustments();
    // One entry is pushed for each rule, an empty one when no default is saved, so index i means
    // the same rule in both vectors. The lookup uses this list's carrier, not the insurance code
    // in the rule row.
    for (const AdjustmentRuleRow &r : c.adjustments)
        c.adjustmentDefaults.push_back(defaults.adjustment(insuranceCode_, r.groupCode, r.reasonCode));
    c.remarks = remittance.remarks();
    for (const RemarkRuleRow &r : c.remarks)
        c.remarkDefaults.push_back(defaults.remark(insuranceCode_, r.qualifier, r.remarkCode));
    return c;
}

std::vector<CodeChoice> EraAdjustmentList::codes(const QString &types)
{
    Query q(db_.practice, QStringLiteral(R"(SELECT "Code 1", "Type", "Description", "Inactive" FROM "MWPRO" ORDER BY "Code 1")"));
    q.exec();
    std::vector<CodeChoice> out;
    while (q.next()) {
        const QString type = q.text(QStringLiteral("Type"));
        // The length test has to stand beside contains: an empty type is found in any string, and
        // a type "JK" would match as part of "JKLM".
        if (q.flag(QStringLiteral("Inactive")) || type.size() != 1 || !types.contains(type))
            continue;
        out.push_back({q.text(QStringLiteral("Code 1")), type, q.text(QStringLiteral("Description"))});
    }
    return out;
}

std::vector<CodeChoice> EraAdjustmentList::adjustmentCodes()
{
    return codes(QStringLiteral("JKLMNOPQRSTUVWXY"));
}

void EraAdjustmentList::finishReview(const Contents &c)
{
    {
        // The block ends this transaction object before the one on the own tables begins.
        Transaction t(db_.practice);
        Query(db_.practice, QStringLiteral(R"(UPDATE "MWINS" SET "Default Payment Code" = :pay, "Default Write Off Code" = :wo, )"
                                           R"("Default Take Back Code" = :tb, "Default Deductible Code" = :ded, )"
                                           R"("Default Withhold Code" = :wh WHERE "Code" = :code)"))
            .bind(QStringLiteral(":pay"), c.carrier.payment)
            .bind(QStringLiteral(":wo"), c.carrier.writeOff)
            .bind(QStringLiteral(":tb"), c.carrier.takeBack)
            .bind(QStringLiteral(":ded"), c.carrier.deductible)
            .bind(QStringLiteral(":wh"), c.carrier.withhold)
            .bind(QStringLiteral(":code"), insuranceCode_)
            .exec();
        t.commit();
    }
    {
        Transaction t(db_.own);
        // This save only updates; the carrier's row is there because load went through normalised.
        InsuranceOptionsTable(db_.own).save(c.options);
        RuleRows defaults(db_.own, RuleRows::Place::Defaults);
        for (const auto &d : c.adjustmentDefaults) {
            // An empty entry stands for a rule without a saved default, and no default is made for
            // it here.
            if (d)
                defaults.save(*d);
        }
        for (const auto &d : c.remarkDefaults) {
            if (d)
                defaults.save(*d);
        }
        t.commit();
    }
    Transaction t(db_.work);
    RuleRows remittance(db_.work, RuleRows::Place::Remittance);
    for (const AdjustmentRuleRow &r : c.adjustments)
        remittance.save(r);
    for (const RemarkRuleRow &r : c.remarks)
        remittance.save(r);
    // The marks are cleared in the same transaction as the rules, so new rules and cleared marks
    // are committed together.
    resetReviewMarks(db_.work);
    t.commit();
}

void EraAdjustmentList::resetReviewMarks(platform::db::Connection &work)
{
    // A line paid 0.00 is cleared, while one paid 25.00 or -25.00 keeps its mark and reason, as
    // does one whose amount is null.
    Query(work, QStringLiteral(R"(UPDATE "ERA2110" SET "Apply" = :no, "PostingReason" = '' WHERE "PaymentAmount" = 0)"))
        .bind(QStringLiteral(":no"), false).exec();
    Query(work, QStringLiteral(R"(UPDATE "CAS2110" SET "Apply" = :no, "PostingReason" = '')")).bind(QStringLiteral(":no"), false).exec();
}
