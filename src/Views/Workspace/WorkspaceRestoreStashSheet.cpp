/*
 * Confirmation sheet for applying or popping one stash, with an option to restore the index too.
 * The request's mode picks the heading, the button text, the explanatory line and which view-model
 * call runs. A warning row follows the working copy's change count through snapshot signals but
 * never disables the button.
 */
#include "Views/Workspace/WorkspaceRestoreStashSheet.h"

#include "ViewModels/GitWorkspaceViewModel.h"
#include "Utilities/ColorPalette.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ViewPalette.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

WorkspaceRestoreStashSheet::WorkspaceRestoreStashSheet(GitWorkspaceViewModel *viewModel,
                                                       const StashRestoreRequest &request, QWidget *parent)
    : SheetFrame(500, parent)
    , m_viewModel(viewModel)
    , m_request(request)
    , m_restoreIndex(new QCheckBox(QStringLiteral("同时恢复已暂存状态（--index）"), this))
    , m_info(new QLabel(this))
    , m_warningRow(new QWidget(this))
    , m_warning(new QLabel(m_warningRow))
{
    setHeading(StashRestore::title(request.mode), request.stash.displaySummary(), 2);
    setPrimaryText(StashRestore::confirmTitle(request.mode));

    contentLayout()->addWidget(m_restoreIndex);

    auto *infoRow = new QHBoxLayout;
    infoRow->setSpacing(6);
    infoRow->addWidget(new SymbolLabel(QStringLiteral("info.circle"), ViewPalette::secondaryText, 13, this), 0,
                       Qt::AlignTop);
    // Any mode other than apply gets the pop explanation.
    m_info->setText(request.mode == StashRestoreMode::apply
                        ? QStringLiteral("应用只恢复文件，贮藏记录会继续保留。")
                        : QStringLiteral("弹出成功后会删除这条贮藏；如果发生冲突，Git 会保留记录。"));
    m_info->setWordWrap(true);
    ViewPalette::makeSecondary(m_info);
    infoRow->addWidget(m_info, 1);
    contentLayout()->addLayout(infoRow);

    // The warning text is a child of m_warningRow, so hiding the row hides both the icon and the
    // text.
    auto *warningRow = new QHBoxLayout(m_warningRow);
    warningRow->setContentsMargins(0, 0, 0, 0);
    warningRow->setSpacing(6);
    // Passed as a function of the palette instead of a fixed colour, so the symbol and text get
    // the orange resolved for whichever palette they are given.
    const auto orange = [](const QPalette &palette) { return ColorPalette::systemOrange().resolve(palette); };
    warningRow->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), orange, 13, m_warningRow), 0,
                          Qt::AlignTop);
    m_warning->setWordWrap(true);
    m_warning->setTextFormat(Qt::PlainText);
    ViewPalette::setTextColor(m_warning, orange);
    warningRow->addWidget(m_warning, 1);
    contentLayout()->addWidget(m_warningRow);

    connect(viewModel, &GitWorkspaceViewModel::snapshotChanged, this, &WorkspaceRestoreStashSheet::updateWarning);
    // Only the running-operation signal re-evaluates the button, because primaryAllowed ignores
    // the snapshot; snapshot changes only refresh the warning.
    connect(viewModel, &GitWorkspaceViewModel::isRunningOperationChanged, this, &SheetFrame::updatePrimary);
    updateWarning();
    updatePrimary();
}

bool WorkspaceRestoreStashSheet::isWarningShown() const
{
    // Checks the explicit hidden flag rather than isVisible, so the answer is right even before
    // the sheet itself is shown.
    return !m_warningRow->isHidden();
}

void WorkspaceRestoreStashSheet::updateWarning()
{
    const qsizetype count = m_viewModel->snapshot().allChanges().size();
    m_warning->setText(QStringLiteral("当前工作区有 %1 个变更，建议先提交或再次贮藏，避免内容冲突。").arg(count));
    // The text is refreshed even when zero changes hide the row: 3 changes show "3 个变更", while 0
    // hides the row.
    m_warningRow->setHidden(count == 0);
}

bool WorkspaceRestoreStashSheet::primaryAllowed() const
{
    return !m_viewModel->isRunningOperation();
}

void WorkspaceRestoreStashSheet::runPrimary(std::function<void()> finished)
{
    // The request and the checkbox are read before the call, and any mode other than pop applies.
    const StashRestoreRequest request = m_request;
    const bool restoreIndex = m_restoreIndex->isChecked();
    QFuture<void> running = request.mode == StashRestoreMode::pop
        ? m_viewModel->popStash(request.stash, restoreIndex, refusalReport())
        : m_viewModel->applyStash(request.stash, restoreIndex, refusalReport());
    running.then(this, finished);
}
