#pragma once

#include "Platform/Async.h"

#include <QDialog>
#include <QString>

#include <optional>

class ConflictPathListModel;
class GitWorkspaceViewModel;
class QLabel;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class AccentButton;

// Settles the conflicts of the operation in progress one file at a time: the conflicted
// paths on the left; for the selected one, the current and incoming versions side by side,
// an editable merged result, and three ways out (take the current side, take the incoming
// side — either may mean accepting that side's deletion — or save the edited text).
// Window-modal, opened with open(); the operation banner opens it and closes it when the
// operation ends. File work is the view model's; the sheet holds the selected path and the
// editor text.
//
// The conflict is loaded off the GUI thread: the editor is filled when the selected path's
// content arrives. Saving is offered only while the content shown is that of the selected
// path, the path is still in conflict and every part of it is text, so the text of one path
// never reaches another and a binary file is never rewritten as text.
class GitConflictResolverSheet : public QDialog
{
    Q_OBJECT

public:
    explicit GitConflictResolverSheet(GitWorkspaceViewModel *viewModel, QWidget *parent = nullptr);

    QString selectedPath() const { return m_selectedPath; }
    // The path whose versions the panes and the editor hold: empty while they hold none, none
    // while the texts are still being laid out.
    std::optional<QString> shownPath() const { return m_shownPath; }
    // Picks a path as a click on its row does (an empty path is ignored).
    void selectPath(const QString &path);

    QListView *pathList() const { return m_list; }
    ConflictPathListModel *pathModel() const { return m_model; }
    QLabel *currentTitle() const { return m_currentTitle; }
    QLabel *incomingTitle() const { return m_incomingTitle; }
    QPlainTextEdit *currentPane() const { return m_currentPane; }
    QPlainTextEdit *incomingPane() const { return m_incomingPane; }
    QPlainTextEdit *resultEditor() const { return m_result; }
    QPushButton *currentButton() const { return m_currentButton; }
    QPushButton *incomingButton() const { return m_incomingButton; }
    AccentButton *saveButton() const { return m_save; }
    QPushButton *closeButton() const { return m_close; }

    // What a version pane reads for a side.
    static QString sideText(bool exists, bool isText, const QString &text);

private:
    QWidget *buildHeader();
    QWidget *buildDetail();
    QWidget *sidePane(const QString &title, QLabel *&titleLabel, QPlainTextEdit *&pane);
    void snapshotChanged();
    void conflictChanged();
    void syncListSelection();
    void updateButtons();
    // The panes, the editor and the side buttons from the loaded conflict when it is the
    // selected path's (their empty texts when not); long texts are laid out off the GUI thread.
    void showConflict();
    bool loadedConflictIsSelected() const;

    GitWorkspaceViewModel *m_viewModel;
    QString m_selectedPath;
    bool m_syncingSelection = false;
    Async::Generation m_shows;
    QString m_requestedPath; // of the latest showConflict(), shown or still being laid out
    std::optional<QString> m_shownPath;

    ConflictPathListModel *m_model = nullptr;
    QListView *m_list = nullptr;
    QSplitter *m_split = nullptr;
    QLabel *m_currentTitle = nullptr;
    QLabel *m_incomingTitle = nullptr;
    QPlainTextEdit *m_currentPane = nullptr;
    QPlainTextEdit *m_incomingPane = nullptr;
    QPlainTextEdit *m_result = nullptr;
    QPushButton *m_currentButton = nullptr;
    QPushButton *m_incomingButton = nullptr;
    AccentButton *m_save = nullptr;
    QPushButton *m_close = nullptr;
};
