/*
 * Builds the inspector under the to-do lanes as a two-page stack: page 0 is a centred prompt, and
 * page 1 is a row of header, checks, context and button columns separated by dividers. setAction
 * is the single entry point: it stores the action, flips the stack and refills every label,
 * rebuilding the checks column from scratch each time. The three buttons emit signals carrying the
 * stored action, so a click reports whatever setAction last received. Column widths flex between
 * their full and narrow sizes, so the header absorbs whatever room is left.
 */
#include "Views/TodoInbox/TodoInboxActionDetail.h"

#include "Views/Common/AccentButton.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Dashboard/RepositoryAvatar.h"
#include "Views/Operations/SpinnerButton.h"
#include "Views/TodoInbox/TodoInboxStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// These are the widths the checks and context columns ask for. InspectorColumn also uses them as
// maximums, so a wide window gives its extra room to the header, not to these columns.
constexpr int kChecksWidth = 220;
constexpr int kContextWidth = 240;
// In a narrow window the checks and context columns give way down to these, and the header
// to its own minimum, so the inspector fits the window.
constexpr int kNarrowChecksWidth = 140;
constexpr int kNarrowContextWidth = 150;
// The whole row's minimum works out as 150 + 140 + 150 for the three flexible columns, plus five
// gaps of 22 and 32 of margins: 582 pixels, before the two dividers and the button column.
constexpr int kHeaderMinimumWidth = 150;

