/*
 * Merges a source branch into a target through a MergeViewModel: the one handed in, or one
 * parented to the sheet. Choices flow one way. A picker's activated signal calls a view model
 * setter, the setter's change signal calls update, and update reads all state and sets every
 * control again. Each non-spontaneous show runs appear, which copies the repository identity and
 * any initial branches into the view model. Error messages reuse a single alert, and closing it
 * clears the view model's message.
 */
#include "Views/Operations/MergeWizardView.h"

#include "Utilities/ColorPalette.h"
#include "Views/Common/AlertBox.h"
#include "Views/Common/Fonts.h"
#include "Views/Operations/SpinnerButton.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Sets the order of the strategy picker's rows.
constexpr MergeStrategy kStrategies[] = {MergeStrategy::mergeCommit, MergeStrategy::rebase,
                                         MergeStrategy::fastForwardOnly, MergeStrategy::squash};

QComboBox *mergeBranchPicker(const QString &accessibleName, const QStringList &branches, QWidget *parent)
{
    auto *picker = new QComboBox(parent);
    picker->setAccessibleName(accessibleName);
    // Long branch names are cut in the picker instead of widening the sheet.
    picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The picker asks for room for 18 characters whatever its branch names, so the sheet's width
    // does not follow the longest name.
    picker->setMinimumContentsLength(18);
    // The first row carries an empty string, so choosing it sets the branch to empty and disables
    // the merge button.
    picker->addItem(MergeWizardView::noChoiceText(), QString());
    for (const QString &name : branches)
        picker->addItem(name, name);
    return picker;
}

// Shows the row carrying `value`; a name the list does not hold gets a row of its own, so
// the picker never shows "请选择" while a branch is chosen.
void showValue(QComboBox *picker, const QString &value)
{
    // findData compares item data, so an empty value selects the "请选择" row.
    int index = picker->findData(value);
    if (index < 0) {
        picker->addItem(value, value);
        index = picker->count() - 1;
    }
    picker->setCurrentIndex(index);
}

} // namespace

MergeWizardView::MergeWizardView(const QString &repositoryPath, std::optional<quint64> repositoryID,
                                 std::optional<quint64> teamID, const QStringList &availableBranches,
                                 const std::optional<QString> &initialSourceBranch,
                                 const std::optional<QString> &initialTargetBranch, QWidget *parent)
    : MergeWizardView(nullptr, repositoryPath, repositoryID, teamID, availableBranches, initialSourceBranch,
                      initialTargetBranch, parent)
{
}

MergeWizardView::MergeWizardView(MergeViewModel *viewModel, const QString &repositoryPath,
                                 std::optional<quint64> repositoryID, std::optional<quint64> teamID,
                                 const QStringList &availableBranches,
                                 const std::optional<QString> &initialSourceBranch,
                                 const std::optional<QString> &initialTargetBranch, QWidget *parent)
    : FormSheet(QStringLiteral("合并分支"), 460, parent)
    , m_viewModel(viewModel ? viewModel : new MergeViewModel({}, this))
    , m_repositoryPath(repositoryPath)
    , m_repositoryID(repositoryID)
    , m_teamID(teamID)
    , m_branches(availableBranches)
    , m_initialSource(initialSourceBranch)
    , m_initialTarget(initialTargetBranch)
{
    setObjectName(QStringLiteral("mergeWizardView"));
    build();

    MergeViewModel *vm = m_viewModel;
    // Either name changing asks again, so a source made equal to the target is caught too.
    connect(vm, &MergeViewModel::sourceBranchChanged, this, [vm] { vm->updateCanMerge(); });
    connect(vm, &MergeViewModel::targetBranchChanged, this, [vm] { vm->updateCanMerge(); });
    // update sets every control from the whole state, so one handler fits each of these signals.
    for (auto signal : {&MergeViewModel::sourceBranchChanged, &MergeViewModel::targetBranchChanged,
                        &MergeViewModel::selectedStrategyChanged, &MergeViewModel::isMergingChanged,
                        &MergeViewModel::canMergeChanged, &MergeViewModel::isProtectedBranchChanged})
        connect(vm, signal, this, &MergeWizardView::update);
    connect(vm, &MergeViewModel::errorMessageChanged, this, &MergeWizardView::updateAlert);
    // Fills the controls before the sheet is first shown.
    update();
}

