#pragma once

#include <QLayout>
#include <QList>

// Equal columns, as many as fit at `minimumColumnWidth` each, the items filling them row by
// row and stretched to the column's width; a resize reflows them. Its height follows its width.
class AdaptiveGridLayout : public QLayout
{
public:
    explicit AdaptiveGridLayout(int minimumColumnWidth, int spacing = 10, QWidget *parent = nullptr);
    ~AdaptiveGridLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // One column, every item in it.
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

    // The columns that fit in `width` (at least one).
    int columnsFor(int width) const;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_minimumColumnWidth;
    int m_spacing;
};
