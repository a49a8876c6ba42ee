#pragma once

#include <QAnyStringView>
#include <QList>
#include <QSqlRecord>
#include <QString>

#include <vector>

namespace platform::db {

// Column positions of a result by name: the name as written first, then in lower case (as
// QString::toLower has it), the first column of a name winning either way. A name is looked up as it
// comes (a QString, Latin-1 or UTF-8 text), without making a string of it or hashing it twice. The
// answers for the names a thread asked for last are kept (by the result, the encoding and the bytes
// of the name), so a writer reading the same columns of row after row finds each by a byte compare.
class ColumnNames {
public:
    ColumnNames() = default;
    explicit ColumnNames(const QSqlRecord &columns);

    // The position of the column, -1 when the result has none of that name.
    int indexOf(QAnyStringView name) const;
    int count() const { return int(names_.size()); }

private:
    // Open addressing over column positions, -1 for an empty slot.
    struct Table {
        std::vector<int> positions;
        void insert(const QList<QString> &names, int column, size_t hash);
    };
    template <typename Chars>
    int lookUp(Chars chars) const;
    int search(QAnyStringView name) const;
    template <typename Equal>
    int find(const Table &table, size_t hash, Equal &&equal) const;

    // Tells apart the column sets whose answers are kept: 0 for the empty set, otherwise unique.
    quint64 id_ = 0;
    QList<QString> names_;
    QList<QString> lowerNames_;
    Table exact_;
    Table lower_;
};

}  // namespace platform::db
