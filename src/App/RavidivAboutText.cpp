#include "App/RavidivAboutText.h"

QUrl RavidivAboutText::homePage()
{
    return QUrl(QStringLiteral("https://ravidiv.app"));
}

QString RavidivAboutText::homePageLabel()
{
    return QStringLiteral("作者主页 \u00B7 ") + homePage().host();
}

QString RavidivAboutText::copyright(int year)
{
    return QStringLiteral("Copyright © %1 Ravidiv 开发者。保留所有权利。").arg(year);
}