// A column that asks for its full width and takes less when the row is short of room.
class InspectorColumn : public QWidget
{
public:
    // Minimum, maximum and size hint together let the layout squeeze the column from its full
    // width down to minimumWidth, but never widen it; the checks column, for example, ranges from
    // 140 to 220 pixels.
    InspectorColumn(int width, int minimumWidth, QWidget *parent)
        : QWidget(parent)
        , m_width(width)
    {
        setMinimumWidth(minimumWidth);
        setMaximumWidth(width);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    // Only the width is pinned. The height still comes from the column's layout, so rows that
    // fillChecks adds later change it.
    QSize sizeHint() const override { return {m_width, QWidget::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {minimumWidth(), QWidget::minimumSizeHint().height()}; }

private:
    int m_width;
};

// Plain text format keeps strings from the host from being read as rich text markup.
QLabel *actionDetailPlainLabel(const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

QFrame *verticalDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    // A plain frame line is drawn in the palette's WindowText colour, so setting that role below
    // is what gives the divider the separator colour.
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    ViewPalette::setRoleColor(line, QPalette::WindowText, ViewPalette::separator);
    return line;
}

// A symbol and a one-line text, as the context and checks columns list them.
QWidget *symbolRow(SymbolLabel *symbol, QLabel *text, QWidget *parent)
{
    // The row has no margins, so its symbol lines up with the column heading above it.
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    // Callers may pass widgets created without a parent, as fillChecks does; reparenting here
    // makes the row own them and delete them with it.
    symbol->setParent(row);
    text->setParent(row);
    layout->addWidget(symbol, 0, Qt::AlignVCenter);
    // The text takes stretch 1 so it gets all the width left after the symbol, which lets elided
    // labels shorten instead of widening the column.
    layout->addWidget(text, 1);
    return row;
}

} // namespace

TodoInboxInspector::TodoInboxInspector(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("todoInboxInspector"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stack must exist before the builders run, since both parent their pages to it. Adding
    // the empty state first makes it index 0, which isShowingEmptyState and setAction rely on.
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(buildEmptyState());
    m_stack->addWidget(buildDetail());
    layout->addWidget(m_stack);
    // Starting with no action shows the prompt page and leaves m_action empty, so the buttons emit
    // nothing until an action is set.
    setAction(std::nullopt, false);
}

QWidget *TodoInboxInspector::buildEmptyState()
{
    auto *page = new QWidget(m_stack);
    auto *layout = new QVBoxLayout(page);
    layout->setSpacing(8);
    // Equal stretches above and below keep the symbol and both texts vertically centred in the
    // page.
    layout->addStretch(1);
    auto *symbol = new SymbolLabel(QStringLiteral("cursorarrow.click.2"), ViewPalette::tertiaryText, 22, page);
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    m_emptyTitle = actionDetailPlainLabel(TodoInboxStyle::callout(QFont::Medium), page);
    m_emptyTitle->setText(QStringLiteral("选择一项查看详情"));
    layout->addWidget(m_emptyTitle, 0, Qt::AlignHCenter);
    m_emptyDetail = actionDetailPlainLabel(TodoInboxStyle::caption(), page);
    m_emptyDetail->setText(QStringLiteral("可在 Ravidiv 内处理、跳转平台，或标记为已完成。"));
    ViewPalette::makeSecondary(m_emptyDetail);
    layout->addWidget(m_emptyDetail, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

QWidget *TodoInboxInspector::buildDetail()
{
    auto *page = new QWidget(m_stack);
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(22);

    // Header: avatar, name and reference; the title; the description.
    auto *header = new QWidget(page);
    // What the other columns leave, never less than its minimum.
    header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->setMinimumWidth(kHeaderMinimumWidth);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(8);
    auto *identity = new QWidget(header);
    auto *identityLayout = new QHBoxLayout(identity);
    identityLayout->setContentsMargins(0, 0, 0, 0);
    identityLayout->setSpacing(8);
    // The avatar starts with an empty name; setAction supplies the repository name for each
    // action.
    m_avatar = new RepositoryAvatar(QString(), 24, identity);
    identityLayout->addWidget(m_avatar);
    m_repositoryName = new ElidedLabel(Qt::ElideRight, identity);
    m_repositoryName->setFont(TodoInboxStyle::caption(QFont::DemiBold));
    ViewPalette::makeSecondary(m_repositoryName);
    identityLayout->addWidget(m_repositoryName);
    m_reference = new ElidedLabel(Qt::ElideRight, identity);
    m_reference->setFont(TodoInboxStyle::caption());
    ViewPalette::setTextColor(m_reference, ViewPalette::tertiaryText);
    identityLayout->addWidget(m_reference);
    identityLayout->addStretch(1);
    headerLayout->addWidget(identity);
    m_title = new ElidedLabel(Qt::ElideRight, header);
    m_title->setFont(TodoInboxStyle::title3());
    // The title is limited to two lines and the description below it to three; ElidedLabel
    // shortens whatever does not fit.
    m_title->setMaximumLines(2);
    headerLayout->addWidget(m_title);
    m_description = new ElidedLabel(Qt::ElideRight, header);
    m_description->setFont(TodoInboxStyle::callout());
    m_description->setMaximumLines(3);
    ViewPalette::makeSecondary(m_description);
    headerLayout->addWidget(m_description);
    headerLayout->addStretch(1);
    // Stretch 1 is the only nonzero stretch in this row, so all extra width goes to the header.
    layout->addWidget(header, 1);
    layout->addWidget(verticalDivider(page));

    // Checks.
    m_checks = new InspectorColumn(kChecksWidth, kNarrowChecksWidth, page);
    // The layout is kept in a member because fillChecks empties and rebuilds it on every
    // setAction.
    m_checksLayout = new QVBoxLayout(m_checks);
    m_checksLayout->setContentsMargins(0, 0, 0, 0);
    m_checksLayout->setSpacing(8);
    layout->addWidget(m_checks);
    layout->addWidget(verticalDivider(page));

    // Context: platform, branches or path, reason.
    auto *context = new InspectorColumn(kContextWidth, kNarrowContextWidth, page);
    auto *contextLayout = new QVBoxLayout(context);
    contextLayout->setContentsMargins(0, 0, 0, 0);
    contextLayout->setSpacing(8);
    QLabel *contextHeading = actionDetailPlainLabel(TodoInboxStyle::caption(QFont::DemiBold), context);
    contextHeading->setText(QStringLiteral("上下文"));
    ViewPalette::makeSecondary(contextHeading);
    contextLayout->addWidget(contextHeading);
    // The three context symbols start blank; setAction picks the platform symbol, the
    // branch-or-folder symbol and the lane symbol.
    m_platformSymbol = new SymbolLabel(QString(), ViewPalette::secondaryText, 11, context);
    m_platformName = actionDetailPlainLabel(TodoInboxStyle::caption(), context);
    contextLayout->addWidget(symbolRow(m_platformSymbol, m_platformName, context));
    m_locationSymbol = new SymbolLabel(QString(), ViewPalette::secondaryText, 11, context);
    // Middle elision keeps both ends of a long path, or of the source and target branch names
    // around the arrow, visible.
    m_locationText = new ElidedLabel(Qt::ElideMiddle, context);
    m_locationText->setFont(TodoInboxStyle::caption());
    contextLayout->addWidget(symbolRow(m_locationSymbol, m_locationText, context));
    m_reasonSymbol = new SymbolLabel(QString(), ViewPalette::secondaryText, 11, context);
    m_reasonText = new ElidedLabel(Qt::ElideRight, context);
    m_reasonText->setFont(TodoInboxStyle::caption());
    contextLayout->addWidget(symbolRow(m_reasonSymbol, m_reasonText, context));
    contextLayout->addStretch(1);
    layout->addWidget(context);

    // Buttons.
    auto *actions = new QWidget(page);
    auto *actionsLayout = new QVBoxLayout(actions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    actionsLayout->setSpacing(9);
    m_openInRavidiv = new AccentButton(QStringLiteral("在 Ravidiv 中处理"), 5, 12, actions);
    m_openOnPlatform = new QPushButton(QStringLiteral("在平台打开"), actions);
    m_markHandled = new SpinnerButton(QStringLiteral("标记完成"), actions);
    // The casts give the initializer list a single element type, so the three different button
    // classes can share the loop; each button is right-aligned in the column.
    for (QWidget *button : {static_cast<QWidget *>(m_openInRavidiv), static_cast<QWidget *>(m_openOnPlatform),
                            static_cast<QWidget *>(m_markHandled)})
        actionsLayout->addWidget(button, 0, Qt::AlignRight);
    actionsLayout->addStretch(1);
    layout->addWidget(actions);

    // Each handler checks m_action because the optional may be empty. When it is set, the signal
    // carries the action stored by the last setAction call.
    connect(m_openInRavidiv, &QPushButton::clicked, this, [this] {
        if (m_action)
            emit openInRavidivRequested(*m_action);
    });
    connect(m_openOnPlatform, &QPushButton::clicked, this, [this] {
        if (m_action)
            emit openOnPlatformRequested(*m_action);
    });
    connect(m_markHandled, &QPushButton::clicked, this, [this] {
        if (m_action)
            emit markHandledRequested(*m_action);
    });
    return page;
}

bool TodoInboxInspector::isShowingEmptyState() const
{
    // Index 0 is the prompt page, because buildEmptyState was added to the stack first.
    return m_stack->currentIndex() == 0;
}

void TodoInboxInspector::setAction(const std::optional<TodoInboxAction> &action, bool isHandling)
{
    // The action is stored even when empty, so action() and the button handlers always match the
    // page being shown.
    m_action = action;
    if (!action) {
        // The detail widgets keep their previous texts on the hidden page; the next non-empty
        // action overwrites them all.
        m_stack->setCurrentIndex(0);
        return;
    }
    m_stack->setCurrentIndex(1);
    m_avatar->setName(action->repositoryName);
    m_repositoryName->setFullText(action->repositoryName);
    m_reference->setFullText(action->referenceLabel());
    m_title->setFullText(action->title);
    // Line breaks of the body count among its three lines.
    m_description->setFullText(TodoInboxStyle::description(*action).replace(u'\n', QChar::LineSeparator));
    fillChecks(action->checks);

    m_platformSymbol->setSymbol(TodoInboxStyle::platformSymbol(action->platform), ViewPalette::secondaryText);
    m_platformName->setText(displayName(action->platform));
    // Branches are shown only when both are known, as "source → target". If either is missing, the
    // row falls back to the repository path under a folder symbol.
    if (action->sourceBranch && action->targetBranch) {
        m_locationSymbol->setSymbol(QStringLiteral("arrow.triangle.branch"), ViewPalette::secondaryText);
        m_locationText->setFullText(*action->sourceBranch + QStringLiteral(" → ") + *action->targetBranch);
    } else {
        m_locationSymbol->setSymbol(QStringLiteral("folder"), ViewPalette::secondaryText);
        m_locationText->setFullText(action->repositoryPath);
    }
    // The reason's symbol and colour both come from the action's lane.
    m_reasonSymbol->setSymbol(systemImage(action->lane), TodoInboxStyle::laneColorRule(action->lane));
    m_reasonText->setFullText(action->reason);

    // Opening on the platform needs a web URL, so without one the button stays disabled.
    m_openOnPlatform->setEnabled(action->hasWebURL());
    // While a mark-handled request runs, the button is disabled and busy with no text, so a second
    // click cannot emit markHandledRequested again. Once handling ends, its label is restored.
    m_markHandled->setEnabled(!isHandling);
    m_markHandled->setBusy(isHandling, isHandling ? QString() : QStringLiteral("标记完成"));
}

void TodoInboxInspector::fillChecks(const QList<ChangeRequestCheck> &checks)
{
    // Every item is removed, including the previous heading and the trailing stretch. Spacer items
    // have no widget, so deleting their null widget pointer does nothing.
    while (QLayoutItem *item = m_checksLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QLabel *heading = actionDetailPlainLabel(TodoInboxStyle::caption(QFont::DemiBold), m_checks);
    heading->setText(QStringLiteral("检查"));
    ViewPalette::makeSecondary(heading);
    m_checksLayout->addWidget(heading);
    // With no checks, a single placeholder row is shown instead, and the loop below adds nothing.
    if (checks.isEmpty()) {
        QLabel *none = actionDetailPlainLabel(TodoInboxStyle::caption(), m_checks);
        none->setText(QStringLiteral("没有检查信息"));
        ViewPalette::setTextColor(none, ViewPalette::tertiaryText);
        m_checksLayout->addWidget(
            symbolRow(new SymbolLabel(QStringLiteral("minus.circle"), ViewPalette::tertiaryText, 11), none, m_checks));
    }
    // mid caps the list at kShownChecks: with six checks the first four get rows, and with two
    // both do.
    for (const ChangeRequestCheck &check : checks.mid(0, kShownChecks)) {
        // Each row's symbol and text share the colour chosen from the check's conclusion.
        const TodoInboxStyle::CheckLook look = TodoInboxStyle::checkLook(check.conclusion);
        auto *name = new ElidedLabel(Qt::ElideRight);
        name->setFont(TodoInboxStyle::caption());
        name->setFullText(check.name);
        ViewPalette::setTextColor(name, look.color);
        m_checksLayout->addWidget(symbolRow(new SymbolLabel(look.symbol, look.color, 11), name, m_checks));
    }
    // The trailing stretch keeps the rows packed at the top of the column.
    m_checksLayout->addStretch(1);
}

void TodoInboxInspector::paintEvent(QPaintEvent *)
{
    // Fills the whole widget with the control background at 20% opacity, giving the inspector its
    // tint behind both pages.
    QPainter painter(this);
    painter.fillRect(rect(), ViewPalette::withAlpha(ViewPalette::controlBackground(this), 0.20));
}
