/*
 * Shows the workspace's notice in an alert box and queues any notice that arrives while a box is
 * open. Closing a box presents the next queued text. The workspace's notice is cleared only when
 * the queue is empty. m_shown holds the text on screen so a repeat of it is not queued.
 */
#include "Views/Shell/NoticeAlert.h"

#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/Common/AlertBox.h"

NoticeAlert::NoticeAlert(GitWorkspaceViewModel &workspace, QWidget *window, QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_window(window)
{
    connect(&m_workspace, &GitWorkspaceViewModel::noticeMessageChanged, this, &NoticeAlert::noticeChanged);
    // A notice already set at construction is shown at once.
    noticeChanged();
}

NoticeAlert::~NoticeAlert()
{
    if (m_box) {
        // Disconnecting first keeps close() from calling back into closed() while this object is
        // being destroyed.
        m_box->disconnect(this);
        m_box->close();
    }
}

void NoticeAlert::noticeChanged()
{
    const std::optional<QString> &notice = m_workspace.noticeMessage();
    if (!notice)
        return;
    if (m_box) {
        // Example: with A shown and queue [B], a second B is dropped, but A arriving again later
        // after B is queued is kept.
        if (*notice != m_shown && (m_queue.isEmpty() || m_queue.constLast() != *notice))
            m_queue.append(*notice);
        return;
    }
    present(*notice);
}

void NoticeAlert::present(const QString &text)
{
    // Without the window nothing is shown, m_box stays null and the notice stays set.
    if (!m_window)
        return;
    // Git's and the hosts' words are shown as they are, never as markup.
    AlertBox::Content content;
    content.windowTitle = QStringLiteral("Ravidiv");
    content.text = text;
    content.buttons = {{QStringLiteral("好"), QMessageBox::AcceptRole}};
    QMessageBox *box = AlertBox::open(m_window, content, this, [this](int) { closed(); });
    box->setObjectName(QStringLiteral("noticeAlert"));
    m_box = box;
    m_shown = text;
}

void NoticeAlert::closed()
{
    m_box = nullptr;
    m_shown.clear();
    if (!m_queue.isEmpty()) {
        present(m_queue.takeFirst());
        return;
    }
    m_workspace.setNoticeMessage(std::nullopt);
}
