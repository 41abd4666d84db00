/*
 * Builds the sheet that creates a change request and keeps the chosen branches in m_source and
 * m_target, apart from the widgets that show them. With local branches the branch section shows
 * two combo pickers whose activated signal copies the choice; with none it shows two line edits
 * whose textEdited signal does the same. Defaults are filled on the first non-spontaneous show by
 * applyDefaultBranches and pushed into whichever widgets exist by showBranches. Every change calls
 * update(), which derives the same-branch warning, the error section and the create button's
 * enabled and busy state from canCreate and m_isCreating. create() sends input() to the view model
 * and then accepts the sheet or shows the error in it.
 */
#include "Views/Reviews/CreateReviewView.h"

#include "Platform/AppError.h"
#include "Platform/Outcome.h"
#include "Utilities/ColorPalette.h"
#include "Utilities/StringUtils.h"
#include "ViewModels/ChangeRequestViewModel.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "ViewModels/HostingWorkspaceViewModel.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/TextEditorField.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Operations/SpinnerButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>

#include <algorithm>

namespace {

QComboBox *reviewBranchPicker(const QString &name, const QStringList &branches, QWidget *parent)
{
    auto *picker = new QComboBox(parent);
    picker->setAccessibleName(name);
    // A long branch name is cut in the picker instead of widening the sheet.
    picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The picker is at least 24 characters wide; longer names are cut instead of widening the
    // sheet.
    picker->setMinimumContentsLength(24);
    picker->addItems(branches);
    // The picker starts with no selection, so a branch stays blank until defaults or the user set
    // it.
    picker->setCurrentIndex(-1);
    return picker;
}

QLineEdit *branchField(const QString &name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setAccessibleName(name);
    field->setPlaceholderText(name);
    return field;
}

} // namespace

