#include "Models/JsonCoding.h"
#include "Services/Hosting/ChangeRequestDiffPolicy.h"
#include "Services/Hosting/HostingJSON.h"
#include "Services/Hosting/HostingMapping.h"
#include "Services/Hosting/HostingProviderError.h"
#include "Services/Hosting/RemoteRepositoryResolver.h"

#include <gtest/gtest.h>

namespace {

QList<PlatformLabel> labels(std::initializer_list<const char *> names)
{
    QList<PlatformLabel> list;
    for (const char *name : names)
        list.append(PlatformLabel{QString::fromUtf8(name)});
    return list;
}

std::optional<QString> text(const char *value)
{
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}

} // namespace

TEST(HostingMappingTest, StatusAndPriorityComeFromTheFirstMatchingLabel)
{
    const auto status = HostingMapping::workflowStatus(labels({"bug", "Status:In_Progress", "status:done"}));
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status,
              (WorkItemWorkflowStatus{"status:in_progress", "Status:In_Progress", WorkItemStatusCategory::inProgress}));
    const auto priority = HostingMapping::priority(labels({"P2", "priority:p0"}));
    ASSERT_TRUE(priority.has_value());
    EXPECT_EQ(*priority, (WorkItemPriorityValue{"p2", "P2", WorkItemPriorityCategory::p2}));

    struct Case
    {
        const char *label;
        std::optional<WorkItemStatusCategory> status;
    };
    const Case cases[] = {
        {"triage", std::nullopt},
        {"status:triage", WorkItemStatusCategory::triage},
        {"TODO", WorkItemStatusCategory::todo},
        {"status:to-do", WorkItemStatusCategory::todo},
        {"In Progress", WorkItemStatusCategory::inProgress},
        {"in-progress", std::nullopt},
        {"Canceled", WorkItemStatusCategory::cancelled},
        {"status:done ", std::nullopt},
        {"unknown", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const auto found = HostingMapping::workflowStatus(labels({c.label}));
        EXPECT_EQ(found ? std::optional(found->category) : std::nullopt, c.status);
    }
    EXPECT_FALSE(HostingMapping::workflowStatus({}));
    EXPECT_FALSE(HostingMapping::priority({}));
    EXPECT_FALSE(HostingMapping::priority(labels({"p4", "priority:P 1"})));
}

TEST(HostingMappingTest, LabelColours)
{
    EXPECT_EQ(HostingMapping::labelColor("PRIORITY:P1"), QString("d93f0b"));
    EXPECT_EQ(HostingMapping::labelColor("status:in-progress"), QString("fbca04"));
    EXPECT_EQ(HostingMapping::labelColor("priority:p4"), std::nullopt);
    EXPECT_EQ(HostingMapping::labelColor("status:done "), std::nullopt);
    EXPECT_EQ(HostingMapping::labelColor("todo"), std::nullopt);
}

TEST(HostingMappingTest, StateWords)
{
    using S = ChangeRequestLifecycleState;
    for (const char *word : {"opened", "OPEN", "locked", ""})
        EXPECT_EQ(HostingMapping::changeRequestState(word), S::opened) << word;
    EXPECT_EQ(HostingMapping::changeRequestState("mErGeD"), S::merged);
    EXPECT_EQ(HostingMapping::changeRequestState("closed"), S::closed);
    EXPECT_EQ(HostingMapping::changeRequestState(" MERGED"), S::opened);

    using D = ReviewDecision;
    const std::pair<const char *, D> reviews[] = {{nullptr, D::pending},
                                                  {"", D::pending},
                                                  {"approved", D::approved},
                                                  {"CHANGES_REQUESTED", D::changesRequested},
                                                  {"review_required", D::reviewRequired},
                                                  {"COMMENTED", D::unknown}};
    for (const auto &[word, expected] : reviews)
        EXPECT_EQ(HostingMapping::reviewDecision(text(word)), expected) << (word ? word : "none");

    using M = Mergeability;
    struct Pair
    {
        const char *first;
        const char *second;
        M expected;
    };
    const Pair github[] = {
        {nullptr, "CLEAN", M::unknown},
        {"MERGEABLE", nullptr, M::mergeable},
        {"MERGEABLE", "blocked", M::blocked},
        {"mergeable", "BEHIND", M::mergeable},
        {"CONFLICTING", nullptr, M::conflicts},
        {"UNKNOWN", nullptr, M::checking},
        {"", nullptr, M::unknown},
    };
    for (const Pair &p : github)
        EXPECT_EQ(HostingMapping::gitHubMergeability(text(p.first), text(p.second)), p.expected)
            << p.first << "/" << p.second;
    const Pair gitlab[] = {
        {"can_be_merged", "ci_must_pass", M::blocked},
        {"can_be_merged", nullptr, M::mergeable},
        {nullptr, nullptr, M::unknown},
        {"CANNOT_BE_MERGED", nullptr, M::conflicts},
        {nullptr, "Need_Rebase", M::blocked},
        {"unchecked", "", M::unknown},
        {"checking", nullptr, M::checking},
        {"mergeable", "not_open", M::conflicts},
    };
    for (const Pair &p : gitlab)
        EXPECT_EQ(HostingMapping::gitLabMergeability(text(p.first), text(p.second)), p.expected)
            << p.first << "/" << p.second;

    using C = CheckConclusion;
    const std::pair<const char *, C> checks[] = {
        {"success", C::success},     {"PASSED", C::success},
        {"timed_out", C::failure},   {"ACTION_REQUIRED", C::failure},
        {"in_progress", C::running}, {"WAITING", C::pending},
        {"canceled", C::cancelled},  {"NEUTRAL", C::skipped},
        {"STALE", C::unknown},       {"", C::unknown},
        {nullptr, C::unknown},       {" SUCCESS", C::unknown},
    };
    for (const auto &[word, expected] : checks)
        EXPECT_EQ(HostingMapping::checkConclusion(text(word)), expected) << (word ? word : "none");
}

