/*
 * Builds the two texts sent to the planner. The system prompt is fixed and describes the JSON plan
 * shape, the operation types and the risk rules. The user prompt lists the repository's facts,
 * then the request, then a closing line.
 */
#include "Services/AI/AIPromptTemplate.h"

#include <QStringList>

namespace AIPromptTemplate {

QString systemPrompt()
{
    // This text tells the model which fields, operation types and risk levels to return. Changing
    // any of them changes the shape of the reply that is asked for.
    return QStringLiteral(
        "你是 Ravidiv 的 AI 助手，专门帮助用户管理 Git 仓库。\n"
        "你需要将用户的自然语言描述转换为精确的 Git 操作指令。\n"
        "\n"
        "返回 JSON 格式:\n"
        "{\n"
        "  \"operations\": [\n"
        "    {\n"
        "      \"type\": \"checkout_branch|create_branch|commit|merge|push|pull|fetch|delete_branch\",\n"
        "      \"params\": { \"branch\": \"xxx\", \"message\": \"xxx\", \"remote\": \"origin\", \"force\": \"false\" "
        "},\n"
        "      \"git_command\": \"git checkout -b feature/xxx\",\n"
        "      \"description\": \"操作描述\",\n"
        "      \"risk_level\": \"low|medium|high\",\n"
        "      \"requires_confirmation\": true\n"
        "    }\n"
        "  ],\n"
        "  \"summary\": \"整体操作说明\"\n"
        "}\n"
        "\n"
        "注意：\n"
        "- 危险操作（如 force push、删除分支、hard reset）必须设置 risk_level 为 \"high\" 且 requires_confirmation 为 "
        "true\n"
        "- 确保操作的安全性\n"
        "- 如果用户请求不明确，返回错误说明");
}

QString userPrompt(const RepoContext &context, const QString &request, const QString &repositoryName)
{
    const QString separator = QStringLiteral(", ");
    // Only the count of uncommitted changes is sent, not the file names. Branch lists are joined
    // with ", ", so main and dev give "main, dev", and an empty list leaves the item blank.
    return QStringLiteral("当前仓库状态:\n- 仓库名称: ") + repositoryName + QStringLiteral("\n- 仓库路径: ")
        + context.path + QStringLiteral("\n- 当前分支: ") + context.currentBranch + QStringLiteral("\n- 未提交更改: ")
        + QString::number(context.uncommittedChanges.size()) + QStringLiteral(" 个文件\n- 本地分支: ")
        + QStringList(context.localBranches).join(separator) + QStringLiteral("\n- 远程分支: ")
        + QStringList(context.remoteBranches).join(separator) + QStringLiteral("\n\n用户请求: ") + request
        + QStringLiteral("\n\n请生成安全的 Git 操作指令。");
}

} // namespace AIPromptTemplate
