/*
 * Paints each conversation row by hand and lays a read-only editor over a message for copying.
 * geometry() places the symbol, bubble, text and time inside a row rectangle. rowHeight() runs it
 * at the viewport's width to size the row, and paintRow() runs it again on the real rectangle, so
 * both must lay the text out with the same font, wrapping and width. Progress rows get a fixed
 * height and no painting, because their widget covers them.
 */
#include "Views/AI/ChatBubbleDelegate.h"

#include "Utilities/ColorPalette.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"
#include "Views/Common/ViewPalette.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextLayout>

namespace {

constexpr int sideMargin = 12;
// Half the 12 between two bubbles, above and below each row.
constexpr int rowPadding = 6;
constexpr int bubbleSymbolSize = 32;
constexpr int symbolGap = 12;
constexpr int bubblePadding = 12;
constexpr int timeGap = 4;
constexpr qreal bubbleCornerRadius = 12;
// Fixed height of the progress row, whose widget fills it.
constexpr int progressRowHeight = 40;

QFont contentFont()
{
    return Fonts::ui(13);
}

QFont timeFont()
{
    return Fonts::ui(10);
}

QTextOption wrapping()
{
    QTextOption option;
    // Breaks at word boundaries, and inside a word too long for one line, so no line runs past the
    // width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// The text laid out in lines of at most `width`; line feeds break lines, nothing else in it
// means anything.
struct LaidOutText
{
    // Width is the widest line's natural width, capped at the layout width; height is the sum of
    // the line heights.
    QSizeF size;
};

// Stacks each new line at the running height until the text runs out. The returned width lets a
// short message get a bubble narrower than the column.
LaidOutText layOut(QTextLayout &layout, qreal width)
{
    layout.setTextOption(wrapping());
    layout.beginLayout();
    qreal height = 0;
    qreal natural = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        natural = qMax(natural, line.naturalTextWidth());
    }
    layout.endLayout();
    // A one-word message has a natural width far under `width`, so its bubble shrinks to the word
    // plus padding.
    return {QSizeF(qMin(width, natural), height)};
}

QString layoutText(const QString &content)
{
    QString text = content;
    // Each line feed becomes a Unicode line separator, which QTextLayout treats as a forced break.
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

// The answers' control colour comes from the window's palette: the list itself stands on
// the detail area's base colour.
QColor bubbleFill(const QPalette &palette, const QWidget *view, bool isUser)
{
    return isUser ? ViewPalette::accent(palette) : ViewPalette::controlBackground(view);
}

QColor bubbleText(const QPalette &palette, bool isUser)
{
    return isUser ? ViewPalette::accentText(palette) : ViewPalette::text(palette);
}

} // namespace

ChatBubbleDelegate::ChatBubbleDelegate(const ChatBubbleListModel *model, QAbstractItemView *view)
    : RowDelegate<ChatBubbleListModel>(model, view)
    , m_view(view)
{
}

int ChatBubbleDelegate::rowWidth(const QStyleOptionViewItem &option) const
{
    // Sizes rows from the viewport once it has a width. Before the view is laid out (width 0), or
    // without a view, it falls back to the option's rectangle, at least 200.
    const int viewport = m_view ? m_view->viewport()->width() : 0;
    return viewport > 0 ? viewport : qMax(200, option.rect.width());
}

ChatBubbleDelegate::Geometry ChatBubbleDelegate::geometry(const QRect &rowRect, const ChatBubbleRow &row) const
{
    // The bubble's widest outer width: the row less both side margins, the symbol and its gap,
    // capped at 560 and never under 80. A 700-wide row gives 700 - 24 - 32 - 12 = 632, capped to
    // 560, so the text wraps at 536.
    const int columnLimit =
        qMax(80, qMin(maximumBubbleWidth, rowRect.width() - 2 * sideMargin - bubbleSymbolSize - symbolGap));
    QTextLayout layout(layoutText(row.content), contentFont());
    const QSizeF text = layOut(layout, columnLimit - 2 * bubblePadding).size;
    // Rounded up so the bubble always holds the laid-out text whole.
    const qreal bubbleWidth = qCeil(text.width()) + 2 * bubblePadding;
    const qreal bubbleHeight = qCeil(text.height()) + 2 * bubblePadding;
    const int top = rowRect.top() + rowPadding;

    Geometry geometry;
    if (row.isUser) {
        // right() + 1 is the rectangle's outer right edge, because QRect::right() stops one pixel
        // short of left + width.
        const qreal symbolLeft = rowRect.right() + 1 - sideMargin - bubbleSymbolSize;
        geometry.symbol = QRectF(symbolLeft, top, bubbleSymbolSize, bubbleSymbolSize);
        geometry.bubble = QRectF(symbolLeft - symbolGap - bubbleWidth, top, bubbleWidth, bubbleHeight);
    } else {
        geometry.symbol = QRectF(rowRect.left() + sideMargin, top, bubbleSymbolSize, bubbleSymbolSize);
        geometry.bubble = QRectF(geometry.symbol.right() + symbolGap, top, bubbleWidth, bubbleHeight);
    }
    geometry.text = geometry.bubble.adjusted(bubblePadding, bubblePadding, -bubblePadding, -bubblePadding);
    const qreal timeHeight = QFontMetricsF(timeFont()).height();
    // The time line sits 4 under the bubble and as wide as it; paintRow picks the side it is
    // aligned to.
    geometry.time =
        QRectF(geometry.bubble.left(), geometry.bubble.bottom() + timeGap, geometry.bubble.width(), timeHeight);
    return geometry;
}

int ChatBubbleDelegate::rowHeight(const QStyleOptionViewItem &option, const ChatBubbleRow &row) const
{
    if (row.kind == ChatBubbleRow::Kind::progress)
        return progressRowHeight;
    const Geometry parts = geometry(QRect(0, 0, rowWidth(option), 0), row);
    // The row ends below whichever is lower, the symbol or the time line, plus the bottom padding.
    // A bubble 41 high starting at 6 ends at 47, so the time starts at 51, below the symbol's
    // bottom at 38, and the time decides the height.
    return qCeil(qMax<qreal>(parts.symbol.bottom(), parts.time.bottom())) + rowPadding;
}

void ChatBubbleDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option, const ChatBubbleRow &row) const
{
    if (row.kind == ChatBubbleRow::Kind::progress)
        return; // its widget stands there
    const QPalette &palette = option.palette;
    // Uses the row's real rectangle, the same width rowHeight measured, so the text breaks the
    // same way.
    const Geometry parts = geometry(option.rect, row);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const QColor symbolTint =
        row.isUser ? ViewPalette::secondaryText(palette) : ColorPalette::systemPurple().resolve(palette);
    // Inset 4 on each side: a 24-pixel glyph centred in the 32-pixel symbol box.
    RowGlyphs::paintSymbol(painter, parts.symbol.adjusted(4, 4, -4, -4),
                           row.isUser ? QStringLiteral("person.circle.fill") : QStringLiteral("brain.head.profile"),
                           symbolTint);

    QPainterPath shape;
    shape.addRoundedRect(parts.bubble, bubbleCornerRadius, bubbleCornerRadius);
    painter->fillPath(shape, bubbleFill(palette, m_view, row.isUser));

    QTextLayout layout(layoutText(row.content), contentFont());
    // The half pixel of slack keeps the lines breaking where the measuring pass broke them,
    // despite rounding in the text rectangle.
    layOut(layout, parts.text.width() + 0.5);
    painter->setPen(bubbleText(palette, row.isUser));
    layout.draw(painter, parts.text.topLeft());

    painter->setFont(timeFont());
    painter->setPen(ViewPalette::secondaryText(palette));
    // The time is aligned to the bubble's outer side: right for the user, left for answers.
    painter->drawText(parts.time, (row.isUser ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, row.time);
    painter->restore();
}

QWidget *ChatBubbleDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const ChatBubbleRow *row = rowOf(index);
    // Invalid indexes and the progress row get no editor.
    if (!row || row->kind != ChatBubbleRow::Kind::message)
        return nullptr;
    auto *editor = new QPlainTextEdit(parent);
    editor->setReadOnly(true);
    editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    editor->setFrameShape(QFrame::NoFrame);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    editor->setFont(contentFont());
    editor->document()->setDocumentMargin(0);
    editor->setContentsMargins(0, 0, 0, 0);
    QPalette palette = editor->palette();
    // Colours come from the list's palette, so the editor matches the bubble it covers; without a
    // view the editor's own palette is used.
    const QPalette &surrounding = m_view ? m_view->palette() : palette;
    palette.setColor(QPalette::Base, bubbleFill(surrounding, m_view, row->isUser));
    palette.setColor(QPalette::Text, bubbleText(surrounding, row->isUser));
    editor->setPalette(palette);
    editor->setAccessibleName(QStringLiteral("消息内容"));
    return editor;
}

void ChatBubbleDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *text = qobject_cast<QPlainTextEdit *>(editor);
    const ChatBubbleRow *row = rowOf(index);
    // Skips the call when the text is unchanged, because setPlainText would reset the cursor and
    // drop a selection in progress.
    if (text && row && text->toPlainText() != row->content)
        text->setPlainText(row->content);
}

void ChatBubbleDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                              const QModelIndex &index) const
{
    const ChatBubbleRow *row = rowOf(index);
    if (!row)
        return;
    // The progress row's widget takes its whole row.
    if (row->kind == ChatBubbleRow::Kind::progress) {
        editor->setGeometry(option.rect);
        return;
    }
    // A little wider than the painted lines, so the editor breaks them at the same places.
    editor->setGeometry(geometry(option.rect, *row).text.toAlignedRect().adjusted(0, 0, 3, 0));
}
