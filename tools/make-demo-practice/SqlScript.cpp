#include "tools/make-demo-practice/SqlScript.h"

#include "platform/db/Query.h"

#include <QFile>

namespace demo {

QString practiceSchemaScript()
{
    QFile file(QStringLiteral(":/practice/practice.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw platform::db::Error(QStringLiteral("The practice schema is missing from the program."));
    return QString::fromUtf8(file.readAll());
}

QStringList splitSqlStatements(const QString &script)
{
    QStringList statements;
    QString current;
    QChar quote;              // the open quote character, or null outside quotes
    bool inComment = false;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        if (inComment) {
            if (c == QLatin1Char('\n')) {
                inComment = false;
                current += c;
            }
            continue;
        }
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();   // a doubled quote closes and reopens: the text stays intact
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < script.size() && script.at(i + 1) == QLatin1Char('-')) {
            inComment = true;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            current += c;
            continue;
        }
        if (c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

void createPracticeSchema(platform::db::Connection &connection)
{
    platform::db::Transaction transaction(connection);
    for (const QString &statement : splitSqlStatements(practiceSchemaScript()))
        connection.execute(statement);
    transaction.commit();
}

}  // namespace demo
