#pragma once

#include "Models/GitWorkspaceSnapshot.h"

#include <QString>

#include <optional>

// How a stash is restored: apply keeps the entry, pop removes it on success.
enum class StashRestoreMode { apply, pop };

namespace StashRestore {
QString rawValue(StashRestoreMode mode);
std::optional<StashRestoreMode> fromRawValue(const QString &raw);
// "应用贮藏" / "弹出贮藏": the sheet's heading.
QString title(StashRestoreMode mode);
// "应用" / "弹出": the sheet's confirm button.
QString confirmTitle(StashRestoreMode mode);
} // namespace StashRestore

// A pending restore chosen on the stash screen.
struct StashRestoreRequest
{
    GitStashInfo stash{};
    StashRestoreMode mode = StashRestoreMode::apply;

    // "apply:stash@{0}"
    QString id() const { return StashRestore::rawValue(mode) + QLatin1Char(':') + stash.reference; }
    bool operator==(const StashRestoreRequest &) const = default;
};
