#include "tests/support/MenuKeyWalk.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

namespace {

QChar letterOf(const QAction *a)
{
    const QString text = a->text();
    for (qsizetype at = text.indexOf(QLatin1Char('&')); at >= 0 && at + 1 < text.size();
         at = text.indexOf(QLatin1Char('&'), at + 2)) {
        if (text.at(at + 1) != QLatin1Char('&'))
            return text.at(at + 1).toLower();
    }
    return {};
}

QString captionOf(const QAction *a)
{
    QString text = a->text();
    return text.remove(QLatin1Char('&'));
}

}  // namespace

QList<KeyPath> keyPaths(const QList<QAction *> &actions, QStringList *faults, const QList<QAction *> &information)
{
    QList<KeyPath> paths;
    const std::function<void(const QList<QAction *> &, const QList<QChar> &)> walk =
        [&](const QList<QAction *> &items, const QList<QChar> &keys) {
            QList<QChar> letters;
            for (QAction *a : items) {
                if (a->isSeparator() || !a->isVisible() || information.contains(a))
                    continue;
                const QChar key = letterOf(a);
                if (key.isNull())
                    faults->append(captionOf(a) + QStringLiteral(" has no letter"));
                else if (letters.contains(key))
                    faults->append(captionOf(a) + QStringLiteral(" shares its letter ") + key);
                letters << key;
                if (a->menu())
                    walk(a->menu()->actions(), keys + QList<QChar>{key});
                else if (a->isEnabled() && !key.isNull())
                    paths.append({a, keys + QList<QChar>{key}});
            }
        };
    walk(actions, {});
    return paths;
}

bool pressKeys(QWidget *window, const KeyPath &path, QString *why)
{
    QTest::keyClick(window, path.keys.first().toLatin1(), Qt::AltModifier);
    for (const QChar key : path.keys.mid(1)) {
        QWidget *menu = QApplication::activePopupWidget();
        if (!menu) {
            *why = captionOf(path.item) + QStringLiteral(": no menu open before ") + key;
            return false;
        }
        QTest::keyClick(menu, key.toLatin1());
    }
    return true;
}

void expectKeysChooseEachItem(QWidget *window, QMenuBar *bar, const QList<KeyPath> &paths)
{
    QList<QAction *> chosen;
    const QMetaObject::Connection told =
        QObject::connect(bar, &QMenuBar::triggered, window, [&chosen](QAction *a) { chosen << a; });
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    for (const KeyPath &path : paths)
        quiet.push_back(std::make_unique<QSignalBlocker>(path.item));
    for (const KeyPath &path : paths) {
        chosen.clear();
        QString why;
        ASSERT_TRUE(pressKeys(window, path, &why)) << why.toStdString();
        EXPECT_EQ(chosen, QList<QAction *>{path.item}) << path.item->text().toStdString();
        EXPECT_FALSE(QApplication::activePopupWidget()) << path.item->text().toStdString();
        EXPECT_TRUE(window->isVisible());
    }
    QObject::disconnect(told);
}

}  // namespace testsupport
