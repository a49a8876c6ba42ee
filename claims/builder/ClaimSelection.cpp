#include "claims/builder/ClaimSelection.h"

#include "claims/builder/ClaimNumberLists.h"
#include "platform/db/Query.h"
#include "platform/db/Values.h"

#include <algorithm>
#include <iterator>

namespace {

// The condition lines shared by the payer, provider and claim statements.
ClaimSelection::Statement claimConditions(const ClaimSelection::Request &request)
{
    ClaimSelection::Statement c;
    const QString n = request.secondary ? QStringLiteral("2") : QStringLiteral("1");
    const ClaimFilters &f = request.filters;
    if (f.batch) {
        c.lines << QStringLiteral(" and cla.\"Batch Number %1\" = :batch").arg(n);
        c.parameters.insert(QStringLiteral(":batch"), *f.batch);
    } else if (!request.thcic) {
        c.lines << QStringLiteral(" and cla.\"Claim Status %1\" = '1'").arg(n);
    }
    const auto add = [&c](const QString &column, const char *op, const char *name, const QVariant &value) {
        c.lines << QStringLiteral(" and cla.\"%1\" %2 :%3").arg(column, QLatin1String(op), QLatin1String(name));
        c.parameters.insert(QLatin1Char(':') + QLatin1String(name), value);
    };
    if (!f.chartFrom.isEmpty())
        add(QStringLiteral("Chart Number"), ">=", "chartFrom", f.chartFrom);
    if (!f.chartTo.isEmpty())
        add(QStringLiteral("Chart Number"), "<=", "chartTo", f.chartTo);
    if (f.claimFrom)
        add(QStringLiteral("Claim Number"), ">=", "claimFrom", *f.claimFrom);
    if (f.claimTo)
        add(QStringLiteral("Claim Number"), "<=", "claimTo", *f.claimTo);
    if (!f.providerFrom.isEmpty())
        add(QStringLiteral("Provider"), ">=", "providerFrom", f.providerFrom);
    if (!f.providerTo.isEmpty())
        add(QStringLiteral("Provider"), "<=", "providerTo", f.providerTo);
    if (!f.billingCodeFrom.isEmpty())
        add(QStringLiteral("Billing Code"), ">=", "billingFrom", f.billingCodeFrom);
    if (!f.billingCodeTo.isEmpty())
        add(QStringLiteral("Billing Code"), "<=", "billingTo", f.billingCodeTo);
    if (f.createdFrom)
        add(QStringLiteral("Date Created"), ">=", "createdFrom", *f.createdFrom);
    if (f.createdTo)
        add(QStringLiteral("Date Created"), "<=", "createdTo", *f.createdTo);
    return c;
}

ClaimSelection::Statement withConditions(const QStringList &base, const ClaimSelection::Statement &conditions)
{
    ClaimSelection::Statement s{base + conditions.lines, conditions.parameters};
    return s;
}

}  // namespace

ClaimSelection::ClaimSelection(platform::db::Connection &practice, ClaimStatements statements, BuildSettings settings)
    : db_(practice), statements_(std::move(statements)), settings_(std::move(settings))
{
}

bool ClaimSelection::receiverStandsAlone(const Request &request)
{
    return request.receiverExtra1 == QLatin1String("AMGP_TX") || request.clearinghouse == QLatin1String("TMHP")
        || request.clearinghouse == QLatin1String("P2PLINK")
        || request.receiverExtra3.toUpper() == QLatin1String("SINGLE");
}

