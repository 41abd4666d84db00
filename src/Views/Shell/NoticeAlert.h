#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class GitWorkspaceViewModel;
#include <QMessageBox>
class QWidget;

// Shows every notice of the workspace view model in an alert titled "Ravidiv" with the one
// button "好"; closing it clears the notice. A notice that arrives while one is on screen
// waits its turn instead of replacing the text being read.
class NoticeAlert : public QObject
{
    Q_OBJECT
public:
    NoticeAlert(GitWorkspaceViewModel &workspace, QWidget *window, QObject *parent = nullptr);
    ~NoticeAlert() override;

    QMessageBox *box() const { return m_box; }
    // Notices waiting behind the one on screen.
    const QStringList &queued() const { return m_queue; }

private:
    void noticeChanged();
    void present(const QString &text);
    void closed();

    GitWorkspaceViewModel &m_workspace;
    QPointer<QWidget> m_window;
    QPointer<QMessageBox> m_box;
    QString m_shown;
    QStringList m_queue;
};
