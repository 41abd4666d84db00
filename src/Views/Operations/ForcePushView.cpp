/*
 * Builds the forced-push form on a FormSheet and mirrors a ForcePushViewModel into it. The
 * constructor creates every section once; after that, update() is the only place that shows,
 * hides, enables or fills them, and it runs on each of the view model's change signals. Typed text
 * goes to the view model through setConfirmationText and comes back through update(). The branch,
 * repository path and IDs are held until the first show, when they are handed to the view model
 * and validate() runs.
 */
#include "Views/Operations/ForcePushView.h"

#include "Utilities/ColorPalette.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Operations/SpinnerButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Delegates with default-constructed Dependencies; the second constructor takes them as an
// argument so that other ones can be passed in.
ForcePushView::ForcePushView(const QString &branchName, const QString &repositoryPath,
                             std::optional<quint64> repositoryID, std::optional<quint64> teamID, QWidget *parent)
    : ForcePushView(branchName, repositoryPath, repositoryID, teamID, ForcePushViewModel::Dependencies{}, parent)
{
}

ForcePushView::ForcePushView(const QString &branchName, const QString &repositoryPath,
                             std::optional<quint64> repositoryID, std::optional<quint64> teamID,
                             ForcePushViewModel::Dependencies dependencies, QWidget *parent)
    : FormSheet(QStringLiteral("Force Push"), 480, parent)
    , m_branchName(branchName)
    , m_repositoryPath(repositoryPath)
    , m_repositoryID(repositoryID)
    , m_teamID(teamID)
    , m_viewModel(new ForcePushViewModel(std::move(dependencies), this))
{
    setObjectName(QStringLiteral("forcePushView"));

    // 分支信息
    Section branch = addSection(QStringLiteral("分支信息"));
    auto *branchRow = new QHBoxLayout;
    branchRow->addWidget(new QLabel(QStringLiteral("分支:"), branch.container));
    branchRow->addStretch(1);
    // Shown as plain text, so a name containing markup characters appears literally, and it can be
    // selected for copying.
    auto *branchValue = new QLabel(branchName, branch.container);
    branchValue->setObjectName(QStringLiteral("branchValue"));
    branchValue->setTextFormat(Qt::PlainText);
    branchValue->setFont(Fonts::monospace(13));
    branchValue->setTextInteractionFlags(Qt::TextSelectableByMouse);
    branchRow->addWidget(branchValue);
    branch.layout->addLayout(branchRow);

    // The warning.
    Section warning = addSection();
    // The section's container holds its panel, so hiding m_warning hides the whole warning.
    m_warning = warning.container;
    warning.layout->setSpacing(12);
    warning.layout->setContentsMargins(12, 18, 12, 18);
    // Made without a parent; noticeRow reparents it into the row.
    auto *warningTitle = new QLabel(QStringLiteral("危险操作警告"));
    warningTitle->setFont(Fonts::ui(13, QFont::DemiBold));
    warning.layout->addWidget(
        noticeRow(QStringLiteral("exclamationmark.triangle.fill"), ViewPalette::red, warningTitle, m_warning));
    warning.layout->addWidget(caption(
        QStringLiteral("Force Push 会覆盖远程分支的历史记录，可能导致其他协作者的工作丢失。请确保您知道自己在做什么。"),
        m_warning));
    warning.layout->addWidget(
        caption(QStringLiteral("本操作使用 --force-with-lease，比 --force 更安全，但仍需谨慎。"), m_warning));

    // The lock notice.
    Section lock = addSection();
    m_lock = lock.container;
    lock.layout->addWidget(noticeRow(QStringLiteral("lock.fill"), ViewPalette::orange,
                                     new QLabel(QStringLiteral("您没有权限执行 Force Push，只有管理员可以执行此操作")),
                                     m_lock));

    // 二次确认
    Section confirm = addSection(QStringLiteral("二次确认"));
    // The prompt names the branch this sheet was built for.
    m_prompt = caption(confirmationPrompt(branchName), confirm.container);
    confirm.layout->addWidget(m_prompt);
    m_confirmation = new QLineEdit(confirm.container);
    m_confirmation->setObjectName(QStringLiteral("confirmationField"));
    m_confirmation->setPlaceholderText(QStringLiteral("确认文本"));
    m_confirmation->setAccessibleName(QStringLiteral("确认文本"));
    confirm.layout->addWidget(m_confirmation);
    // Each keystroke updates the view model.
    connect(m_confirmation, &QLineEdit::textChanged, m_viewModel, &ForcePushViewModel::setConfirmationText);

    // The error.
    m_error =
        addNoticeSection(QStringLiteral("exclamationmark.triangle.fill"), ViewPalette::red, m_errorText).container;
    // addNoticeSection has already stored the new label in m_errorText through its reference
    // parameter, so it can be used here.
    m_errorText->setObjectName(QStringLiteral("errorText"));

    // The push button.
    Section action = addSection();
    m_push = new SpinnerButton(QStringLiteral("执行 Force Push"), action.container);
    // Registered as the sheet's primary action of the destructive kind.
    setPrimaryAction(m_push, SheetKeys::Primary::destructive);
    m_push->setObjectName(QStringLiteral("forcePushButton"));
    action.layout->addWidget(m_push);
    // update() disables the button unless a push is allowed, and a disabled button emits no
    // clicked.
    connect(m_push, &QPushButton::clicked, this, [this] { m_viewModel->forcePush(); });

    // All five signals share one slot, so any change re-reads the whole view model; update() is
    // then called once directly to set the initial state before any signal arrives.
    for (auto signal : {&ForcePushViewModel::confirmationTextChanged, &ForcePushViewModel::canForcePushChanged,
                        &ForcePushViewModel::isPushingChanged, &ForcePushViewModel::errorMessageChanged,
                        &ForcePushViewModel::showWarningChanged})
        connect(m_viewModel, signal, this, &ForcePushView::update);
    update();
}

