#include "platform/db/BulkInsert.h"

#include "platform/MoneyText.h"
#include "platform/db/CopyBinary.h"
#include "platform/db/CopySender.h"
#include "platform/db/OrderedWorker.h"
#include "platform/db/PgStatement.h"
#include "platform/db/PgValues.h"
#include "platform/db/Query.h"
#include "platform/db/RowsStatement.h"
#include "platform/db/SqliteFiles.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/Values.h"
#include "platform/db/WriteHook.h"


#include <sqlite3.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace platform::db {

namespace {

QString insertHead(const QString &table, const QStringList &columns)
{
    QStringList names;
    for (const QString &c : columns)
        names << quoteIdentifier(c);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(quoteIdentifier(table), names.join(QStringLiteral(", ")));
}

// Whether SQLite gives a column of this declared type numeric affinity (INTEGER, REAL or NUMERIC), by
// SQLite's own rules: a text that reads as a number is stored as that number there.
bool numericAffinity(const char *declaredType)
{
    const QByteArray type = QByteArray(declaredType ? declaredType : "").toUpper();
    if (type.contains("INT"))
        return true;
    if (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT") || type.contains("BLOB") || type.isEmpty())
        return false;
    return true;
}

// An amount's text as Money::toVariant gives it, four decimals.
void appendAmount(std::string &out, Money amount)
{
    char buffer[32];
    const char *at = formatMoney(amount, buffer, 4);
    out.append(at, std::size_t(buffer + sizeof buffer - at));
}

}  // namespace

BulkValue::BulkValue(const QVariant &value) : kind_(Kind::Variant), variant_(&value)
{
    if (values::goesInAsNull(value)) {
        kind_ = Kind::Null;
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        kind_ = Kind::Text;
        text_ = static_cast<const QString *>(value.constData());
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        kind_ = Kind::Whole;
        whole_ = value.toLongLong();
        break;
    case QMetaType::Bool:
        kind_ = Kind::Flag;
        whole_ = value.toBool() ? 1 : 0;
        break;
    case QMetaType::Double:
        kind_ = Kind::Real;
        real_ = value.toDouble();
        break;
    case QMetaType::QDate:
        kind_ = Kind::Date;
        whole_ = value.toDate().toJulianDay();
        break;
    default:
        break;
    }
}

// SQLite: a prepared INSERT of kRows rows, run when full; the rows of a last, partial statement go
// through a single-row INSERT. Until then rows wait as cells, their texts (dates and amounts as their
// text too) in one UTF-8 buffer that SQLite reads in place while the statement runs. With a worker the
// statements run on its thread, in order, while the caller makes the next rows. SQLite keeps a
// statement's values from one run to the next, so a value a parameter already holds (a null, an empty
// text, the same number) is not bound again: many columns hold the same in every row.
class BulkInsert::Native {
public:
    static constexpr int kRows = 16;
    // Statements' rows handed to a worker at a time: enough that the two threads seldom meet.
    static constexpr int kStatementsPerPiece = 8;
    // Whole numbers a double holds exactly, as SQLite reads a number's text.
    static constexpr qint64 kExactWhole = qint64(1) << 53;

    Native(sqlite3 *db, const QString &table, const QStringList &columns, const QString &head,
           std::shared_ptr<OrderedWorker> worker)
        : db_(db), columns_(int(columns.size())), worker_(std::move(worker))
    {
        for (const QString &c : columns) {
            const char *type = nullptr;
            const bool known = sqlite3_table_column_metadata(db, nullptr, table.toUtf8().constData(), c.toUtf8().constData(),
                                                             &type, nullptr, nullptr, nullptr, nullptr) == SQLITE_OK;
            wholeAmounts_.push_back(known && numericAffinity(type));
        }
        perStatement_ = std::max(1, std::min(kRows, 999 / columns_));
        perWrite_ = worker_ ? perStatement_ * kStatementsPerPiece : perStatement_;
        many_ = prepare(head + rows::placeholders(columns_, perStatement_));
        one_ = perStatement_ > 1 ? prepare(head + rows::placeholders(columns_, 1)) : many_;
        Cell unknown;
        unknown.stored = Stored::Unknown;
        boundMany_.assign(std::size_t(perStatement_ * columns_), unknown);
        if (perStatement_ > 1)
            boundOne_.assign(std::size_t(columns_), unknown);
        rows_ = spare();
    }
    ~Native()
    {
        // No statement of this inserter may be running or waiting once they are finalized.
        if (worker_)
            worker_->settle();
        if (one_ != many_)
            sqlite3_finalize(one_);
        sqlite3_finalize(many_);
    }

