/*
 * Turns the chat's messages into keyed rows. Each message gets one row, keyed by its id, with its
 * time of day in the locale's short format. A progress row follows while an answer is awaited. The
 * whole list goes to the base model's setRows at once. flags() makes only message rows editable,
 * which is what lets the delegate open its read-only copy editor on them.
 */
#include "Views/AI/ChatBubbleListModel.h"

#include <QLocale>

void ChatBubbleListModel::setConversation(const QList<AIMessage> &messages, bool awaitingAnswer)
{
    QList<ChatBubbleRow> rows;
    // One more slot for a possible progress row.
    rows.reserve(messages.size() + 1);
    const QLocale locale;
    for (const AIMessage &message : messages) {
        rows.append(ChatBubbleRow{ChatBubbleRow::Kind::message, message.id.toString(QUuid::WithoutBraces),
                                  message.content, message.isUser,
                                  locale.toString(message.timestamp.time(), QLocale::ShortFormat)});
    }
    if (awaitingAnswer)
        rows.append(ChatBubbleRow{ChatBubbleRow::Kind::progress, progressKey(), {}, false, {}});
    setRows(std::move(rows));
}

QModelIndex ChatBubbleListModel::lastMessageIndex() const
{
    // Walks back from the end, so a trailing progress row is skipped.
    for (qsizetype i = rows().size() - 1; i >= 0; --i) {
        if (rows()[i].kind == ChatBubbleRow::Kind::message)
            return index(int(i));
    }
    return {};
}

QModelIndex ChatBubbleListModel::progressIndex() const
{
    return indexOfKey(progressKey());
}

Qt::ItemFlags ChatBubbleListModel::flags(const QModelIndex &index) const
{
    const ChatBubbleRow *row = rowAt(index);
    if (!row)
        return Qt::NoItemFlags;
    if (row->kind == ChatBubbleRow::Kind::progress)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant ChatBubbleListModel::rowData(const ChatBubbleRow &row, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return row.kind == ChatBubbleRow::Kind::progress ? QStringLiteral("正在结合仓库上下文分析…") : row.content;
    return {};
}
