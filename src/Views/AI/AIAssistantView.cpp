/*
 * Builds the repository assistant screen: a conversation column (header with a context picker, an
 * introduction page or the chat list, and an input bar) beside a fixed-width panel of live
 * repository facts and quick actions. The owned SimpleAIChatViewModel drives everything through
 * signals, each routed to one or more update methods that re-read its state and the current
 * repository rather than applying deltas. Typed questions and quick actions go to sendMessage with
 * the selected context and the repository current at that moment. Repository facts are read
 * through refreshContext, keyed by the repository's normalized path, so the same repository is not
 * read twice in a row; a hidden screen defers its read until it is shown.
 */
#include "Views/AI/AIAssistantView.h"

#include "Utilities/ColorPalette.h"
#include "ViewModels/RepositoryViewModel.h"
#include "Views/AI/ChatBubbleDelegate.h"
#include "Views/AI/ChatBubbleListModel.h"
#include "Views/AI/QuickActionButton.h"
#include "Views/Common/AdaptiveGridLayout.h"
#include "Views/Common/ControlSurface.h"
#include "Views/Common/Divider.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/ScreenHeaderBar.h"
#include "Views/Common/IconButton.h"
#include "Views/Common/Spinner.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/TextEditorField.h"
#include "Views/Common/ViewPalette.h"
#include "Platform/Gui/SymbolIcon.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Outer margin in pixels, shared by the header, input bar, introduction page, progress row and
// panel.
constexpr int standardMargin = 12;

// A rounded panel: the panel's cards (a faint fill and a hairline) or the introduction's
// purple wash.
class RoundedPanel : public QWidget
{
public:
    // card: faint text-coloured fill, hairline outline and an 8-pixel radius; introduction: purple
    // wash, 16-pixel radius and no outline.
    enum class Look { card, introduction };

    explicit RoundedPanel(Look look, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_look(look)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Colours are resolved from the widget's current palette on every paint, so a palette
        // change shows on the next repaint.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette &pal = palette();
        QPainterPath shape;
        if (m_look == Look::introduction) {
            shape.addRoundedRect(QRectF(rect()), 16, 16);
            painter.fillPath(shape, ViewPalette::withAlpha(ColorPalette::systemPurple().resolve(pal), 0.07));
            return;
        }
        // Inset by half a pixel so the 1-pixel antialiased outline lands inside the widget instead
        // of being half clipped at its edges.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(shape, ViewPalette::withAlpha(ViewPalette::text(pal), 0.035));
        painter.setPen(QPen(ViewPalette::separator(pal), 1));
        painter.drawPath(shape);
    }

private:
    Look m_look;
};

// Plain-text format stops QLabel from treating text that looks like markup as rich text.
QLabel *assistantPlainLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// A rule, not a colour: the colour is resolved against whichever palette the caller passes when it
// uses the rule.
ViewPalette::ColorRule assistantPurple()
{
    return [](const QPalette &palette) { return ColorPalette::systemPurple().resolve(palette); };
}

ViewPalette::ColorRule assistantOrange()
{
    return [](const QPalette &palette) { return ColorPalette::systemOrange().resolve(palette); };
}

} // namespace

