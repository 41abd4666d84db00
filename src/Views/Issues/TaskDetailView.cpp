/*
 * A modal sheet showing one work item, with its header actions, facts, description, labels, a
 * comment box and an error line. The item shown is the view model's selected item when that has
 * the same id as the item the sheet opened with; otherwise it is the sheet's own copy. refresh
 * redraws every field from that item whenever the selection changes. Status, priority, lifecycle
 * and comment actions go through the view model, and track counts their futures, keeping the
 * controls disabled until all of them end and then handing focus back. The error line shows the
 * sheet's own web-address error ahead of the view model's error.
 */
#include "Views/Issues/TaskDetailView.h"

#include "Models/WebAddress.h"
#include "Utilities/ColorPalette.h"
#include "Utilities/StringUtils.h"
#include "ViewModels/WorkItemViewModel.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/CapsuleLabel.h"
#include "Views/Common/Divider.h"
#include "Views/Common/FlowLayout.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/RelativeDate.h"
#include "Views/Common/SheetPlacement.h"
#include "Views/Common/Spinner.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/TextEditorField.h"
#include "Views/Common/ViewPalette.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Host text: never read as rich text.
QLabel *taskPlainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *taskSecondaryLabel(const QString &text, QWidget *parent)
{
    auto *label = taskPlainLabel(parent);
    label->setText(text);
    ViewPalette::makeSecondary(label);
    return label;
}

// Primary text, or a secondary placeholder when there is none.
void showTextOr(QLabel *label, const QString &text, const QString &placeholder)
{
    label->setText(text.isEmpty() ? placeholder : text);
    // The colour is set on both paths, so a label that showed a placeholder turns back to the
    // primary colour when real text arrives.
    ViewPalette::setTextColor(label,
                              text.isEmpty() ? ViewPalette::ColorRule(ViewPalette::secondaryText)
                                             : ViewPalette::ColorRule(ViewPalette::text));
}

// A menu button whose arrow stands beside its text; the style's corner arrow would cover the
// end of a short text.
class MenuPicker : public QToolButton
{
public:
    using QToolButton::QToolButton;

    QSize sizeHint() const override
    {
        // The width is the text's advance, padding on both sides, the arrow and the gap before it,
        // e.g. 40 px of text gives 40+16+9+6 = 71. The height stays the style's own.
        return {Fonts::advance(text(), font()) + 2 * padding + arrow + gap, QToolButton::sizeHint().height()};
    }
    // Making the minimum equal the hint keeps a layout from squeezing the text under the arrow.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // The style draws only the button's frame, with no menu indicator and no text; the text
        // and the arrow are painted here instead.
        option.features &= ~QStyleOptionToolButton::HasMenu;
        option.text.clear();
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
        const QRect inner = rect().adjusted(padding, 0, -padding, 0);
        // The disabled colour shows while tracked work keeps the menus disabled.
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        // The text stops short of the arrow and its gap, and it is never wrapped.
        painter.drawText(inner.adjusted(0, 0, -(arrow + gap), 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         text());
        QStyleOption arrowOption;
        arrowOption.initFrom(this);
        // The arrow is right-aligned inside the padding and centred vertically.
        arrowOption.rect = QRect(inner.right() - arrow + 1, (height() - arrow) / 2, arrow, arrow);
        painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrowOption);
    }

private:
    static constexpr int padding = 8;
    static constexpr int arrow = 9;
    static constexpr int gap = 6;
};

QToolButton *menuButton(const QString &name, QWidget *parent)
{
    auto *button = new MenuPicker(parent);
    button->setAccessibleName(name);
    // With an instant popup, a press anywhere on the button opens the menu; there is no separate
    // arrow section.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Strong focus lets Tab and clicks reach the menus.
    button->setFocusPolicy(Qt::StrongFocus);
    button->setMenu(new QMenu(button));
    return button;
}

QGroupBox *groupBox(const QString &title, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    box->setFlat(false);
    return box;
}

} // namespace

