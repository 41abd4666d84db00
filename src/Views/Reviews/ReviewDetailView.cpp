/*
 * Shows one change request: a header with its state, title, branches and actions above a stack
 * that switches between a loading view and a scrolling page of overview, checks, diff, comment
 * composer and error row. Widgets are built once in the constructor; refresh() rewrites them from
 * currentRequest(), which prefers the view model's selected request when it has the same id and
 * otherwise uses the copy passed in. refresh runs on each view-model change signal, refreshButtons
 * also on provider-status changes and comment edits. Approve, merge, request changes and comment
 * share m_isRunningAction, set before the host call and cleared when its future finishes, after
 * which keyboard focus is handed back.
 */
#include "Views/Reviews/ReviewDetailView.h"

#include "Models/WebAddress.h"
#include "Platform/Gui/SandboxedPageView.h"
#include "Platform/Gui/SymbolIcon.h"
#include "Services/Hosting/ChangeRequestDiffPolicy.h"
#include "Utilities/ColorPalette.h"
#include "Utilities/StringUtils.h"
#include "ViewModels/ChangeRequestViewModel.h"
#include "ViewModels/HostingWorkspaceViewModel.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/Divider.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/LoadingView.h"
#include "Views/Common/Spinner.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/TextEditorField.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Operations/FormPanel.h"
#include "Views/References/ReferenceDetailHeader.h"
#include "Views/Reviews/ChangeRequestBodyView.h"
#include "Views/Reviews/RequestChangesSheet.h"
#include "Views/Reviews/ReviewDiffView.h"
#include "Views/Reviews/ReviewStyle.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

QLabel *reviewPlainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps titles, names and messages from the host from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *reviewSecondaryLabel(const QString &text, QWidget *parent)
{
    QLabel *label = reviewPlainLabel(text, parent);
    ViewPalette::makeSecondary(label);
    label->setWordWrap(true);
    return label;
}

// A flat button in the accent colour, as a link reads.
QPushButton *linkButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    ViewPalette::setRoleColor(button, QPalette::ButtonText, ViewPalette::accent);
    return button;
}

QString userText(const PlatformUser &user)
{
    return QStringLiteral("@") + user.username;
}

} // namespace

ReviewDetailView::ReviewDetailView(const ChangeRequest &request, ChangeRequestViewModel &viewModel,
                                   HostingWorkspaceViewModel &hosting, QWidget *parent)
    : QWidget(parent)
    , m_request(request)
    , m_viewModel(viewModel)
    , m_hosting(hosting)
    , m_openURL([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("reviewDetailView"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    buildHeader(page);
    page->addWidget(new Divider(this));

    // The loading view and the scroll area are the stack's only two pages; refresh switches
    // between them.
    m_body = new QStackedWidget(this);
    m_loading = new LoadingView(QStringLiteral("正在读取评审详情…"), m_body);
    m_scroll = new QScrollArea(m_body);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    auto *content = new QWidget(m_scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(18);
    // The groups stack in this order: overview, checks, diff, composer, with the error row below
    // them.
    buildOverview(addGroup(column, QStringLiteral("评审概况")));
    QVBoxLayout *checks = addGroup(column, QStringLiteral("CI / Checks"));
    m_checks = new QWidget(content);
    m_checkRows = new QVBoxLayout(m_checks);
    m_checkRows->setContentsMargins(10, 0, 10, 0);
    m_checkRows->setSpacing(0);
    checks->addWidget(m_checks);
    buildDiff(addGroup(column, QStringLiteral("统一 Diff")));
    buildComposer(addGroup(column, QStringLiteral("发表评论")));

    m_error = new QWidget(content);
    auto *errorRow = new QHBoxLayout(m_error);
    errorRow->setContentsMargins(0, 0, 0, 0);
    errorRow->setSpacing(6);
    errorRow->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), ViewPalette::red, 11, m_error),
                        0, Qt::AlignTop);
    m_errorText = reviewPlainLabel(QString(), m_error);
    m_errorText->setFont(Fonts::ui(11));
    m_errorText->setWordWrap(true);
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ViewPalette::setTextColor(m_errorText, ViewPalette::red);
    errorRow->addWidget(m_errorText, 1);
    column->addWidget(m_error);
    column->addStretch(1);
    m_scroll->setWidget(content);

    m_body->addWidget(m_loading);
    m_body->addWidget(m_scroll);
    page->addWidget(m_body, 1);

    // All five view-model signals lead to a full refresh, since each can change what the page
    // shows.
    for (auto signal : {&ChangeRequestViewModel::selectedRequestChanged,
                        &ChangeRequestViewModel::renderedBodyHTMLChanged, &ChangeRequestViewModel::diffStateChanged,
                        &ChangeRequestViewModel::isLoadingDetailChanged, &ChangeRequestViewModel::errorMessageChanged})
        connect(&viewModel, signal, this, &ReviewDetailView::refresh);
    // Provider status only decides which actions are allowed, so only the buttons are refreshed.
    connect(&hosting, &HostingWorkspaceViewModel::providerStatusChanged, this, &ReviewDetailView::refreshButtons);
    refresh();
}