// The view model is parented to this view and dies with it; repositories may be null, in which
// case currentRepository is always none and no repository signal is connected.
AIAssistantView::AIAssistantView(SimpleAIChatViewModel::Dependencies chat, RepositoryViewModel *repositories,
                                 QWidget *parent)
    : ScreenPage(parent)
    , m_viewModel(new SimpleAIChatViewModel(chat, this))
    , m_repositories(repositories)
{
    // Below 760 × 520 the screen scrolls instead of squeezing its columns.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);

    // The splitter's 760×520 minimum is what makes the outer scroll area scroll; non-collapsible
    // children keep either column from being dragged to zero.
    auto *split = new QSplitter(Qt::Horizontal);
    split->setChildrenCollapsible(false);
    split->setHandleWidth(1);
    split->setMinimumSize(760, 520);
    split->addWidget(buildConversationColumn());
    split->addWidget(buildPanel());
    split->setStretchFactor(0, 1);
    // Only the conversation column takes extra width when the window grows.
    split->setStretchFactor(1, 0);
    scroll->setWidget(split);

    SimpleAIChatViewModel *vm = m_viewModel;
    connect(vm, &SimpleAIChatViewModel::messagesChanged, this, &AIAssistantView::updateConversation);
    // Loading changes the progress row, the send button and every quick action, so all three parts
    // refresh.
    connect(vm, &SimpleAIChatViewModel::isLoadingChanged, this, [this] {
        updateConversation();
        updateInput();
        updatePanel();
    });
    // Reading state, its result and its error affect only the side panel.
    for (auto signal : {&SimpleAIChatViewModel::isRefreshingContextChanged,
                        &SimpleAIChatViewModel::repositoryContextChanged, &SimpleAIChatViewModel::contextErrorChanged})
        connect(vm, signal, this, &AIAssistantView::updatePanel);
    if (m_repositories)
        connect(m_repositories, &RepositoryViewModel::currentRepositoryChanged, this,
                &AIAssistantView::onRepositoryChanged);

    // Initial sync so the widgets match the view model before any signal fires; updateContext also
    // fills the picker and the placeholder for the default context.
    updateConversation();
    updateInput();
    updateContext();
    updatePanel();
}

AIAssistantView::~AIAssistantView() = default;

std::optional<Repository> AIAssistantView::currentRepository() const
{
    return m_repositories ? m_repositories->currentRepository() : std::nullopt;
}

QPlainTextEdit *AIAssistantView::inputEditor() const
{
    return m_input->editor();
}

// The spinner row of the awaited answer; null when the model has no progress index or no widget
// was placed on it yet.
QWidget *AIAssistantView::progressRow() const
{
    return m_list->indexWidget(m_model->progressIndex());
}

// ---- Building -----------------------------------------------------------------------------------

QWidget *AIAssistantView::buildConversationColumn()
{
    auto *column = new QWidget;
    column->setMinimumWidth(conversationMinimumWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(new Divider(column));

    // Page 0 is the introduction and page 1 the chat list; updateConversation switches by these
    // indexes, so the order of the two addWidget calls matters.
    m_conversationPages = new QStackedWidget(column);
    m_conversationPages->addWidget(buildIntroduction());

    m_model = new ChatBubbleListModel(this);
    m_list = new QListView(m_conversationPages);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setModel(m_model);
    m_delegate = new ChatBubbleDelegate(m_model, m_list);
    m_list->setItemDelegate(m_delegate);
    // Per-pixel scrolling suits tall bubbles, and Adjust re-lays out the rows when the list's
    // width changes so wrapped bubbles get new heights.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    // No selection and no automatic editing: an editor opens only through the click handler below,
    // and only on rows the model flags editable.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setAccessibleName(QStringLiteral("对话"));
    ViewPalette::useWindowBackground(m_list->viewport());
    // A click opens the bubble's text for selecting and copying.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (m_model->flags(index).testFlag(Qt::ItemIsEditable))
            m_list->edit(index);
    });
    m_conversationPages->addWidget(m_list);
    // Stretch 1 gives the pages all the height left between the header and the input bar.
    layout->addWidget(m_conversationPages, 1);

    layout->addWidget(new Divider(column));
    layout->addWidget(buildInputBar());
    return column;
}

