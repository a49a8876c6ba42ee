#include "reports/converters/Era835Splitter.h"

#include <QList>

namespace reports {

namespace {

struct Group {
    QByteArray header;   // GS line
    QByteArray trailer;  // GE line
    std::vector<QByteArray> transactions;
};

QByteArray idOf(const QByteArray &line, char separator)
{
    const qsizetype end = line.indexOf(separator);
    return end < 0 ? line : line.left(end);
}

}  // namespace

Era835Split Split835ByTransaction(const QByteArray &normalised)
{
    Era835Split split;
    QList<QByteArray> lines = normalised.split('\n');
    if (lines.isEmpty() || !lines.first().startsWith("ISA") || lines.first().size() < 4)
        return split;
    const char separator = lines.first().at(3);

    QByteArray header;
    QByteArray trailer;
    int trailers = 0;
    std::vector<Group> groups;
    int groupTrailers = 0;
    QByteArray current;   // the transaction set being read
    bool inTransaction = false;
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QByteArray id = idOf(line, separator);
        const QByteArray withEnd = line + '\n';
        if (id == "ISA") {
            ++split.interchanges;
            header = withEnd;
        } else if (id == "IEA") {
            ++trailers;
            trailer = withEnd;
        } else if (id == "GS") {
            groups.push_back({withEnd, {}, {}});
        } else if (id == "GE") {
            ++groupTrailers;
            if (!groups.empty())
                groups.back().trailer = withEnd;
        } else if (id == "ST") {
            current = withEnd;
            inTransaction = true;
        } else if (inTransaction) {
            current += withEnd;
            if (id == "SE") {
                if (groups.empty())
                    groups.push_back({});
                groups.back().transactions.push_back(current);
                inTransaction = false;
            }
        }
    }

    if (split.interchanges > 1)
        split.messages.append(QStringLiteral("Multiple ISA segments detected in 835 file."));
    if (trailers > 1)
        split.messages.append(QStringLiteral("Multiple IEA segments detected in 835 file."));
    if (groups.size() > 1)
        split.messages.append(QStringLiteral("Multiple GS segments detected in 835 file."));
    if (groupTrailers > 1)
        split.messages.append(QStringLiteral("Multiple GE segments detected in 835 file."));
    if (split.interchanges != 1)
        return split;
    for (const Group &group : groups) {
        for (const QByteArray &transaction : group.transactions)
            split.transactions.push_back(header + group.header + transaction + group.trailer + trailer);
    }
    return split;
}

}  // namespace reports