// Puts a caption above a FormPanel and returns the panel's inner layout, so the caller's rows go
// inside the panel rather than into the column.
QVBoxLayout *ReviewDetailView::addGroup(QVBoxLayout *column, const QString &title)
{
    auto *caption = reviewPlainLabel(title, column->parentWidget());
    caption->setFont(Fonts::ui(11, QFont::DemiBold));
    caption->setContentsMargins(8, 0, 0, 0);
    ViewPalette::makeSecondary(caption);
    auto *panel = new FormPanel(0.04, true, column->parentWidget());
    auto *rows = new QVBoxLayout(panel);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto *group = new QVBoxLayout;
    group->setSpacing(5);
    group->addWidget(caption);
    group->addWidget(panel);
    column->addLayout(group);
    return rows;
}

void ReviewDetailView::buildHeader(QVBoxLayout *page)
{
    auto *leading = new QWidget(this);
    auto *texts = new QHBoxLayout(leading);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(12);
    m_stateIcon = new SymbolLabel(QStringLiteral("arrow.triangle.pull"), ViewPalette::text, 22, leading);
    texts->addWidget(m_stateIcon, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(4);
    m_title = reviewPlainLabel(QString(), leading);
    m_title->setFont(Fonts::ui(15, QFont::DemiBold));
    m_title->setWordWrap(true);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *subtitle = new ElidedLabel(Qt::ElideMiddle, leading);
    subtitle->setFont(Fonts::monospace(11));
    ViewPalette::makeSecondary(subtitle);
    m_subtitle = subtitle;
    lines->addWidget(m_title);
    lines->addWidget(m_subtitle);
    texts->addLayout(lines, 1);

    // The actions go under the title when the pane is too narrow for both on one line.
    auto *header = new ReferenceDetailHeader(leading, 240, this);
    m_openInBrowser = new QPushButton(QStringLiteral("网页打开"), this);
    m_approve = new QPushButton(QStringLiteral("批准"), this);
    m_requestChanges = new QPushButton(QStringLiteral("要求修改"), this);
    m_merge = new AccentButton(QStringLiteral("合并"), 5, 14, this);
    for (QPushButton *button : {m_openInBrowser, m_approve, m_requestChanges, static_cast<QPushButton *>(m_merge)}) {
        button->setAutoDefault(false);
        header->addAction(button);
    }
    // The address is read at click time, so it follows a request the view model updated since.
    connect(m_openInBrowser, &QPushButton::clicked, this, [this] { open(currentRequest().webURL); });
    connect(m_approve, &QPushButton::clicked, this, &ReviewDetailView::approve);
    connect(m_requestChanges, &QPushButton::clicked, this, &ReviewDetailView::showRequestChanges);
    connect(m_merge, &QPushButton::clicked, this, &ReviewDetailView::merge);
    auto *inset = new QVBoxLayout;
    inset->setContentsMargins(16, 16, 16, 16);
    inset->addWidget(header);
    page->addLayout(inset);
}

void ReviewDetailView::buildOverview(QVBoxLayout *group)
{
    auto *grid = new QWidget(group->parentWidget());
    m_overview = new QGridLayout(grid);
    m_overview->setContentsMargins(10, 10, 10, 10);
    m_overview->setHorizontalSpacing(20);
    m_overview->setVerticalSpacing(10);
    const QStringList labels{QStringLiteral("生命周期"), QStringLiteral("评审结论"), QStringLiteral("合并状态"),
                             QStringLiteral("作者"),     QStringLiteral("评审人"),   QStringLiteral("变更规模")};
    for (int row = 0; row < labels.size(); ++row) {
        QLabel *label = reviewPlainLabel(labels.at(row), grid);
        ViewPalette::makeSecondary(label);
        m_overview->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignTop);
        QLabel *value = reviewPlainLabel(QString(), grid);
        // The label text doubles as the value's object name; refreshOverview and overviewValue
        // look values up by it, so those strings must match these.
        value->setObjectName(labels.at(row));
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Row 1 is the review decision: its value gets a symbol beside it and is reparented into
        // that row's widget, where the recursive findChild still finds it.
        if (row == 1) {
            auto *decision = new QWidget(grid);
            auto *line = new QHBoxLayout(decision);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(5);
            m_decisionIcon = new SymbolLabel(QStringLiteral("clock"), ViewPalette::text, 13, decision);
            line->addWidget(m_decisionIcon);
            value->setParent(decision);
            line->addWidget(value, 1);
            m_overview->addWidget(decision, row, 1);
        } else {
            m_overview->addWidget(value, row, 1);
        }
    }
    m_overview->setColumnStretch(1, 1);
    group->addWidget(grid);

    m_pageDivider = new Divider(group->parentWidget());
    group->addWidget(m_pageDivider);
    auto *pageBox = new QWidget(group->parentWidget());
    auto *pageFrame = new QVBoxLayout(pageBox);
    pageFrame->setContentsMargins(10, 6, 10, 6);
    m_page = new ChangeRequestBodyView(pageBox);
    // Links in the description go through m_openURL as it is at click time, so a later
    // setURLOpener applies to them too.
    m_page->page()->setURLOpener([this](const QUrl &url) {
        if (m_openURL)
            m_openURL(url);
    });
    pageFrame->addWidget(m_page);
    group->addWidget(pageBox);
}