QWidget *AIAssistantView::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(standardMargin, 10, standardMargin, 10);
    row->setSpacing(10);
    row->addWidget(new SymbolLabel(QStringLiteral("brain.head.profile.fill"), assistantPurple(), 22, header));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(assistantPlainLabel(QStringLiteral("AI 仓库助手"), Fonts::ui(13, QFont::DemiBold), header));
    QLabel *caption = assistantPlainLabel(QStringLiteral("理解当前变更、分支和最近提交"), Fonts::ui(11), header);
    ViewPalette::makeSecondary(caption);
    texts->addWidget(caption);
    row->addLayout(texts);
    row->addStretch(1);

    // Each AIContext is stored with its raw value as item data; choices are read back through that
    // value, never by row number.
    m_picker = new QComboBox(header);
    m_picker->setFixedWidth(170);
    m_picker->setAccessibleName(QStringLiteral("分析范围"));
    m_picker->setToolTip(QStringLiteral("分析范围"));
    for (AIContext context : allCases<AIContext>())
        m_picker->addItem(SymbolIcon::icon(icon(context)), ::title(context), rawValue(context));
    // activated fires only on a user's choice, not on setCurrentIndex in updateContext, so syncing
    // the picker does not loop back here; a raw value that no longer parses is ignored.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        if (const std::optional<AIContext> chosen = aiContextFromRawValue(m_picker->itemData(index).toString()))
            setSelectedContext(*chosen);
    });
    row->addWidget(m_picker);
    return header;
}

QWidget *AIAssistantView::buildIntroduction()
{
    m_introductionScroll = new QScrollArea;
    m_introductionScroll->setFrameShape(QFrame::NoFrame);
    m_introductionScroll->setWidgetResizable(true);
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(standardMargin, standardMargin, standardMargin, standardMargin);

    auto *block = new RoundedPanel(RoundedPanel::Look::introduction, page);
    m_introduction = block;
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(new SymbolLabel(QStringLiteral("sparkles.rectangle.stack"), assistantPurple(), 17, block));
    QLabel *heading = assistantPlainLabel(QStringLiteral("已经读取当前仓库"), Fonts::ui(16, QFont::DemiBold), block);
    ViewPalette::setTextColor(heading, assistantPurple());
    titleRow->addWidget(heading, 1);
    column->addLayout(titleRow);

    QLabel *text =
        assistantPlainLabel(QStringLiteral("我会把工作区变更、分支关系和最近提交一起交给 AI，回答会更贴近这个项目。"
                                           "你也可以直接点一个快捷操作开始。"),
                            Fonts::ui(12), block);
    text->setWordWrap(true);
    ViewPalette::makeSecondary(text);
    column->addWidget(text);

    // Each quick action gets a bordered button here and a row button in the panel; both call
    // runQuickAction and are kept in lists so the update methods can enable them together.
    auto *grid = new AdaptiveGridLayout(160, 10);
    for (QuickAction action : allCases<QuickAction>()) {
        auto *button = new QuickActionButton(action, QuickActionButton::Look::bordered, block);
        connect(button, &QPushButton::clicked, this, [this, action] { runQuickAction(action); });
        grid->addWidget(button);
        m_gridActions << button;
    }
    column->addLayout(grid);

    pageLayout->addWidget(block);
    // The stretch keeps the rounded block at its natural height at the top instead of filling the
    // page.
    pageLayout->addStretch(1);
    m_introductionScroll->setWidget(page);
    ViewPalette::useWindowBackground(page);
    return m_introductionScroll;
}

QWidget *AIAssistantView::buildInputBar()
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(standardMargin, 10, standardMargin, 10);
    row->setSpacing(12);

    m_input = new TextEditorField(0, bar);
    QPlainTextEdit *editor = m_input->editor();
    editor->setFont(Fonts::ui(13));
    // Tab moves focus out rather than inserting a tab, so the keyboard can reach the send button.
    editor->setTabChangesFocus(true);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    editor->setAccessibleName(QStringLiteral("提问"));
    // The view sees the editor's key presses first and turns Return into sending (eventFilter).
    editor->installEventFilter(this);
    // Every edit rechecks whether sending is allowed and resizes the editor to its new line count.
    connect(editor, &QPlainTextEdit::textChanged, this, [this] {
        updateInput();
        updateInputHeight();
    });
    row->addWidget(m_input, 1);

    m_send = new IconButton(QStringLiteral("paperplane.fill"), QStringLiteral("发送"), QStringLiteral("发送"), bar);
    m_send->setAccentLook(true);
    m_send->setFixedSize(34, 34);
    m_send->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    connect(m_send, &QToolButton::clicked, this, &AIAssistantView::submit);
    row->addWidget(m_send, 0, Qt::AlignBottom);
    // Gives the editor its one-line height before any text is typed.
    updateInputHeight();
    return bar;
}