CreateReviewView::CreateReviewView(ChangeRequestViewModel &viewModel, HostingWorkspaceViewModel &hosting,
                                   const GitWorkspaceViewModel &workspace, QWidget *parent)
    : FormSheet(QStringLiteral("新建 PR/MR"), 680, parent)
    , m_viewModel(viewModel)
    , m_hosting(hosting)
    , m_workspace(workspace)
{
    setObjectName(QStringLiteral("createReviewView"));
    if (const std::optional<RemoteRepositoryIdentity> &identity = hosting.identity())
        setSubtitle(displayName(identity->platform) + QStringLiteral(" · ") + identity->repositoryPath(),
                    Fonts::monospace(11));

    // Read once here: whether the sheet shows pickers or free text fields is fixed for its whole
    // life.
    const QStringList branches = localBranchNames();
    // The labels of both sections share one width, so their fields line up.
    const QList<QLabel *> labels{new QLabel(QStringLiteral("源分支")), new QLabel(QStringLiteral("目标分支")),
                                 new QLabel(QStringLiteral("标题"))};
    // The widest of the three label hints becomes every label's minimum width.
    int labelWidth = 0;
    for (QLabel *label : labels)
        labelWidth = qMax(labelWidth, label->sizeHint().width());
    for (QLabel *label : labels)
        label->setMinimumWidth(labelWidth);
    Section branchSection = addSection(QStringLiteral("分支"));
    auto *branchForm = new QFormLayout;
    branchForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    const QString sourceName = QStringLiteral("源分支");
    const QString targetName = QStringLiteral("目标分支");
    if (branches.isEmpty()) {
        m_sourceField = branchField(sourceName, branchSection.container);
        m_targetField = branchField(targetName, branchSection.container);
        branchForm->addRow(labels.at(0), m_sourceField);
        branchForm->addRow(labels.at(1), m_targetField);
        // Sent as typed, surrounding blanks included.
        connect(m_sourceField, &QLineEdit::textEdited, this, [this](const QString &text) {
            m_source = text;
            update();
        });
        connect(m_targetField, &QLineEdit::textEdited, this, [this](const QString &text) {
            m_target = text;
            update();
        });
    } else {
        m_sourcePicker = reviewBranchPicker(sourceName, branches, branchSection.container);
        m_targetPicker = reviewBranchPicker(targetName, branches, branchSection.container);
        branchForm->addRow(labels.at(0), m_sourcePicker);
        branchForm->addRow(labels.at(1), m_targetPicker);
        // activated fires only when the user chooses, not for the setCurrentIndex calls in
        // showBranches.
        connect(m_sourcePicker, &QComboBox::activated, this, [this] {
            m_source = m_sourcePicker->currentText();
            update();
        });
        connect(m_targetPicker, &QComboBox::activated, this, [this] {
            m_target = m_targetPicker->currentText();
            update();
        });
    }
    branchSection.layout->addLayout(branchForm);
    auto *sameBranchText = new QLabel(QStringLiteral("源分支和目标分支不能相同"));
    m_sameBranch = noticeRow(QStringLiteral("exclamationmark.triangle"), ViewPalette::orange, sameBranchText,
                             branchSection.container);
    ViewPalette::setTextColor(sameBranchText, ViewPalette::orange);
    branchSection.layout->addWidget(m_sameBranch);

    Section content = addSection(QStringLiteral("内容"));
    auto *titleForm = new QFormLayout;
    titleForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_title = new QLineEdit(content.container);
    m_title->setAccessibleName(QStringLiteral("标题"));
    titleForm->addRow(labels.at(2), m_title);
    content.layout->addLayout(titleForm);
    auto *bodyField = new TextEditorField(0, content.container);
    bodyField->setMinimumHeight(150);
    bodyField->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_body = bodyField->editor();
    m_body->setAccessibleName(QStringLiteral("描述"));
    // Tab leaves the description for the next field; the description keeps no tab characters.
    m_body->setTabChangesFocus(true);
    content.layout->addWidget(bodyField, 1);
    content.container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Any title change re-evaluates canCreate, so the create button follows the title's blankness.
    connect(m_title, &QLineEdit::textChanged, this, &CreateReviewView::update);

    Section review = addSection(QStringLiteral("评审"));
    m_reviewers = new QLineEdit(review.container);
    m_reviewers->setPlaceholderText(QStringLiteral("评审人用户名，多个用逗号分隔"));
    m_reviewers->setAccessibleName(QStringLiteral("评审人用户名，多个用逗号分隔"));
    m_draft = new QCheckBox(QStringLiteral("创建为 Draft"), review.container);
    review.layout->addWidget(m_reviewers);
    review.layout->addWidget(m_draft);

    // addNoticeSection sets m_errorText, which the next line tints; the section stays hidden while
    // that text is empty.
    m_error =
        addNoticeSection(QStringLiteral("exclamationmark.triangle.fill"), ViewPalette::red, m_errorText).container;
    ViewPalette::setTextColor(m_errorText, ViewPalette::red);

    // Made after the rows, so Tab reaches it after them.
    m_create = new SpinnerButton(QStringLiteral("创建"), this);
    m_create->setObjectName(QStringLiteral("createButton"));
    setBarAction(m_create);
    setPrimaryAction(m_create);
    connect(m_create, &QPushButton::clicked, this, &CreateReviewView::create);
    fixHeight(620);
    // Runs once with everything empty, so the sheet opens with the create button disabled and no
    // warning shown.
    update();
}

QStringList CreateReviewView::localBranchNames() const
{
    QStringList names;
    for (const Branch &branch : m_workspace.snapshot().localBranches)
        names << branch.name;
    // QString's operator< compares UTF-16 units; these orders agree but for characters
    // outside the BMP, which are compared here by code point as well.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return std::lexicographical_compare(a.toUcs4().cbegin(), a.toUcs4().cend(), b.toUcs4().cbegin(),
                                            b.toUcs4().cend());
    });
    // Rebuilt from the workspace snapshot on each call, so applyDefaultBranches sees the branches
    // as they are at show time.
    return names;
}

bool CreateReviewView::canCreate() const
{
    // Only the title is trimmed for this test; branch names are compared as typed, so " main" and
    // "main" count as different branches.
    return !StringUtils::isBlank(m_title->text()) && !m_source.isEmpty() && !m_target.isEmpty() && m_source != m_target;
}

