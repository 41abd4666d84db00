/*
 * Draws one file's diff inside a scroll area as rows of equal height: two line-number gutters, a
 * sign column, and the line text. setDiff turns the lines into Row records with prepareRows, which
 * also estimates the content width from the widest column count. updateScrollBars derives both
 * scroll ranges from the row count and that width. paintEvent draws only the exposed rows. An
 * EmptyStateView child of the viewport covers it whenever there are no rows. For rows that are not
 * plain text, painting can widen the content and then queues a scroll-bar update.
 */
#include "Views/History/DiffContentView.h"

#include "Utilities/ColorPalette.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/MonospaceColumns.h"
#include "Views/Common/ViewPalette.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>

DiffContentView::DiffContentView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_numberFont(Fonts::monospace(11))
    , m_textFont(Fonts::monospace(12))
    , m_prefixFont(Fonts::monospace(12, QFont::DemiBold))
    , m_emptyMessage(new EmptyStateView(QStringLiteral("没有可显示的文本差异"),
                                        QStringLiteral("文件可能只发生了权限、路径或二进制内容变化。"),
                                        QStringLiteral("doc.text.magnifyingglass"), viewport()))
{
    // The advance of 'M' in the monospace text font is the width of one column. The width
    // estimates and the horizontal skipping in paintEvent all rely on it.
    m_charWidth = QFontMetricsF(m_textFont).horizontalAdvance(u'M');
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // One arrow step scrolls one row vertically, or two columns (rounded up) horizontally.
    verticalScrollBar()->setSingleStep(rowHeight);
    horizontalScrollBar()->setSingleStep(qCeil(m_charWidth) * 2);
    // No diff is set yet, so there are no rows and the empty message is shown.
    updateEmptyState();
}

DiffContentView::DiffContentView(const FileDiff &diff, QWidget *parent)
    : DiffContentView(parent)
{
    setDiff(diff);
}

DiffContentView::~DiffContentView() = default;

void DiffContentView::setDiff(const FileDiff &diff)
{
    // Rows are prepared before the scroll bars are updated, because the ranges depend on the row
    // count and m_contentWidth. Scrolling resets to the top-left so a new file opens at its start.
    m_diff = diff;
    prepareRows();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollBars();
    updateEmptyState();
    viewport()->update();
}

void DiffContentView::setEmptyMessage(const QString &title, const QString &detail, const QString &systemImage)
{
    m_emptyMessage->setMessage(title, detail, systemImage);
}

QString DiffContentView::prefix(DiffLineType type)
{
    switch (type) {
    case DiffLineType::added: return QStringLiteral("+");
    // Removed lines use U+2212 MINUS SIGN instead of an ASCII hyphen.
    case DiffLineType::removed: return QString(QChar(0x2212));
    case DiffLineType::unchanged:
    case DiffLineType::context: break;
    }
    return QStringLiteral(" ");
}

QString DiffContentView::prefixText(int row) const
{
    // row must be a valid index into the prepared rows; it is not checked.
    return m_rows[size_t(row)].sign;
}

void DiffContentView::prepareRows()
{
    m_rows.clear();
    m_rows.reserve(size_t(m_diff.lines.size()));
    qsizetype widest = 0;
    for (const DiffLine &line : m_diff.lines) {
        Row row;
        // -1 marks a side where the line has no number, and paintEvent skips negative numbers.
        row.oldNumber = line.oldLineNumber.value_or(-1);
        row.newNumber = line.newLineNumber.value_or(-1);
        // An empty line is stored as one space, so every row has at least one column of text.
        row.text = line.content.isEmpty() ? QStringLiteral(" ") : line.content;
        row.plain = MonospaceColumns::isPlain(row.text);
        row.type = line.type;
        // Combined markers take the place of the single sign, with each '-' swapped for U+2212.
        // For example, "-+" becomes "−+".
        if (line.combinedMarkers.isEmpty())
            row.sign = prefix(line.type);
        else
            row.sign = QString(line.combinedMarkers).replace(u'-', QChar(0x2212));
        // Plain rows count one column per character. Other rows use MonospaceColumns' estimate,
        // which paintEvent may later correct upward.
        widest = qMax(widest, row.plain ? row.text.size() : MonospaceColumns::estimateColumns(row.text));
        m_rows.push_back(std::move(row));
    }
    // For example, a widest row of 100 columns with a column width of 7.2 gives textLeft + 720 +
    // textTrailingInset.
    m_contentWidth = textLeft + qCeil(widest * m_charWidth) + textTrailingInset;
}

void DiffContentView::updateScrollBars()
{
    const QSize area = viewport()->size();
    // The total height is computed in 64 bits so a huge row count cannot overflow, then capped at
    // INT_MAX for the scroll bar.
    const qint64 height = qint64(m_rows.size()) * rowHeight;
    verticalScrollBar()->setPageStep(area.height());
    // The maximum is the total height minus the viewport height, floored at 0, so a diff shorter
    // than the view does not scroll.
    verticalScrollBar()->setRange(0, int(qMin<qint64>(INT_MAX, qMax<qint64>(0, height - area.height()))));
    horizontalScrollBar()->setPageStep(area.width());
    horizontalScrollBar()->setRange(0, qMax(0, m_contentWidth - area.width()));
}

void DiffContentView::updateEmptyState()
{
    const bool empty = m_rows.empty();
    // The overlay is resized to the viewport every time, so it covers it whenever it is shown.
    m_emptyMessage->setGeometry(viewport()->rect());
    m_emptyMessage->setVisible(empty);
}

void DiffContentView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    updateEmptyState();
}

