/*
 * Provides a sheet that gathers the fields of a new issue and asks the work-item view model to
 * create it on the window's hosting project. The constructor builds three form sections and an
 * error row that starts hidden. Through SheetFrame's hooks, primaryAllowed enables the create
 * button only while the title has text and nothing is running, and runPrimary sends input() and
 * waits for the result. While the host works, showCreating swaps the button's text for a centered
 * spinner. fitHeight keeps the sheet near 650 points by resizing the description.
 */
#include "Views/Issues/CreateTaskView.h"

#include "Platform/AppError.h"
#include "Platform/Outcome.h"
#include "Utilities/ColorPalette.h"
#include "Utilities/StringUtils.h"
#include "ViewModels/HostingWorkspaceViewModel.h"
#include "ViewModels/WorkItemViewModel.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/Spinner.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/TextEditorField.h"
#include "Views/Common/ViewPalette.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Creates a small demi-bold secondary-colored heading placed above each form section.
QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    auto *title = new QLabel(text, parent);
    title->setFont(Fonts::ui(11, QFont::DemiBold));
    ViewPalette::makeSecondary(title);
    return title;
}

// A bare line edit used as a form row without a label, so the same name serves as placeholder and
// accessible name.
QLineEdit *field(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setAccessibleName(name);
    edit->setPlaceholderText(name);
    return edit;
}

} // namespace

// m_bodyField and m_body start null and are set once the description editor is built below.
CreateTaskView::CreateTaskView(WorkItemViewModel &viewModel, HostingWorkspaceViewModel &hosting, QWidget *parent)
    : SheetFrame(650, parent)
    , m_viewModel(viewModel)
    , m_hosting(hosting)
    , m_title(new QLineEdit(this))
    , m_bodyField(nullptr)
    , m_body(nullptr)
    , m_status(new QComboBox(this))
    , m_priority(new QComboBox(this))
    , m_assignees(field(QStringLiteral("负责人用户名，多个用逗号分隔"), this))
    , m_labels(field(QStringLiteral("其他标签，多个用逗号分隔"), this))
    , m_milestone(field(QStringLiteral("里程碑名称（可选）"), this))
    , m_errorRow(new QWidget(this))
    , m_errorText(new QLabel(m_errorRow))
    , m_spinner(new Spinner(12, primaryButton()))
{
    // The heading detail is left empty when no project has been resolved.
    setObjectName(QStringLiteral("createTaskView"));
    detailLabel()->setFont(Fonts::monospace(11));
    QString detail;
    if (const std::optional<RemoteRepositoryIdentity> &identity = hosting.identity())
        detail = displayName(identity->platform) + QStringLiteral(" · ") + identity->repositoryPath();
    setHeading(QStringLiteral("新建 Issue"), detail);
    setPrimaryText(QStringLiteral("创建"));

    contentLayout()->addWidget(sectionTitle(QStringLiteral("内容"), this));
    QFormLayout *content = addForm();
    content->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_title->setAccessibleName(QStringLiteral("标题"));
    content->addRow(QStringLiteral("标题"), m_title);
    auto *bodyField = new TextEditorField(0, this);
    m_bodyField = bodyField;
    m_body = bodyField->editor();
    m_body->setAccessibleName(QStringLiteral("描述"));
    // Tab moves on to the next field; a description keeps no tab characters.
    m_body->setTabChangesFocus(true);
    content->addRow(bodyField);

    contentLayout()->addWidget(sectionTitle(QStringLiteral("工作流"), this));
    QFormLayout *workflow = addForm();
    for (WorkItemStatusCategory status : boardCases())
        m_status->addItem(displayName(status), int(status));
    m_status->setCurrentIndex(int(boardCases().indexOf(WorkItemStatusCategory::todo)));
    m_status->setAccessibleName(QStringLiteral("状态"));
    for (WorkItemPriorityCategory priority : pickerCases())
        m_priority->addItem(displayName(priority), int(priority));
    m_priority->setCurrentIndex(int(pickerCases().indexOf(WorkItemPriorityCategory::p2)));
    m_priority->setAccessibleName(QStringLiteral("优先级"));
    workflow->addRow(QStringLiteral("状态"), m_status);
    workflow->addRow(QStringLiteral("优先级"), m_priority);

    contentLayout()->addWidget(sectionTitle(QStringLiteral("平台字段"), this));
    QFormLayout *platform = addForm();
    platform->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    platform->addRow(m_assignees);
    platform->addRow(m_labels);
    platform->addRow(m_milestone);

    // The error row holds a red warning symbol aligned to the top, so it stays on the first line
    // when a long message wraps.
    auto *errorLine = new QHBoxLayout(m_errorRow);
    errorLine->setContentsMargins(0, 0, 0, 0);
    errorLine->setSpacing(6);
    errorLine->addWidget(
        new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), ViewPalette::red, 13, m_errorRow), 0,
        Qt::AlignTop);
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setWordWrap(true);
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ViewPalette::setTextColor(m_errorText, ViewPalette::red);
    errorLine->addWidget(m_errorText, 1);
    m_errorRow->setObjectName(QStringLiteral("errorRow"));
    m_errorRow->hide();
    contentLayout()->addWidget(m_errorRow);

    // The spinner is a child of the button and is in no layout, so it is sized here and placed by
    // showCreating.
    m_spinner->resize(m_spinner->sizeHint());
    // Presses go through the spinner to the button beneath it.
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinner->hide();
    // The button keeps its width while the spinner stands in for its text.
    primaryButton()->setMinimumWidth(primaryButton()->sizeHint().width());

    // Every edit to the title re-checks primaryAllowed, enabling or disabling the create button.
    connect(m_title, &QLineEdit::textChanged, this, &SheetFrame::updatePrimary);
    updatePrimary();
    // Runs after all rows exist, since the description's height depends on the height of
    // everything else.
    fitHeight();
}

