/*
 * Holds the About window's fixed strings as inline constants. homePageLabel is derived from
 * homePage's host, so changing the URL changes the label too.
 */
#pragma once

#include <QString>
#include <QUrl>

// Fixed texts of the About window.
struct RavidivAboutText
{
    static inline const QString title = QStringLiteral("关于 Ravidiv");
    static inline const QString name = QStringLiteral("Ravidiv");
    static inline const QString summary =
        QStringLiteral("一个本地优先的桌面 Git 与代码协作客户端，用更清晰的方式连接本地仓库、GitHub 和 GitLab。");
    static QUrl homePage();
    // "作者主页 · <host>"
    static QString homePageLabel();
    static QString copyright(int year);
};