TaskDetailView::TaskDetailView(const WorkItem &item, WorkItemViewModel &viewModel, HostingWorkspaceViewModel &hosting,
                               QWidget *parent)
    : QDialog(parent)
    , m_item(item)
    , m_viewModel(viewModel)
    , m_hosting(hosting)
    , m_openURL([](const QUrl &url) { QDesktopServices::openUrl(url); })
    , m_stateSymbol(new SymbolLabel(QStringLiteral("circle"), ViewPalette::text, 20, this))
    , m_title(taskPlainLabel(this))
    , m_identity(taskPlainLabel(this))
    , m_web(new QPushButton(QStringLiteral("网页打开"), this))
    , m_lifecycle(new AccentButton(QString(), 5, 14, this))
    , m_done(new QPushButton(QStringLiteral("完成"), this))
{
    setObjectName(QStringLiteral("taskDetailView"));
    SheetPlacement::makeSheet(this);
    setWindowModality(Qt::WindowModal);
    // The sheet is deleted once closed, so every queued call and future continuation below uses
    // this as its context and is dropped with the sheet.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(760, 680);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(18, 18, 18, 18);
    header->setSpacing(14);
    header->addWidget(m_stateSymbol, 0, Qt::AlignTop);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(5);
    m_title->setFont(Fonts::ui(17, QFont::DemiBold));
    m_title->setWordWrap(true);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_identity->setFont(Fonts::monospace(11));
    ViewPalette::makeSecondary(m_identity);
    heading->addWidget(m_title);
    heading->addWidget(m_identity);
    header->addLayout(heading, 1);
    // With auto-default off, a focused header button does not become the dialog's default for
    // Enter.
    for (QPushButton *button : {static_cast<QPushButton *>(m_web), static_cast<QPushButton *>(m_lifecycle), m_done}) {
        button->setAutoDefault(false);
        header->addWidget(button, 0, Qt::AlignTop);
    }
    column->addLayout(header);
    column->addWidget(new Divider(this));

    auto *scroll = new QScrollArea(this);
    m_scroll = scroll;
    // Tab goes from the header straight to the menus, not to the area around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *content = new QWidget(scroll);
    auto *sections = new QVBoxLayout(content);
    sections->setContentsMargins(20, 20, 20, 20);
    sections->setSpacing(18);

    QGroupBox *facts = groupBox(QStringLiteral("状态与负责人"), content);
    auto *grid = new QGridLayout(facts);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(12);
    grid->setColumnStretch(1, 1);
    m_statusButton = menuButton(QStringLiteral("工作流"), facts);
    QList<WorkItemStatusCategory> statuses = boardCases();
    // Cancelled is appended after the board's statuses, so it is the last entry in the menu.
    statuses.append(WorkItemStatusCategory::cancelled);
    for (WorkItemStatusCategory status : std::as_const(statuses))
        m_statusButton->menu()->addAction(displayName(status), this, [this, status] { setStatus(status); });
    m_priorityButton = menuButton(QStringLiteral("优先级"), facts);
    for (WorkItemPriorityCategory priority : pickerCases())
        m_priorityButton->menu()->addAction(displayName(priority), this, [this, priority] { setPriority(priority); });
    m_assignees = taskPlainLabel(facts);
    m_assignees->setWordWrap(true);
    m_milestone = taskPlainLabel(facts);
    m_milestone->setWordWrap(true);
    m_dueCaption = taskSecondaryLabel(QStringLiteral("截止日期"), facts);
    m_due = taskPlainLabel(facts);
    m_updated = taskPlainLabel(facts);
    const QList<std::pair<QString, QWidget *>> rows{
        {QStringLiteral("工作流"), m_statusButton},
        {QStringLiteral("优先级"), m_priorityButton},
        {QStringLiteral("负责人"), m_assignees},
        {QStringLiteral("里程碑"), m_milestone},
    };
    int row = 0;
    for (const auto &[caption, value] : rows) {
        // A text fills its cell, so a long list of names wraps at the box's width.
        const bool menu = qobject_cast<QToolButton *>(value) != nullptr;
        grid->addWidget(taskSecondaryLabel(caption, facts), row, 0,
                        Qt::AlignLeft | (menu ? Qt::AlignVCenter : Qt::AlignTop));
        if (menu)
            grid->addWidget(value, row++, 1, Qt::AlignLeft | Qt::AlignVCenter);
        else
            grid->addWidget(value, row++, 1);
    }
    // The due row is added outside the loop because refresh hides its caption together with its
    // value when the item has no due date.
    grid->addWidget(m_dueCaption, row, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(m_due, row++, 1);
    grid->addWidget(taskSecondaryLabel(QStringLiteral("更新于"), facts), row, 0, Qt::AlignLeft | Qt::AlignTop);
    // This is the last row, so row is not advanced here.
    grid->addWidget(m_updated, row, 1);
    sections->addWidget(facts);

    QGroupBox *description = groupBox(QStringLiteral("描述"), content);
    auto *descriptionLayout = new QVBoxLayout(description);
    descriptionLayout->setContentsMargins(10, 10, 10, 10);
    m_body = taskPlainLabel(description);
    m_body->setWordWrap(true);
    m_body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    descriptionLayout->addWidget(m_body);
    sections->addWidget(description);

    QGroupBox *labels = groupBox(QStringLiteral("标签"), content);
    auto *labelsLayout = new QVBoxLayout(labels);
    labelsLayout->setContentsMargins(10, 10, 10, 10);
    m_noLabels = taskSecondaryLabel(QStringLiteral("没有标签"), labels);
    m_labelsArea = new QWidget(labels);
    // The flow layout is installed on the area through its parent argument, and later code reaches
    // it through layout().
    new FlowLayout(m_labelsArea, 7, 7);
    m_labelsArea->layout()->setContentsMargins(0, 0, 0, 0);
    labelsLayout->addWidget(m_noLabels);
    labelsLayout->addWidget(m_labelsArea);
    sections->addWidget(labels);

    QGroupBox *commentBox = groupBox(QStringLiteral("添加评论"), content);
    auto *commentLayout = new QVBoxLayout(commentBox);
    commentLayout->setContentsMargins(10, 10, 10, 10);
    commentLayout->setSpacing(10);
    auto *editorField = new TextEditorField(0, commentBox);
    editorField->setMinimumHeight(90);
    m_comment = editorField->editor();
    m_comment->setAccessibleName(QStringLiteral("评论"));
    // Tab moves on to the send button; a comment keeps no tab characters.
    m_comment->setTabChangesFocus(true);
    commentLayout->addWidget(editorField);
    m_send = new AccentButton(QStringLiteral("发表评论"), 5, 14, commentBox);
    m_send->setSymbol(QStringLiteral("paperplane"));
    m_send->setAutoDefault(false);
    // The width is fixed from the idle text and symbol, so the button keeps its size when both are
    // cleared while work is in flight.
    m_send->setMinimumWidth(m_send->sizeHint().width());
    m_sendSpinner = new Spinner(12, m_send);
    m_sendSpinner->resize(m_sendSpinner->sizeHint());
    // The spinner lies over the button as its child, and it lets mouse events pass through to the
    // button.
    m_sendSpinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_sendSpinner->hide();
    commentLayout->addWidget(m_send, 0, Qt::AlignRight);
    sections->addWidget(commentBox);

    m_errorRow = new QWidget(content);
    auto *errorLine = new QHBoxLayout(m_errorRow);
    errorLine->setContentsMargins(0, 0, 0, 0);
    errorLine->setSpacing(6);
    errorLine->addWidget(
        new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), ViewPalette::red, 11, m_errorRow), 0,
        Qt::AlignTop);
    m_errorText = taskPlainLabel(m_errorRow);
    m_errorText->setFont(Fonts::ui(11));
    m_errorText->setWordWrap(true);
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ViewPalette::setTextColor(m_errorText, ViewPalette::red);
    errorLine->addWidget(m_errorText, 1);
    sections->addWidget(m_errorRow);
    // The stretch keeps short content at the top of the scroll area.
    sections->addStretch(1);

    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    connect(m_web, &QPushButton::clicked, this, &TaskDetailView::openWebPage);
    connect(m_lifecycle, &QPushButton::clicked, this, &TaskDetailView::toggleLifecycle);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_send, &QPushButton::clicked, this, &TaskDetailView::sendComment);
    // Each edit re-checks whether the comment is blank, which enables or disables the send button.
    connect(m_comment, &QPlainTextEdit::textChanged, this, &TaskDetailView::updateControls);
    connect(&m_viewModel, &WorkItemViewModel::selectedItemChanged, this, &TaskDetailView::refresh);
    connect(&m_viewModel, &WorkItemViewModel::errorMessageChanged, this, &TaskDetailView::refreshError);
    // The relative time moves on while the sheet is open.
    m_clock.setInterval(30 * 1000);
    connect(&m_clock, &QTimer::timeout, this, &TaskDetailView::refreshUpdated);
    m_clock.start();

    // The fields and the error line are filled once here, before any signal fires.
    refresh();
    refreshError();
}