QWidget *AIAssistantView::buildPanel()
{
    auto *scroll = new QScrollArea;
    scroll->setFixedWidth(panelWidth);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // With horizontal scrolling off, long content must fit the fixed width by eliding or wrapping,
    // as the panel's labels are set up to do.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAccessibleName(QStringLiteral("实时仓库上下文"));

    auto *panel = new ControlSurface;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(standardMargin, standardMargin, standardMargin, standardMargin);
    column->setSpacing(16);

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(assistantPlainLabel(QStringLiteral("实时仓库上下文"), Fonts::ui(13, QFont::DemiBold), panel),
                        1);
    m_refresh = new IconButton(QStringLiteral("arrow.clockwise"), QStringLiteral("刷新"),
                               QStringLiteral("刷新仓库上下文"), panel);
    connect(m_refresh, &QToolButton::clicked, this, &AIAssistantView::refresh);
    titleRow->addWidget(m_refresh);
    column->addLayout(titleRow);

    column->addWidget(buildRepositoryCard());
    column->addWidget(buildContextCard());
    column->addWidget(assistantPlainLabel(QStringLiteral("快捷操作"), Fonts::ui(12, QFont::DemiBold), panel));

    auto *actions = new QVBoxLayout;
    actions->setSpacing(0);
    for (QuickAction action : allCases<QuickAction>()) {
        auto *button = new QuickActionButton(action, QuickActionButton::Look::row, panel);
        connect(button, &QPushButton::clicked, this, [this, action] { runQuickAction(action); });
        actions->addWidget(button);
        m_panelActions << button;
    }
    column->addLayout(actions);
    column->addStretch(1);
    scroll->setWidget(panel);
    return scroll;
}

QWidget *AIAssistantView::buildRepositoryCard()
{
    auto *card = new RoundedPanel(RoundedPanel::Look::card);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(0);

    // Shown in place of m_repositoryBox when there is no repository; updatePanel shows exactly one
    // of the two.
    QLabel *noneText = assistantPlainLabel(QStringLiteral("未选择仓库"), Fonts::ui(11), nullptr);
    ViewPalette::makeSecondary(noneText);
    m_noRepository =
        symbolText(QStringLiteral("exclamationmark.circle"), noneText, ViewPalette::secondaryText, 12, 5, card);
    column->addWidget(m_noRepository);

    m_repositoryBox = new QWidget(card);
    auto *box = new QVBoxLayout(m_repositoryBox);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(10);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(5);
    nameRow->addWidget(new SymbolLabel(QStringLiteral("folder.fill"), ViewPalette::accent, 13, m_repositoryBox));
    m_repositoryName = new ElidedLabel(Qt::ElideRight, m_repositoryBox);
    m_repositoryName->setFont(Fonts::ui(12, QFont::DemiBold));
    nameRow->addWidget(m_repositoryName, 1);
    box->addLayout(nameRow);

    // Middle elision keeps both ends of a long path visible, over at most two lines.
    m_repositoryPath = new ElidedLabel(Qt::ElideMiddle, m_repositoryBox);
    m_repositoryPath->setMaximumLines(2);
    m_repositoryPath->setFont(Fonts::ui(10));
    ViewPalette::makeSecondary(m_repositoryPath);
    box->addWidget(m_repositoryPath);

    // The reading row, the metrics and the error row are chosen in updatePanel: reading, facts
    // present, or no facts with an error; with none of these all three are hidden.
    m_reading = new QWidget(m_repositoryBox);
    auto *reading = new QHBoxLayout(m_reading);
    reading->setContentsMargins(0, 0, 0, 0);
    reading->setSpacing(6);
    reading->addWidget(new Spinner(12, m_reading));
    QLabel *readingText = assistantPlainLabel(QStringLiteral("读取 Git 状态…"), Fonts::ui(11), m_reading);
    ViewPalette::makeSecondary(readingText);
    reading->addWidget(readingText, 1);
    box->addWidget(m_reading);

    m_metrics = new QWidget(m_repositoryBox);
    auto *metrics = new QVBoxLayout(m_metrics);
    metrics->setContentsMargins(0, 0, 0, 0);
    metrics->setSpacing(6);
    // The order of these rows must match the order of the values built in updatePanel, which
    // writes m_metricValues by index.
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("arrow.triangle.branch"), QStringLiteral("当前分支")},
        {QStringLiteral("doc.badge.ellipsis"), QStringLiteral("未提交")},
        {QStringLiteral("point.3.connected.trianglepath.dotted"), QStringLiteral("分支")},
        {QStringLiteral("clock.arrow.circlepath"), QStringLiteral("提交样本")}};
    for (const auto &[symbol, name] : rows) {
        auto *line = new QHBoxLayout;
        line->setSpacing(7);
        auto *glyph = new SymbolLabel(symbol, ViewPalette::secondaryText, 12, m_metrics);
        glyph->setFixedWidth(16);
        line->addWidget(glyph);
        QLabel *caption = assistantPlainLabel(name, Fonts::ui(11), m_metrics);
        ViewPalette::makeSecondary(caption);
        line->addWidget(caption);
        line->addStretch(1);
        auto *value = new ElidedLabel(Qt::ElideMiddle, m_metrics);
        value->setFont(Fonts::ui(11, QFont::Medium));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(value, 0);
        metrics->addLayout(line);
        // Every value label is an ElidedLabel; updatePanel casts to it when filling the rows.
        m_metricValues << value;
    }
    box->addWidget(m_metrics);

    m_errorRow = new QWidget(m_repositoryBox);
    auto *error = new QHBoxLayout(m_errorRow);
    error->setContentsMargins(0, 0, 0, 0);
    error->setSpacing(5);
    error->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.triangle"), assistantOrange(), 12, m_errorRow), 0,
                     Qt::AlignTop);
    // Starts empty; updatePanel sets it to the context error, or to empty text when there is none.
    m_contextError = assistantPlainLabel(QString(), Fonts::ui(11), m_errorRow);
    m_contextError->setWordWrap(true);
    ViewPalette::setTextColor(m_contextError, assistantOrange());
    error->addWidget(m_contextError, 1);
    box->addWidget(m_errorRow);

    column->addWidget(m_repositoryBox);
    return card;
}

