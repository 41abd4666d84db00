/*
 * Builds the version label: a fixed label when no version is set, "v1.2.0 (57)" with a build, and
 * "v1.2.0" when the build is missing, empty or "1".
 */
#include "Utilities/RavidivAppVersion.h"

#include "RavidivVersion.h"

QString RavidivAppVersion::shortVersion()
{
    return QStringLiteral(RAVIDIV_VERSION_STRING);
}

QString RavidivAppVersion::current()
{
    // No separate build number is compiled in.
    return format(shortVersion(), std::nullopt);
}

QString RavidivAppVersion::format(const std::optional<QString> &shortVersion, const std::optional<QString> &build)
{
    if (!shortVersion || shortVersion->isEmpty())
        return QStringLiteral("开发版本");
    if (build && !build->isEmpty() && *build != QLatin1String("1"))
        return QStringLiteral("v%1 (%2)").arg(*shortVersion, *build);
    return QStringLiteral("v") + *shortVersion;
}