WorkItem TaskDetailView::currentItem() const
{
    const std::optional<WorkItem> &selected = m_viewModel.selectedItem();
    // Another item's selection is ignored, and the sheet keeps showing the copy it was opened
    // with.
    return selected && selected->id == m_item.id ? *selected : m_item;
}

QLabel *TaskDetailView::dueDateLabel() const
{
    // The result is null when the item has no due date, matching the hidden row.
    return currentItem().dueDate ? m_due : nullptr;
}

void TaskDetailView::refresh()
{
    const WorkItem item = currentItem();
    const bool closed = item.lifecycleState == WorkItemLifecycleState::closed;
    // A closed item shows a purple check, and an open one a green circle.
    if (closed)
        m_stateSymbol->setSymbol(QStringLiteral("checkmark.circle.fill"),
                                 [](const QPalette &p) { return ColorPalette::systemPurple().resolve(p); });
    else
        m_stateSymbol->setSymbol(QStringLiteral("circle"),
                                 [](const QPalette &p) { return ColorPalette::systemGreen().resolve(p); });
    m_title->setText(item.title);
    setWindowTitle(item.title);
    // The identity reads, e.g., "#42 · <platform name> · group/app".
    m_identity->setText(QStringLiteral("#") + QString::number(item.id.number) + QStringLiteral(" · ")
                        + displayName(item.id.platform) + QStringLiteral(" · ") + item.id.repositoryPath);
    m_lifecycle->setText(closed ? QStringLiteral("重新打开") : QStringLiteral("关闭"));

    m_statusButton->setText(displayName(item.effectiveStatusCategory()));
    // An item with no priority shows the name of the none category.
    m_priorityButton->setText(item.priority ? displayName(item.priority->category)
                                            : displayName(WorkItemPriorityCategory::none));
    QStringList names;
    for (const PlatformUser &user : item.assignees)
        names << QStringLiteral("@") + user.username;
    // Names are prefixed with @ and joined with 、, e.g. "@ann、@bob"; with no assignees the label
    // shows 未分配.
    m_assignees->setText(names.isEmpty() ? QStringLiteral("未分配") : names.join(QStringLiteral("、")));
    // An empty milestone string is shown the same as no milestone.
    m_milestone->setText(item.milestone && !item.milestone->isEmpty() ? *item.milestone : QStringLiteral("无"));
    m_dueCaption->setVisible(item.dueDate.has_value());
    m_due->setVisible(item.dueDate.has_value());
    if (item.dueDate)
        m_due->setText(QLocale().toString(item.dueDate->toLocalTime().date(), QLocale::ShortFormat));
    refreshUpdated();
    // Shown as the host sent it: blanks stay, Markdown is not rendered.
    showTextOr(m_body, item.body.value_or(QString()), QStringLiteral("没有描述"));
    refreshLabels(item);
    updateControls();
}

