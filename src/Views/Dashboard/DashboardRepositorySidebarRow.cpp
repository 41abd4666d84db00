/*
 * Builds the data for each repository row in the sidebar and paints it. make fills a row from a
 * repository, its summary if there is one, and the inbox count, choosing the branch text and
 * chips. The keyed list model serves those rows, and the delegate paints each one at a height set
 * only by fonts and constants. The list view turns a click, or Return, Enter or Space on the
 * current row, into openRequested carrying that row's repository id.
 */
#include "Views/Dashboard/DashboardRepositorySidebarRow.h"

#include "Models/FilePaths.h"
#include "Platform/Gui/PlainToolTip.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"
#include "Views/Common/ThinScrollBar.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Dashboard/RepositoryAvatar.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The list's spacing gives 2 more on each side, so the rows sit 8 in from the sidebar's edges
// and 4 apart.
constexpr int kRowInset = 6;
// Padding on all four sides between the inset background and the avatar and text, used both for
// the row height and for the content rectangle in paintRow.
constexpr int kSidebarRowPadding = 8;
constexpr int kSidebarRowAvatarSize = 28;
constexpr int kSidebarRowColumnSpacing = 10;
constexpr int kSidebarRowLineSpacing = 5;
constexpr int kChipSpacing = 5;
// Floor on the row height: rowHeight takes the larger of this and the content height plus twice
// the padding.
constexpr int kMinimumHeight = 70;
constexpr int kBranchSymbolSize = 10;

QFont sidebarRowNameFont()
{
    return Fonts::ui(12, QFont::DemiBold);
}

QFont sidebarRowCaption2Font()
{
    return Fonts::ui(10);
}

// Height of the three stacked lines: the name and time line, the branch line and the chip line,
// with two line gaps between them. paintRow lays the lines out with the same fonts and symbol
// size, so changing one place without the other makes text overflow or leaves gaps.
int contentHeight()
{
    const int first =
        qMax(QFontMetrics(sidebarRowNameFont()).height(), QFontMetrics(sidebarRowCaption2Font()).height());
    const int second = qMax(QFontMetrics(sidebarRowCaption2Font()).height(), kBranchSymbolSize);
    // Chip height does not depend on its text, so an empty default chip gives the height every
    // chip will have.
    const int chips = DashboardStatusChip{}.size().height();
    return first + kSidebarRowLineSpacing + second + kSidebarRowLineSpacing + chips;
}

} // namespace

DashboardRepositorySidebarRow DashboardRepositorySidebarRow::make(const Repository &repository,
                                                                  const RepositoryDashboardSummary *summary,
                                                                  std::optional<qint64> actionCount, bool isSelected,
                                                                  const QString &home)
{
    DashboardRepositorySidebarRow row;
    row.repositoryID = repository.id;
    row.name = repository.name;
    row.lastAccessed = repository.lastAccessed;
    // The branch comes from the summary when it exists; branchFor also covers the case with no
    // summary.
    row.branchText = branchFor(repository, summary);
    row.chips = chipsFor(summary, actionCount);
    row.displayPath = FilePaths::abbreviatingTilde(repository.path, home);
    row.isSelected = isSelected;
    return row;
}

QList<DashboardStatusChip> DashboardRepositorySidebarRow::chipsFor(const RepositoryDashboardSummary *summary,
                                                                   std::optional<qint64> actionCount)
{
    using Tone = RepositoryDashboardTone;
    // When an inbox count is given it overrides the summary entirely, even a null one: 3 gives a
    // single accent chip with the count, 0 gives a single success chip.
    if (actionCount) {
        if (*actionCount != 0)
            return {{QStringLiteral("行动项 ") + QString::number(*actionCount), Tone::accent}};
        return {{QStringLiteral("无行动项"), Tone::success}};
    }
    // With no count and no summary yet, the row shows one neutral placeholder chip.
    if (!summary)
        return {{QStringLiteral("正在读取"), Tone::neutral}};
    QList<DashboardStatusChip> chips{{summary->status, summary->tone}};
    // Change requests win over work items, so there are at most two chips: for example 2 change
    // requests and 5 work items give the status chip plus one accent chip for the 2.
    if (summary->changeRequestCount >= 1)
        chips.append({QStringLiteral("待审查 ") + QString::number(summary->changeRequestCount), Tone::accent});
    else if (summary->workItemCount >= 1)
        chips.append({QStringLiteral("Issue ") + QString::number(summary->workItemCount), Tone::accent});
    return chips;
}

