/*
 * Keeps one list of table definitions and derives from it the create and index statements, the
 * number column, the existence check and the names to drop. Two step lists work from those
 * definitions: schema() for tables made with their indexes or upgraded later, loadSchema() for
 * tables about to be filled. Both record their version under the same name, so current(),
 * upgrade() and drop() treat the results alike. For a load the order is createForLoad(), the rows,
 * then createIndexes(), in one transaction.
 */
#include "remittance/era/EraWorkSchema.h"

#include "platform/db/SchemaSteps.h"

#include <QStringList>

namespace eraworkschema {

namespace {

using T = ColumnType;

// Only Text carries a width; the helpers below leave it at 0, and sqlType() does not read it for
// their types.
Column text(const char *name, int width) { return {name, T::Text, width}; }
Column memo(const char *name) { return {name, T::Memo}; }
Column money(const char *name) { return {name, T::Money}; }
Column real(const char *name) { return {name, T::Double}; }
Column integer(const char *name) { return {name, T::Integer}; }
Column date(const char *name) { return {name, T::Date}; }
Column logical(const char *name) { return {name, T::Logical}; }
// Tables whose rows have no key of their own (several adjustments of one line, say) number them in the
// order the reader wrote them, since a database server keeps no order of its own.
Column rowNumber() { return integer(RowNumber); }

// A change here reaches newly created tables only. A folder that already has its tables needs a
// further step in schema() as well, and that step must first look whether the change is there, as
// numberRows() does, because it also runs right after createTables() on a new folder.
std::vector<Table> define()
{
    return {
        {"ERA1000",
         {date("PaymentDate"), text("PayerName", 60), money("PaymentAmount"), text("InsuranceCode", 20),
          text("PayerID", 80), text("CreditDebit", 1), text("PaymentMethod", 3), text("CheckEFTNumber", 30),
          date("ProductionDate"), text("PayerAddress1", 55), text("PayerAddress2", 55), text("PayerCity", 30),
          text("PayerState", 2), text("PayerZip", 15), text("PayeeName", 60), text("PayeeID", 80),
          text("PayeeIDQual", 2), text("PayeeAddress1", 55), text("PayeeAddress2", 55), text("PayeeCity", 30),
          text("PayeeState", 2), text("PayeeZip", 15), text("PayerSecondID", 80), integer("DepositID"),
          text("BPR10", 10), text("BPR11", 9), text("TRN03", 10), text("TRN04", 30), rowNumber()},
         {}},
        {"ERA2100",
         {integer("ID2100"), text("PatientControl", 38), text("Status", 30), text("PostingReason", 30),
          text("ClaimStatusDescription", 50), money("TotalChargeAmount"), money("TotalPaymentAmount"),
          money("PatientResponsibility"), text("PatientLastName", 35), text("PatientFirstName", 25),
          text("PatientMiddleName", 25), text("PatientIDQual", 2), text("PatientID", 80),
          text("PayerClaimControl", 30), text("ClaimStatus", 2), text("ClaimIndicatorCode", 2),
          text("InsuredLastName", 35), text("InsuredFirstName", 25), text("InsuredMiddleName", 25),
          text("InsuredIDQual", 2), text("InsuredID", 80), text("InsuredLastNameC", 35),
          text("InsuredFirstNameC", 25), text("InsuredMiddleNameC", 25), text("InsuredIDC", 80),
          text("ProviderLastName", 35), text("ProviderFirstName", 25), text("ProviderIDQual", 2),
          text("ProviderID", 80), text("CrossOverCarrierName", 35), text("CrossOverCarrierIDQual", 2),
          text("CrossOverCarrierID", 80), text("PriorityPayerName", 35), text("PriorityPayerIDQual", 2),
          text("PriorityPayerID", 80), integer("ClmSeq"), integer("Medisoft_ClaimNumber"),
          text("Medisoft_ChartNumber", 8)},
         {"ID2100"}},
        {"CAS2100",
         {integer("ID2100"), text("GroupCode", 2), text("InsuranceCode", 10), text("ReasonCode", 5),
          money("AdjustmentAmount"), real("Quantity"), text("AdjustmentType", 1), rowNumber()},
         {"ID2100"}},
        {"ERA2110",
         {integer("ID2100"), integer("ID2110"), text("Status", 30), text("PostingReason", 30), date("DateFrom"),
          date("DateTo"), text("ProcedureCode", 48), text("Mod1", 2), text("Mod2", 2), money("ChargeAmount"),
          money("AllowedAmount"), money("PaymentAmount"), money("AmountToApply"), logical("Apply"), text("Mod3", 2),
          text("Mod4", 2), text("Description", 80), text("ProcedureQual", 2), integer("Quantity"),
          text("ProcedureCode1", 48), text("ProcedureQual1", 2), text("RevenueCode", 48), text("Mod11", 2),
          text("Mod21", 2), text("Mod31", 2), text("Mod41", 2), text("Description1", 80), integer("Quantity1"),
          integer("Charge_EntryNumber"), integer("Payment_EntryNumber")},
         {"ID2100", "ID2110"}},
        {"CAS2110",
         {integer("ID2100"), integer("ID2110"), text("InsuranceCode", 10), text("Status", 30),
          text("PostingReason", 30), text("GroupCode", 2), text("ReasonCode", 5), money("AdjustmentAmount"),
          logical("Apply"), logical("ApplySecondary"), logical("ApplyTertiary"), money("AmountToApply"),
          memo("Description"), real("Quantity"), integer("Adjustment_EntryNumber"), rowNumber()},
         {"ID2100", "ID2110"}},
        {"ADJCODES",
         {text("InsuranceCode", 10), text("GroupCode", 2), text("ReasonCode", 30), logical("Apply"),
          logical("ApplySecondary"), logical("ApplyTertiary"), logical("ApplyReversal"), text("AdjustmentCode", 10),
          memo("Description"), logical("ApplyZeroPayment"), text("StatementNote", 128)},
         {"InsuranceCode", "GroupCode", "ReasonCode"}},
        {"REMCODES",
         {text("InsuranceCode", 10), text("Qualifier", 2), text("RemarkCode", 30), memo("Description"),
          logical("ApplyZeroPayment"), text("StatementNote", 128)},
         {"InsuranceCode", "Qualifier", "RemarkCode"}},
        {"AMT", {integer("ID2100"), integer("ID2110"), text("Qualifier", 3), money("IT"), rowNumber()}, {"ID2100", "ID2110"}},
        {"DTM", {integer("ID2100"), integer("ID2110"), text("Qualifier", 3), date("IT"), rowNumber()}, {"ID2100", "ID2110"}},
        {"LQ",
         {text("InsuranceCode", 10), integer("ID2100"), integer("ID2110"), text("Qualifier", 3),
          text("RemarkCode", 30), memo("Description"), rowNumber()},
         {"ID2100", "ID2110"}},
        {"MIA",
         {integer("ID2100"), real("CoveredDaysVisitCount"), money("PPSOperatingOutlier"),
          real("LifetimePsychiatricDays"), money("ClaimDRG"), text("RemarkCode1", 30), money("DisproportionateShare"),
          money("MSPPassThrough"), money("PPSCapital"), money("PPSCapitalFSPDRG"), money("PPSCapitalHSPDRG"),
          money("PPSCapitalDSHDRG"), money("OldCapital"), money("PPSCapitalIME"),
          money("PPSOperatingHospitalSpecificDRG"), real("CostReportDay"), money("PPSOperatingFederalSpecificDRG"),
          money("PPSCapitalOutlier"), money("IndirectTeachingAmount"), money("NonPayableProfessionalComponent"),
          text("RemarkCode2", 30), text("RemarkCode3", 30), text("RemarkCode4", 30), text("RemarkCode5", 30),
          money("PPSCapitalException"), rowNumber()},
         {"ID2100"}},
        {"MOA",
         {integer("ID2100"), real("ReimbursementRate"), money("HCPCSPayableAmount"), text("RemarkCode1", 30),
          text("RemarkCode2", 30), text("RemarkCode3", 30), text("RemarkCode4", 30), text("RemarkCode5", 30),
          money("ESRDPaymentAmount"), money("NonpayableProfessionalComponent"), rowNumber()},
         {"ID2100"}},
        {"PER",
         {text("Loop", 10), integer("ID2100"), text("FunctionCode", 2), text("Name", 60), text("Qualifier1", 2),
          text("Number1", 80), text("Qualifier2", 2), text("Number2", 80), text("Qualifier3", 2),
          text("Number3", 80), rowNumber()},
         {"ID2100", "Loop"}},
        {"PLB",
         {text("ReferenceID", 30), date("FiscalPeriod"), text("AdjustmentReasonCode", 2),
          text("ProviderAdjustmentID", 30), money("AdjustmentAmount"), rowNumber()},
         {}},
        {"QTY", {integer("ID2100"), integer("ID2110"), text("Qualifier", 3), real("IT"), rowNumber()}, {"ID2100", "ID2110"}},
        {"REF",
         {text("Loop", 10), integer("ID2100"), integer("ID2110"), text("Qualifier", 3), text("IT", 80), rowNumber()},
         {"ID2100", "ID2110", "Loop", "Qualifier"}},
    };
}

// The type names serve SQLite and a server alike. NUMERIC(19,4) gives amounts four decimals, and a
// Text column of width 60 becomes VARCHAR(60).
QString sqlType(const Column &c)
{
    switch (c.type) {
    case T::Text: return QStringLiteral("VARCHAR(%1)").arg(c.width);
    case T::Memo: return QStringLiteral("TEXT");
    case T::Money: return QStringLiteral("NUMERIC(19,4)");
    case T::Double: return QStringLiteral("DOUBLE PRECISION");
    case T::Integer: return QStringLiteral("INTEGER");
    case T::Date: return QStringLiteral("DATE");
    case T::Logical: return QStringLiteral("BOOLEAN");
    }
    // Each ColumnType has its case above, so only a value outside the enumeration gets here. A new
    // type left without a case would produce a column declaration with no type.
    return QString();
}

// The names mix upper and lower case, and a server may fold unquoted names to one case, so the
// statements here quote each name they use.
QString quoted(const char *name) { return platform::db::quoteIdentifier(QString::fromLatin1(name)); }

}  // namespace

// Built on the first call and kept until the program ends, so references to the list and its
// tables stay valid for callers that hold them.
const std::vector<Table> &tables()
{
    static const std::vector<Table> all = define();
    return all;
}

bool hasRowNumber(const Table &table)
{
    for (const Column &c : table.columns) {
        // Compares the characters, not the pointers, so a column defined with its own literal of
        // the same name is found too.
        if (qstrcmp(c.name, RowNumber) == 0)
            return true;
    }
    return false;
}

// Stops at the first table that is missing, so a partly made set counts as not there. Columns and
// indexes are not looked at; the stored version has to vouch for the layout.
bool exist(platform::db::Connection &folder)
{
    for (const Table &t : tables()) {
        if (!folder.tableExists(QString::fromLatin1(t.name)))
            return false;
    }
    return true;
}

namespace {

// The statements are made from the constant definitions above only.
void createBareTables(platform::db::Connection &folder)
{
    // The columns get no key, NOT NULL or default, so a column that an insert does not name is
    // null in the new row. AMT, for example, becomes CREATE TABLE AMT (ID2100 INTEGER, ID2110
    // INTEGER, Qualifier VARCHAR(3), IT NUMERIC(19,4), RowNumber INTEGER), with the names quoted.
    // There is no IF NOT EXISTS: a table that is already there makes its statement fail.
    QStringList statements;
    for (const Table &t : tables()) {
        QStringList columns;
        for (const Column &c : t.columns)
            columns << quoted(c.name) + QLatin1Char(' ') + sqlType(c);
        statements << QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(t.name), columns.join(QStringLiteral(", ")));
    }
    platform::db::executeAll(folder, statements);
}

void createTableIndexes(platform::db::Connection &folder)
{
    QStringList statements;
    for (const Table &t : tables()) {
        // ERA1000 and PLB have no index columns, and CREATE INDEX with an empty column list would
        // be a syntax error.
        if (t.index.empty())
            continue;
        QStringList keys;
        for (const char *k : t.index)
            keys << quoted(k);
        // The suffix is joined on before quoting, so the colon ends up inside the quoted name. The
        // table's name keeps index names distinct within the database: CAS2110 gets
        // CAS2110:PRIMARY over ID2100 and ID2110.
        const QString indexName = platform::db::quoteIdentifier(QString::fromLatin1(t.name) + QStringLiteral(":PRIMARY"));
        statements << QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(indexName, quoted(t.name), keys.join(QStringLiteral(", ")));
    }
    platform::db::executeAll(folder, statements);
}

// Step 0 of schema(). The indexes come second because they name tables that must exist by then.
void createTables(platform::db::Connection &folder)
{
    createBareTables(folder);
    createTableIndexes(folder);
}

// Tables read before rows were numbered get their number column; their rows, all in SQLite files then,
// are numbered in the order SQLite kept them.
void numberRows(platform::db::Connection &folder)
{
    for (const Table &t : tables()) {
        // Tables with a key of their own are passed over, and so are tables that already have the
        // column. On a new folder createTables() has just made the column, so this step changes
        // nothing there.
        if (!hasRowNumber(t) || !folder.tableExists(QString::fromLatin1(t.name))
            || folder.columnExists(QString::fromLatin1(t.name), QString::fromLatin1(RowNumber)))
            continue;
        // The added column is null in the rows already present until the update below fills it.
        folder.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER").arg(quoted(t.name), quoted(RowNumber)));
        // rowid exists in SQLite only; on another engine the update would fail, so there the
        // existing rows keep a null number.
        if (folder.engine() == platform::db::Connection::Engine::Sqlite)
            folder.execute(QStringLiteral("UPDATE %1 SET %2 = rowid").arg(quoted(t.name), quoted(RowNumber)));
    }
}

// Step n brings the working tables from version n to n + 1.
const platform::db::TableSchema &schema()
{
    // A step's place in the list is the version it starts from, so new steps go at the end and
    // existing ones keep their place. With two steps, an up-to-date folder is at version 2.
    static const platform::db::TableSchema all{QStringLiteral("ERA working tables"), {createTables, numberRows}};
    return all;
}

// The same versions for tables about to be loaded: made without indexes, and already numbered.
const platform::db::TableSchema &loadSchema()
{
    // Must have as many steps as schema(). Were a third added there alone, freshly loaded tables
    // would be recorded at version 2 and current() would refuse them. The second step is empty
    // because createBareTables() already makes the RowNumber column from the definitions.
    static const platform::db::TableSchema all{schema().name, {createBareTables, [](platform::db::Connection &) {}}};
    return all;
}

QStringList tableNames()
{
    QStringList names;
    for (const Table &t : tables())
        names << QString::fromLatin1(t.name);
    return names;
}

}  // namespace

