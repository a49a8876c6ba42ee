#include "platform/db/WriteHook.h"

namespace platform::db::writehook {

namespace {

BeforeWrite &current()
{
    static BeforeWrite hook;
    return hook;
}

bool writes(const QString &sql)
{
    const QString trimmed = sql.trimmed();
    for (const char *word : {"INSERT", "UPDATE", "DELETE"}) {
        const QLatin1String keyword(word);
        if (trimmed.startsWith(keyword, Qt::CaseInsensitive)
            && (trimmed.size() == keyword.size() || trimmed.at(keyword.size()).isSpace()))
            return true;
    }
    return false;
}

}  // namespace

void set(BeforeWrite hook)
{
    current() = std::move(hook);
}

void before(const QString &databasePath, const QString &sql)
{
    const BeforeWrite &hook = current();
    if (hook && writes(sql))
        hook(databasePath, sql);
}

}  // namespace platform::db::writehook