bool DiffContentView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize)
        m_emptyMessage->setGeometry(viewport()->rect());
    return QAbstractScrollArea::viewportEvent(event);
}

void DiffContentView::keyPressEvent(QKeyEvent *event)
{
    // Home and End (with or without Ctrl) go to the first and the last line, at the start
    // of the line; the scroll area itself handles arrows and pages.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::ControlModifier | Qt::KeypadModifier);
    if ((event->key() == Qt::Key_Home || event->key() == Qt::Key_End) && modifiers == Qt::NoModifier) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
        QScrollBar *rows = verticalScrollBar();
        rows->setValue(event->key() == Qt::Key_Home ? rows->minimum() : rows->maximum());
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

QSize DiffContentView::sizeHint() const
{
    return QSize(480, 320);
}

void DiffContentView::paintEvent(QPaintEvent *event)
{
    // With no rows nothing is painted; the visible overlay does the showing.
    if (m_rows.empty())
        return;
    QPainter painter(viewport());
    const QPalette palette = this->palette();
    const QRect exposed = event->rect();
    const int top = verticalScrollBar()->value();
    const int left = -horizontalScrollBar()->value();
    // viewport width minus left equals the viewport width plus the scroll offset, so row
    // backgrounds reach the right edge even when the content is narrower than the view.
    const int blockWidth = qMax(m_contentWidth, viewport()->width() - left);

    const QColor primary = palette.color(QPalette::Text);
    const QColor secondary = ViewPalette::secondaryText(palette);
    QColor gutterShade = palette.color(QPalette::Text);
    gutterShade.setAlphaF(0.045);
    const QColor cool = ColorPalette::surfaceCool().resolve(palette);
    const QColor warm = ColorPalette::surfaceWarm().resolve(palette);
    const QColor neutral = ColorPalette::surfaceNeutral().resolve(palette);
    const QColor blue = ColorPalette::themeBlue().resolve(palette);
    const QColor copper = ColorPalette::themeCopper().resolve(palette);

    const QFontMetricsF textMetrics(m_textFont);
    const QFontMetricsF numberMetrics(m_numberFont);
    // The baseline centres the font's height inside the row. The number font gets its own
    // baseline.
    const qreal textBaseline = (rowHeight - textMetrics.height()) / 2 + textMetrics.ascent();
    const qreal numberBaseline = (rowHeight - numberMetrics.height()) / 2 + numberMetrics.ascent();

    // The exposed rect is shifted by the scroll offset and divided by rowHeight. For example, with
    // top 0, an exposed height of 0..99 and a rowHeight of 20, rows 0 to 4 are drawn, with last
    // clamped to the final row.
    const int first = qMax(0, (top + exposed.top()) / rowHeight);
    const int last = qMin(int(m_rows.size()) - 1, (top + exposed.bottom()) / rowHeight);
    const int textX = left + textLeft;

    for (int index = first; index <= last; ++index) {
        const Row &row = m_rows[size_t(index)];
        const int y = index * rowHeight - top;
        switch (row.type) {
        case DiffLineType::added: painter.fillRect(QRect(left, y, blockWidth, rowHeight), cool); break;
        case DiffLineType::removed: painter.fillRect(QRect(left, y, blockWidth, rowHeight), warm); break;
        case DiffLineType::context: painter.fillRect(QRect(left, y, blockWidth, rowHeight), neutral); break;
        case DiffLineType::unchanged: break;
        }
        // Both number gutters share one shaded strip, drawn over the row's background.
        painter.fillRect(QRect(left, y, 2 * gutterWidth, rowHeight), gutterShade);

        painter.setFont(m_numberFont);
        painter.setPen(secondary);
        for (const auto &[number, gutterLeft] :
             {std::pair{row.oldNumber, left}, std::pair{row.newNumber, left + gutterWidth}}) {
            if (number < 0)
                continue;
            const QString text = QString::number(number);
            const qreal width = numberMetrics.horizontalAdvance(text);
            painter.drawText(QPointF(gutterLeft + gutterNumberWidth - width, y + numberBaseline), text);
        }

        // The sign is drawn only on added and removed rows, so other rows show none.
        if (row.type == DiffLineType::added || row.type == DiffLineType::removed) {
            painter.setFont(m_prefixFont);
            painter.setPen(row.type == DiffLineType::added ? blue : copper);
            painter.drawText(QRect(left + 2 * gutterWidth, y, prefixWidth, rowHeight), Qt::AlignCenter, row.sign);
        }

        painter.setFont(m_textFont);
        painter.setPen(row.type == DiffLineType::context ? secondary : primary);
        if (row.plain) {
            // Shape only the columns in view: a minified line can be megabytes wide.
            const int skip = textX < 0 ? int(-textX / m_charWidth) : 0;
            if (skip >= row.text.size())
                continue;
            const int visible = int(viewport()->width() / m_charWidth) + 2;
            painter.drawText(QPointF(textX + skip * m_charWidth, y + textBaseline), row.text.mid(skip, visible));
        } else {
            // A row that is not plain has its tabs expanded and is measured after drawing. If it
            // is wider than the estimate, the width only grows (until the next prepareRows), and
            // the range update is queued so the scroll bars are not changed inside the paint
            // event.
            const QString shown = MonospaceColumns::expandTabs(row.text);
            painter.drawText(QPointF(textX, y + textBaseline), shown);
            const int needed = textLeft + qCeil(textMetrics.horizontalAdvance(shown)) + textTrailingInset;
            if (needed > m_contentWidth) {
                m_contentWidth = needed;
                QMetaObject::invokeMethod(
                    this, [this] { updateScrollBars(); }, Qt::QueuedConnection);
            }
        }
    }
}
