#include "tests/support/RefusingTrigger.h"

namespace testsupport {

void addRefusingTrigger(platform::db::Connection &db, const QString &name, const QString &event, const QString &table)
{
    const QString trigger = platform::db::quoteIdentifier(name);
    const QString on = platform::db::quoteIdentifier(table);
    if (db.engine() == platform::db::Connection::Engine::Postgres) {
        const QString function = platform::db::quoteIdentifier(name + QStringLiteral(" refuses"));
        db.execute(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                                  "'BEGIN RAISE EXCEPTION ''refused''; END'").arg(function));
        db.execute(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %4()")
                       .arg(trigger, event, on, function));
    } else {
        db.execute(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                       .arg(trigger, event, on));
    }
}

}  // namespace testsupport