void ClaimSelection::compose(const Request &request)
{
    receivers_ = Statement{statements_.mmoReceivers, {{QStringLiteral(":prog"), settings_.programFile}}};
    if (receiverStandsAlone(request)) {
        receivers_.lines << QStringLiteral(" and \"Code\" = :code");
        receivers_.parameters.insert(QStringLiteral(":code"), request.receiverCode);
    } else if (request.institutional) {
        receivers_.lines << QStringLiteral(" and (UPPER(\"Extra 3\") = 'UB04' or UPPER(\"Extra 3\") = 'UB92')");
    } else if (settings_.groupingExcludedPhone.isEmpty()) {
        receivers_.lines << QStringLiteral(" and (\"Extra 3\" is null or UPPER(\"Extra 3\") not in ('UB04', 'UB92', 'SINGLE'))");
    } else {
        receivers_.lines << QStringLiteral(" and (\"Extra 3\" is null or (UPPER(\"Extra 3\") not in ('UB04', 'UB92', 'SINGLE')"
                                           " and \"Extra 3\" <> :phone))");
        receivers_.parameters.insert(QStringLiteral(":phone"), settings_.groupingExcludedPhone);
    }

    const Statement conditions = claimConditions(request);
    payers_ = withConditions(request.secondary ? statements_.mmoInsurance2 : statements_.mmoInsurance, conditions);
    providers_ = withConditions(request.secondary ? statements_.mmoProvider2 : statements_.mmoProvider, conditions);
    claims_ = withConditions(request.secondary ? statements_.mmoClaim2 : statements_.mmoClaim, conditions);
    takenUp_ = withConditions(request.secondary ? statements_.mmoTakenUp2 : statements_.mmoTakenUp, conditions);
    claimGroups_ =
        withConditions(request.secondary ? statements_.mmoClaimGroups2 : statements_.mmoClaimGroups, conditions);
    groupsReceiver_.reset();
    groups_.clear();
    startPayers(std::nullopt);
}

std::vector<Row> ClaimSelection::run(const Statement &statement, const QString &orderBy, const QVariantMap &values)
{
    platform::db::Query q(db_, statement.text() + QLatin1Char('\n') + orderBy);
    for (auto it = statement.parameters.cbegin(); it != statement.parameters.cend(); ++it)
        q.bind(it.key(), it.value());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    return Row::all(q);
}

std::vector<Row> ClaimSelection::receivers()
{
    return run(receivers_, QStringLiteral("ORDER BY \"Code\""), {});
}

std::vector<Row> ClaimSelection::payers(const QString &receiver)
{
    std::vector<Row> rows = run(payers_, QStringLiteral("ORDER BY \"InsuranceCarrier\""), {{QStringLiteral(":rec"), receiver}});
    startPayers(receiver);
    for (const Row &row : rows) {
        const QString carrier = row.text(QStringLiteral("InsuranceCarrier"));
        if (!payerCarriers_.contains(carrier))
            payerCarriers_ << carrier;
    }
    return rows;
}

// Forgets the payers read and their providers; `receiver` is whose payers are read next, if any.
void ClaimSelection::startPayers(const std::optional<QString> &receiver)
{
    payersReceiver_ = receiver;
    payerCarriers_.clear();
    providersOfPayersRead_ = false;
    providersOfPayers_.reset();
}

std::optional<ClaimSelection::Statement> ClaimSelection::providersOfCarriers(const QStringList &carriers) const
{
    // The provider statement names its carrier in one condition line and selects the provider first.
    const QString select = QStringLiteral("SELECT DISTINCT cla.\"Provider\",");
    qsizetype selectAt = providers_.lines.indexOf(select);
    qsizetype carrierAt = -1;
    QString column;
    for (const char *n : {"1", "2"}) {
        column = QStringLiteral("cla.\"Insurance Carrier %1\"").arg(QLatin1String(n));
        carrierAt = providers_.lines.indexOf(QStringLiteral("WHERE %1 = :insurance").arg(column));
        if (carrierAt >= 0)
            break;
    }
    if (selectAt < 0 || carrierAt < 0)
        return std::nullopt;
    Statement s = providers_;
    QStringList names;
    QString slot = QStringLiteral("SELECT DISTINCT CASE");
    for (qsizetype i = 0; i < carriers.size(); ++i) {
        names << QStringLiteral(":payer%1").arg(i);
        slot += QStringLiteral(" WHEN %1 = %2 THEN %3").arg(column, names.back()).arg(i);
        s.parameters.insert(names.back(), carriers.at(i));
    }
    s.lines[selectAt] = slot + QStringLiteral(" END \"Payer Slot\", cla.\"Provider\",");
    s.lines[carrierAt] = QStringLiteral("WHERE %1 IN (%2)").arg(column, names.join(QStringLiteral(", ")));
    joinProvidersToDistinctClaims(s, selectAt, slot + QStringLiteral(" END \"Payer Slot\", cla.\"Provider\""));
    return s;
}

