#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ravidiv"));
    QApplication::setOrganizationDomain(QStringLiteral("ravidiv.app"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Ravidiv"));
    window.resize(1100, 720);
    window.show();
    return app.exec();
}