QList<QString> CreateReviewView::reviewerNames(const QString &text)
{
    QList<QString> names;
    // SkipEmptyParts drops pieces such as the gap in "a,,b"; pieces of blanks only become empty
    // after trimming and are dropped by the check below: "alice, ,bob," gives alice and bob.
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = StringUtils::trimmed(piece);
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

CreateChangeRequestInput CreateReviewView::input() const
{
    // A description of blanks only is sent as no description at all, not as an empty string.
    const QString body = StringUtils::trimmed(m_body->toPlainText());
    // Field order of the input: title, description, source, target, reviewers, draft flag.
    return {StringUtils::trimmed(m_title->text()),
            body.isEmpty() ? std::nullopt : std::optional<QString>(body),
            m_source,
            m_target,
            reviewerNames(m_reviewers->text()),
            m_draft->isChecked()};
}

void CreateReviewView::showEvent(QShowEvent *event)
{
    FormSheet::showEvent(event);
    // Spontaneous shows come from the window system and are skipped; applying defaults again on a
    // later show is harmless since only empty branches are filled.
    if (!event->spontaneous())
        applyDefaultBranches();
}

void CreateReviewView::applyDefaultBranches()
{
    const QStringList names = localBranchNames();
    // Without a repository or a current branch, the first local branch in sorted order is taken;
    // value(0) yields an empty string when there are none.
    if (m_source.isEmpty()) {
        // A present but empty current branch is taken too, leaving the source empty.
        const std::optional<Repository> &repository = m_hosting.repository();
        if (repository && repository->currentBranch)
            m_source = *repository->currentBranch;
        else
            m_source = names.value(0);
    }
    if (m_target.isEmpty()) {
        // A preferred name counts only if it is a local branch and is not the source.
        const auto other = [this, &names](const QString &name) { return names.contains(name) && name != m_source; };
        const QStringList preferred{QStringLiteral("main"), QStringLiteral("master"), QStringLiteral("develop")};
        // With local branches develop, feature and main and source main: main is the source,
        // master is missing, so develop becomes the target.
        const auto found = std::find_if(preferred.cbegin(), preferred.cend(), other);
        if (found != preferred.cend()) {
            m_target = *found;
        } else {
            const auto first =
                std::find_if(names.cbegin(), names.cend(), [this](const QString &name) { return name != m_source; });
            // With no other local branch the target is "main" regardless; if the source is also
            // "main", the same-branch warning shows.
            m_target = first != names.cend() ? *first : QStringLiteral("main");
        }
    }
    showBranches();
    update();
}

void CreateReviewView::showBranches()
{
    // The free text fields exist only when there were no local branches, and then both of them do.
    if (m_sourceField) {
        m_sourceField->setText(m_source);
        m_targetField->setText(m_target);
        return;
    }
    // A name the list lacks (the current branch of a snapshot not read yet) gets a row of its own.
    for (const auto &[picker, value] : {std::pair{m_sourcePicker, m_source}, std::pair{m_targetPicker, m_target}}) {
        // An empty value clears the selection with index -1; matching is exact and case sensitive.
        int index = value.isEmpty() ? -1 : picker->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 0 && !value.isEmpty()) {
            // The added row lets the picker show a branch the list does not have.
            picker->addItem(value);
            index = picker->count() - 1;
        }
        picker->setCurrentIndex(index);
    }
}

void CreateReviewView::create()
{
    // A second press while the host works, or one with an incomplete form, does nothing.
    if (!canCreate() || m_isCreating)
        return;
    // The button is disabled while the host works, which hands the focus on to "取消"; a
    // keyboard user gets it back on the button after a failure, not on "取消".
    const bool pressedByKeyboard = m_create->hasFocus();
    m_isCreating = true;
    m_errorText->clear();
    update();
    // The continuation runs in the sheet's context, on its thread.
    m_viewModel.createChangeRequest(input(), m_hosting)
        .then(this, [this, pressedByKeyboard](QFuture<ChangeRequest> done) {
            const Outcome<ChangeRequest> outcome = outcomeOf(done);
            if (outcome.succeeded()) {
                accept();
            } else if (!isCancellation(outcome.error)) {
                m_errorText->setText(describeError(outcome.error));
            }
            // Reset on success too, so the button leaves its busy state either way.
            m_isCreating = false;
            update();
            // Focus is restored only after a failure the keyboard started; on success the sheet
            // has been accepted.
            if (!outcome.succeeded() && pressedByKeyboard)
                m_create->setFocus(Qt::OtherFocusReason);
        });
}

void CreateReviewView::update()
{
    // The warning shows only for two equal non-empty branches, not when both are still empty.
    m_sameBranch->setVisible(!m_source.isEmpty() && m_source == m_target);
    m_error->setVisible(!m_errorText->text().isEmpty());
    // While busy the button shows only its spinner, with an empty label; afterwards "创建" returns.
    m_create->setBusy(m_isCreating, m_isCreating ? QString() : QStringLiteral("创建"));
    m_create->setEnabled(canCreate() && !m_isCreating);
}
