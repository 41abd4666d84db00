#include "Views/Workspace/StashRowDelegate.h"

#include "Views/Workspace/StashListModel.h"
#include "Views/Workspace/WorkspaceGlyphs.h"
#include "Views/Workspace/WorkspaceScreenParts.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

constexpr int kVerticalInset = 7;
constexpr int kHorizontalInset = 8;
constexpr int kSymbolWidth = 18;
constexpr int kSpacing = 9;

QColor purple()
{
    return QColor(0xAF, 0x52, 0xDE);
}

// Lays the text out in at most `maxLines` lines of `width`, eliding the last one.
QStringList wrapped(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            lines << QFontMetricsF(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace

StashRowDelegate::StashRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
}

QStringList StashRowDelegate::metaTexts(const GitStashInfo &stash) const
{
    QStringList texts{stash.reference};
    if (stash.originalBranch)
        texts << *stash.originalBranch;
    if (stash.date)
        texts << WorkspaceScreenParts::relativeDate(*stash.date, m_clock());
    return texts;
}

QSize StashRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const GitStashInfo stash = index.data(StashListModel::StashRole).value<GitStashInfo>();
    const QFont summaryFont = WorkspaceGlyphs::uiFont(13, QFont::Medium);
    const qreal width = qMax(80, option.rect.width() - 2 * kHorizontalInset - kSymbolWidth - kSpacing - 50);
    const int lines = qMax<int>(1, int(wrapped(stash.displaySummary(), summaryFont, width, 2).size()));
    const int height = kVerticalInset * 2 + lines * QFontMetrics(summaryFont).lineSpacing() + 3
        + QFontMetrics(WorkspaceGlyphs::uiFont(10)).lineSpacing();
    return {option.rect.width(), qMax(44, height)};
}

void StashRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const GitStashInfo stash = index.data(StashListModel::StashRole).value<GitStashInfo>();
    const QPalette &palette = option.palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const bool selected = option.state & QStyle::State_Selected;
    if (selected) {
        QColor fill = palette.color(QPalette::Highlight);
        fill.setAlphaF(0.18);
        QPainterPath path;
        path.addRoundedRect(QRectF(option.rect).adjusted(4, 1, -4, -1), 6, 6);
        painter->fillPath(path, fill);
    } else if (option.state & QStyle::State_MouseOver) {
        QColor fill = palette.color(QPalette::WindowText);
        fill.setAlphaF(0.05);
        QPainterPath path;
        path.addRoundedRect(QRectF(option.rect).adjusted(4, 1, -4, -1), 6, 6);
        painter->fillPath(path, fill);
    }

    const QRect content = option.rect.adjusted(kHorizontalInset, kVerticalInset, -kHorizontalInset, -kVerticalInset);
    const QFont summaryFont = WorkspaceGlyphs::uiFont(13, QFont::Medium);
    const QFontMetrics summaryMetrics(summaryFont);

    // Symbol at the top, beside the first line.
    const QRectF symbol(content.left(), content.top() + (summaryMetrics.height() - 14) / 2.0, kSymbolWidth, 14);
    if (!WorkspaceGlyphs::paintSymbol(painter, symbol.adjusted(2, 0, -2, 0), QStringLiteral("archivebox.fill"),
                                      purple())) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(purple());
        painter->drawRoundedRect(symbol.adjusted(3, 2, -3, -1), 2, 2);
    }

    // Index badge on the right, at the top.
    const QFont badgeFont = WorkspaceGlyphs::monospaceFont(10, QFont::Medium);
    const QString badge = QStringLiteral("#%1").arg(stash.index);
    const QFontMetrics badgeMetrics(badgeFont);
    const int badgeWidth = badgeMetrics.horizontalAdvance(badge) + 10;
    const int badgeHeight = badgeMetrics.height() + 4;
    const QRect badgeRect(content.right() - badgeWidth, content.top() + 1, badgeWidth, badgeHeight);
    QColor badgeFill = palette.color(QPalette::WindowText);
    badgeFill.setAlphaF(0.09);
    painter->setPen(Qt::NoPen);
    painter->setBrush(badgeFill);
    painter->drawRoundedRect(badgeRect, badgeHeight / 2.0, badgeHeight / 2.0);
    painter->setFont(badgeFont);
    painter->setPen(WorkspaceGlyphs::secondaryColor(palette));
    painter->drawText(badgeRect, Qt::AlignCenter, badge);

    const int textLeft = content.left() + kSymbolWidth + kSpacing;
    const int textWidth = qMax(20, badgeRect.left() - 4 - textLeft);
    painter->setFont(summaryFont);
    painter->setPen(palette.color(QPalette::WindowText));
    int y = content.top();
    for (const QString &line : wrapped(stash.displaySummary(), summaryFont, textWidth, 2)) {
        painter->drawText(QRect(textLeft, y, textWidth, summaryMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          line);
        y += summaryMetrics.lineSpacing();
    }
    y += 3;

    const QFont metaFont = WorkspaceGlyphs::uiFont(10);
    const QFontMetrics metaMetrics(metaFont);
    painter->setFont(metaFont);
    painter->setPen(WorkspaceGlyphs::secondaryColor(palette));
    int x = textLeft;
    const int right = content.right();
    for (const QString &text : metaTexts(stash)) {
        if (x >= right)
            break;
        const QString shown = metaMetrics.elidedText(text, Qt::ElideMiddle, right - x);
        painter->drawText(QRect(x, y, right - x, metaMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
        x += metaMetrics.horizontalAdvance(shown) + 8;
    }
    painter->restore();
}
