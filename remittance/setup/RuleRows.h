#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <optional>
#include <vector>

// An adjustment rule: a saved default (APADJS) or the remittance's own (ADJCODES).
struct AdjustmentRuleRow {
    QString insuranceCode, groupCode, reasonCode;
    QString adjustmentCode;
    bool apply = false, applySecondary = false, applyTertiary = false, applyZeroPayment = false, applyReversal = false;
    QString statementNote;
    QString description;   // the remittance's rules only
};

// A remark rule: a saved default (APREMS) or the remittance's own (REMCODES).
struct RemarkRuleRow {
    QString insuranceCode, qualifier, remarkCode;
    bool applyZeroPayment = false;
    QString statementNote;
    QString description;   // the remittance's rules only
};

// Reads and saves the rule rows of one place: the program-wide defaults in the own table folder, or
// the rules of one remittance in its work folder. Rows are found by their key (carrier, group and
// reason; carrier, qualifier and remark code); none is added or deleted here.
class RuleRows {
public:
    enum class Place { Defaults, Remittance };

    RuleRows(platform::db::Connection &db, Place place) : db_(db), place_(place) {}

    // The defaults of one carrier, or every rule of the remittance (`insuranceCode` ignored), by group
    // and reason.
    std::vector<AdjustmentRuleRow> adjustments(const QString &insuranceCode = QString());
    std::optional<AdjustmentRuleRow> adjustment(const QString &insuranceCode, const QString &groupCode, const QString &reasonCode);
    void save(const AdjustmentRuleRow &row);

    std::vector<RemarkRuleRow> remarks(const QString &insuranceCode = QString());
    std::optional<RemarkRuleRow> remark(const QString &insuranceCode, const QString &qualifier, const QString &remarkCode);
    void save(const RemarkRuleRow &row);

private:
    QString adjustmentTable() const;
    QString remarkTable() const;

    platform::db::Connection &db_;
    Place place_;
};
