/*
 * Accepts a URL only when it is valid, has a non-empty host, and has an http or https scheme in
 * any letter case.
 */
#include "Models/WebAddress.h"

bool isWebAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme();
    return scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        || scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
}