QWidget *AIAssistantView::buildContextCard()
{
    auto *card = new RoundedPanel(RoundedPanel::Look::card);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(5);
    // Starts with the icon of the current m_selectedContext; the title and subtitle are filled
    // when the constructor calls updateContext.
    m_contextSymbol = new SymbolLabel(icon(m_selectedContext), ViewPalette::accent, 13, card);
    titleRow->addWidget(m_contextSymbol);
    m_contextTitle = assistantPlainLabel(QString(), Fonts::ui(12, QFont::DemiBold), card);
    titleRow->addWidget(m_contextTitle, 1);
    column->addLayout(titleRow);
    m_contextSubtitle = assistantPlainLabel(QString(), Fonts::ui(11), card);
    m_contextSubtitle->setWordWrap(true);
    ViewPalette::makeSecondary(m_contextSubtitle);
    column->addWidget(m_contextSubtitle);
    return card;
}

// ---- Actions --------------------------------------------------------------------------------------

void AIAssistantView::submit()
{
    // Whitespace-only input sends nothing and leaves the editor untouched.
    const QString text = inputEditor()->toPlainText().trimmed();
    if (text.isEmpty())
        return;
    // Clearing fires textChanged, which disables send and shrinks the editor back to one line
    // before the message goes out.
    inputEditor()->clear();
    // Submitting does not check isLoading; only the send button and Ctrl+Return wait for the
    // pending answer.
    m_viewModel->sendMessage(text, m_selectedContext, currentRepository());
}

void AIAssistantView::runQuickAction(QuickAction action)
{
    // The picker and context card switch to the action's context first, so questions typed
    // afterwards use it too.
    setSelectedContext(context(action));
    m_viewModel->sendMessage(prompt(action), context(action), currentRepository());
}

void AIAssistantView::setSelectedContext(AIContext context)
{
    m_selectedContext = context;
    updateContext();
}

