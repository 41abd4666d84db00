#pragma once

#include "Models/WorkItem.h"

#include <QDialog>
#include <QFuture>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>

class AccentButton;
class CapsuleLabel;
class HostingWorkspaceViewModel;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QWidget;
class Spinner;
class SymbolLabel;
class WorkItemViewModel;

// The sheet of one issue: its state, title and number, its status, priority, people,
// milestone, due date and last change, its description and labels, and a comment box. Every
// change goes through the issue screen's view model, which reloads the list; the sheet shows
// the list's fresh copy of its issue (the one it was opened with when the list has none).
// While a change or comment runs the menus, 关闭 / 重新打开 and the send button wait, so one
// change never undoes another. Host texts are shown as plain text. Open it with open(); it
// deletes itself when closed.
class TaskDetailView : public QDialog
{
    Q_OBJECT

public:
    using URLOpener = std::function<void(const QUrl &url)>;

    TaskDetailView(const WorkItem &item, WorkItemViewModel &viewModel, HostingWorkspaceViewModel &hosting,
                   QWidget *parent = nullptr);

    // Default: QDesktopServices::openUrl. Only http and https addresses reach it.
    void setURLOpener(URLOpener opener) { m_openURL = std::move(opener); }

    // The view model's selection when it is this issue, else the issue opened with.
    WorkItem currentItem() const;
    // Changes and comments started here that have not ended.
    int operationsInFlight() const { return m_inFlight; }

    SymbolLabel *stateSymbol() const { return m_stateSymbol; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *identityLabel() const { return m_identity; }
    QPushButton *webButton() const { return m_web; }
    AccentButton *lifecycleButton() const { return m_lifecycle; }
    QPushButton *doneButton() const { return m_done; }
    QToolButton *statusMenuButton() const { return m_statusButton; }
    QToolButton *priorityMenuButton() const { return m_priorityButton; }
    QLabel *assigneesLabel() const { return m_assignees; }
    QLabel *milestoneLabel() const { return m_milestone; }
    // Null when the issue has no due date.
    QLabel *dueDateLabel() const;
    QLabel *updatedLabel() const { return m_updated; }
    QLabel *bodyLabel() const { return m_body; }
    // The chips in label order; empty when "没有标签" shows.
    QList<CapsuleLabel *> labelChips() const { return m_chips; }
    QLabel *noLabelsLabel() const { return m_noLabels; }
    QPlainTextEdit *commentEditor() const { return m_comment; }
    AccentButton *sendButton() const { return m_send; }
    QWidget *errorRow() const { return m_errorRow; }
    QLabel *errorText() const { return m_errorText; }

private:
    void openWebPage();
    void toggleLifecycle();
    void setStatus(WorkItemStatusCategory status);
    void setPriority(WorkItemPriorityCategory priority);
    void sendComment();
    // Counts the operation in flight until `done` ends.
    void track(QFuture<void> done);
    // Once the last change ends: back to the control the keyboard was on when it began.
    void giveFocusBack();
    void refresh();
    void refreshLabels(const WorkItem &item);
    void refreshUpdated();
    void refreshError();
    void updateControls();

    WorkItem m_item;
    WorkItemViewModel &m_viewModel;
    HostingWorkspaceViewModel &m_hosting;
    URLOpener m_openURL;
    int m_inFlight = 0;
    // A refusal of the sheet's own (a web address it will not open); the view model's error
    // shows otherwise.
    std::optional<QString> m_ownError;
    QList<QString> m_shownLabels;
    QTimer m_clock;
    // The control the keyboard was on when a change began, and where disabling it sent the
    // focus: the focus goes back once the changes end, unless the user moved it meanwhile.
    QPointer<QWidget> m_focusBefore;
    QPointer<QWidget> m_focusParked;

    SymbolLabel *m_stateSymbol;
    QLabel *m_title;
    QLabel *m_identity;
    QPushButton *m_web;
    AccentButton *m_lifecycle;
    QPushButton *m_done;
    QToolButton *m_statusButton;
    QToolButton *m_priorityButton;
    QLabel *m_assignees;
    QLabel *m_milestone;
    QLabel *m_dueCaption;
    QLabel *m_due;
    QLabel *m_updated;
    QLabel *m_body;
    QWidget *m_labelsArea;
    QList<CapsuleLabel *> m_chips;
    QLabel *m_noLabels;
    QPlainTextEdit *m_comment;
    AccentButton *m_send;
    Spinner *m_sendSpinner;
    QWidget *m_errorRow;
    QLabel *m_errorText;
    QScrollArea *m_scroll;
};
