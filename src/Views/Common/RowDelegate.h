#pragma once

#include <QStyledItemDelegate>

// The one way a delegate reads its row: the model prepares a typed row value when it
// updates (`const Row *rowAt(const QModelIndex &) const`), the delegate paints that value.
// Nothing is computed from the repository and nothing is unpacked from a QVariant per paint.
template<typename Model> class RowDelegate : public QStyledItemDelegate
{
public:
    using Row = typename Model::Row;

    explicit RowDelegate(const Model *model, QObject *parent = nullptr)
        : QStyledItemDelegate(parent)
        , m_model(model)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (const Row *row = rowOf(index))
            paintRow(painter, option, *row);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const Row *row = rowOf(index);
        return {option.rect.width() > 0 ? option.rect.width() : 200, row ? rowHeight(option, *row) : 0};
    }

protected:
    virtual void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const Row &row) const = 0;
    virtual int rowHeight(const QStyleOptionViewItem &option, const Row &row) const = 0;

    const Row *rowOf(const QModelIndex &index) const
    {
        return index.model() == m_model ? m_model->rowAt(index) : nullptr;
    }

private:
    const Model *m_model;
};