void ClaimSelection::joinProvidersToDistinctClaims(Statement &s, qsizetype selectAt, const QString &claimColumns)
{
    // The claims' payer slots and providers are made distinct first and each provider's row joined to
    // them after, so the database sorts out a few columns of each claim instead of every provider
    // column; the outer DISTINCT keeps the rows exactly those of the statement as written.
    const QString fromProvider = QStringLiteral(", \"MWPHY\" phy");
    const QString providerJoin = QStringLiteral(" LEFT OUTER JOIN \"MWPCL\" mwpcl ON phy.\"Class\" = mwpcl.\"ID\"");
    const QString providerCondition = QStringLiteral(" and phy.\"Code\" = cla.\"Provider\"");
    qsizetype fromAt = -1;
    for (qsizetype i = selectAt + 1; i < s.lines.size() && fromAt < 0; ++i) {
        if (s.lines.at(i).startsWith(QLatin1String("FROM \"MWCLA\" cla")) && s.lines.at(i).endsWith(fromProvider))
            fromAt = i;
    }
    if (fromAt < 0 || s.lines.indexOf(providerJoin) != fromAt + 1 || s.lines.count(providerCondition) != 1)
        return;
    QStringList lines{QStringLiteral("SELECT DISTINCT cla.\"Payer Slot\", cla.\"Provider\",")};
    lines << s.lines.mid(selectAt + 1, fromAt - selectAt - 1);
    lines << QStringLiteral("FROM (") + claimColumns << s.lines.at(fromAt).chopped(fromProvider.size());
    for (qsizetype i = fromAt + 2; i < s.lines.size(); ++i) {
        if (s.lines.at(i) != providerCondition)
            lines << s.lines.at(i);
    }
    lines << QStringLiteral(") cla, \"MWPHY\" phy") << providerJoin << QStringLiteral("WHERE phy.\"Code\" = cla.\"Provider\"");
    s.lines = lines;
}

void ClaimSelection::readProvidersOfPayers()
{
    // A statement names at most this many carriers; more payers read their providers one by one.
    constexpr qsizetype MaxCarriers = 400;
    providersOfPayersRead_ = true;
    const std::optional<Statement> statement =
        payerCarriers_.size() <= MaxCarriers ? providersOfCarriers(payerCarriers_) : std::nullopt;
    if (!statement)
        return;
    providersOfPayers_.emplace();
    for (Row &row : run(*statement, QStringLiteral("ORDER BY \"Payer Slot\", \"Provider\""),
                        {{QStringLiteral(":rec"), *payersReceiver_}})) {
        const int slot = row.integer(QStringLiteral("Payer Slot"));
        (*providersOfPayers_)[payerCarriers_.at(slot)].push_back(std::move(row));
    }
}

std::vector<Row> ClaimSelection::providers(const QString &insurance, const QString &receiver)
{
    if (payersReceiver_ == receiver && payerCarriers_.contains(insurance)) {
        if (!providersOfPayersRead_)
            readProvidersOfPayers();
        if (providersOfPayers_)
            return providersOfPayers_->value(insurance);
    }
    return run(providers_, QStringLiteral("ORDER BY \"Provider\""),
               {{QStringLiteral(":insurance"), insurance}, {QStringLiteral(":rec"), receiver}});
}

QString ClaimSelection::groupKey(const QString &insurance, const QString &provider)
{
    // Wider than the statements' own comparison (case and trailing blanks aside), so a group holds
    // at least every claim the claim statement matches; the statement still decides.
    return platform::db::values::text(insurance).toUpper() + QChar(0x1f) + platform::db::values::text(provider).toUpper();
}

const std::vector<int> *ClaimSelection::claimGroup(const QString &insurance, const QString &provider,
                                                   const QString &receiver)
{
    if (groupsReceiver_ != receiver) {
        groups_.clear();
        for (const Row &row : run(claimGroups_, QStringLiteral("ORDER BY cla.\"Claim Number\""),
                                  {{QStringLiteral(":rec"), receiver}}))
            groups_[groupKey(row.text(QStringLiteral("Carrier")), row.text(QStringLiteral("Provider")))].push_back(
                row.integer(QStringLiteral("Claim Number")));
        groupsReceiver_ = receiver;
    }
    const auto found = groups_.constFind(groupKey(insurance, provider));
    return found == groups_.cend() ? nullptr : &*found;
}