TEST(HostingJSONTest, DecodeDateTakesOnlyTheInternetForm)
{
    const QDateTime instant(QDate(2024, 5, 1), QTime(8, 30), Qt::UTC);
    const std::pair<const char *, std::optional<QDateTime>> cases[] = {
        {"2024-05-01T08:30:00Z", instant},      {"2024-05-01T08:30:00.123Z", instant.addMSecs(123)},
        {"2024-05-01T16:30:00+08:00", instant}, {"2024-05-01", std::nullopt},
        {"2024-05-01T08:30:00", std::nullopt},  {"2024/05/01 08:30", std::nullopt},
    };
    for (const auto &[input, expected] : cases) {
        SCOPED_TRACE(input);
        QString error;
        const QJsonValue value(QString::fromUtf8(input));
        EXPECT_EQ(JsonCoding::tryRead([&] { return HostingJSON::decodeDate(JsonValueReader(value)); }, &error),
                  expected);
        if (!expected) {
            EXPECT_EQ(error, QStringLiteral("无法解析日期 ") + QString::fromUtf8(input));
        }
    }
}

TEST(HostingJSONTest, FailuresBecomeTheProvidersDecodingErrorWithTheKeyPath)
{
    const auto readNumbers = [](const JsonValueReader &list) {
        return list.list([](const JsonValueReader &element) { return element.object()["number"].integer(); });
    };
    EXPECT_EQ(
        HostingJSON::decode(HostingPlatform::github, QStringLiteral(R"([{"number":1},{"number":2}])"), readNumbers),
        QList<qint64>({1, 2}));
    const std::pair<const char *, QString> cases[] = {
        {R"([{"number":1},{"number":2},{}])", "无法解析 GitLab 返回的数据：缺少字段 [2].number"},
        {R"([{"number":"1"}])", "无法解析 GitLab 返回的数据：字段 [0].number 类型不符"},
        {"gh: not logged in", "无法解析 GitLab 返回的数据：不是有效的 JSON"},
        {"", "无法解析 GitLab 返回的数据：不是有效的 JSON"},
        {R"([{"number":1e999}])", "无法解析 GitLab 返回的数据：不是有效的 JSON"},
        {R"([{"number":1e300}])", "无法解析 GitLab 返回的数据：字段 [0].number 类型不符"},
        {R"([{"number":-0.5}])", "无法解析 GitLab 返回的数据：字段 [0].number 类型不符"},
        {R"({"number":1})", "无法解析 GitLab 返回的数据：字段 （顶层） 类型不符"},
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
         "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
         "无法解析 GitLab 返回的数据：不是有效的 JSON"},
    };
    // Deep nesting, far past what the parser takes, is refused as text, not a crash.
    const QString deep = QString(100000, u'[') + QString(100000, u']');
    EXPECT_THROW(HostingJSON::decode(HostingPlatform::github, deep, readNumbers), HostingProviderError);
    for (const auto &[output, expected] : cases) {
        SCOPED_TRACE(output);
        try {
            HostingJSON::decode(HostingPlatform::gitlab, QString::fromUtf8(output), readNumbers);
            ADD_FAILURE() << "decoded";
        } catch (const HostingProviderError &error) {
            EXPECT_EQ(error.kind(), HostingProviderError::Kind::decodingFailed);
            EXPECT_EQ(error.localizedDescription(), expected);
        }
    }
}

TEST(HostingJSONTest, OptionalAddressesThatAreNotWebAddressesReadAsAbsent)
{
    struct Case
    {
        const char *json;
        std::optional<QUrl> optional;
        bool requiredReads;
    };
    const Case cases[] = {
        {R"({"u":"https://ci.example.com/run/1"})", QUrl("https://ci.example.com/run/1"), true},
        {R"({"u":"http://gitlab.local/x"})", QUrl("http://gitlab.local/x"), true},
        {R"({"u":""})", std::nullopt, false},
        {R"({"u":null})", std::nullopt, false},
        {R"({})", std::nullopt, false},
        {R"j({"u":"javascript:alert(1)"})j", std::nullopt, false},
        {R"({"u":"file:///etc/passwd"})", std::nullopt, false},
        {R"({"u":"/relative"})", std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const JsonObjectReader in(JsonCoding::parse(c.json).toObject());
        EXPECT_EQ(in.optionalWebURL("u"), c.optional);
        EXPECT_EQ(JsonCoding::tryRead([&] { return in["u"].webURL(); }).has_value(), c.requiredReads);
    }
    QString error;
    EXPECT_FALSE(JsonCoding::tryRead(
        [] { return JsonObjectReader(JsonCoding::parse(R"({"u":5})").toObject()).optionalWebURL("u"); }, &error));
    EXPECT_EQ(error, "字段 u 类型不符");
}
