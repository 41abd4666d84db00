#include "Views/Shell/NoticeAlert.h"

#include "ViewModels/GitWorkspaceViewModel.h"

#include <QMessageBox>
#include <QPushButton>

NoticeAlert::NoticeAlert(GitWorkspaceViewModel &workspace, QWidget *window, QObject *parent)
    : QObject(parent), m_workspace(workspace), m_window(window)
{
    connect(&m_workspace, &GitWorkspaceViewModel::noticeMessageChanged, this, &NoticeAlert::noticeChanged);
    noticeChanged();
}

NoticeAlert::~NoticeAlert()
{
    if (m_box) {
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
        if (*notice != m_shown && (m_queue.isEmpty() || m_queue.constLast() != *notice))
            m_queue.append(*notice);
        return;
    }
    present(*notice);
}

void NoticeAlert::present(const QString &text)
{
    if (!m_window)
        return;
    auto *box = new QMessageBox(m_window);
    box->setObjectName(QStringLiteral("noticeAlert"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setWindowTitle(QStringLiteral("Ravidiv"));
    // Git's and the hosts' words are shown as they are, never as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    QPushButton *ok = box->addButton(QStringLiteral("好"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    m_box = box;
    m_shown = text;
    connect(box, &QDialog::finished, this, &NoticeAlert::closed);
    box->open();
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