    void insert(std::initializer_list<BulkValue> values)
    {
        std::size_t column = 0;
        for (const BulkValue &v : values)
            rows_.cells.push_back(cell(v, column++));
        if (++rows_.count == perWrite_)
            write();
    }

    void flush()
    {
        if (rows_.count > 0)
            write();
        if (worker_)
            worker_->wait();
    }

private:
    // Empty: a text of no characters; Unknown: what a parameter holds is not known (never a cell's).
    enum class Stored : std::uint8_t { Null, Whole, Real, Empty, Text, Variant, Unknown };
    struct Cell {
        Stored stored = Stored::Null;
        std::uint32_t size = 0;   // a text's length
        union {
            qint64 whole = 0;
            double real;
            std::size_t at;   // a text's start in texts, a variant's place in variants
        };
    };
    // The rows of one or more statements (and, at the end, of fewer single-row ones).
    struct Rows {
        int count = 0;
        std::vector<Cell> cells;
        std::string texts;
        std::vector<QVariant> variants;

        void clear()
        {
            count = 0;
            cells.clear();
            texts.clear();
            variants.clear();
        }
        std::size_t bytes() const { return cells.size() * sizeof(Cell) + texts.size(); }
    };

    Cell cell(const BulkValue &v, std::size_t column)
    {
        Cell c;
        std::string &texts = rows_.texts;
        const std::size_t start = texts.size();
        switch (v.kind()) {
        case BulkValue::Kind::Null:
            return c;
        case BulkValue::Kind::Whole:
        case BulkValue::Kind::Flag:
            c.stored = Stored::Whole;
            c.whole = v.whole();
            return c;
        case BulkValue::Kind::Real:
            c.stored = Stored::Real;
            c.real = v.real();
            return c;
        case BulkValue::Kind::Text:
            values::appendUtf8(texts, v.text());
            break;
        case BulkValue::Kind::Date:
            values::appendIsoDate(texts, v.date());
            break;
        case BulkValue::Kind::Amount:
            // A whole amount's text ("12.0000") is stored as the whole number by a numeric column.
            if (column < wholeAmounts_.size() && wholeAmounts_[column] && v.amount().units() % 10000 == 0
                && v.amount().units() > -kExactWhole && v.amount().units() < kExactWhole) {
                c.stored = Stored::Whole;
                c.whole = v.amount().units() / 10000;
                return c;
            }
            appendAmount(texts, v.amount());
            break;
        case BulkValue::Kind::Variant:
            c.stored = Stored::Variant;
            c.at = rows_.variants.size();
            rows_.variants.push_back(v.variant());
            return c;
        }
        c.size = std::uint32_t(texts.size() - start);
        c.stored = c.size ? Stored::Text : Stored::Empty;
        c.at = start;
        return c;
    }

    // The rows gathered go to their statement: on the worker's thread when there is one (the next rows
    // are gathered in a spare room meanwhile), else at once.
    void write()
    {
        if (!worker_) {
            run(rows_);
            rows_.clear();
            return;
        }
        const std::size_t bytes = rows_.bytes();
        worker_->add([this, taken = std::move(rows_)]() mutable {
            run(taken);
            keep(std::move(taken));
        }, bytes);
        rows_ = spare();
    }

    // Runs full statements for the rows, then single-row ones for the rows left.
    void run(const Rows &r)
    {
        const int perStatement = perStatement_ * columns_;
        int row = 0;
        for (; row + perStatement_ <= r.count; row += perStatement_) {
            const Cell *cells = r.cells.data() + std::size_t(row * columns_);
            for (int i = 0; i < perStatement; ++i)
                bind(many_, boundMany_, i, r, cells[i]);
            step(many_);
        }
        for (; row < r.count; ++row) {
            for (int c = 0; c < columns_; ++c)
                bind(one_, one_ == many_ ? boundMany_ : boundOne_, c, r, r.cells[std::size_t(row * columns_ + c)]);
            step(one_);
        }
    }