void AIAssistantView::refresh()
{
    // Reads whenever asked, unlike readIfKeyChanged; m_readKey is left unchanged.
    m_viewModel->refreshContext(currentRepository());
}

// ---- Reading the facts ----------------------------------------------------------------------------

void AIAssistantView::showEvent(QShowEvent *event)
{
    ScreenPage::showEvent(event);
    // A spontaneous show, such as the system restoring the window, keeps the last facts; a show
    // the application causes clears the key so they are read again.
    if (event->spontaneous())
        return;
    m_readKey.reset();
    readIfKeyChanged();
}

void AIAssistantView::onRepositoryChanged()
{
    // The name and path update at once; while hidden, the read waits for the next show, whose
    // reset key forces it.
    updatePanel();
    if (isVisible())
        readIfKeyChanged();
    else
        m_readKey.reset(); // read when shown
}

void AIAssistantView::readIfKeyChanged()
{
    const std::optional<Repository> repository = currentRepository();
    // An engaged m_readKey holding none means no repository was read last, unlike an empty
    // m_readKey, which means nothing has been read. E.g. going from no repository to one compares
    // none with its path and reads; two records with the same normalized path compare equal and do
    // not.
    const std::optional<QString> key = repository ? std::optional<QString>(repository->normalizedPath()) : std::nullopt;
    // Another record of the same repository starts no read.
    if (m_readKey && *m_readKey == key)
        return;
    m_readKey = key;
    // Reads with none as well, when no repository is current.
    m_viewModel->refreshContext(repository);
}

// ---- Updating -------------------------------------------------------------------------------------

void AIAssistantView::updateConversation()
{
    const QList<AIMessage> &messages = m_viewModel->messages();
    const bool loading = m_viewModel->isLoading();
    m_model->setConversation(messages, loading);
    // The introduction shows only with no messages and no pending answer; a pending first answer
    // already shows the list with its progress row.
    m_conversationPages->setCurrentIndex(messages.isEmpty() && !loading ? 0 : 1);

    const QModelIndex progress = m_model->progressIndex();
    // A spinner row is attached only while the progress index has none, so repeated updates during
    // one answer do not rebuild it.
    if (progress.isValid() && !m_list->indexWidget(progress)) {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(standardMargin, 0, standardMargin, 0);
        layout->setSpacing(10);
        layout->addWidget(new Spinner(14, row));
        QLabel *text = assistantPlainLabel(QStringLiteral("正在结合仓库上下文分析…"), Fonts::ui(12), row);
        ViewPalette::makeSecondary(text);
        layout->addWidget(text);
        layout->addStretch(1);
        m_list->setIndexWidget(progress, row);
    }

    // Repeated here because a messagesChanged signal alone does not run updatePanel.
    for (QuickActionButton *button : std::as_const(m_gridActions))
        button->setEnabled(currentRepository() && !loading);

    // Scrolls only when the count changes, not on a mere loading toggle: 2 messages becoming 3
    // scrolls, while clearing to 0 records the count without scrolling.
    if (messages.size() != m_shownMessageCount) {
        m_shownMessageCount = int(messages.size());
        if (!messages.isEmpty())
            scrollToLastMessage();
    }
}

void AIAssistantView::scrollToLastMessage()
{
    // After the list has laid out the new row.
    QTimer::singleShot(0, this, [this] {
        // Checked again because the deferred call may run after the conversation was cleared.
        const QModelIndex last = m_model->lastMessageIndex();
        if (last.isValid())
            m_list->scrollTo(last, QAbstractItemView::PositionAtBottom);
    });
}

bool AIAssistantView::eventFilter(QObject *watched, QEvent *event)
{
    // Plain Return or Enter sends; Ctrl+Return sends only when the button is enabled; any other
    // modifier falls through to the editor.
    if (watched == inputEditor() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The keypad bit is masked out so keypad Enter behaves like Return with the same
            // modifiers.
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            if (modifiers == Qt::NoModifier) {
                // Return sends even while an answer is awaited; only the button waits.
                submit();
                return true;
            }
            if (modifiers == Qt::ControlModifier) {
                if (m_send->isEnabled())
                    submit();
                return true;
            }
            // Shift+Return: a new line, as the editor makes it.
        }
    }
    return ScreenPage::eventFilter(watched, event);
}