void ReviewDetailView::buildDiff(QVBoxLayout *group)
{
    m_diff = new QStackedWidget(group->parentWidget());

    auto *message = new QWidget(m_diff);
    auto *messageColumn = new QVBoxLayout(message);
    messageColumn->setContentsMargins(10, 10, 10, 10);
    messageColumn->setSpacing(10);
    auto *messageRow = new QHBoxLayout;
    messageRow->setSpacing(6);
    // The stack's pages are added at the end as message, loading, loaded; refreshDiff picks them
    // through int(DiffPage::...).
    m_diffSymbol = new SymbolLabel(QString(), ViewPalette::secondaryText, 13, message);
    messageRow->addWidget(m_diffSymbol, 0, Qt::AlignTop);
    m_diffMessage = reviewSecondaryLabel(QString(), message);
    messageRow->addWidget(m_diffMessage, 1);
    messageColumn->addLayout(messageRow);
    // A fixed text, not built from the limits.
    m_diffNote = reviewPlainLabel(
        QStringLiteral("展示上限：100 个文件、20,000 行或 2 MiB；单文件补丁最多 5,000 行或 512 KiB。"), message);
    m_diffNote->setFont(Fonts::ui(11));
    m_diffNote->setWordWrap(true);
    ViewPalette::setTextColor(m_diffNote, ViewPalette::tertiaryText);
    messageColumn->addWidget(m_diffNote);
    m_diffButton = new QPushButton(message);
    m_diffButton->setAutoDefault(false);
    messageColumn->addWidget(m_diffButton, 0, Qt::AlignLeft);
    connect(m_diffButton, &QPushButton::clicked, this, [this] {
        const ChangeRequest current = currentRequest();
        const ChangeRequestDiffLoadState &state = m_viewModel.diffState();
        // The same decision refreshDiff makes: a blocked state, or an idle one the size check
        // refuses, sends the button to the web page; otherwise it loads the diff.
        const bool refused = state.kind == ChangeRequestDiffLoadState::Kind::blocked
            || (state.kind == ChangeRequestDiffLoadState::Kind::idle && ChangeRequestDiffPolicy::sizeCheck(current));
        if (refused)
            open(current.webURL);
        else
            m_viewModel.loadDiff(current, m_hosting); // not guarded: the state replaces the button at once
    });

    auto *loading = new QWidget(m_diff);
    auto *loadingRow = new QHBoxLayout(loading);
    loadingRow->setContentsMargins(10, 10, 10, 10);
    loadingRow->setSpacing(8);
    loadingRow->addWidget(new Spinner(14, loading));
    loadingRow->addWidget(reviewSecondaryLabel(QStringLiteral("正在加载 Diff…"), loading), 1);

    auto *loaded = new QWidget(m_diff);
    auto *loadedColumn = new QVBoxLayout(loaded);
    loadedColumn->setContentsMargins(0, 0, 0, 0);
    loadedColumn->setSpacing(0);
    auto *loadedHeader = new QHBoxLayout;
    loadedHeader->setContentsMargins(10, 8, 10, 0);
    QLabel *onDemand = reviewSecondaryLabel(QStringLiteral("已按需加载"), loaded);
    onDemand->setFont(Fonts::ui(11));
    loadedHeader->addWidget(onDemand);
    loadedHeader->addStretch(1);
    m_collapseDiff = linkButton(QStringLiteral("收起 Diff"), loaded);
    loadedHeader->addWidget(m_collapseDiff);
    // Collapsing goes through the view model; its diffStateChanged signal brings refresh back to
    // the message page.
    connect(m_collapseDiff, &QPushButton::clicked, this, [this] { m_viewModel.collapseDiff(); });
    loadedColumn->addLayout(loadedHeader);
    m_diffView = new ReviewDiffView(loaded);
    loadedColumn->addWidget(m_diffView);

    m_diff->addWidget(message);
    m_diff->addWidget(loading);
    m_diff->addWidget(loaded);
    group->addWidget(m_diff);
}

