#include "Views/References/ReferenceDestinations.h"

#include "Views/References/BranchOverviewView.h"
#include "Views/References/WorkspaceCreateBranchSheet.h"
#include "Views/Shell/DestinationFactory.h"

namespace {

// The name or path a payload destination carries; none for the list destination.
std::optional<QString> carried(const SidebarItem &item)
{
    if (!SidebarItem::hasPayload(item.kind()))
        return std::nullopt;
    return item.payload();
}

} // namespace

void registerReferenceDestinations(DestinationFactory &factory)
{
    const auto branches = [](const ScreenEnvironment &environment, const SidebarItem &item) {
        return new BranchOverviewView(environment.workspace, carried(item));
    };
    factory.registerScreen(SidebarItem::Kind::branches, branches);
    factory.registerScreen(SidebarItem::Kind::localBranch, branches);
    factory.registerSheet(DestinationFactory::Sheet::createBranch, [](const ScreenEnvironment &environment, QWidget *parent) {
        return new WorkspaceCreateBranchSheet(environment.workspace, parent);
    });
}
