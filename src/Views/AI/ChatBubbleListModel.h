#pragma once

#include "Models/AIChat.h"
#include "Views/Common/KeyedListModel.h"

#include <QString>

// One row of the conversation: a message bubble, or the progress row under the last one
// while an answer is awaited.
struct ChatBubbleRow
{
    enum class Kind { message, progress };

    Kind kind = Kind::message;
    QString id{};
    QString content{};
    bool isUser = false;
    // The time of day the message was made.
    QString time{};

    QString key() const { return id; }
    bool operator==(const ChatBubbleRow &) const = default;
};

// The conversation as rows, keyed by message id. A message row opens a read-only text
// editor for selecting and copying (ChatBubbleDelegate); nothing else is editable.
class ChatBubbleListModel : public KeyedListModel<ChatBubbleRow>
{
    Q_OBJECT

public:
    using KeyedListModel::KeyedListModel;

    void setConversation(const QList<AIMessage> &messages, bool awaitingAnswer);
    // The row of the last message; invalid while there is none.
    QModelIndex lastMessageIndex() const;
    QModelIndex progressIndex() const;

    Qt::ItemFlags flags(const QModelIndex &index) const override;

    static QString progressKey() { return QStringLiteral("progress-row"); }

protected:
    QVariant rowData(const ChatBubbleRow &row, int role) const override;
};
