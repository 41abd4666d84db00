/*
 * Builds the revert sheet: a commit section with the short hash and message, two notices on what a
 * revert is, hidden error and success notice sections, and a run button. The button only asks the
 * view model to revert. The view model's running, error and result signals all lead to update(),
 * which recomputes every visible state from the view model alone. The commit, path and ids are
 * handed to the view model only when the sheet is first shown.
 */
#include "Views/Operations/RevertWizardView.h"

#include "Utilities/ColorPalette.h"
#include "Views/Common/Divider.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Operations/SpinnerButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel *revertHeadline(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(Fonts::ui(13, QFont::DemiBold));
    return label;
}

} // namespace

// Delegates to the full constructor with a default-constructed set of view model dependencies.
RevertWizardView::RevertWizardView(const QString &commitHash, const QString &commitMessage,
                                   const QString &repositoryPath, std::optional<quint64> repositoryID,
                                   std::optional<quint64> teamID, QWidget *parent)
    : RevertWizardView(commitHash, commitMessage, repositoryPath, repositoryID, teamID, RevertViewModel::Dependencies{},
                       parent)
{
}

RevertWizardView::RevertWizardView(const QString &commitHash, const QString &commitMessage,
                                   const QString &repositoryPath, std::optional<quint64> repositoryID,
                                   std::optional<quint64> teamID, RevertViewModel::Dependencies dependencies,
                                   QWidget *parent)
    : FormSheet(QStringLiteral("Revert 提交"), 480, parent)
    , m_commitHash(commitHash)
    , m_repositoryPath(repositoryPath)
    , m_repositoryID(repositoryID)
    , m_teamID(teamID)
    , m_viewModel(new RevertViewModel(std::move(dependencies), this))
{
    setObjectName(QStringLiteral("revertWizardView"));

    // 提交信息
    Section commit = addSection(QStringLiteral("提交信息"));
    auto *hashRow = new QHBoxLayout;
    hashRow->addWidget(new QLabel(QStringLiteral("提交 Hash:"), commit.container));
    hashRow->addStretch(1);
    // Shows only the short form, e.g. "a1b2c3d4e5f6" becomes "a1b2c3d". It is plain, monospaced
    // and selectable so it can be copied.
    m_hash = new QLabel(shortHash(commitHash), commit.container);
    m_hash->setObjectName(QStringLiteral("hashValue"));
    m_hash->setTextFormat(Qt::PlainText);
    m_hash->setFont(Fonts::monospace(13));
    m_hash->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ViewPalette::makeSecondary(m_hash);
    hashRow->addWidget(m_hash);
    commit.layout->addLayout(hashRow);
    commit.layout->addWidget(caption(commitMessage, commit.container));

    // Revert 说明
    Section about = addSection(QStringLiteral("Revert 说明"));
    about.layout->setSpacing(12);
    about.layout->setContentsMargins(12, 18, 12, 18);
    about.layout->addWidget(noticeRow(
        QStringLiteral("info.circle.fill"), [](const QPalette &p) { return ColorPalette::systemBlue().resolve(p); },
        revertHeadline(QStringLiteral("什么是 Revert？")), about.container));
    about.layout->addWidget(caption(
        QStringLiteral(
            "Revert 会创建一个新的提交来撤销指定提交的更改。这是安全的操作，不会改写历史记录，适合在共享分支上使用。"),
        about.container));
    about.layout->addWidget(new Divider(about.container));
    about.layout->addWidget(noticeRow(
        QStringLiteral("exclamationmark.triangle.fill"),
        [](const QPalette &p) { return ColorPalette::systemOrange().resolve(p); },
        revertHeadline(QStringLiteral("与 Reset 的区别")), about.container));
    about.layout->addWidget(caption(
        QStringLiteral("Reset 会直接移动分支指针，改写历史记录，不适合在共享分支上使用。Revert 是更安全的选择。"),
        about.container));

    // The error.
    m_error = addNoticeSection(
                  QStringLiteral("exclamationmark.triangle.fill"),
                  [](const QPalette &p) { return ColorPalette::systemRed().resolve(p); }, m_errorText)
                  .container;
    m_errorText->setObjectName(QStringLiteral("errorText"));

    // The success, so a revert that worked is seen to have worked.
    m_success = addNoticeSection(
                    QStringLiteral("checkmark.circle.fill"),
                    [](const QPalette &p) { return ColorPalette::systemGreen().resolve(p); }, m_successText)
                    .container;
    m_successText->setObjectName(QStringLiteral("successText"));

    // The run button.
    Section action = addSection();
    m_revert = new SpinnerButton(QStringLiteral("执行 Revert"), action.container);
    setPrimaryAction(m_revert);
    m_revert->setObjectName(QStringLiteral("revertButton"));
    action.layout->addWidget(m_revert);
    // The click does nothing but start the revert. Running state, error and result come back
    // through the view model's signals connected below.
    connect(m_revert, &QPushButton::clicked, this, [this] { m_viewModel->revert(); });

    // The same refresh serves all three signals, because update() reads the whole state each time.
    // The direct call after the loop sets the start state before any signal: error and success
    // hidden, button enabled.
    for (auto signal : {&RevertViewModel::isRevertingChanged, &RevertViewModel::errorMessageChanged,
                        &RevertViewModel::revertResultChanged})
        connect(m_viewModel, signal, this, &RevertWizardView::update);
    update();
}

void RevertWizardView::showEvent(QShowEvent *event)
{
    FormSheet::showEvent(event);
    // showEvent runs on every show. The guard hands the stored values to the view model only once,
    // so later shows leave its fields untouched.
    if (m_appeared)
        return;
    m_appeared = true;
    m_viewModel->commitHash = m_commitHash;
    m_viewModel->repositoryPath = m_repositoryPath;
    m_viewModel->repositoryID = m_repositoryID;
    m_viewModel->teamID = m_teamID;
}

void RevertWizardView::update()
{
    const RevertViewModel &vm = *m_viewModel;
    // The error row is visible exactly when the view model holds a message. With none, the text is
    // reset to empty so no old message lingers in the hidden label.
    m_error->setVisible(vm.errorMessage().has_value());
    m_errorText->setText(vm.errorMessage().value_or(QString()));
    const std::optional<RevertResult> &result = vm.revertResult();
    // Success needs all four conditions. A result left over from an earlier run is hidden while a
    // new revert runs or once an error is set.
    const bool succeeded = !vm.isReverting() && !vm.errorMessage() && result && result->success;
    m_success->setVisible(succeeded);
    if (succeeded) {
        QString text = result->message;
        // When a new commit hash came back it is appended shortened, e.g. message "完成" with hash
        // "0123456789" gives "完成，新提交 0123456".
        if (result->revertCommitHash)
            text += QStringLiteral("，新提交 ") + shortHash(*result->revertCommitHash);
        m_successText->setText(text);
    }
    // While running, the spinner shows with "Reverting..." and the button is disabled, so a second
    // click cannot start another revert. Afterwards the original label returns.
    m_revert->setBusy(vm.isReverting(),
                      vm.isReverting() ? QStringLiteral("Reverting...") : QStringLiteral("执行 Revert"));
    m_revert->setEnabled(!vm.isReverting());
}
