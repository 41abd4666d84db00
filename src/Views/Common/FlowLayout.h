#pragma once

#include <QLayout>
#include <QList>
#include <QPoint>
#include <QSize>

#include <optional>

// Lays its items left to right and starts a new line when the next one does not fit, so a
// row of buttons stays whole in a narrow pane. Its height follows its width.
class FlowLayout : public QLayout
{
public:
    // Where items of the given sizes go: each one's top-left corner, from the origin.
    struct Arrangement
    {
        // With a width limit its width is the limit; without, the last x (trailing spacing
        // included). The height ends at the lowest item of the last row.
        QSize size;
        QList<QPoint> points;

        bool operator==(const Arrangement &) const = default;
    };

    // Rows left to right; an item that would pass `maxWidth` (none: no limit) starts the next
    // row, unless it is the first of its row (it then sticks out). Items of a row share its
    // top; the tallest sets the row's height.
    static Arrangement arrange(const QList<QSize> &sizes, int spacing, std::optional<int> maxWidth);
    static Arrangement arrange(const QList<QSize> &sizes, int horizontalSpacing, int verticalSpacing,
                               std::optional<int> maxWidth);

    explicit FlowLayout(QWidget *parent = nullptr, int horizontalSpacing = 8, int verticalSpacing = 8);
    ~FlowLayout() override;

    int horizontalSpacing() const { return m_horizontalSpacing; }
    int verticalSpacing() const { return m_verticalSpacing; }

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // One line of every item.
    QSize sizeHint() const override;
    // The widest item.
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // The shown items and their size hints.
    QList<QLayoutItem *> shownItems() const;
    static QList<QSize> hints(const QList<QLayoutItem *> &items);

    QList<QLayoutItem *> m_items;
    int m_horizontalSpacing;
    int m_verticalSpacing;
};