    // Rows written give their room to later ones.
    void keep(Rows rows)
    {
        rows.clear();
        const std::lock_guard<std::mutex> guard(spareLock_);
        spare_.push_back(std::move(rows));
    }
    Rows spare()
    {
        {
            const std::lock_guard<std::mutex> guard(spareLock_);
            if (!spare_.empty()) {
                Rows rows = std::move(spare_.back());
                spare_.pop_back();
                return rows;
            }
        }
        Rows rows;
        rows.cells.reserve(std::size_t(perWrite_ * columns_));
        return rows;
    }

    // Whether the parameter holds the cell's value already: a null, an empty text or a number bound
    // last time. A text is kept only for the run it is bound for, and is always bound.
    static bool holds(const Cell &bound, const Cell &c)
    {
        if (bound.stored != c.stored)
            return false;
        switch (c.stored) {
        case Stored::Null:
        case Stored::Empty:
            return true;
        case Stored::Whole:
            return bound.whole == c.whole;
        case Stored::Real:
            return std::memcmp(&bound.real, &c.real, sizeof c.real) == 0;
        default:
            return false;
        }
    }

    // Binds the cell (of rows `r`) to parameter `index` + 1, unless `bound` (what each parameter
    // holds) says it holds the same value already.
    void bind(sqlite3_stmt *statement, std::vector<Cell> &bound, int index, const Rows &r, const Cell &c)
    {
        Cell &holding = bound[std::size_t(index)];
        if (holds(holding, c))
            return;
        // Should binding fail, what the parameter holds is not known.
        holding.stored = Stored::Unknown;
        const int at = index + 1;
        int rc = SQLITE_OK;
        switch (c.stored) {
        case Stored::Unknown:
        case Stored::Null:
            rc = sqlite3_bind_null(statement, at);
            break;
        case Stored::Whole:
            rc = sqlite3_bind_int64(statement, at, c.whole);
            break;
        case Stored::Real:
            rc = sqlite3_bind_double(statement, at, c.real);
            break;
        case Stored::Empty:
            rc = sqlite3_bind_text(statement, at, "", 0, SQLITE_STATIC);
            break;
        case Stored::Text:
            // The texts stay where they are until the statement has run; the next run binds its own.
            rc = sqlite3_bind_text(statement, at, r.texts.data() + c.at, int(c.size), SQLITE_STATIC);
            break;
        case Stored::Variant:
            rc = bindSqliteValue(statement, at, r.variants[c.at]);
            break;
        }
        if (rc != SQLITE_OK)
            fail();
        if (c.stored != Stored::Text && c.stored != Stored::Variant)
            holding = c;
    }

    sqlite3_stmt *prepare(const QString &sql)
    {
        sqlite3_stmt *statement = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
            fail(sql);
        return statement;
    }

    void step(sqlite3_stmt *statement)
    {
        if (sqlite3_step(statement) != SQLITE_DONE) {
            sqlite3_reset(statement);
            fail();
        }
        sqlite3_reset(statement);
    }

    [[noreturn]] void fail(const QString &sql = {}) const
    {
        const int code = sqlite3_extended_errcode(db_);
        const QString message = sqlitefiles::explained(db_, code, QString::fromUtf8(sqlite3_errmsg(db_)));
        throw Error(sql.isEmpty() ? message : message + QStringLiteral("\n") + sql, QString::number(code), Error::Source::Sqlite);
    }