void ReviewDetailView::buildComposer(QVBoxLayout *group)
{
    auto *composer = new QWidget(group->parentWidget());
    auto *column = new QVBoxLayout(composer);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    auto *field = new TextEditorField(0, composer);
    // A few lines; the editor scrolls past them instead of pushing the page down.
    field->setFixedHeight(85);
    m_commentEditor = field->editor();
    m_commentEditor->setAccessibleName(QStringLiteral("评论"));
    m_commentEditor->setTabChangesFocus(true);
    column->addWidget(field);
    m_comment = new AccentButton(QStringLiteral("发表评论"), 5, 14, composer);
    m_comment->setAutoDefault(false);
    column->addWidget(m_comment, 0, Qt::AlignRight);
    // The comment button follows the editor's blankness as the user types.
    connect(m_commentEditor, &QPlainTextEdit::textChanged, this, &ReviewDetailView::refreshButtons);
    connect(m_comment, &QPushButton::clicked, this, &ReviewDetailView::submitComment);
    group->addWidget(composer);
}

void ReviewDetailView::setRequest(const ChangeRequest &request)
{
    // Compared before m_request is replaced; an update of the same request refreshes without
    // loading again.
    const bool another = request.id != m_request.id;
    m_request = request;
    // A hidden view does not load now; showEvent loads it on its next non-spontaneous show.
    if (another && isVisible())
        loadDetail();
    refresh();
}

ChangeRequest ReviewDetailView::currentRequest() const
{
    const std::optional<ChangeRequest> &selected = m_viewModel.selectedRequest();
    // When the view model has selected another request, this view keeps showing the request it was
    // given.
    return selected && selected->id == m_request.id ? *selected : m_request;
}

RequestChangesSheet *ReviewDetailView::requestChangesSheet() const
{
    return m_sheet;
}

bool ReviewDetailView::hasCapability(ProviderCapability capability) const
{
    const std::optional<ProviderStatus> &status = m_hosting.providerStatus();
    // Without a provider status no capability is reported, so approve and merge stay disabled.
    return status && status->capabilities.contains(capability);
}

void ReviewDetailView::setURLOpener(std::function<void(const QUrl &)> opener)
{
    m_openURL = std::move(opener);
}

void ReviewDetailView::open(const QUrl &url)
{
    // Host data may name file: or a custom scheme, which the desktop would hand to a program.
    if (isWebAddress(url) && m_openURL)
        m_openURL(url);
}

void ReviewDetailView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        loadDetail();
}

void ReviewDetailView::loadDetail()
{
    // A newer detail load supersedes the running one in the view model.
    m_viewModel.loadDetail(m_request, m_hosting);
}

QString ReviewDetailView::overviewValue(const QString &label) const
{
    // findChild searches recursively by object name, which buildOverview set to the label text.
    const QLabel *value = m_scroll->widget()->findChild<QLabel *>(label);
    return value ? value->text() : QString();
}