QString MergeWizardView::title(MergeStrategy strategy)
{
    switch (strategy) {
    case MergeStrategy::mergeCommit: return QStringLiteral("合并提交");
    case MergeStrategy::rebase: return QStringLiteral("变基");
    case MergeStrategy::fastForwardOnly: return QStringLiteral("仅快进");
    case MergeStrategy::squash: return QStringLiteral("压缩合并");
    }
    // Reached only for a value outside the enum's cases; it yields an empty string.
    return {};
}

QString MergeWizardView::description(MergeStrategy strategy)
{
    switch (strategy) {
    case MergeStrategy::mergeCommit:
        return QStringLiteral("创建一个新的合并提交，保留两个分支的历史记录。适合需要保留完整历史的场景。");
    case MergeStrategy::rebase:
        return QStringLiteral("将源分支的提交重新应用到目标分支上，创建线性的历史记录。注意：会改写提交历史。");
    case MergeStrategy::fastForwardOnly:
        return QStringLiteral("只有在可以快进合并时才执行，否则失败。不会创建合并提交。");
    case MergeStrategy::squash: return QStringLiteral("将源分支的所有提交压缩成一个提交。需要手动完成提交。");
    }
    return {};
}

void MergeWizardView::build()
{
    // 选择分支
    Section branches = addSection(QStringLiteral("选择分支"));
    auto *branchForm = new QFormLayout;
    branchForm->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    branchForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_source = mergeBranchPicker(QStringLiteral("源分支"), m_branches, branches.container);
    m_source->setObjectName(QStringLiteral("sourcePicker"));
    m_target = mergeBranchPicker(QStringLiteral("目标分支"), m_branches, branches.container);
    m_target->setObjectName(QStringLiteral("targetPicker"));
    // The labels of both sections share one width, so the pickers line up.
    QList<QLabel *> labels{new QLabel(QStringLiteral("源分支")), new QLabel(QStringLiteral("目标分支")),
                           new QLabel(QStringLiteral("策略"))};
    // The widest size hint among the three labels becomes every label's minimum, so both forms'
    // fields start at the same x.
    int labelWidth = 0;
    for (QLabel *label : labels)
        labelWidth = qMax(labelWidth, label->sizeHint().width());
    for (QLabel *label : labels)
        label->setMinimumWidth(labelWidth);
    branchForm->addRow(labels.at(0), m_source);
    branchForm->addRow(labels.at(1), m_target);
    branches.layout->addLayout(branchForm);
    // activated fires only on the user's choice, not on update's setCurrentIndex, so updating the
    // pickers does not loop back into the setters.
    connect(m_source, &QComboBox::activated, this,
            [this](int index) { m_viewModel->setSourceBranch(m_source->itemData(index).toString()); });
    connect(m_target, &QComboBox::activated, this,
            [this](int index) { m_viewModel->setTargetBranch(m_target->itemData(index).toString()); });

    // 合并策略
    Section strategy = addSection(QStringLiteral("合并策略"));
    auto *strategyForm = new QFormLayout;
    strategyForm->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    strategyForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_strategy = new QComboBox(strategy.container);
    m_strategy->setObjectName(QStringLiteral("strategyPicker"));
    m_strategy->setAccessibleName(QStringLiteral("策略"));
    for (MergeStrategy s : kStrategies)
        m_strategy->addItem(title(s), int(s));
    strategyForm->addRow(labels.at(2), m_strategy);
    strategy.layout->addLayout(strategyForm);
    connect(m_strategy, &QComboBox::activated, this, [this](int index) {
        m_viewModel->setSelectedStrategy(MergeStrategy(m_strategy->itemData(index).toInt()));
    });

    auto *block = new QWidget(strategy.container);
    auto *blockColumn = new QVBoxLayout(block);
    blockColumn->setContentsMargins(0, 4, 0, 4);
    blockColumn->setSpacing(8);
    m_strategyTitle = new QLabel(block);
    m_strategyTitle->setObjectName(QStringLiteral("strategyTitle"));
    m_strategyTitle->setTextFormat(Qt::PlainText);
    m_strategyTitle->setFont(Fonts::ui(13, QFont::DemiBold));
    m_strategyDescription = caption(QString(), block);
    m_strategyDescription->setObjectName(QStringLiteral("strategyDescription"));
    blockColumn->addWidget(m_strategyTitle);
    blockColumn->addWidget(m_strategyDescription);
    strategy.layout->addWidget(block);

    // The two notices.
    Section protectedSection = addSection();
    // The notice is the whole section's container, so hiding it hides the section.
    m_protected = protectedSection.container;
    m_protected->setObjectName(QStringLiteral("protectedNotice"));
    protectedSection.layout->addWidget(noticeRow(
        QStringLiteral("lock.fill"), [](const QPalette &p) { return ColorPalette::systemOrange().resolve(p); },
        new QLabel(QStringLiteral("这是保护分支，需要管理员权限")), m_protected));
    Section permissionSection = addSection();
    m_permission = permissionSection.container;
    m_permission->setObjectName(QStringLiteral("permissionNotice"));
    permissionSection.layout->addWidget(noticeRow(
        QStringLiteral("exclamationmark.triangle.fill"),
        [](const QPalette &p) { return ColorPalette::systemRed().resolve(p); },
        new QLabel(QStringLiteral("您没有权限合并到此分支")), m_permission));

    // The run button.
    Section action = addSection();
    m_merge = new SpinnerButton(QStringLiteral("执行合并"), action.container);
    setPrimaryAction(m_merge);
    m_merge->setObjectName(QStringLiteral("mergeButton"));
    action.layout->addWidget(m_merge);
    connect(m_merge, &QPushButton::clicked, this, [this] {
        const MergeViewModel &vm = *m_viewModel;
        // The same rule as the enabled state, for a press that raced an update.
        if (vm.isMerging() || !vm.canMerge() || vm.sourceBranch().isEmpty() || vm.targetBranch().isEmpty())
            return;
        m_viewModel->merge();
    });
}

