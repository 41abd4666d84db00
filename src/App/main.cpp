#include "App/AppTranslations.h"
#include "App/RavidivApp.h"
#include "Platform/Gui/SymbolIcon.h"
#include "Views/History/HistoryDestinations.h"
#include "Views/Workspace/WorkspaceDestinations.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ravidiv"));
    QApplication::setOrganizationDomain(QStringLiteral("ravidiv.app"));
    // Ties the windows to the installed desktop entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("ravidiv"));
    QApplication::setWindowIcon(SymbolIcon::applicationIcon());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    AppTranslations::install(application);
    // The program decides itself when the last project window has gone (a closing
    // repository window may open a picker window first).
    QApplication::setQuitOnLastWindowClosed(false);

    registerWorkspaceDestinations();
    registerHistoryDestinations();
    RavidivApp app;
    QObject::connect(&app, &RavidivApp::lastProjectWindowClosed, &application, &QCoreApplication::quit);
    app.openProjectWindow();
    return QApplication::exec();
}
