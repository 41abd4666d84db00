/*
 * Paints the history header itself and turns drags on each column's trailing handle into width
 * reports. setColumnLayout copies widths and ranges into the per-column cells and resizes Qt's
 * sections to match, so section positions used by hit testing and painting follow the layout. A
 * press on a handle starts a drag from the global x, each move reports the cell's dragged width
 * through widthReported, and release ends it; hover state drives the split cursor and a stronger
 * handle line.
 */
#include "Views/History/GitHistoryHeaderView.h"

#include "Platform/Gui/PlainToolTip.h"
#include "Utilities/ColorPalette.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/ViewPalette.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

GitHistoryHeaderView::GitHistoryHeaderView(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setStretchLastSection(false);
    // Fixed mode and a minimum of 1 keep Qt from resizing or limiting sections, so sizes set from
    // the layout stand as given.
    setSectionResizeMode(QHeaderView::Fixed);
    setMinimumSectionSize(1);
    setMouseTracking(true);
    // Tracking on both the widget and its viewport delivers moves without a pressed button, which
    // the hover state needs.
    viewport()->setMouseTracking(true);
    setFixedHeight(GitHistoryColumnLayout::headerHeight);
    for (int c = 0; c < GitHistoryColumnLayout::columnCount; ++c)
        m_cells[size_t(c)].title = GitHistoryColumnLayout::title(GitHistoryColumnLayout::Column(c));
}

QSize GitHistoryHeaderView::sizeHint() const
{
    return {QHeaderView::sizeHint().width(), GitHistoryColumnLayout::headerHeight};
}

void GitHistoryHeaderView::setColumnLayout(const GitHistoryColumnLayout &layout)
{
    for (int c = 0; c < GitHistoryColumnLayout::columnCount; ++c) {
        ResizableHeaderCell &cell = m_cells[size_t(c)];
        cell.width = layout.widths[size_t(c)];
        cell.widthRange = layout.ranges[size_t(c)];
        // Sections are rounded to whole pixels and resized only when they differ; a column with no
        // section yet only has its cell updated.
        if (c < count() && sectionSize(c) != qRound(cell.width))
            resizeSection(c, qRound(cell.width));
    }
    viewport()->update();
}

std::optional<int> GitHistoryHeaderView::handleAt(const QPoint &position) const
{
    for (int c = 0; c < count(); ++c) {
        const int end = sectionViewportPosition(c) + sectionSize(c);
        // The handle is the last handleWidth pixels inside each section, the end pixel excluded;
        // the first match wins.
        if (position.x() >= end - ResizableHeaderCell::handleWidth && position.x() < end)
            return c;
    }
    return std::nullopt;
}

void GitHistoryHeaderView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QPalette &pal = palette();
    const QRect all = viewport()->rect();
    painter.fillRect(all, ColorPalette::controlBackground().resolve(pal));
    const QFont font = Fonts::ui(11);
    const QColor secondary = ViewPalette::secondaryText(pal);
    const QColor separator = ViewPalette::separator(pal);
    painter.setFont(font);
    for (int c = 0; c < count(); ++c) {
        const int x = sectionViewportPosition(c);
        const int w = sectionSize(c);
        // Sections lying entirely outside the viewport are skipped.
        if (x + w < all.left() || x > all.right())
            continue;
        const ResizableHeaderCell &cell = m_cells[size_t(c)];
        // The title box starts after the inset and stops before the handle; a negative width is
        // clamped to 0 for elision.
        const QRect text(x + ResizableHeaderCell::titleInset, 0,
                         w - ResizableHeaderCell::titleInset - ResizableHeaderCell::handleWidth, all.height());
        painter.setPen(secondary);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(cell.title, Qt::ElideRight, qMax(0, text.width())));
        // The handle's line sits on the column boundary.
        painter.setOpacity(m_hovered == c ? ResizableHeaderCell::hoveredHandleOpacity
                                          : ResizableHeaderCell::handleOpacity);
        painter.fillRect(QRect(x + w - 1, 0, 1, all.height()), separator);
        painter.setOpacity(1);
    }
    // A one-pixel separator along the bottom edge closes the header.
    painter.fillRect(QRect(all.left(), all.bottom(), all.width(), 1), separator);
}

void GitHistoryHeaderView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const auto column = handleAt(event->position().toPoint());
    if (!column)
        return;
    // The press x is kept in global coordinates, so each move's offset is independent of where the
    // header or its sections sit.
    m_dragging = column;
    m_pressX = event->globalPosition().x();
    ResizableHeaderCell &cell = m_cells[size_t(*column)];
    // Any earlier drag state is ended before the zero-offset drag, so the press itself reports a
    // width before any move.
    cell.endDrag();
    emit widthReported(*column, cell.drag(0));
}

void GitHistoryHeaderView::mouseMoveEvent(QMouseEvent *event)
{
    // While dragging, moves report widths and leave hover and cursor unchanged, even off the
    // handle.
    if (m_dragging) {
        ResizableHeaderCell &cell = m_cells[size_t(*m_dragging)];
        emit widthReported(*m_dragging, cell.drag(event->globalPosition().x() - m_pressX));
        return;
    }
    setHovered(handleAt(event->position().toPoint()));
}

void GitHistoryHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    // Releases of other buttons, or without a drag, change nothing.
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_cells[size_t(*m_dragging)].endDrag();
    m_dragging.reset();
    setHovered(handleAt(event->position().toPoint()));
}

void GitHistoryHeaderView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second press on a handle is one more press, not Qt's resize-to-contents.
    mousePressEvent(event);
}

void GitHistoryHeaderView::leaveEvent(QEvent *event)
{
    // Hover and cursor are kept while a drag continues outside the header.
    if (!m_dragging)
        setHovered(std::nullopt);
    QHeaderView::leaveEvent(event);
}

bool GitHistoryHeaderView::viewportEvent(QEvent *event)
{
    // Tool tips are answered here and the event consumed: over a handle the cell's tip is shown,
    // elsewhere any shown tip is hidden.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (const auto column = handleAt(help->pos()))
            QToolTip::showText(help->globalPos(), PlainToolTip::text(m_cells[size_t(*column)].toolTip()), viewport());
        else
            QToolTip::hideText();
        return true;
    }
    if (event->type() == QEvent::Leave && !m_dragging)
        setHovered(std::nullopt);
    return QHeaderView::viewportEvent(event);
}

void GitHistoryHeaderView::setHovered(std::optional<int> column)
{
    // Equal values return early, avoiding cursor changes and repaints on every move.
    if (column == m_hovered)
        return;
    m_hovered = column;
    if (column)
        viewport()->setCursor(Qt::SplitHCursor);
    else
        viewport()->unsetCursor();
    viewport()->update();
}