void MergeWizardView::showEvent(QShowEvent *event)
{
    FormSheet::showEvent(event);
    // Each time the sheet comes on screen, not when the window manager shows it again.
    if (!event->spontaneous())
        appear();
}

void MergeWizardView::appear()
{
    MergeViewModel &vm = *m_viewModel;
    // Repository identity is copied on each show, before the branches are set.
    vm.repositoryPath = m_repositoryPath;
    vm.repositoryID = m_repositoryID;
    vm.teamID = m_teamID;
    // The initial branches are applied again on every show, replacing what the user picked before.
    if (m_initialSource)
        vm.setSourceBranch(*m_initialSource);
    if (m_initialTarget)
        vm.setTargetBranch(*m_initialTarget);
    // Called directly as well, because the signal-driven calls run only when a setter emits.
    vm.updateCanMerge();
    update();
    updateAlert();
}

void MergeWizardView::update()
{
    const MergeViewModel &vm = *m_viewModel;
    updateBranchPickers();
    // The picker is set from the view model's strategy, so a change made elsewhere is shown too.
    m_strategy->setCurrentIndex(m_strategy->findData(int(vm.selectedStrategy())));
    m_strategyTitle->setText(title(vm.selectedStrategy()));
    m_strategyDescription->setText(description(vm.selectedStrategy()));
    m_protected->setVisible(vm.isProtectedBranch());
    // The permission notice follows canMerge alone, not the branch choices.
    m_permission->setVisible(!vm.canMerge());
    m_merge->setBusy(vm.isMerging(), vm.isMerging() ? QStringLiteral("合并中...") : QStringLiteral("执行合并"));
    // The same four conditions as the click guard above.
    m_merge->setEnabled(!vm.isMerging() && vm.canMerge() && !vm.sourceBranch().isEmpty()
                        && !vm.targetBranch().isEmpty());
}

void MergeWizardView::updateBranchPickers()
{
    // A branch name missing from the list gets a row of its own, so the pickers always show the
    // view model's values.
    showValue(m_source, m_viewModel->sourceBranch());
    showValue(m_target, m_viewModel->targetBranch());
}

void MergeWizardView::updateAlert()
{
    const std::optional<QString> message = m_viewModel->errorMessage();
    if (!message) {
        if (m_alert)
            m_alert->close();
        return;
    }
    // An alert that is already open only gets the new text, so a second alert never stacks on it.
    if (m_alert) {
        m_alert->setInformativeText(*message);
        return;
    }
    // m_alert is a QPointer, so it reads null once the box is deleted, and the next message opens
    // a new one.
    AlertBox::Content content;
    content.icon = QMessageBox::Warning;
    content.text = QStringLiteral("错误");
    content.informativeText = *message;
    content.buttons = {{QStringLiteral("确定"), QMessageBox::AcceptRole}};
    // Closed by its button or otherwise, the text goes.
    m_alert = AlertBox::open(this, content, this, [this](int) { m_viewModel->setErrorMessage(std::nullopt); });
}
