#pragma once

#include "Models/RepositoryDashboard.h"
#include "Views/Shell/SidebarItem.h"

#include <QHash>
#include <QSet>

#include <functional>

class GitWorkspaceViewModel;
class HostingWorkspaceViewModel;
class QDialog;
class QWidget;
class RepositoryViewModel;
class ScreenPage;
class WindowHost;

// What a destination screen is built from: the window and its view models.
struct ScreenEnvironment
{
    WindowHost *window = nullptr;
    RepositoryViewModel *repository = nullptr;
    GitWorkspaceViewModel *workspace = nullptr;
    // The window's hosting context, for the hosting screens.
    HostingWorkspaceViewModel *hosting = nullptr;
};

// Builds the screen of a destination. Screens plug in by registering a creator for their
// kind (a list kind and its payload kind register separately, e.g. `branches` and
// `localBranch`); a kind with no creator gets a PlaceholderScreen with its title.
class DestinationFactory
{
public:
    // The four sheets of the repository toolbar.
    enum class Sheet { createBranch, createTag, createStash, pull };
    // A window-modal dialog parented to `parent`; the window opens it with open() and it
    // deletes itself when closed.
    using SheetCreator = std::function<QDialog *(const ScreenEnvironment &environment, QWidget *parent)>;
    // Tells the window which screen to show for the repository the home page opens next.
    using HomeDestination = std::function<void(RepositoryDashboardDestination destination)>;
    // The page shown while no repository is open.
    using HomeCreator =
        std::function<QWidget *(const ScreenEnvironment &environment, HomeDestination onRepositorySelected)>;

    // The creator gets the destination it opens at; the screen is reparented by the window.
    using Creator = std::function<ScreenPage *(const ScreenEnvironment &environment, const SidebarItem &item)>;

    // What a repository opening at the screen reads first: the snapshot (the change list
    // first), or the screen's own content (the history), which the snapshot does not hold and
    // the rest of which then waits for it.
    enum class FirstRead { snapshot, screen };
    void registerScreen(SidebarItem::Kind kind, Creator creator, FirstRead firstRead = FirstRead::snapshot);
    void unregisterScreen(SidebarItem::Kind kind);
    bool hasScreen(SidebarItem::Kind kind) const;
    FirstRead firstRead(const SidebarItem &item) const;

    // Never null.
    ScreenPage *create(const ScreenEnvironment &environment, const SidebarItem &item) const;

    // A toolbar entry whose sheet is not registered stays disabled.
    void registerSheet(Sheet sheet, SheetCreator creator);
    void unregisterSheet(Sheet sheet);
    bool hasSheet(Sheet sheet) const;
    // Null when the sheet is not registered.
    QDialog *createSheet(Sheet sheet, const ScreenEnvironment &environment, QWidget *parent) const;

    // Replaces the plain home page (a null creator restores it).
    void registerHomeStage(HomeCreator creator);
    QWidget *createHomeStage(const ScreenEnvironment &environment, HomeDestination onRepositorySelected) const;

private:
    QHash<int, Creator> m_creators;
    QSet<int> m_screensReadFirst;
    QHash<int, SheetCreator> m_sheets;
    HomeCreator m_home;
};
