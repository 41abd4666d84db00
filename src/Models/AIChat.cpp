/*
 * Maps each chat context and quick action to fixed texts: a raw value spelling the enumerator's
 * name, a Chinese title and a symbol name, plus a subtitle and input prompt for contexts. A quick
 * action also names the context it is sent under and the exact question it sends. Each function
 * switches over every enumerator; the return after a switch runs only for a value outside the
 * enum.
 */
#include "Models/AIChat.h"

QString rawValue(AIContext context)
{
    switch (context) {
    case AIContext::repository: return QStringLiteral("repository");
    case AIContext::history: return QStringLiteral("history");
    case AIContext::changes: return QStringLiteral("changes");
    case AIContext::review: return QStringLiteral("review");
    case AIContext::conflict: return QStringLiteral("conflict");
    }
    // An out-of-range value gives empty text.
    return {};
}

QString title(AIContext context)
{
    switch (context) {
    // A title is joined to the user's message, so editing one changes what is sent, not only what
    // is shown.
    case AIContext::repository: return QStringLiteral("仓库问答");
    case AIContext::history: return QStringLiteral("历史与合并趋势");
    case AIContext::changes: return QStringLiteral("工作区变更");
    case AIContext::review: return QStringLiteral("代码审查");
    case AIContext::conflict: return QStringLiteral("冲突解决");
    }
    return {};
}

QString icon(AIContext context)
{
    switch (context) {
    // Symbol names are returned as text; history shares its name with the explainHistory action,
    // and conflict with helpResolveConflict.
    case AIContext::repository: return QStringLiteral("folder.badge.questionmark");
    case AIContext::history: return QStringLiteral("point.3.connected.trianglepath.dotted");
    case AIContext::changes: return QStringLiteral("doc.badge.ellipsis");
    case AIContext::review: return QStringLiteral("eye");
    case AIContext::conflict: return QStringLiteral("arrow.triangle.merge");
    }
    return {};
}

QString subtitle(AIContext context)
{
    switch (context) {
    case AIContext::repository: return QStringLiteral("综合当前分支、工作区状态和最近提交回答项目问题。");
    case AIContext::history: return QStringLiteral("从提交样本和分支引用中解释演进、合并频率与潜在风险。");
    case AIContext::changes: return QStringLiteral("聚焦未提交文件，帮助总结改动并组织下一次提交。");
    case AIContext::review: return QStringLiteral("结合仓库上下文分析代码审查重点；选择 Review 后可读取审查详情。");
    case AIContext::conflict: return QStringLiteral("结合当前分支与改动定位冲突来源，并给出安全的解决步骤。");
    }
    return {};
}

QString placeholder(AIContext context)
{
    switch (context) {
    case AIContext::repository: return QStringLiteral("询问这个仓库…");
    case AIContext::history: return QStringLiteral("询问提交历史或合并趋势…");
    case AIContext::changes: return QStringLiteral("询问当前改动…");
    case AIContext::review: return QStringLiteral("询问代码审查重点…");
    case AIContext::conflict: return QStringLiteral("描述冲突现象…");
    }
    return {};
}

QString rawValue(QuickAction action)
{
    switch (action) {
    // Raw values spell the enumerator names exactly, case included.
    case QuickAction::summarizeChanges: return QStringLiteral("summarizeChanges");
    case QuickAction::suggestCommitMessage: return QStringLiteral("suggestCommitMessage");
    case QuickAction::explainHistory: return QStringLiteral("explainHistory");
    case QuickAction::analyzeRisk: return QStringLiteral("analyzeRisk");
    case QuickAction::helpResolveConflict: return QStringLiteral("helpResolveConflict");
    }
    return {};
}

QString title(QuickAction action)
{
    switch (action) {
    case QuickAction::summarizeChanges: return QStringLiteral("总结当前改动");
    case QuickAction::suggestCommitMessage: return QStringLiteral("生成提交信息");
    case QuickAction::explainHistory: return QStringLiteral("解释历史与合并趋势");
    case QuickAction::analyzeRisk: return QStringLiteral("分析当前风险");
    case QuickAction::helpResolveConflict: return QStringLiteral("帮助解决冲突");
    }
    return {};
}

QString icon(QuickAction action)
{
    switch (action) {
    case QuickAction::summarizeChanges: return QStringLiteral("text.justify.left");
    case QuickAction::suggestCommitMessage: return QStringLiteral("text.badge.checkmark");
    case QuickAction::explainHistory: return QStringLiteral("point.3.connected.trianglepath.dotted");
    case QuickAction::analyzeRisk: return QStringLiteral("exclamationmark.shield");
    case QuickAction::helpResolveConflict: return QStringLiteral("arrow.triangle.merge");
    }
    return {};
}

// Actions share contexts: summarizeChanges and suggestCommitMessage go under changes,
// explainHistory and analyzeRisk under history, helpResolveConflict under conflict; none uses
// repository or review.
AIContext context(QuickAction action)
{
    switch (action) {
    case QuickAction::summarizeChanges:
    case QuickAction::suggestCommitMessage: return AIContext::changes;
    case QuickAction::explainHistory:
    case QuickAction::analyzeRisk: return AIContext::history;
    case QuickAction::helpResolveConflict: return AIContext::conflict;
    }
    // An out-of-range action falls back to the repository context instead of an empty value.
    return AIContext::repository;
}

QString prompt(QuickAction action)
{
    // The returned text is the whole question; nothing from the repository is filled in here.
    switch (action) {
    case QuickAction::summarizeChanges:
        return QStringLiteral("请按功能分组总结当前未提交改动，并指出需要拆分提交的地方。");
    case QuickAction::suggestCommitMessage:
        // One literal, broken across lines only for width.
        return QStringLiteral(
            "请根据当前未提交改动生成一条 Conventional Commits 风格的提交信息，包含简洁标题和必要的要点。");
    case QuickAction::explainHistory:
        return QStringLiteral("请概括最近的提交演进与合并趋势，指出活跃分支、关键合并和可能需要关注的长期分叉。");
    case QuickAction::analyzeRisk:
        return QStringLiteral("请根据当前未提交改动、分支状态和最近提交分析风险，按高、中、低分级并给出验证建议。");
    case QuickAction::helpResolveConflict:
        return QStringLiteral("请根据当前分支、工作区状态和最近提交分析可能的冲突来源，并给出不丢失改动的解决步骤。");
    }
    return {};
}
