#pragma once

#include "Views/AI/ChatBubbleListModel.h"
#include "Views/Common/RowDelegate.h"

#include <QRectF>

class QAbstractItemView;

// Paints the conversation's bubbles: the user's on the right on the accent colour with white
// text and the person symbol after them, the answers on the left on the control colour with
// the purple symbol before them; at most 560 wide, the time of day under each. The text is
// plain, drawn as it is; a click opens it in a read-only plain-text editor laid over the
// bubble, so it can be selected and copied. No widget is made per bubble.
class ChatBubbleDelegate : public RowDelegate<ChatBubbleListModel>
{
public:
    static constexpr int maximumBubbleWidth = 560;

    ChatBubbleDelegate(const ChatBubbleListModel *model, QAbstractItemView *view);

    struct Geometry
    {
        QRectF symbol;
        QRectF bubble;
        QRectF text;
        QRectF time;
    };
    // Where each part of a message row goes in `rowRect`.
    Geometry geometry(const QRect &rowRect, const ChatBubbleRow &row) const;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    // The text is never changed.
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override { }
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

protected:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const ChatBubbleRow &row) const override;
    int rowHeight(const QStyleOptionViewItem &option, const ChatBubbleRow &row) const override;

private:
    int rowWidth(const QStyleOptionViewItem &option) const;

    QAbstractItemView *m_view;
};
