/*
 * Registers creators in the DestinationFactory. One creator per screen family serves both the
 * family's list kind and its single-item kind, and two more build the create-branch and create-tag
 * sheets. Each creator builds a new widget from the ScreenEnvironment's workspace view model.
 */
#include "Views/References/ReferenceDestinations.h"

#include "Views/References/BranchOverviewView.h"
#include "Views/References/RemoteOverviewView.h"
#include "Views/References/TagListView.h"
#include "Views/References/WorkspaceCreateBranchSheet.h"
#include "Views/References/WorkspaceCreateTagSheet.h"
#include "Views/References/WorktreeListView.h"
#include "Views/Shell/DestinationFactory.h"

namespace {

// The name or path a payload destination carries; none for the list destination.
std::optional<QString> carried(const SidebarItem &item)
{
    // List kinds carry nothing, so a screen opened from them gets nullopt and picks its own
    // preferred selection.
    if (!SidebarItem::hasPayload(item.kind()))
        return std::nullopt;
    return item.payload();
}

} // namespace

void registerReferenceDestinations(DestinationFactory &factory)
{
    // The same creator serves the branch list and a single branch; only the carried name differs.
    // The list kind opens the screen with no initial branch.
    const auto branches = [](const ScreenEnvironment &environment, const SidebarItem &item) {
        return new BranchOverviewView(environment.workspace, carried(item));
    };
    factory.registerScreen(SidebarItem::Kind::branches, branches);
    factory.registerScreen(SidebarItem::Kind::localBranch, branches);
    // Sheet creators receive the widget to parent to, unlike screen creators.
    factory.registerSheet(DestinationFactory::Sheet::createBranch,
                          [](const ScreenEnvironment &environment, QWidget *parent) {
                              return new WorkspaceCreateBranchSheet(environment.workspace, parent);
                          });

    const auto remotes = [](const ScreenEnvironment &environment, const SidebarItem &item) {
        return new RemoteOverviewView(environment.workspace, carried(item));
    };
    factory.registerScreen(SidebarItem::Kind::remotes, remotes);
    factory.registerScreen(SidebarItem::Kind::remote, remotes);

    const auto tags = [](const ScreenEnvironment &environment, const SidebarItem &item) {
        return new TagListView(environment.workspace, carried(item));
    };
    factory.registerScreen(SidebarItem::Kind::tags, tags);
    factory.registerScreen(SidebarItem::Kind::tag, tags);
    factory.registerSheet(DestinationFactory::Sheet::createTag,
                          [](const ScreenEnvironment &environment, QWidget *parent) {
                              return new WorkspaceCreateTagSheet(environment.workspace, parent);
                          });

    const auto worktrees = [](const ScreenEnvironment &environment, const SidebarItem &item) {
        // The worktree screen is the only one that also takes the environment's repository.
        return new WorktreeListView(environment.workspace, environment.repository, carried(item));
    };
    factory.registerScreen(SidebarItem::Kind::worktrees, worktrees);
    factory.registerScreen(SidebarItem::Kind::worktree, worktrees);
}