QString DashboardRepositorySidebarRow::branchFor(const Repository &repository,
                                                 const RepositoryDashboardSummary *summary)
{
    // A present summary's branch is used even if it is empty; the repository's current branch is
    // only read when there is no summary.
    if (summary)
        return summary->branch;
    return repository.currentBranch.value_or(QStringLiteral("未识别分支"));
}

QVariant DashboardRepositoryListModel::rowData(const DashboardRepositorySidebarRow &row, int role) const
{
    // Display and accessible text are the name, and the tooltip is the abbreviated path; every
    // other role returns an empty variant.
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return row.name;
    case Qt::ToolTipRole: return PlainToolTip::text(row.displayPath);
    case Qt::AccessibleDescriptionRole: return QStringLiteral("打开此仓库");
    default: return {};
    }
}

DashboardRepositorySidebarRowDelegate::DashboardRepositorySidebarRowDelegate(const DashboardRepositoryListModel *model,
                                                                             QObject *parent)
    : RowDelegate<DashboardRepositoryListModel>(model, parent)
{
}

QString DashboardRepositorySidebarRowDelegate::lastAccessedText(const DashboardRepositorySidebarRow &row) const
{
    return m_formatter.text(row.lastAccessed);
}

int DashboardRepositorySidebarRowDelegate::rowHeight(const QStyleOptionViewItem &,
                                                     const DashboardRepositorySidebarRow &) const
{
    // Ignores both the option and the row, so every row has the same height, which the list's
    // setUniformItemSizes relies on.
    return qMax(kMinimumHeight, contentHeight() + 2 * kSidebarRowPadding);
}

void DashboardRepositorySidebarRowDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                                                     const DashboardRepositorySidebarRow &row) const
{
    const QPalette &palette = option.palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const QRectF background = QRectF(option.rect).adjusted(kRowInset, 0, -kRowInset, 0);
    // The row's own selected flag wins over hover, so a chosen row keeps its tint under the mouse.
    if (row.isSelected)
        RowGlyphs::paintRowHighlight(painter, background, ViewPalette::withAlpha(ViewPalette::accent(palette), 0.11),
                                     8);
    else if (option.state & QStyle::State_MouseOver)
        RowGlyphs::paintRowHighlight(painter, background, RowGlyphs::hoverFill(palette), 8);
    // The row Return opens while the list has the keyboard focus, chosen or not.
    if (option.state & QStyle::State_HasFocus) {
        QPainterPath outline;
        // The half-pixel inset keeps the 1-pixel stroke inside the highlight's rounded rectangle.
        outline.addRoundedRect(background.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter->strokePath(outline, QPen(ViewPalette::withAlpha(ViewPalette::accent(palette), 0.5), 1));
    }

    // The content sits inside the inset background with the padding on every side; the avatar
    // takes its top-left 28 by 28.
    const QRect content = option.rect.adjusted(kRowInset + kSidebarRowPadding, kSidebarRowPadding,
                                               -kRowInset - kSidebarRowPadding, -kSidebarRowPadding);
    RepositoryAvatarStyle::paint(*painter,
                                 QRectF(content.left(), content.top(), kSidebarRowAvatarSize, kSidebarRowAvatarSize),
                                 row.name, palette);

    const int left = content.left() + kSidebarRowAvatarSize + kSidebarRowColumnSpacing;
    // QRect::right() is one less than left plus width, so adding 1 makes this an exclusive edge
    // for the width sums below.
    const int right = content.right() + 1;
    int y = content.top();

    // Name, then the time it was last opened, right-aligned; the time keeps its room.
    const QFont name = sidebarRowNameFont();
    const QFont caption2 = sidebarRowCaption2Font();
    const int firstHeight = qMax(QFontMetrics(name).height(), QFontMetrics(caption2).height());
    const QString when = lastAccessedText(row);
    // The time is capped at half the text width: with 200 available, a time 60 wide keeps 60,
    // while one 130 wide is cut to 100 and elided.
    const int whenWidth = qMin(Fonts::advance(when, caption2), qMax(0, (right - left) / 2));
    painter->setFont(caption2);
    painter->setPen(ViewPalette::tertiaryText(palette));
    painter->drawText(QRect(right - whenWidth, y, whenWidth, firstHeight), Qt::AlignRight | Qt::AlignVCenter,
                      Fonts::fitted(when, caption2, whenWidth));
    // The name gets what the time leaves, minus a 4 gap only when there is time text, clamped at 0
    // for very narrow rows.
    const int nameWidth = qMax(0, right - whenWidth - (when.isEmpty() ? 0 : 4) - left);
    painter->setFont(name);
    painter->setPen(ViewPalette::text(palette));
    painter->drawText(QRect(left, y, nameWidth, firstHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      Fonts::fitted(row.name, name, nameWidth));
    y += firstHeight + kSidebarRowLineSpacing;

    // Branch line.
    const int secondHeight = qMax(QFontMetrics(caption2).height(), kBranchSymbolSize);
    const QColor secondary = ViewPalette::secondaryText(palette);
    // Centres the 10-point symbol in the line: if the caption line is 14 high, the symbol sits 2
    // below y.
    RowGlyphs::paintSymbol(
        painter, QRectF(left, y + (secondHeight - kBranchSymbolSize) / 2.0, kBranchSymbolSize, kBranchSymbolSize),
        QStringLiteral("arrow.triangle.branch"), secondary);
    const int branchLeft = left + kBranchSymbolSize + 4;
    painter->setFont(caption2);
    painter->setPen(secondary);
    painter->drawText(QRect(branchLeft, y, qMax(0, right - branchLeft), secondHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      Fonts::fitted(row.branchText, caption2, right - branchLeft));
    y += secondHeight + kSidebarRowLineSpacing;

    // Chips: the first may take the whole width, the second what is left.
    int x = left;
    // Each chip moves x by its painted width plus 5. A chip given too little room paints nothing
    // and returns 0, and the loop stops once no width remains.
    for (const DashboardStatusChip &chip : row.chips) {
        if (right - x <= 0)
            break;
        x += chip.paint(painter, QPoint(x, y), right - x, palette) + kChipSpacing;
    }
    painter->restore();
}

DashboardRepositoryList::DashboardRepositoryList(QWidget *parent)
    : QListView(parent)
    , m_model(new DashboardRepositoryListModel(this))
    , m_delegate(new DashboardRepositorySidebarRowDelegate(m_model, this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    setSpacing(2);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBar(new ThinScrollBar(Qt::Vertical, this));
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUniformItemSizes(true);
    setMouseTracking(true);
    // Without the hover attribute on the viewport, the delegate would never see State_MouseOver
    // and no hover fill would be painted.
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    // A single click opens the row; the chosen look comes from row.isSelected, not from the view's
    // selection.
    connect(this, &QListView::clicked, this, &DashboardRepositoryList::openRow);
}

void DashboardRepositoryList::setRows(QList<DashboardRepositorySidebarRow> rows)
{
    m_model->setRows(std::move(rows));
}

void DashboardRepositoryList::keyPressEvent(QKeyEvent *event)
{
    // Return, Enter and Space open the current row and consume the key. With no valid current
    // index, and for every other key, the base class handles it, so the arrow keys still move the
    // current row.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (currentIndex().isValid()) {
            openRow(currentIndex());
            return;
        }
        break;
    default: break;
    }
    QListView::keyPressEvent(event);
}

void DashboardRepositoryList::openRow(const QModelIndex &index)
{
    // When rowAt yields no row for the index, nothing is emitted.
    if (const DashboardRepositorySidebarRow *row = m_model->rowAt(index))
        emit openRequested(row->repositoryID);
}
