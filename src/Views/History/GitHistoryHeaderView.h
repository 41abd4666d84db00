#pragma once

#include "Views/History/GitHistoryColumnLayout.h"
#include "Views/History/ResizableHeaderCell.h"

#include <QHeaderView>

#include <array>
#include <optional>

// The history table's header: five captions, each with a 9-point handle on its trailing
// edge. Dragging a handle reports the column's new width (clamped to its range) on the
// press and on every move; the table stores it and lays the columns out again. Qt's own
// section resizing is off: widths come only from the column layout.
class GitHistoryHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit GitHistoryHeaderView(QWidget *parent = nullptr);

    void setColumnLayout(const GitHistoryColumnLayout &layout);
    const ResizableHeaderCell &cell(int column) const { return m_cells[size_t(column)]; }

    // The column whose handle lies under a point of the viewport, or none.
    std::optional<int> handleAt(const QPoint &position) const;
    std::optional<int> hoveredHandle() const { return m_hovered; }

    QSize sizeHint() const override;

signals:
    void widthReported(int column, double width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void setHovered(std::optional<int> column);

    std::array<ResizableHeaderCell, GitHistoryColumnLayout::columnCount> m_cells;
    std::optional<int> m_dragging;
    double m_pressX = 0;
    std::optional<int> m_hovered;
};