void create(platform::db::Connection &folder)
{
    platform::db::upgradeInCallersTransaction(folder, schema());
}

// Neither exist() nor current() looks at indexes, so tables committed before createIndexes() has
// run would pass as current without them.
void createForLoad(platform::db::Connection &folder)
{
    platform::db::upgradeInCallersTransaction(folder, loadSchema());
}

// Not one of the versioned steps, so nothing guards against a repeat: after create(), or on a
// second call, the index names are taken and the statements fail.
void createIndexes(platform::db::Connection &folder)
{
    createTableIndexes(folder);
}

// Must use schema(), not loadSchema(): for tables at version 1 the empty second step of
// loadSchema() would raise the version without adding the RowNumber column.
void upgrade(platform::db::Connection &folder)
{
    platform::db::upgrade(folder, schema());
}

// Both tests are needed: a recorded version does not show that the tables are still there, and
// existing tables may have an older layout. The versions must be equal, so a folder at a higher
// version is not current either.
bool current(platform::db::Connection &folder)
{
    return exist(folder) && platform::db::storedVersion(folder, schema().name) == schema().version();
}

// Because the two step lists share their name, this also forgets the version of tables made by
// createForLoad().
void drop(platform::db::Connection &folder)
{
    platform::db::dropTables(folder, schema(), tableNames());
}

}  // namespace eraworkschema
