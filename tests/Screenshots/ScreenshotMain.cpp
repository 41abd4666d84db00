// Writes PNGs of the main screens over a repository, light and dark:
//   ravidiv_screenshots [--size WxH] <repository> <output folder> [shot name…]
// Run it through scripts/screenshots.sh, which makes the repository and the display.
#include "ScreenshotSession.h"

#include "App/AppTranslations.h"
#include "Views/Shell/ThemeManager.h"

#include <QApplication>
#include <QStyleFactory>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    AppTranslations::install(application);
    QStringList arguments = QApplication::arguments();
    // The project window's default size unless asked otherwise (720x480 is the smallest).
    QSize windowSize(1100, 720);
    if (arguments.size() > 2 && arguments.at(1) == QLatin1String("--size")) {
        const QStringList parts = arguments.at(2).split(QLatin1Char('x'));
        if (parts.size() == 2)
            windowSize = QSize(parts.at(0).toInt(), parts.at(1).toInt());
        arguments.remove(1, 2);
    }
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: ravidiv_screenshots [--size WxH] <repository> <output folder> [shot name...]\n");
        return 2;
    }
    const QString repository = arguments.at(1);
    const QString folder = arguments.at(2);
    const QStringList only = arguments.mid(3);

    int failures = 0;
    const struct
    {
        const char *name;
        ThemeManager::AppTheme theme;
    } appearances[] = {{"light", ThemeManager::AppTheme::light}, {"dark", ThemeManager::AppTheme::dark}};
    for (const auto &appearance : appearances) {
        QApplication::setPalette(*ThemeManager::appearance(appearance.theme));
        ScreenshotSession session(folder, QString::fromLatin1(appearance.name), windowSize);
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