void ReviewDetailView::refresh()
{
    const ChangeRequest current = currentRequest();
    m_stateIcon->setSymbol(ReviewStyle::lifecycleIconName(current.lifecycleState),
                           ReviewStyle::lifecycleColor(current.lifecycleState));
    m_title->setText(current.title);
    // m_subtitle was created as an ElidedLabel in buildHeader; the text reads, for example, "#42 ·
    // feature/x → main".
    static_cast<ElidedLabel *>(m_subtitle)
        ->setFullText(QStringLiteral("#") + QString::number(current.id.number) + QStringLiteral(" · ")
                      + current.sourceBranch + QStringLiteral(" → ") + current.targetBranch);
    refreshButtons();
    // While the detail loads, the loading view replaces the whole page below the header.
    m_body->setCurrentWidget(m_viewModel.isLoadingDetail() ? static_cast<QWidget *>(m_loading) : m_scroll);
    refreshOverview(current);
    refreshChecks(current);
    refreshDiff(current);
    const std::optional<QString> &error = m_viewModel.errorMessage();
    m_errorText->setText(error.value_or(QString()));
    // The error row shows whenever the view model holds a message.
    m_error->setVisible(error.has_value());
}

void ReviewDetailView::refreshButtons()
{
    const ChangeRequest current = currentRequest();
    // Approve, request changes and merge appear only for opened requests; whether they can be
    // pressed is decided separately below.
    const bool open = current.lifecycleState == ChangeRequestLifecycleState::opened;
    m_approve->setVisible(open);
    m_requestChanges->setVisible(open && hasCapability(ProviderCapability::changesRequestedReview));
    m_merge->setVisible(open);
    m_approve->setEnabled(hasCapability(ProviderCapability::approvals) && !m_isRunningAction);
    m_requestChanges->setEnabled(!m_isRunningAction);
    // Merging also needs the host to report the request mergeable and the request not to be a
    // draft.
    m_merge->setEnabled(hasCapability(ProviderCapability::changeRequestsMerge)
                        && current.mergeability == Mergeability::mergeable && !current.isDraft && !m_isRunningAction);
    m_comment->setEnabled(!StringUtils::isBlank(m_commentEditor->toPlainText()) && !m_isRunningAction);
}

void ReviewDetailView::refreshOverview(const ChangeRequest &current)
{
    const auto set = [this](const QString &label, const QString &text) {
        if (QLabel *value = m_scroll->widget()->findChild<QLabel *>(label))
            value->setText(text);
    };
    set(QStringLiteral("生命周期"), title(current.lifecycleState));
    set(QStringLiteral("评审结论"), title(current.reviewDecision));
    m_decisionIcon->setSymbol(ReviewStyle::reviewDecisionIconName(current.reviewDecision), ViewPalette::text);
    set(QStringLiteral("合并状态"), title(current.mergeability));
    set(QStringLiteral("作者"), current.author ? userText(*current.author) : QStringLiteral("未知"));
    QStringList reviewers;
    for (const PlatformUser &reviewer : current.reviewers)
        reviewers << userText(reviewer);
    set(QStringLiteral("评审人"),
        reviewers.isEmpty() ? QStringLiteral("未指定") : reviewers.join(QStringLiteral("、")));
    set(QStringLiteral("变更规模"), ReviewStyle::changeSizeText(current));

    // A description of blanks only still has its page: the test is not trimmed.
    const bool hasBody = current.body && !current.body->isEmpty();
    m_pageDivider->setVisible(hasBody);
    m_page->parentWidget()->setVisible(hasBody);
    if (hasBody)
        m_page->setContent(m_viewModel.renderedBodyHTML(), *current.body, current.webURL);
}

