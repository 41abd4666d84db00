// Writes PNGs of the main screens over a repository, light and dark:
//   ravidiv_screenshots <repository> <output folder> [shot name…]
// Run it through scripts/screenshots.sh, which makes the repository and the display.
#include "ScreenshotSession.h"

#include "Views/History/HistoryDestinations.h"
#include "Views/Shell/ThemeManager.h"
#include "Views/Workspace/WorkspaceDestinations.h"

#include <QApplication>
#include <QStyleFactory>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: ravidiv_screenshots <repository> <output folder> [shot name...]\n");
        return 2;
    }
    const QString repository = arguments.at(1);
    const QString folder = arguments.at(2);
    const QStringList only = arguments.mid(3);
    registerWorkspaceDestinations();
    registerHistoryDestinations();

    int failures = 0;
    const struct {
        const char *name;
        ThemeManager::AppTheme theme;
    } appearances[] = {{"light", ThemeManager::AppTheme::light}, {"dark", ThemeManager::AppTheme::dark}};
    for (const auto &appearance : appearances) {
        QApplication::setPalette(*ThemeManager::appearance(appearance.theme));
        ScreenshotSession session(folder, QString::fromLatin1(appearance.name));
        for (const ScreenShot &shot : screenShots()) {
            if (!only.isEmpty() && !only.contains(shot.name))
                continue;
            if (!shot.take(session, repository)) {
                std::fprintf(stderr, "failed: %s (%s)\n", qPrintable(shot.name), appearance.name);
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
