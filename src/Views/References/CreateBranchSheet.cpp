/*
 * Creates a branch from a typed name and base through GitManager::createBranchFrom,
 * asynchronously, inside a SheetFrame that provides the heading, the primary button and the
 * refusal label. SheetFrame asks primaryAllowed to enable the button and calls runPrimary when it
 * is pressed. runPrimary reports success by calling the finished callback it was given, and
 * failure by showing the error and calling stayOpen.
 */
#include "Views/References/CreateBranchSheet.h"

#include "Platform/AppError.h"
#include "Platform/Outcome.h"
#include "Services/Git/GitManager.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/ViewPalette.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CreateBranchSheet::CreateBranchSheet(GitManager &gitManager, const QString &repositoryPath,
                                     std::function<void()> onSuccess, QWidget *parent)
    : SheetFrame(500, parent)
    , m_gitManager(gitManager)
    , m_repositoryPath(repositoryPath)
    , m_onSuccess(std::move(onSuccess))
    , m_name(new QLineEdit(this))
    , m_base(new QLineEdit(QStringLiteral("main"), this))
{
    setObjectName(QStringLiteral("createBranchSheet"));
    setHeading(QStringLiteral("创建新分支"), QStringLiteral("新分支将基于选定的分支创建"));
    setPrimaryText(QStringLiteral("创建"));

    auto *section = new QLabel(QStringLiteral("分支信息"), this);
    section->setFont(Fonts::ui(11, QFont::DemiBold));
    ViewPalette::makeSecondary(section);
    contentLayout()->addWidget(section);
    QFormLayout *form = addForm();
    m_name->setObjectName(QStringLiteral("nameField"));
    m_name->setPlaceholderText(QStringLiteral("feature/new-feature"));
    m_base->setObjectName(QStringLiteral("baseField"));
    m_base->setPlaceholderText(QStringLiteral("main"));
    form->addRow(QStringLiteral("分支名称"), m_name);
    form->addRow(QStringLiteral("基于分支"), m_base);

    // Each keystroke re-evaluates primaryAllowed, so the button enables as soon as the name is
    // non-empty.
    connect(m_name, &QLineEdit::textChanged, this, &SheetFrame::updatePrimary);
    // The name starts empty, so the sheet opens with its primary button disabled.
    updatePrimary();
}

bool CreateBranchSheet::primaryAllowed() const
{
    // Only an empty name; a blank one is git's to refuse, with its reason.
    return !isRunning() && !m_name->text().isEmpty();
}

void CreateBranchSheet::runPrimary(std::function<void()> finished)
{
    // Refreshes the button against primaryAllowed, which also reads isRunning.
    updatePrimary();
    // Without a repository path, git is never called; the sheet refuses and keeps what was typed.
    if (m_repositoryPath.isEmpty()) {
        showRefusal(QStringLiteral("未选择仓库"));
        stayOpen();
        return;
    }
    m_gitManager.createBranchFrom(m_name->text(), m_base->text(), m_repositoryPath)
        .then(this, [this, finished](QFuture<void> done) {
            const Outcome<void> outcome = outcomeOf(done);
            if (outcome.succeeded()) {
                if (m_onSuccess)
                    m_onSuccess();
                finished();
                return;
            }
            // The failure's error, put into words by describeError, stays in the sheet along with
            // both fields.
            showRefusal(describeError(outcome.error));
            stayOpen();
        });
}