void ReviewDetailView::refreshChecks(const ChangeRequest &current)
{
    // Rows are rebuilt only when the checks changed, so refreshes from other signals keep the rows
    // and any focus in them; m_checksShown lets the first empty list still build its message.
    if (m_checksShown && current.checks == m_shownChecks)
        return;
    m_checksShown = true;
    m_shownChecks = current.checks;
    // takeAt(0) until null removes every row and divider; the widget is deleted, then the layout
    // item.
    while (QLayoutItem *item = m_checkRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (current.checks.isEmpty()) {
        QLabel *none = reviewSecondaryLabel(QStringLiteral("平台没有返回检查结果"), m_checks);
        none->setContentsMargins(0, 10, 0, 10);
        m_checkRows->addWidget(none);
        return;
    }
    // Rows without "查看" are as high as those with it.
    const int rowHeight = std::unique_ptr<QPushButton>(linkButton(QString(), nullptr))->sizeHint().height() + 14;
    for (const ChangeRequestCheck &check : current.checks) {
        auto *row = new QWidget(m_checks);
        row->setMinimumHeight(rowHeight);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 7, 0, 7);
        line->addWidget(new SymbolLabel(ReviewStyle::checkIconName(check.conclusion),
                                        ReviewStyle::checkColor(check.conclusion), 13, row));
        QLabel *name = reviewPlainLabel(check.name, row);
        name->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->addWidget(name, 1);
        QLabel *conclusion = reviewSecondaryLabel(ReviewStyle::checkTitle(check.conclusion), row);
        conclusion->setWordWrap(false);
        conclusion->setFont(Fonts::ui(11));
        line->addWidget(conclusion);
        if (check.detailsURL) {
            QPushButton *details = linkButton(QStringLiteral("查看"), row);
            details->setAccessibleName(QStringLiteral("查看 ") + check.name);
            // The address is captured by value, so the button keeps working after m_shownChecks
            // changes.
            connect(details, &QPushButton::clicked, this, [this, url = *check.detailsURL] { open(url); });
            line->addWidget(details);
        }
        m_checkRows->addWidget(row);
        m_checkRows->addWidget(new Divider(m_checks));
    }
    // Rows made now would come last in the tab chain; they go between the description and the diff.
    QWidget *previous = m_page->page();
    for (QPushButton *details : m_checks->findChildren<QPushButton *>()) {
        QWidget::setTabOrder(previous, details);
        previous = details;
    }
}

void ReviewDetailView::refreshDiff(const ChangeRequest &current)
{
    using Kind = ChangeRequestDiffLoadState::Kind;
    const ChangeRequestDiffLoadState &state = m_viewModel.diffState();
    std::optional<QString> refusal;
    // Only a blocked state or an idle one can carry a refusal; blocked takes the state's text,
    // idle asks the size check.
    if (state.kind == Kind::blocked)
        refusal = state.text;
    else if (state.kind == Kind::idle)
        refusal = ChangeRequestDiffPolicy::sizeCheck(current);

    const auto message = [this](const QString &symbol, ViewPalette::ColorRule tint, const QString &text) {
        m_diffSymbol->setVisible(!symbol.isEmpty());
        if (!symbol.isEmpty())
            m_diffSymbol->setSymbol(symbol, tint);
        m_diffMessage->setText(text);
        ViewPalette::setTextColor(m_diffMessage, tint);
        m_diff->setCurrentIndex(int(DiffPage::message));
    };
    const auto button = [this](const QString &text, const QString &symbol) {
        m_diffButton->setVisible(!text.isEmpty());
        m_diffButton->setText(text);
        m_diffButton->setIcon(symbol.isEmpty() ? QIcon() : SymbolIcon::icon(symbol));
    };
    // The limits note shows only on the plain idle page that offers "加载 Diff".
    m_diffNote->setVisible(state.kind == Kind::idle && !refusal);
    if (refusal) {
        message(QStringLiteral("externaldrive.badge.exclamationmark"), ViewPalette::secondaryText, *refusal);
        button(QStringLiteral("在网页查看"), QStringLiteral("safari"));
        return;
    }
    switch (state.kind) {
    case Kind::idle:
        message(QString(), ViewPalette::secondaryText,
                QStringLiteral("Diff 默认不加载，避免大型 PR / MR 阻塞详情页。"));
        button(QStringLiteral("加载 Diff"), QStringLiteral("doc.text.magnifyingglass"));
        return;
    case Kind::loading: m_diff->setCurrentIndex(int(DiffPage::loading)); return;
    case Kind::empty:
        message(QString(), ViewPalette::secondaryText, QStringLiteral("平台没有返回可显示的 Diff"));
        button(QString(), QString());
        return;
    case Kind::failed:
        message(QStringLiteral("exclamationmark.triangle.fill"), ViewPalette::red, state.text);
        button(QStringLiteral("重试加载"), QString());
        return;
    case Kind::loaded:
        // The diff view gets new text only when it differs from what it already shows, so other
        // refreshes leave it as it is.
        if (state.text != m_shownDiff) {
            m_shownDiff = state.text;
            m_diffView->setText(state.text);
        }
        m_diff->setCurrentIndex(int(DiffPage::loaded));
        return;
    case Kind::blocked: return; // shown above
    }
}

