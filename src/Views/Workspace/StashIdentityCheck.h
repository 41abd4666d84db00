#pragma once

#include "Models/GitWorkspaceSnapshot.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

class GitWorkspaceViewModel;
class QObject;

// "stash@{n}" names a position, not a stash: a stash made or dropped elsewhere since the
// list was read shifts every position. Before an action on a chosen stash, the stash list
// is read again and the position must still hold the chosen stash's commit; otherwise the
// action is refused with a notice and the list is reloaded.
namespace StashIdentityCheck {

// The refusal text when `reference` no longer names the stash `hash`; none when it does.
// Reads the stash list with git (call it off the GUI thread); throws when git fails.
std::optional<QString> refusal(const QString &repositoryPath, const QString &reference, const QString &hash);

// The notice shown when the list moved underneath.
QString movedNotice(const QString &reference);

// Checks `stash` off the GUI thread, then, on `context`'s thread, runs `action` when the
// reference still names it (its future is awaited) or posts the refusal as the view model's
// notice; `done` is called in every case, unless `context` is gone.
void runChecked(QObject *context, GitWorkspaceViewModel *viewModel, const GitStashInfo &stash,
                std::function<QFuture<void>()> action, std::function<void()> done = {});

} // namespace StashIdentityCheck
