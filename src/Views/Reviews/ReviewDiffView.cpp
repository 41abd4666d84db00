/*
 * A read-only, scrolling view of diff text. setText splits the text into rows at every Unicode
 * line break, tints added, removed and hunk-header lines, and measures the widest row to size the
 * content. updateHeight then fixes the widget's height to fit the rows, up to maximumViewHeight,
 * and updateScrollBars sets the scroll ranges. Painting draws only the exposed rows, each with its
 * line number and tint band. A selection runs between the places m_anchor and m_cursor, which the
 * mouse or select all set, and the copy shortcut puts it on the clipboard with its lines joined by
 * line feeds.
 */
#include "Views/Reviews/ReviewDiffView.h"

#include "Utilities/ColorPalette.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/MonospaceColumns.h"
#include "Views/Common/ViewPalette.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>

namespace {

// Blank pixels kept after the widest row's text, so its last character never touches the right
// edge.
constexpr int trailingInset = 12;

// Covers line feed, vertical tab, form feed and carriage return (0x0A to 0x0D), next line, line
// separator and paragraph separator. lines() ends a row at each of these.
bool isLineBreak(char16_t unit)
{
    return (unit >= 0x000A && unit <= 0x000D) || unit == 0x0085 || unit == 0x2028 || unit == 0x2029;
}

} // namespace

ReviewDiffView::ReviewDiffView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_font(Fonts::monospace(11))
{
    // Every column is as wide as the font's advance for 'M'. Every row is the font height, rounded
    // up, plus two pixels.
    const QFontMetricsF metrics(m_font);
    m_charWidth = metrics.horizontalAdvance(u'M');
    m_rowHeight = qCeil(metrics.height()) + 2;
    setFrameShape(QFrame::NoFrame);
    // The rows sit on the group around them.
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A wheel or arrow step moves one row vertically or two columns horizontally.
    verticalScrollBar()->setSingleStep(m_rowHeight);
    horizontalScrollBar()->setSingleStep(qCeil(m_charWidth) * 2);
    // The height is fixed because updateHeight sets it from the row count.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Starting with empty text gives one row, so the row count, the content width and the height
    // are valid before any diff arrives.
    setText(QString());
}

// The text after the last break is always appended, so the result is never empty: "a\nb\n" gives
// "a", "b" and "", and an empty string gives one empty line.
QStringList ReviewDiffView::lines(const QString &diff)
{
    QStringList lines;
    const qsizetype size = diff.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = diff.at(i).unicode();
        if (!isLineBreak(unit))
            continue;
        lines.append(diff.mid(start, i - start));
        // A carriage return and a line feed end one line together.
        if (unit == u'\r' && i + 1 < size && diff.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    lines.append(diff.mid(start));
    return lines;
}

// Lines starting "+++" or "---" are file headers in a unified diff, so they stay untinted. For
// example, "+++ b/x" gives none and "+x" gives added.
ReviewDiffView::Tint ReviewDiffView::tint(const QString &line)
{
    if (line.startsWith(u'+'))
        return line.startsWith(QLatin1String("+++")) ? Tint::none : Tint::added;
    if (line.startsWith(u'-'))
        return line.startsWith(QLatin1String("---")) ? Tint::none : Tint::removed;
    if (line.startsWith(QLatin1String("@@")))
        return Tint::hunk;
    return Tint::none;
}

void ReviewDiffView::setText(const QString &diff)
{
    const QStringList split = lines(diff);
    m_rows.clear();
    m_rows.reserve(size_t(split.size()));
    qsizetype widest = 0;
    for (const QString &line : split) {
        Row row;
        // An empty line is stored as one space so it can be measured and painted. The empty flag
        // lets selectedText copy it as nothing.
        row.empty = line.isEmpty();
        row.text = row.empty ? QStringLiteral(" ") : line;
        row.plain = MonospaceColumns::isPlain(row.text);
        row.tint = tint(line);
        // A plain row counts one column per UTF-16 unit. Other rows use an estimate, and
        // paintEvent widens the content if the estimate falls short.
        widest = qMax(widest, row.plain ? row.text.size() : MonospaceColumns::estimateColumns(row.text));
        m_rows.push_back(std::move(row));
    }
    // For example, 80 columns at 7 pixels give 560 + 12 = 572 pixels of text, raised to at least
    // minimumTextWidth, placed after the gutter that ends at textLeft().
    m_contentWidth = textLeft() + qMax(minimumTextWidth, qCeil(widest * m_charWidth) + trailingInset);
    // Old places could point past the new rows, so the selection collapses to the start and the
    // view scrolls to the top left.
    m_anchor = m_cursor = Place{};
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateHeight();
    updateScrollBars();
    viewport()->update();
}

QSize ReviewDiffView::sizeHint() const
{
    return {480, height()};
}

void ReviewDiffView::updateHeight()
{
    // Padding on both sides plus every row. Past maximumViewHeight, the vertical scroll bar takes
    // over.
    const int rows = 2 * verticalPadding + lineCount() * m_rowHeight;
    // Room for the horizontal scroll bar is kept only when the content is wider than the widget.
    const int scrollBar = m_contentWidth > width() ? horizontalScrollBar()->sizeHint().height() : 0;
    setFixedHeight(qMin(maximumViewHeight, rows + scrollBar + 2 * frameWidth()));
}

void ReviewDiffView::updateScrollBars()
{
    const QSize area = viewport()->size();
    // This is 64-bit because row count times row height can overflow int on a long diff. The range
    // is then clamped to INT_MAX.
    const qint64 height = 2 * verticalPadding + qint64(m_rows.size()) * m_rowHeight;
    verticalScrollBar()->setPageStep(area.height());
    verticalScrollBar()->setRange(0, int(qMin<qint64>(INT_MAX, qMax<qint64>(0, height - area.height()))));
    horizontalScrollBar()->setPageStep(area.width());
    horizontalScrollBar()->setRange(0, qMax(0, m_contentWidth - area.width()));
}

void ReviewDiffView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new width can add or remove the horizontal scroll bar, so the height is worked out again
    // before the ranges.
    updateHeight();
    updateScrollBars();
}