// Example: "a, ,b,," splits into "a", " ", "b"; the blank piece trims to empty and is dropped,
// giving a and b.
QList<QString> CreateTaskView::commaList(const QString &text)
{
    QList<QString> names;
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = StringUtils::trimmed(piece);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

QList<QString> CreateTaskView::labelNames(const QList<QString> &typed, WorkItemStatusCategory status,
                                          WorkItemPriorityCategory priority)
{
    // The typed labels come first, then the status label; the priority adds one only when it maps
    // to a label name.
    QList<QString> names = typed;
    names.append(labelName(status));
    if (const std::optional<QString> label = labelName(priority))
        names.append(*label);
    // std::unique only removes adjacent repeats, so sorting first is required. Example: b, a, b
    // sorts to a, b, b and becomes a, b.
    std::sort(names.begin(), names.end(), StringUtils::codePointLess);
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// The title, description and milestone are trimmed; an empty description or milestone stays unset
// rather than becoming an empty string.
CreateWorkItemInput CreateTaskView::input() const
{
    CreateWorkItemInput input;
    input.title = StringUtils::trimmed(m_title->text());
    const QString body = StringUtils::trimmed(m_body->toPlainText());
    if (!body.isEmpty())
        input.body = body;
    input.assignees = commaList(m_assignees->text());
    input.labels = labelNames(commaList(m_labels->text()), WorkItemStatusCategory(m_status->currentData().toInt()),
                              WorkItemPriorityCategory(m_priority->currentData().toInt()));
    const QString milestone = StringUtils::trimmed(m_milestone->text());
    if (!milestone.isEmpty())
        input.milestone = milestone;
    return input;
}

// isRunning covers the time from pressing create until the host answers.
bool CreateTaskView::primaryAllowed() const
{
    return !isRunning() && !StringUtils::isBlank(m_title->text());
}

void CreateTaskView::runPrimary(std::function<void()> finished)
{
    // Re-checks the title even though the button would be disabled, and keeps the sheet open when
    // the title is blank.
    if (StringUtils::isBlank(m_title->text())) {
        stayOpen();
        return;
    }
    // Disabled while the host works, the button hands the focus on; a keyboard user gets it
    // back on the button after a refusal.
    const bool pressedByKeyboard = primaryButton()->hasFocus();
    // A previous refusal is cleared and the height refitted before the new attempt.
    m_errorText->clear();
    m_errorRow->hide();
    fitHeight();
    showCreating(true);
    // The sheet is the continuation's context: closed meanwhile, the issue is still created
    // and selected by the view model, and nothing here runs.
    m_viewModel.createItem(input(), m_hosting).then(this, [this, finished, pressedByKeyboard](QFuture<WorkItem> done) {
        // Hides the spinner before branching, so both success and failure restore the button text.
        const Outcome<WorkItem> outcome = outcomeOf(done);
        showCreating(false);
        if (outcome.succeeded()) {
            finished();
            return;
        }
        // A cancelled request leaves the sheet open without a message, while any other failure
        // shows the described error in the red row.
        if (!isCancellation(outcome.error)) {
            m_errorText->setText(describeError(outcome.error));
            m_errorRow->show();
            fitHeight();
        }
        stayOpen();
        if (pressedByKeyboard)
            primaryButton()->setFocus(Qt::OtherFocusReason);
    });
}

// Example: with the description pinned at 150 the layout needs 560, so it becomes max(150,
// 150+650-560) = 240 and the sheet totals 650; a layout needing 700 leaves it at 150.
void CreateTaskView::fitHeight()
{
    // The frame sizes the sheet to its rows; the description takes what 650 leaves, never
    // less than 150 (a long refusal then makes the sheet taller).
    constexpr int sheetHeight = 650;
    constexpr int leastBody = 150;
    // Pinning the description first makes the measured height independent of its previous size.
    m_bodyField->setFixedHeight(leastBody);
    // Invalidating the layout discards cached hints, so a newly shown or hidden error row is
    // counted.
    layout()->invalidate();
    const int natural =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : layout()->totalSizeHint().height();
    m_bodyField->setFixedHeight(qMax(leastBody, leastBody + sheetHeight - natural));
}

void CreateTaskView::showCreating(bool creating)
{
    // The text is empty while creating; the accessible name below keeps the button's name for
    // screen readers.
    setPrimaryText(creating ? QString() : QStringLiteral("创建"));
    primaryButton()->setAccessibleName(QStringLiteral("创建"));
    // Re-centered on every call, since the button's size may have changed since construction.
    m_spinner->move((primaryButton()->width() - m_spinner->width()) / 2,
                    (primaryButton()->height() - m_spinner->height()) / 2);
    m_spinner->setVisible(creating);
    // Refreshes the button's enabled state now that the running state has changed.
    updatePrimary();
}