void TaskDetailView::refreshLabels(const WorkItem &item)
{
    QList<QString> names;
    for (const PlatformLabel &label : item.labels)
        names.append(label.name);
    m_noLabels->setVisible(names.isEmpty());
    m_labelsArea->setVisible(!names.isEmpty());
    // Visibility is set before this check, but the chips are rebuilt only when the names or their
    // order change.
    if (names == m_shownLabels)
        return;
    m_shownLabels = names;
    // Deleting a chip also takes it out of the flow layout.
    qDeleteAll(m_chips);
    m_chips.clear();
    for (const QString &name : std::as_const(names)) {
        auto *chip = new CapsuleLabel(8, 4, 0, -1, m_labelsArea);
        chip->setFont(Fonts::ui(11));
        chip->setText(name);
        chip->setFillRule([](const QPalette &p) { return ViewPalette::withAlpha(ViewPalette::accent(p), 0.12); });
        ViewPalette::setTextColor(chip, ViewPalette::text);
        m_labelsArea->layout()->addWidget(chip);
        m_chips.append(chip);
    }
}

void TaskDetailView::refreshUpdated()
{
    // The time is measured against the current UTC clock, and the 30-second timer keeps it
    // current.
    m_updated->setText(RelativeDate::text(currentItem().updatedAt, QDateTime::currentDateTimeUtc()));
}

