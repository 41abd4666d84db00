/*
 * Maps each restore mode to its raw value and to the texts of its confirmation sheet. fromRawValue
 * inverts rawValue.
 */
#include "Views/Workspace/StashRestoreRequest.h"

namespace StashRestore {

QString rawValue(StashRestoreMode mode)
{
    return mode == StashRestoreMode::apply ? QStringLiteral("apply") : QStringLiteral("pop");
}

std::optional<StashRestoreMode> fromRawValue(const QString &raw)
{
    if (raw == QLatin1String("apply"))
        return StashRestoreMode::apply;
    if (raw == QLatin1String("pop"))
        return StashRestoreMode::pop;
    // Matching is exact, so any other text yields no mode. That includes "Apply" in another case.
    return std::nullopt;
}

QString title(StashRestoreMode mode)
{
    return mode == StashRestoreMode::apply ? QStringLiteral("应用贮藏") : QStringLiteral("弹出贮藏");
}

QString confirmTitle(StashRestoreMode mode)
{
    return mode == StashRestoreMode::apply ? QStringLiteral("应用") : QStringLiteral("弹出");
}

} // namespace StashRestore
