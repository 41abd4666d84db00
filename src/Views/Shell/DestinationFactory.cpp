/*
 * Keeps three registries keyed by enum values cast to int: screen creators, with a set of the
 * kinds whose screen reads first, sheet creators, and one optional home creator. Each register
 * call replaces any earlier entry for the same key. Screens and the home page fall back to a
 * PlaceholderScreen or a HomeStageView when no creator is stored, the stored function is empty, or
 * it returns null. A missing sheet yields null instead, which callers must check.
 */
#include "Views/Shell/DestinationFactory.h"

#include "Views/Shell/HomeStageView.h"
#include "Views/Shell/PlaceholderScreen.h"

#include <QDialog>

void DestinationFactory::registerScreen(SidebarItem::Kind kind, Creator creator, FirstRead firstRead)
{
    m_creators.insert(static_cast<int>(kind), std::move(creator));
    // The else branch matters when a kind is registered again: without it, a kind once registered
    // with FirstRead::screen would keep that flag after being re-registered with the snapshot
    // default.
    if (firstRead == FirstRead::screen)
        m_screensReadFirst.insert(static_cast<int>(kind));
    else
        m_screensReadFirst.remove(static_cast<int>(kind));
}

void DestinationFactory::unregisterScreen(SidebarItem::Kind kind)
{
    m_creators.remove(static_cast<int>(kind));
    m_screensReadFirst.remove(static_cast<int>(kind));
}

DestinationFactory::FirstRead DestinationFactory::firstRead(const SidebarItem &item) const
{
    // Decided by kind alone, so items of one kind with different payloads get the same answer, and
    // a kind never registered reads the snapshot first.
    return m_screensReadFirst.contains(static_cast<int>(item.kind())) ? FirstRead::screen : FirstRead::snapshot;
}

bool DestinationFactory::hasScreen(SidebarItem::Kind kind) const
{
    return m_creators.contains(static_cast<int>(kind));
}

ScreenPage *DestinationFactory::create(const ScreenEnvironment &environment, const SidebarItem &item) const
{
    const auto found = m_creators.constFind(static_cast<int>(item.kind()));
    // An empty std::function stored for the kind counts as no creator, and a creator returning
    // null also falls through, which is what keeps the result non-null.
    if (found != m_creators.constEnd() && *found) {
        if (ScreenPage *page = (*found)(environment, item))
            return page;
    }
    return new PlaceholderScreen(item);
}

void DestinationFactory::registerSheet(Sheet sheet, SheetCreator creator)
{
    m_sheets.insert(static_cast<int>(sheet), std::move(creator));
}

void DestinationFactory::unregisterSheet(Sheet sheet)
{
    m_sheets.remove(static_cast<int>(sheet));
}

bool DestinationFactory::hasSheet(Sheet sheet) const
{
    const auto found = m_sheets.constFind(static_cast<int>(sheet));
    return found != m_sheets.constEnd() && *found;
}

QDialog *DestinationFactory::createSheet(Sheet sheet, const ScreenEnvironment &environment, QWidget *parent) const
{
    // hasSheet also rejects an empty stored function, so the call below never invokes an empty
    // std::function.
    if (!hasSheet(sheet))
        return nullptr;
    return m_sheets.value(static_cast<int>(sheet))(environment, parent);
}

void DestinationFactory::registerHomeStage(HomeCreator creator)
{
    m_home = std::move(creator);
}

QWidget *DestinationFactory::createHomeStage(const ScreenEnvironment &environment,
                                             HomeDestination onRepositorySelected) const
{
    if (m_home) {
        if (QWidget *page = m_home(environment, std::move(onRepositorySelected)))
            return page;
    }
    // The fallback dereferences environment.repository, so it must be non-null whenever no home
    // creator is registered or the creator returns null.
    return new HomeStageView(*environment.repository);
}