void ReviewDetailView::setRunningAction(bool running)
{
    m_isRunningAction = running;
    refreshButtons();
}

void ReviewDetailView::runAction(QFuture<void> action, bool byKeyboard, QList<QWidget *> focusAfter)
{
    // Disabling the pressed button handed the keys on to the next widget.
    const QPointer<QWidget> parked = byKeyboard ? QApplication::focusWidget() : nullptr;
    action.then(this, [this, byKeyboard, parked, focusAfter] {
        setRunningAction(false);
        if (byKeyboard)
            giveFocusBack(parked, focusAfter);
    });
}

void ReviewDetailView::giveFocusBack(const QWidget *parked, const QList<QWidget *> &candidates)
{
    // Where the disabled button or the reload of the sections left the keys; a place the
    // user chose meanwhile stays.
    const QWidget *focus = QApplication::focusWidget();
    // If the keys are now elsewhere in this window, and not where disabling or reloading left
    // them, the user moved them and they stay.
    if (focus && focus != parked && focus != m_scroll && focus != m_loading && focus->window() == window())
        return;
    // The first visible, enabled candidate wins; after a merge closes the request, for example,
    // the merge button is hidden and the keys go to "网页打开".
    for (QWidget *candidate : candidates) {
        if (candidate->isVisible() && candidate->isEnabled()) {
            candidate->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    m_openInBrowser->setFocus(Qt::OtherFocusReason);
}

void ReviewDetailView::approve()
{
    if (m_isRunningAction)
        return;
    const bool byKeyboard = m_approve->hasFocus();
    setRunningAction(true);
    runAction(m_viewModel.approve(currentRequest(), m_hosting), byKeyboard, {m_approve});
}

void ReviewDetailView::merge()
{
    if (m_isRunningAction)
        return;
    const bool byKeyboard = m_merge->hasFocus();
    setRunningAction(true);
    runAction(m_viewModel.merge(currentRequest(), m_hosting), byKeyboard, {m_merge});
}

void ReviewDetailView::showRequestChanges()
{
    // While a sheet exists no second one opens.
    if (m_isRunningAction || m_sheet)
        return;
    const bool byKeyboard = m_requestChanges->hasFocus();
    // The sheet starts from m_reviewBody, which reviewEdited keeps current, so a cancelled note is
    // offered again next time.
    m_sheet = new RequestChangesSheet(
        m_reviewBody,
        [this, self = QPointer<ReviewDetailView>(this), byKeyboard](const QString &trimmed) {
            // The submission is dropped if the view is gone or another action started while the
            // sheet was open.
            if (!self || m_isRunningAction)
                return;
            setRunningAction(true);
            runAction(m_viewModel.requestChanges(currentRequest(), trimmed, m_hosting), byKeyboard, {m_requestChanges});
        },
        this);
    connect(m_sheet, &RequestChangesSheet::reviewEdited, this, [this](const QString &text) { m_reviewBody = text; });
    m_sheet->open();
}

void ReviewDetailView::submitComment()
{
    // The comment is sent trimmed; one of blanks only is never sent.
    const QString trimmed = StringUtils::trimmed(m_commentEditor->toPlainText());
    if (trimmed.isEmpty() || m_isRunningAction)
        return;
    const bool byKeyboard = m_comment->hasFocus();
    setRunningAction(true);
    const QPointer<QWidget> parked = byKeyboard ? QApplication::focusWidget() : nullptr;
    // The editor is cleared only when the comment was posted, so a failure keeps the text; after a
    // clear the comment button is disabled, and the keys go to the editor.
    m_viewModel.addComment(currentRequest(), trimmed, m_hosting).then(this, [this, byKeyboard, parked](bool posted) {
        if (posted)
            m_commentEditor->clear();
        setRunningAction(false);
        if (byKeyboard)
            giveFocusBack(parked, {m_comment, m_commentEditor});
    });
}