std::vector<Row> ClaimSelection::claims(const QString &insurance, const QString &provider, const QString &receiver)
{
    // Without an index on the receiver, carrier and provider, a claim statement runs over all the
    // practice's claims: the receiver's claims are grouped once, and each batch's statement reads its
    // claims by number, a chunk at a time, in claim-number order.
    const std::vector<int> *numbers = claimGroup(insurance, provider, receiver);
    std::vector<Row> rows;
    if (!numbers)
        return rows;
    for (std::size_t at = 0; at < numbers->size(); at += MaxClaimsPerStatement) {
        const qsizetype count = qsizetype(std::min(numbers->size() - at, MaxClaimsPerStatement));
        const qsizetype length = claimListLength(count, qsizetype(MaxClaimsPerStatement));
        QVariantMap values{{QStringLiteral(":insurance"), insurance}, {QStringLiteral(":prov"), provider},
                           {QStringLiteral(":rec"), receiver}};
        Statement chunk = claims_;
        if (db_.engine() == platform::db::Connection::Engine::Postgres) {
            values.insert(QStringLiteral(":claims"),
                          claimNumberArray(std::vector<int>(numbers->begin() + qsizetype(at), numbers->begin() + qsizetype(at) + count)));
            chunk.lines << QStringLiteral(" and cla.\"Claim Number\" ") + claimArrayCondition(QStringLiteral(":claims"));
        } else {
            QStringList names;
            names.reserve(length);
            for (qsizetype i = 0; i < length; ++i) {
                names << QStringLiteral(":claim%1").arg(i);
                values.insert(names.back(), (*numbers)[at + std::size_t(std::min(i, count - 1))]);
            }
            chunk.lines << QStringLiteral(" and cla.\"Claim Number\" IN (%1)").arg(names.join(QStringLiteral(", ")));
        }
        std::vector<Row> read = run(chunk, QStringLiteral("ORDER BY cla.\"Claim Number\""), values);
        rows.insert(rows.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    }
    return rows;
}

std::vector<Row> ClaimSelection::claimsTakenUp(const QString &receiver)
{
    return run(takenUp_, QStringLiteral("ORDER BY cla.\"Claim Number\""), {{QStringLiteral(":rec"), receiver}});
}

std::vector<int> ClaimSelection::claimNumbersTakenUp(const QString &receiver)
{
    // The statement's claims with none of its outer joins, which add columns but take no claim away.
    const qsizetype from = takenUp_.lines.indexOf(QStringLiteral("FROM \"MWCLA\" cla"));
    std::vector<int> numbers;
    if (from < 0) {
        for (const Row &row : claimsTakenUp(receiver))
            numbers.push_back(row.integer(QStringLiteral("Claim Number")));
        return numbers;
    }
    Statement statement{{QStringLiteral("SELECT DISTINCT cla.\"Claim Number\"")}, takenUp_.parameters};
    for (qsizetype i = from; i < takenUp_.lines.size(); ++i) {
        if (!takenUp_.lines.at(i).startsWith(QLatin1String(" LEFT OUTER JOIN ")))
            statement.lines << takenUp_.lines.at(i);
    }
    for (const Row &row : run(statement, QStringLiteral("ORDER BY cla.\"Claim Number\""), {{QStringLiteral(":rec"), receiver}}))
        numbers.push_back(row.integer(QStringLiteral("Claim Number")));
    return numbers;
}

void ClaimSelection::setCustomDataSource(bool useAmbulance, bool fromCase)
{
    useCustomData_ = useAmbulance;
    customFromCase_ = fromCase;
}

std::vector<Row> ClaimSelection::customData(const QVariant &caseOrChart)
{
    if (!useCustomData_)
        return {};
    const Statement statement{
        {customFromCase_ ? QStringLiteral("SELECT * FROM \"MWCCD\" WHERE \"Case Number\" = :cas")
                         : QStringLiteral("SELECT * FROM \"MWCPD\" WHERE \"Chart Number\" = :cas")},
        {{QStringLiteral(":cas"), caseOrChart}}};
    return run(statement, QString(), {});
}