void ReviewDiffView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // Colours are read from the palette on every paint, so a repaint is enough.
    if (event->type() == QEvent::PaletteChange)
        viewport()->update();
}

qreal ReviewDiffView::xOfColumn(const Row &row, int column) const
{
    if (row.plain)
        return column * m_charWidth;
    // A row that isn't plain is measured with its prefix's tabs expanded, so the x matches where
    // paintEvent drew that column.
    return QFontMetricsF(m_font).horizontalAdvance(MonospaceColumns::expandTabs(row.text.left(column)));
}

ReviewDiffView::Place ReviewDiffView::placeAt(const QPoint &point) const
{
    if (m_rows.empty())
        return {};
    // Above the first row, the place is the start. Below the last row, it is the end of the last
    // row.
    const int y = point.y() + verticalScrollBar()->value() - verticalPadding;
    if (y < 0)
        return {0, 0};
    const int row = y / m_rowHeight;
    if (row >= lineCount())
        return {lineCount() - 1, int(m_rows.back().text.size())};
    const Row &line = m_rows[size_t(row)];
    const qreal x = point.x() + horizontalScrollBar()->value() - textLeft();
    const int length = int(line.text.size());
    if (line.plain)
        return {row, qBound(0, qRound(x / m_charWidth), length)};
    // The first column whose left edge is past the point, then the nearer of it and the one before.
    int low = 0;
    int high = length;
    // The binary search relies on xOfColumn growing with the column.
    while (low < high) {
        const int middle = (low + high) / 2;
        if (xOfColumn(line, middle) < x)
            low = middle + 1;
        else
            high = middle;
    }
    if (low > 0 && x - xOfColumn(line, low - 1) < xOfColumn(line, low) - x)
        --low;
    return {row, low};
}

QString ReviewDiffView::selectedText() const
{
    if (m_anchor == m_cursor || m_rows.empty())
        return {};
    // Ordering the ends lets a selection be dragged in either direction.
    const Place from = qMin(m_anchor, m_cursor);
    const Place to = qMax(m_anchor, m_cursor);
    QStringList parts;
    for (int row = from.row; row <= to.row; ++row) {
        const Row &shown = m_rows[size_t(row)];
        const QString line = shown.empty ? QString() : shown.text;
        const int start = row == from.row ? from.column : 0;
        // The first and last rows are cut at the selection's columns, and the rows between are
        // taken whole.
        const int end = row == to.row ? to.column : int(line.size());
        parts << line.mid(start, qMax(0, end - start));
    }
    return parts.join(u'\n');
}

void ReviewDiffView::selectAll()
{
    if (m_rows.empty())
        return;
    m_anchor = {0, 0};
    m_cursor = {lineCount() - 1, int(m_rows.back().text.size())};
    viewport()->update();
}

void ReviewDiffView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // Without Shift, the click starts a new selection. With Shift, it extends the selection from
    // the old anchor.
    setFocus(Qt::MouseFocusReason);
    m_cursor = placeAt(event->position().toPoint());
    if (!(event->modifiers() & Qt::ShiftModifier))
        m_anchor = m_cursor;
    viewport()->update();
}

void ReviewDiffView::mouseMoveEvent(QMouseEvent *event)
{
    // Only a move with the left button held changes the selection.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    // Dragging past an edge scrolls on.
    if (point.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.y() > viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Each move event past a side edge scrolls two columns, because that is the horizontal single
    // step.
    if (point.x() < 0)
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.x() > viewport()->width())
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Placed after scrolling, so the cursor follows the rows that came into view.
    m_cursor = placeAt(point);
    viewport()->update();
}