void AIAssistantView::updateInput()
{
    // Sending needs some non-whitespace text and no answer pending.
    m_send->setEnabled(!inputEditor()->toPlainText().trimmed().isEmpty() && !m_viewModel->isLoading());
}

void AIAssistantView::updateInputHeight()
{
    QPlainTextEdit *editor = inputEditor();
    // The editor's layout counts its lines, wrapped ones included.
    const int lines = qBound(1, int(editor->document()->size().height()), maximumInputLines);
    const int lineHeight = editor->fontMetrics().lineSpacing();
    const int margin = int(2 * editor->document()->documentMargin());
    editor->setFixedHeight(lines * lineHeight + margin + 2);
}

void AIAssistantView::updateContext()
{
    // Setting the index only when it differs avoids a redundant change when the picker already
    // shows the context.
    const int index = m_picker->findData(rawValue(m_selectedContext));
    if (m_picker->currentIndex() != index)
        m_picker->setCurrentIndex(index);
    inputEditor()->setPlaceholderText(placeholder(m_selectedContext));
    // The editor repaints a shown placeholder only when it appears or goes, not when it changes.
    inputEditor()->viewport()->update();
    m_contextSymbol->setSymbol(icon(m_selectedContext), ViewPalette::accent);
    m_contextTitle->setText(::title(m_selectedContext));
    m_contextSubtitle->setText(::subtitle(m_selectedContext));
}

void AIAssistantView::updatePanel()
{
    const std::optional<Repository> repository = currentRepository();
    const bool loading = m_viewModel->isLoading();
    // Refresh needs a repository and is off while a read runs; quick actions need a repository and
    // no pending answer.
    m_refresh->setEnabled(repository && !m_viewModel->isRefreshingContext());
    for (QuickActionButton *button : std::as_const(m_panelActions))
        button->setEnabled(repository && !loading);
    for (QuickActionButton *button : std::as_const(m_gridActions))
        button->setEnabled(repository && !loading);

    m_noRepository->setVisible(!repository);
    m_repositoryBox->setVisible(repository.has_value());
    // Without a repository the facts and error rows keep their last contents but stay hidden
    // inside m_repositoryBox.
    if (!repository)
        return;
    m_repositoryName->setFullText(repository->name);
    m_repositoryPath->setFullText(repository->path);

    const std::optional<RepoContext> &facts = m_viewModel->repositoryContext();
    const bool reading = m_viewModel->isRefreshingContext();
    m_reading->setVisible(reading);
    // E.g. a finished read with facts shows only the metrics; a finished read with no facts and an
    // error shows only the error row.
    m_metrics->setVisible(!reading && facts.has_value());
    m_errorRow->setVisible(!reading && !facts && m_viewModel->contextError().has_value());
    if (facts) {
        // Same order as the captions in buildRepositoryCard: current branch, uncommitted file
        // count, local and remote branch counts, then the number of recent commits.
        const QStringList values{
            facts->currentBranch, QString::number(facts->uncommittedChanges.size()) + QStringLiteral(" 个文件"),
            QString::number(facts->localBranches.size()) + QStringLiteral(" 本地 / ")
                + QString::number(facts->remoteBranches.size()) + QStringLiteral(" 远程"),
            QStringLiteral("最近 ") + QString::number(facts->recentCommits.size()) + QStringLiteral(" 条")};
        // The casts hold because buildRepositoryCard only puts ElidedLabels in m_metricValues;
        // setFullText lets each one elide its value.
        for (qsizetype i = 0; i < values.size(); ++i)
            static_cast<ElidedLabel *>(m_metricValues[i])->setFullText(values[i]);
    }
    // Written on every update, empty when there is no error, so a cleared error leaves no stale
    // text.
    m_contextError->setText(m_viewModel->contextError().value_or(QString()));
}
