#include "tests/support/LookupPractice.h"

#include "platform/db/Query.h"
#include "platform/db/Values.h"
#include "tests/support/TestSupport.h"
#include "tools/make-demo-practice/DemoPractice.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace testsupport {

const QString &practicePath()
{
    static testsupport::TempDir dir;
    static const QString path = [] {
        demo::DemoPracticeOptions options;
        options.dataFolder = dir.path() + QStringLiteral("DEMO/");
        options.claims = 20;
        return demo::makeDemoPractice(options).databasePath;
    }();
    return path;
}

QStringList column(const QString &sql)
{
    platform::db::Connection db;
    db.openFile(practicePath());
    platform::db::Query q(db, sql);
    q.exec();
    QStringList out;
    while (q.next())
        out << platform::db::values::text(q.value(0));
    return out;
}

void whenModal(std::function<void(QWidget *dialog)> script)
{
    QTimer::singleShot(0, qApp, [script = std::move(script)] { script(QApplication::activeModalWidget()); });
}

}  // namespace testsupport
