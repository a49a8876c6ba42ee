#pragma once

#include "claims/builder/Row.h"
#include "platform/db/Connection.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

// One condition of a matching level on an MWEDI_ID column: the column equals a code, or the column is
// empty (null or the empty text). Columns come from the program's own constants only.
struct RuleCondition {
    const char *column;
    bool mustBeEmpty;
    QString code;

    static RuleCondition equals(const char *column, const QString &code) { return {column, false, code}; }
    static RuleCondition empty(const char *column) { return {column, true, {}}; }
};

// The conditions of one matching level of a rule lookup.
struct RuleLevel {
    int idType;   // 1 practice, 2 provider, 3 facility, 4 referring provider
    std::vector<RuleCondition> conditions;

    // A level that asks a column to equal an empty code finds no rule: a rule whose column is empty is
    // not narrowed by that column, and the levels for such rules come later in every lookup.
    bool canMatch() const;
};

// The identifier rules of the practice database (MWEDI_ID): the store behind the rule lookups and the
// rule rows the loop writers read.
class EdiIdRuleStore {
public:
    explicit EdiIdRuleStore(platform::db::Connection &practice) : db_(practice) {}

    // The "ID" of the first rule of the first level that finds one (levels tried in order; within a
    // level the lowest "ID" comes first); -1 when no level finds a rule. Each level is looked up once.
    int firstRuleId(const std::vector<RuleLevel> &levels);

    // The rule row whose "ID" is `id`. Without such a row every column reads as empty. Each is read
    // once: a store lives for one build, which changes no rule.
    Row rule(int id);

private:
    std::optional<int> firstId(const RuleLevel &level);

    platform::db::Connection &db_;
    QHash<int, Row> rules_;
    // What each level looked up found, by its type, columns and codes.
    QHash<QString, std::optional<int>> firstIds_;
};