void ReviewDiffView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_rows.empty())
        return;
    // A double click selects the whole row under the pointer.
    const int row = placeAt(event->position().toPoint()).row;
    m_anchor = {row, 0};
    m_cursor = {row, int(m_rows[size_t(row)].text.size())};
    viewport()->update();
}

void ReviewDiffView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        if (const QString text = selectedText(); !text.isEmpty())
            QApplication::clipboard()->setText(text);
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    // Home and End (with or without Ctrl) go to the first and the last line.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::ControlModifier | Qt::KeypadModifier);
    // Any other modifier, such as Shift+Home, is passed on to the base class.
    if ((event->key() == Qt::Key_Home || event->key() == Qt::Key_End) && modifiers == Qt::NoModifier) {
        // The jump also scrolls back to the first column.
        horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
        QScrollBar *rows = verticalScrollBar();
        rows->setValue(event->key() == Qt::Key_Home ? rows->minimum() : rows->maximum());
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void ReviewDiffView::paintEvent(QPaintEvent *event)
{
    if (m_rows.empty())
        return;
    QPainter painter(viewport());
    const QPalette palette = this->palette();
    const QRect exposed = event->rect();
    // Subtracting top from index times row height gives a row's y in the viewport.
    const int top = verticalScrollBar()->value() - verticalPadding;
    const int left = -horizontalScrollBar()->value();
    // Tint bands reach the viewport's right edge even when the content is narrower.
    const int rowWidth = qMax(m_contentWidth, viewport()->width() - left);

    const QColor text = ViewPalette::text(palette);
    const QColor number = ViewPalette::tertiaryText(palette);
    const QColor selection = ViewPalette::withAlpha(palette.color(QPalette::Highlight), 0.35);
    const QColor added = ViewPalette::withAlpha(ColorPalette::systemGreen().resolve(palette), 0.1);
    const QColor removed = ViewPalette::withAlpha(ColorPalette::systemRed().resolve(palette), 0.1);
    const QColor hunk = ViewPalette::withAlpha(ColorPalette::systemBlue().resolve(palette), 0.08);
    const Place from = qMin(m_anchor, m_cursor);
    const Place to = qMax(m_anchor, m_cursor);

    const QFontMetricsF metrics(m_font);
    const qreal baseline = (m_rowHeight - metrics.height()) / 2 + metrics.ascent();
    // Only the rows crossing the exposed rectangle are painted.
    const int first = qMax(0, (top + exposed.top()) / m_rowHeight);
    const int last = qMin(lineCount() - 1, (top + exposed.bottom()) / m_rowHeight);
    const int textX = left + textLeft();
    painter.setFont(m_font);

    for (int index = first; index <= last; ++index) {
        const Row &row = m_rows[size_t(index)];
        const int y = index * m_rowHeight - top;
        switch (row.tint) {
        case Tint::added: painter.fillRect(QRect(left, y, rowWidth, m_rowHeight), added); break;
        case Tint::removed: painter.fillRect(QRect(left, y, rowWidth, m_rowHeight), removed); break;
        case Tint::hunk: painter.fillRect(QRect(left, y, rowWidth, m_rowHeight), hunk); break;
        case Tint::none: break;
        }
        // On every row but the last, the band runs one character past the text to show the line
        // break is selected.
        if (from.row <= index && index <= to.row && !(from == to)) {
            const qreal start = index == from.row ? xOfColumn(row, from.column) : 0;
            const qreal end =
                index == to.row ? xOfColumn(row, to.column) : xOfColumn(row, int(row.text.size())) + m_charWidth;
            painter.fillRect(QRectF(textX + start, y, end - start, m_rowHeight), selection);
        }

        const QString numberText = QString::number(index + 1);
        painter.setPen(number);
        // Line numbers are right-aligned to end at numberWidth.
        painter.drawText(QPointF(left + numberWidth - metrics.horizontalAdvance(numberText), y + baseline), numberText);

        painter.setPen(text);
        if (row.plain) {
            // Only the columns in view are shaped: a minified line can be megabytes wide.
            const int skip = textX < 0 ? int(-textX / m_charWidth) : 0;
            if (skip >= row.text.size())
                continue;
            const int visible = int(viewport()->width() / m_charWidth) + 2;
            painter.drawText(QPointF(textX + skip * m_charWidth, y + baseline), row.text.mid(skip, visible));
        } else {
            const QString shown = MonospaceColumns::expandTabs(row.text);
            painter.drawText(QPointF(textX, y + baseline), shown);
            const int needed = textLeft() + qCeil(metrics.horizontalAdvance(shown)) + trailingInset;
            // The estimate from setText was too small. The range update is queued so the scroll
            // bars don't change during this paint.
            if (needed > m_contentWidth) {
                m_contentWidth = needed;
                QMetaObject::invokeMethod(
                    this, [this] { updateScrollBars(); }, Qt::QueuedConnection);
            }
        }
    }
}
