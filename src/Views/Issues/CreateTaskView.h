#pragma once

#include "Models/WorkItem.h"
#include "Views/Common/SheetFrame.h"

#include <QList>
#include <QString>

class HostingWorkspaceViewModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class Spinner;
class WorkItemViewModel;

// The sheet that writes a new issue for the window's hosting project: title, description,
// status and priority (sent as labels), assignees, further labels and a milestone. It closes
// once the host has the issue (the list reloads and selects it); a refusal stays in the sheet
// in red with everything as typed. Closed while the host works, the issue is still created
// and selected.
class CreateTaskView : public SheetFrame
{
    Q_OBJECT

public:
    CreateTaskView(WorkItemViewModel &viewModel, HostingWorkspaceViewModel &hosting, QWidget *parent = nullptr);

    // The names of a comma list: split at the ASCII comma only, each trimmed, empty ones
    // dropped, order and repeats kept.
    static QList<QString> commaList(const QString &text);
    // The typed labels, the status's and the priority's (if any), without repeats, in
    // code-point order.
    static QList<QString> labelNames(const QList<QString> &typed, WorkItemStatusCategory status,
                                     WorkItemPriorityCategory priority);
    // What 创建 sends.
    CreateWorkItemInput input() const;
    bool isCreating() const { return isRunning(); }

    QLineEdit *titleField() const { return m_title; }
    QPlainTextEdit *bodyEditor() const { return m_body; }
    QComboBox *statusPicker() const { return m_status; }
    QComboBox *priorityPicker() const { return m_priority; }
    QLineEdit *assigneesField() const { return m_assignees; }
    QLineEdit *labelsField() const { return m_labels; }
    QLineEdit *milestoneField() const { return m_milestone; }
    QWidget *errorRow() const { return m_errorRow; }
    QLabel *errorText() const { return m_errorText; }
    Spinner *spinner() const { return m_spinner; }

protected:
    bool primaryAllowed() const override;
    void runPrimary(std::function<void()> finished) override;

private:
    void showCreating(bool creating);
    void fitHeight();

    WorkItemViewModel &m_viewModel;
    HostingWorkspaceViewModel &m_hosting;
    QLineEdit *m_title;
    QWidget *m_bodyField;
    QPlainTextEdit *m_body;
    QComboBox *m_status;
    QComboBox *m_priority;
    QLineEdit *m_assignees;
    QLineEdit *m_labels;
    QLineEdit *m_milestone;
    QWidget *m_errorRow;
    QLabel *m_errorText;
    Spinner *m_spinner;
};
