/*
 * Checks the model for AI-proposed git plans. Each OperationType and RiskLevel must map to exactly
 * one raw text and back. GitOperation and AICommand must encode to JSON objects with fixed
 * camelCase keys and decode through JsonValueReader to equal values. The decoding half also checks
 * strictness: a missing required key, a snake_case key or a non-string param value makes read
 * throw JsonDecodingError.
 */
#include "Models/AICommand.h"

#include "Models/JsonCoding.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Builds a high-risk branch deletion whose params hold only strings. The force flag is the text
// "false" because read rejects a JSON bool there, as the last test shows. Each call draws a fresh
// UUID, so two results never compare equal to each other.
GitOperation sampleOperation()
{
    return GitOperation{QUuid::createUuid(),
                        OperationType::deleteBranch,
                        {{"branch", "old"}, {"force", "false"}},
                        "git branch -d old",
                        "删除旧分支",
                        RiskLevel::high,
                        true};
}

} // namespace

TEST(AICommandTest, OperationTypesReadOnlyTheirExactSnakeCaseRawValues)
{
    QStringList raws;
    for (OperationType type : allCases<OperationType>()) {
        raws << rawValue(type);
        // Round-trips every case, so a raw text that maps back to a different case fails here.
        EXPECT_EQ(operationTypeFromRawValue(rawValue(type)), type);
    }
    // Pins the order of allCases as well as each spelling, so adding a case means extending this
    // list in the same position.
    EXPECT_EQ(raws,
              (QStringList{"checkout_branch", "create_branch", "delete_branch", "merge", "rebase", "commit", "push",
                           "pull", "fetch", "reset", "stash", "tag", "other"}));
    EXPECT_EQ(operationTypeFromRawValue("checkout_branch"), OperationType::checkoutBranch);
    // Matching is exact: camelCase, upper case, hyphens, a leading space and the empty text all
    // yield no case.
    for (const char *other : {"checkoutBranch", "CHECKOUT_BRANCH", "checkout-branch", "Merge", " push", ""})
        EXPECT_FALSE(operationTypeFromRawValue(other)) << other;
}

TEST(AICommandTest, RiskLevelsHaveTheirTextsAndMarks)
{
    QStringList rows;
    for (RiskLevel level : allCases<RiskLevel>())
        rows << rawValue(level) + u'|' + displayName(level) + u'|' + emoji(level);
    EXPECT_EQ(rows, (QStringList{"low|低风险|🟢", "medium|中风险|🟡", "high|高风险|🔴"}));
    EXPECT_EQ(riskLevelFromRawValue("high"), RiskLevel::high);
    EXPECT_FALSE(riskLevelFromRawValue("High"));
}

TEST(AICommandTest, TheStoredFormUsesCamelCaseKeysAndNeedsEveryOne)
{
    const GitOperation operation = sampleOperation();
    const QJsonObject encoded = operation.toJson();
    // QJsonObject::keys returns its keys sorted, so this list is alphabetical and does not show
    // the order in which toJson inserted them.
    EXPECT_EQ(encoded.keys(),
              (QStringList{"description", "gitCommand", "id", "params", "requiresConfirmation", "riskLevel", "type"}));
    EXPECT_EQ(encoded.value("type").toString(), "delete_branch");
    EXPECT_EQ(encoded.value("riskLevel").toString(), "high");
    EXPECT_EQ(GitOperation::read(JsonValueReader(encoded)), operation);

    const AICommand command{QUuid::createUuid(),
                            {operation, sampleOperation()},
                            "整理分支",
                            QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC)};
    const QJsonObject plan = command.toJson();
    EXPECT_EQ(plan.keys(), (QStringList{"id", "operations", "summary", "timestamp"}));
    EXPECT_EQ(AICommand::read(JsonValueReader(plan)), command);

    // Each key is removed from its own copy, so each throw can only come from that one absence.
    for (const char *key : {"requiresConfirmation", "gitCommand", "params"}) {
        QJsonObject missing = encoded;
        missing.remove(key);
        EXPECT_THROW(GitOperation::read(JsonValueReader(missing)), JsonDecodingError) << key;
    }
    QJsonObject snake = encoded;
    snake.insert("git_command", snake.take("gitCommand"));
    EXPECT_THROW(GitOperation::read(JsonValueReader(snake)), JsonDecodingError);
    QJsonObject numberParam = encoded;
    numberParam.insert("params", QJsonObject{{"force", true}});
    // A bool value inside params is rejected while the text "false" is accepted, so params decode
    // only as text-to-text pairs.
    EXPECT_THROW(GitOperation::read(JsonValueReader(numberParam)), JsonDecodingError);
}
