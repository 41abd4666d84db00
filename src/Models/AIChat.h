#pragma once

#include "Models/EnumCoding.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The analysis context a question of the repository chat is asked under. Its title opens
// the user message ("分析模式：" + title); the other texts are for the screen.
enum class AIContext { repository, history, changes, review, conflict };

QString rawValue(AIContext context);
QString title(AIContext context);
QString icon(AIContext context);
QString subtitle(AIContext context);
// The input field's prompt; ends in "…".
QString placeholder(AIContext context);
template<> inline QList<AIContext> allCases<AIContext>()
{
    return {AIContext::repository, AIContext::history, AIContext::changes, AIContext::review, AIContext::conflict};
}
inline std::optional<AIContext> aiContextFromRawValue(const QString &raw)
{
    return fromRawValue<AIContext>(raw);
}

// A ready-made question, sent under a fixed context.
enum class QuickAction { summarizeChanges, suggestCommitMessage, explainHistory, analyzeRisk, helpResolveConflict };

QString rawValue(QuickAction action);
QString title(QuickAction action);
QString icon(QuickAction action);
AIContext context(QuickAction action);
// The question text sent (and shown as the user's entry) exactly as written.
QString prompt(QuickAction action);
template<> inline QList<QuickAction> allCases<QuickAction>()
{
    return {QuickAction::summarizeChanges, QuickAction::suggestCommitMessage, QuickAction::explainHistory,
            QuickAction::analyzeRisk, QuickAction::helpResolveConflict};
}
inline std::optional<QuickAction> quickActionFromRawValue(const QString &raw)
{
    return fromRawValue<QuickAction>(raw);
}

// One entry of the conversation; fixed once made. The caller gives the id and the time.
// Not comparable: two entries with the same text are still two entries.
struct AIMessage
{
    QUuid id{};
    QString content{};
    bool isUser = false;
    QDateTime timestamp{};
};

// A review a question in the review context may be about. Nothing in the program makes
// one yet; the chat only reads it for its review line.
struct ReviewInfo
{
    quint64 id = 0;
    QString title{};
    QString sourceBranch{};
    QString targetBranch{};
};
