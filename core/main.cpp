#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Tessaline"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tessaline"));
    window.showMaximized();
    return app.exec();
}