    sqlite3 *db_;
    int columns_;
    int perStatement_ = 1;
    int perWrite_ = 1;   // rows gathered before they go to their statements
    sqlite3_stmt *many_ = nullptr;
    sqlite3_stmt *one_ = nullptr;
    std::vector<bool> wholeAmounts_;   // per column: a whole amount goes in as a whole number
    std::vector<Cell> boundMany_;      // what each parameter of many_ holds (Unknown: to be bound)
    std::vector<Cell> boundOne_;       // the same for one_, when it is a statement of its own
    std::shared_ptr<OrderedWorker> worker_;
    Rows rows_;   // being gathered
    std::mutex spareLock_;
    std::vector<Rows> spare_;
};

// PostgreSQL: the rows in COPY's binary form (or, once a value comes that has none here, in COPY's
// text), handed to the connection's CopySender once enough has gathered, so the server stores them
// while the next rows are made. Each value is stored as a parameter of its column's type would store
// it, so a row reads back as one inserted through Query.
class BulkInsert::Copy {
public:
    static constexpr std::size_t kFlushBytes = 512 * 1024;
    // Rows go to the sender sooner while the server has nothing to do (at the start, say), so that it
    // does not wait for a whole part to gather.
    static constexpr std::size_t kIdleFlushBytes = 64 * 1024;

    Copy(Connection &connection, const QString &table, const QStringList &columns, const BulkColumnTypes *known)
        : database_(connection.postgres()), path_(connection.path())
    {
        QStringList names;
        for (const QString &c : columns)
            names << quoteIdentifier(c);
        // The columns' types, as the server gives them to the parameters of a one-row INSERT: read
        // from the catalog with other tables' when known, else from the INSERT prepared here.
        for (const QString &c : columns) {
            const Oid type = known ? known->type(table, c) : 0;
            if (type == 0) {
                types_.clear();
                break;
            }
            types_.push_back(type);
        }
        if (types_.empty()) {
            const PgStatement insert(database_, insertHead(table, columns) + rows::placeholders(int(columns.size()), 1));
            for (int i = 1; i <= insert.parameterCount(); ++i)
                types_.push_back(insert.parameterType(i));
        }
        const QString copy = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(quoteIdentifier(table), names.join(QStringLiteral(", ")));
        statements_[0] = copy + QStringLiteral(" WITH (FORMAT binary)");
        statements_[1] = copy;
        sender_ = database_->copySender();
        rows_.reserve(kFlushBytes + kFlushBytes / 8);
    }

    void insert(std::initializer_list<BulkValue> values)
    {
        settledOnError([&] {
            if (binary_ && !takenInBinary(values)) {
                // The rest go in as text, after the rows gathered in binary.
                send();
                binary_ = false;
            }
            // A value refused (a text holding NUL) leaves nothing of its row behind.
            const std::size_t start = rows_.size();
            try {
                appendRow(values);
            } catch (...) {
                rows_.resize(start);
                throw;
            }
            if (rows_.size() >= kFlushBytes || (rows_.size() >= kIdleFlushBytes && sender_->idle()))
                send();
        });
    }

    void flush()
    {
        settledOnError([&] {
            send();
            sender_->wait();
        });
    }

private:
    // Whatever fails, the caller has the connection back (to roll back) only once the sender no
    // longer runs a COPY on it.
    template <typename Work>
    void settledOnError(const Work &work)
    {
        try {
            work();
        } catch (...) {
            sender_->settle();
            throw;
        }
    }

    void appendRow(std::initializer_list<BulkValue> values)
    {
        std::size_t column = 0;
        if (binary_) {
            if (rows_.empty())
                copybinary::appendHeader(rows_);
            copybinary::appendFieldCount(rows_, int(values.size()));
            for (const BulkValue &v : values)
                copybinary::appendField(rows_, v, types_[column++]);
        } else {
            for (const BulkValue &v : values) {
                if (column)
                    rows_ += '\t';
                append(v, types_.at(column));
                ++column;
            }
            rows_ += '\n';
        }
    }

    bool takenInBinary(std::initializer_list<BulkValue> values) const
    {
        std::size_t column = 0;
        for (const BulkValue &v : values) {
            if (column >= types_.size() || !copybinary::takes(v, types_[column]))
                return false;
            ++column;
        }
        return true;
    }

