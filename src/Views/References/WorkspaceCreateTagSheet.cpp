#include "Views/References/WorkspaceCreateTagSheet.h"

#include "ViewModels/GitWorkspaceViewModel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>

WorkspaceCreateTagSheet::WorkspaceCreateTagSheet(GitWorkspaceViewModel *viewModel, QWidget *parent)
    : SheetFrame(500, parent)
    , m_viewModel(viewModel)
    , m_name(new QLineEdit(this))
    , m_message(new QLineEdit(this))
    , m_push(new QCheckBox(this))
{
    setHeading(QStringLiteral("新建标签"), QString());
    setPrimaryText(QStringLiteral("创建标签"));
    QFormLayout *form = addForm();
    m_name->setPlaceholderText(QStringLiteral("v1.5.0"));
    form->addRow(QStringLiteral("标签名称"), m_name);
    setRefusalField(m_name);
    form->addRow(QStringLiteral("标签说明（可选）"), m_message);
    form->addRow(QString(), m_push);

    connect(m_name, &QLineEdit::textChanged, this, &SheetFrame::updatePrimary);
    connect(viewModel, &GitWorkspaceViewModel::snapshotChanged, this, &WorkspaceCreateTagSheet::updatePushToggle);
    updatePushToggle();
    updatePrimary();
}

void WorkspaceCreateTagSheet::updatePushToggle()
{
    const std::optional<QString> remote = m_viewModel->defaultRemoteName();
    m_push->setText(QStringLiteral("创建后推送到 ") + remote.value_or(QStringLiteral("远端")));
    m_push->setEnabled(remote.has_value());
}

bool WorkspaceCreateTagSheet::primaryAllowed() const
{
    return !m_name->text().trimmed().isEmpty();
}

void WorkspaceCreateTagSheet::runPrimary(std::function<void()> finished)
{
    // The name and note go as typed (the view model trims them); the push takes the name the
    // tag was made under.
    const QString name = m_name->text();
    const QString created = name.trimmed();
    QPointer<WorkspaceCreateTagSheet> self(this);
    // A push that fails after the tag was made is the window's notice: the sheet's work is done.
    m_viewModel->createTag(name, m_message->text(), refusalReport()).then(this, [self, created, finished](bool made) {
        if (self && made && self->m_push->isChecked() && self->m_push->isEnabled()) {
            self->m_viewModel->pushTag(created).then(self, finished);
            return;
        }
        finished();
    });
}