QString ForcePushView::confirmationPrompt(const QString &branchName)
{
    // For a branch named main, the prompt quotes main and FORCE as the two accepted entries.
    return QStringLiteral("请输入分支名 \"") + branchName + QStringLiteral("\" 或 \"FORCE\" 以确认");
}

void ForcePushView::showEvent(QShowEvent *event)
{
    FormSheet::showEvent(event);
    // A sheet can be shown more than once; only the first show hands the values over.
    if (m_appeared)
        return;
    m_appeared = true;
    m_viewModel->setBranchName(m_branchName);
    m_viewModel->repositoryPath = m_repositoryPath;
    m_viewModel->repositoryID = m_repositoryID;
    m_viewModel->teamID = m_teamID;
    // Runs after every value is set, so it sees this sheet's branch and repository.
    m_viewModel->validate();
}

void ForcePushView::update()
{
    const ForcePushViewModel &vm = *m_viewModel;
    // Written back only when the two differ, so text the user has just typed is not replaced under
    // the cursor.
    if (m_confirmation->text() != vm.confirmationText())
        m_confirmation->setText(vm.confirmationText());
    m_warning->setVisible(vm.showWarning());
    // The lock notice shows exactly when pushing is not allowed.
    m_lock->setVisible(!vm.canForcePush());
    m_error->setVisible(vm.errorMessage().has_value());
    // With no message, the label is cleared as well as its section hidden.
    m_errorText->setText(vm.errorMessage().value_or(QString()));
    m_push->setBusy(vm.isPushing(), vm.isPushing() ? QStringLiteral("推送中...") : QStringLiteral("执行 Force Push"));
    // Enabled only while idle, allowed, and with some confirmation text typed.
    m_push->setEnabled(!vm.isPushing() && vm.canForcePush() && !vm.confirmationText().isEmpty());
    const bool allowed = vm.canForcePush();
    // The rule captures the flag by value, so a palette change redraws in red or in secondary text
    // according to the state at the last update().
    m_push->setTextRule([allowed](const QPalette &palette) {
        return allowed ? ColorPalette::systemRed().resolve(palette) : ViewPalette::secondaryText(palette);
    });
}