    // A value as parameterText writes it for the same value given as a QVariant; only texts can hold
    // characters COPY must escape.
    void append(const BulkValue &v, Oid type)
    {
        switch (v.kind()) {
        case BulkValue::Kind::Null:
            rows_ += "\\N";
            return;
        case BulkValue::Kind::Whole:
            pg::appendNumber(rows_, v.whole());
            return;
        case BulkValue::Kind::Flag:
            rows_ += v.whole() ? "true" : "false";
            return;
        case BulkValue::Kind::Real:
            pg::appendDouble(rows_, v.real(), type);
            return;
        case BulkValue::Kind::Date:
            values::appendIsoDate(rows_, v.date());
            return;
        case BulkValue::Kind::Amount:
            appendAmount(rows_, v.amount());
            return;
        case BulkValue::Kind::Text:
            field_.clear();
            pg::appendUtf8(field_, v.text());
            break;
        case BulkValue::Kind::Variant:
            if (!pg::parameterText(v.variant(), type, field_, nullptr)) {
                rows_ += "\\N";
                return;
            }
            break;
        }
        pg::appendCopyField(rows_, field_);
    }

    // The rows gathered so far go to the sender, which runs their COPY in its own time.
    void send()
    {
        if (rows_.empty())
            return;
        if (binary_)
            copybinary::appendTrailer(rows_);
        const QString &statement = statements_[binary_ ? 0 : 1];
        writehook::before(path_, statement);
        std::string full;
        full.reserve(kFlushBytes + kFlushBytes / 8);
        full.swap(rows_);
        sender_->send(statement.toStdString(), std::move(full));
    }

    std::shared_ptr<PgDatabase> database_;
    QString path_;
    QString statements_[2];   // binary, text
    bool binary_ = true;
    std::shared_ptr<CopySender> sender_;
    std::vector<Oid> types_;
    std::string rows_;
    std::string field_;
};

BulkColumnTypes::BulkColumnTypes(Connection &connection, const QStringList &tables)
{
    if (!connection.postgres() || tables.isEmpty())
        return;
    // Each name is resolved through the search path as the INSERT's quoted table name would be; a
    // column an INSERT may not name a value for (generated, or an identity always made by the
    // server) is left out, so that the insert's own statement says what is wrong with it.
    QStringList quoted;
    for (const QString &t : tables)
        quoted << QLatin1Char('"') + QString(t).replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""))
                      + QLatin1Char('"');
    Query columns(connection, QStringLiteral("SELECT t.name, a.attname, a.atttypid FROM unnest(CAST(:tables AS text[])) AS t(name)"
                                             " JOIN pg_catalog.pg_attribute a ON a.attrelid = to_regclass(quote_ident(t.name))"
                                             " WHERE a.attnum > 0 AND NOT a.attisdropped AND a.attgenerated = ''"
                                             " AND a.attidentity <> 'a'"));
    columns.bind(QStringLiteral(":tables"), QLatin1Char('{') + quoted.join(QLatin1Char(',')) + QLatin1Char('}')).exec();
    while (columns.next())
        types_[columns.value(0).toString()].insert(columns.value(1).toString(), columns.value(2).toUInt());
}

std::uint32_t BulkColumnTypes::type(const QString &table, const QString &column) const
{
    const auto t = types_.constFind(table);
    return t == types_.cend() ? 0 : t->value(column, 0);
}

BulkInsert::BulkInsert(Connection &connection, const QString &table, const QStringList &columns,
                       const BulkColumnTypes *known, std::shared_ptr<OrderedWorker> worker)
{
    if (!connection.isOpen())
        throw Error(QStringLiteral("The database is not open."));
    const QString head = insertHead(table, columns);
    if (connection.sqlite())
        native_ = std::make_unique<Native>(connection.sqlite()->db(), table, columns, head, std::move(worker));
    else
        copy_ = std::make_unique<Copy>(connection, table, columns, known);
}

BulkInsert::~BulkInsert() = default;

std::shared_ptr<OrderedWorker> BulkInsert::worker()
{
    // About a megabyte of rows waits for the worker at most.
    return std::make_shared<OrderedWorker>(1024 * 1024);
}

void BulkInsert::insert(std::initializer_list<BulkValue> values)
{
    if (native_)
        native_->insert(values);
    else
        copy_->insert(values);
}

void BulkInsert::flush()
{
    if (native_)
        native_->flush();
    else
        copy_->flush();
}

}  // namespace platform::db