void TaskDetailView::refreshError()
{
    // The sheet's own error, when set, hides the view model's error.
    const std::optional<QString> shown = m_ownError ? m_ownError : m_viewModel.errorMessage();
    // A scroll is due only when the line newly appears or its text changes, so the same message
    // set again does not scroll.
    const bool appears = shown && (m_errorRow->isHidden() || m_errorText->text() != *shown);
    m_errorText->setText(shown.value_or(QString()));
    m_errorRow->setVisible(shown.has_value());
    // The line sits below the comment box: one that appears while the sheet is up is
    // scrolled into sight once laid out.
    if (appears && isVisible())
        QMetaObject::invokeMethod(
            this, [this] { m_scroll->ensureWidgetVisible(m_errorRow); }, Qt::QueuedConnection);
}

void TaskDetailView::updateControls()
{
    // m_inFlight counts the futures that track has not yet seen end.
    const bool idle = m_inFlight == 0;
    m_statusButton->setEnabled(idle);
    m_priorityButton->setEnabled(idle);
    m_lifecycle->setEnabled(idle);
    m_send->setEnabled(idle && !StringUtils::isBlank(m_comment->toPlainText()));
    // While busy, the text and symbol are cleared and the spinner alone marks the button.
    m_send->setText(idle ? QStringLiteral("发表评论") : QString());
    m_send->setSymbol(idle ? QStringLiteral("paperplane") : QString());
    // The spinner is re-centred on every call, so it follows any change in the button's size.
    m_sendSpinner->move((m_send->width() - m_sendSpinner->width()) / 2,
                        (m_send->height() - m_sendSpinner->height()) / 2);
    m_sendSpinner->setVisible(!idle);
}

void TaskDetailView::openWebPage()
{
    const QUrl address = currentItem().webURL;
    // A non-web address shows the sheet's own error and opens nothing.
    if (!isWebAddress(address)) {
        m_ownError = QStringLiteral("只能打开 http 或 https 链接");
        refreshError();
        return;
    }
    // A good address clears an earlier address error before the page is opened.
    m_ownError.reset();
    refreshError();
    m_openURL(address);
}

void TaskDetailView::track(QFuture<void> done)
{
    // Focus is recorded only when the first action starts, so overlapping actions keep the
    // original place.
    if (m_inFlight == 0)
        m_focusBefore = focusWidget();
    ++m_inFlight;
    // A new action clears the sheet's own error.
    m_ownError.reset();
    refreshError();
    // Disabling the controls can push focus elsewhere, and the next step records where it landed.
    updateControls();
    if (m_inFlight == 1)
        m_focusParked = focusWidget();
    const auto ended = [this] {
        --m_inFlight;
        updateControls();
        if (m_inFlight == 0)
            giveFocusBack();
    };
    // Closed meanwhile: the view model still finishes the work; nothing here runs.
    done.then(this, [ended](const QFuture<void> &) { ended(); }).onCanceled(this, ended);
}

void TaskDetailView::giveFocusBack()
{
    // Only where disabling the control sent the keys; a place the user chose meanwhile stays.
    if (!m_focusBefore || m_focusBefore == m_focusParked || focusWidget() != m_focusParked)
        return;
    // A comment sent leaves its button disabled until the next one is typed.
    QWidget *target = m_focusBefore->isEnabled() ? m_focusBefore.data() : m_focusBefore == m_send ? m_comment : nullptr;
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

void TaskDetailView::toggleLifecycle()
{
    // Each action passes the item as currently shown and returns its future to track.
    track(m_viewModel.toggleLifecycle(currentItem(), m_hosting));
}

void TaskDetailView::setStatus(WorkItemStatusCategory status)
{
    track(m_viewModel.setStatus(currentItem(), status, m_hosting));
}

void TaskDetailView::setPriority(WorkItemPriorityCategory priority)
{
    track(m_viewModel.setPriority(currentItem(), priority, m_hosting));
}

void TaskDetailView::sendComment()
{
    // The trimmed text is what is sent, and a blank comment sends nothing.
    const QString text = StringUtils::trimmed(m_comment->toPlainText());
    if (text.isEmpty())
        return;
    QFuture<bool> sent = m_viewModel.addComment(currentItem(), text, m_hosting);
    // The bool result becomes a void future for track, and the editor is cleared only when the
    // host accepted the comment.
    track(sent.then(this, [this](bool accepted) {
        // The raw text stays after a refusal, to be sent again.
        if (accepted)
            m_comment->clear();
    }));
}
