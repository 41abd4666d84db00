#include "App/AppEnvironment.h"
#include "App/AppTranslations.h"
#include "App/PelnorUpdateController.h"
#include "App/RavidivApp.h"
#include "Platform/Async.h"
#include "Platform/Gui/SymbolIcon.h"
#include "Platform/UserDefaults.h"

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

    // Built once: what every window shares.
    const std::unique_ptr<AppEnvironment> environment = AppEnvironment::program();
    RavidivApp app(*environment, PelnorUpdateController::shared());
    QObject::connect(&app, &RavidivApp::lastProjectWindowClosed, &application, &QCoreApplication::quit);
    // Settings are saved on a writer thread; what it still holds reaches the file before the end.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &application,
                     [&environment] { environment->defaults().flush(); });
    app.openProjectWindow();
    const int code = QApplication::exec();
    // Git children still running use the environment's runners and must not be starting while
    // the process exits; a read ends in moments, a push is given time to finish.
    Async::processPool()->waitForDone(30000);
    return code;
}
