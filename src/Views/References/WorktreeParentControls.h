#pragma once

#include <QObject>
#include <QPointer>

class ElidedLabel;
class GitWorkspaceViewModel;
#include "Views/Common/IconButton.h"
#include <QComboBox>
#include <QFileDialog>
class QLabel;
class QMenu;
class QWidget;

// The controls of the worktree screen's bar that choose where new worktrees go: the
// 常用目录 picker, the "+" menu that adds a preset or a chosen folder or removes the active
// one, the resolved parent folder, and the warning shown while that folder is inside the
// repository. They only read the view model's list and call its entry operations; the bar
// that holds them places the widgets.
class WorktreeParentControls : public QObject
{
    Q_OBJECT

public:
    WorktreeParentControls(GitWorkspaceViewModel *viewModel, QWidget *parent);

    QComboBox *picker() const { return m_picker; }
    IconButton *menuButton() const { return m_menuButton; }
    QMenu *menu() const { return m_menu; }
    // The folder symbol and the path cut in the middle, on a faint rounded plate.
    QWidget *directoryPlate() const { return m_plate; }
    ElidedLabel *directoryLabel() const { return m_directory; }
    QWidget *warning() const { return m_warning; }

    // Opens the folder chooser (window-modal, open()); confirming adds the folder.
    void chooseCustomFolder();
    QFileDialog *folderDialog() const { return m_folderDialog; }

private:
    void updatePicker();
    void updateDirectory();
    void fillMenu();

    GitWorkspaceViewModel *m_viewModel;
    QWidget *m_parent;
    QComboBox *m_picker;
    IconButton *m_menuButton;
    QMenu *m_menu;
    QWidget *m_plate;
    ElidedLabel *m_directory;
    QWidget *m_warning;
    QLabel *m_warningText;
    bool m_syncing = false;
    QPointer<QFileDialog> m_folderDialog;
};
