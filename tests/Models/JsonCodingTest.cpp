#include "Models/JsonCoding.h"
#include "Models/WorkspaceOperations.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

struct Label
{
    QString name;
    std::optional<QString> color;
    bool operator==(const Label &) const = default;
};

struct Item
{
    qint64 number = 0;
    QString headRefName;
    std::optional<QString> body;
    bool isDraft = false;
    QList<Label> labels;
    QDateTime createdAt;
    bool operator==(const Item &) const = default;
};

Label readLabel(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    return {in["name"].string(), in.optional("color", &JsonValueReader::string)};
}

Item readItem(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    Item item;
    item.number = in["number"].integer();
    item.headRefName = in["headRefName"].string();
    item.body = in.optional("body", &JsonValueReader::string);
    item.isDraft = in["isDraft"].boolean();
    item.labels = in["labels"].list(readLabel);
    item.createdAt = in["createdAt"].hostDate();
    return item;
}

QList<Item> readItems(const JsonValueReader &value)
{
    return value.list(readItem);
}

// The reason a whole document fails with, or "" when it reads.
QString failure(const QByteArray &text)
{
    QString error;
    JsonCoding::tryRead([&] { return JsonCoding::decode(text, readItems); }, &error);
    return error;
}

const QByteArray goodItem =
    R"({"number":7,"headRefName":"feature","isDraft":false,"labels":[{"name":"bug"}],"createdAt":"2024-05-01T08:30:00Z"})";

} // namespace

TEST(JsonCodingTest, ReadsAWholeListOfRecords)
{
    const QByteArray text = "[" + goodItem
        + R"(,{"number":-3,"headRefName":"x","body":null,"isDraft":true,"labels":[{"name":"a","color":"ff0000"}],"createdAt":"2024-05-01T16:30:00.123+08:00","extra":{}}])";
    const QList<Item> items = JsonCoding::decode(text, readItems);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].number, 7);
    EXPECT_EQ(items[0].labels, QList<Label>({{"bug", std::nullopt}}));
    EXPECT_FALSE(items[1].body.has_value());
    EXPECT_EQ(items[1].labels, QList<Label>({{"a", QString("ff0000")}}));
    EXPECT_EQ(items[1].createdAt, QDateTime(QDate(2024, 5, 1), QTime(8, 30, 0, 123), Qt::UTC));
}

TEST(JsonCodingTest, OneBadValueFailsTheWholeListAndNamesItsPath)
{
    struct Case
    {
        const char *name;
        QByteArray text;
        QString expected;
    };
    const QByteArray two = "[" + goodItem + "," + goodItem + ",";
    const Case cases[] = {
        {"missing key in the third element",
         two + R"({"number":1,"isDraft":false,"labels":[],"createdAt":"2024-05-01T08:30:00Z"}])",
         "缺少字段 [2].headRefName"},
        {"null required key reads as missing",
         two + R"({"number":1,"headRefName":null,"isDraft":false,"labels":[],"createdAt":"2024-05-01T08:30:00Z"}])",
         "缺少字段 [2].headRefName"},
        {"text where a number belongs", R"([{"number":"7"}])", "字段 [0].number 类型不符"},
        {"fraction is no integer", R"([{"number":1.5}])", "字段 [0].number 类型不符"},
        {"number beyond 64 bits", R"([{"number":1e300}])", "字段 [0].number 类型不符"},
        {"optional of the wrong type", R"([{"number":1,"headRefName":"h","body":5}])", "字段 [0].body 类型不符"},
        {"bool as text", R"([{"number":1,"headRefName":"h","isDraft":"true"}])", "字段 [0].isDraft 类型不符"},
        {"nested element",
         "[" + goodItem.left(goodItem.indexOf("[{")) + R"([{"name":"ok"},{"color":"1"}],"createdAt":"x"}])",
         "缺少字段 [0].labels[1].name"},
        {"list that is an object", R"([{"number":1,"headRefName":"h","isDraft":true,"labels":{}}])",
         "字段 [0].labels 类型不符"},
        {"date-only text", R"([{"number":1,"headRefName":"h","isDraft":true,"labels":[],"createdAt":"2024-05-01"}])",
         "无法解析日期 2024-05-01"},
        {"top level not a list", goodItem, "字段 （顶层） 类型不符"},
        {"broken text", "[{", "不是有效的 JSON"},
        {"empty text", "", "不是有效的 JSON"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failure(c.text), c.expected);
    }
    EXPECT_EQ(failure("[]"), "");
}

TEST(JsonCodingTest, IntegersUseTheWholeSignedRange)
{
    const auto read = [](const QByteArray &text) {
        return JsonCoding::tryRead([&] {
            return JsonCoding::decode(text, [](const JsonValueReader &v) { return v.list(&JsonValueReader::integer); });
        });
    };
    EXPECT_EQ(read("[9223372036854775807,-9223372036854775808,0,42.0]"),
              QList<qint64>({std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(), 0, 42}));
    EXPECT_EQ(read("[9223372036854775808]"), std::nullopt);
    EXPECT_EQ(read("[-1e19]"), std::nullopt);
}

TEST(JsonCodingTest, HostDatesTakeOnlyTheInternetForm)
{
    const QDateTime instant(QDate(2024, 5, 1), QTime(8, 30), Qt::UTC);
    struct Case
    {
        const char *text;
        std::optional<QDateTime> expected;
    };
    const Case cases[] = {
        {"2024-05-01T08:30:00Z", instant},
        {"2024-05-01T08:30:00.123Z", instant.addMSecs(123)},
        {"2024-05-01T16:30:00+08:00", instant},
        {"2024-05-01T03:00:00-05:30", instant},
        {"2024-05-01T08:30:00.5Z", instant.addMSecs(500)},
        {"2024-05-01", std::nullopt},
        {"2024-05-01T08:30:00", std::nullopt},
        {"2024/05/01 08:30", std::nullopt},
        {"2024-05-01 08:30:00Z", std::nullopt},
        {"2024-05-01T08:30Z", std::nullopt},
        {"2024-05-01T08:30:00.Z", std::nullopt},
        {"2024-05-01T08:30:00+0800", std::nullopt},
        {"2024-05-01T08:30:00Z ", std::nullopt},
        {"2024-02-30T08:30:00Z", std::nullopt},
        {"2024-05-01T24:00:00Z", std::nullopt},
        {"２０２４-05-01T08:30:00Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QString error;
        const QJsonValue value(QString::fromUtf8(c.text));
        const std::optional<QDateTime> date =
            JsonCoding::tryRead([&] { return JsonValueReader(value).hostDate(); }, &error);
        EXPECT_EQ(date, c.expected);
        if (!c.expected) {
            EXPECT_EQ(error, QStringLiteral("无法解析日期 ") + QString::fromUtf8(c.text));
        }
    }
}

TEST(JsonCodingTest, StoredDatesAreSecondsSince2001AndOutOfRangeNumbersFail)
{
    const QDateTime may(QDate(2024, 5, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(JsonCoding::storedDate(may), 736214400.0);
    EXPECT_EQ(JsonValueReader(QJsonValue(736214400.0)).storedDate(), may);
    EXPECT_EQ(JsonValueReader(QJsonValue(-0.5)).storedDate(),
              QDateTime(QDate(2000, 12, 31), QTime(23, 59, 59, 500), Qt::UTC));
    for (double seconds : {1e300, -1e300, 1e17, -1e17}) {
        SCOPED_TRACE(seconds);
        QString error;
        EXPECT_FALSE(JsonCoding::tryRead([&] { return JsonValueReader(QJsonValue(seconds)).storedDate(); }, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(JsonCodingTest, EnumerationsReadTheirExactRawValues)
{
    const auto read = [](const char *text, QString *error = nullptr) {
        return JsonCoding::tryRead(
            [&] { return JsonValueReader(QJsonValue(QString::fromUtf8(text))).enumeration<WorktreeParentPreset>(); },
            error);
    };
    EXPECT_EQ(read("claudeCode"), WorktreeParentPreset::claudeCode);
    QString error;
    EXPECT_EQ(read("ClaudeCode", &error), std::nullopt);
    EXPECT_TRUE(error.contains("ClaudeCode"));
    EXPECT_EQ(read(" sibling"), std::nullopt);
}

TEST(JsonCodingTest, LenientListsSkipWhatDoesNotReadAndKeepTheOrder)
{
    int skipped = -1;
    const auto labels = JsonCoding::decodeLenientList(R"([{"name":"a"},{"name":3},"x",null,{"name":"b","color":null}])",
                                                      readLabel, &skipped);
    ASSERT_TRUE(labels.has_value());
    EXPECT_EQ(*labels, QList<Label>({{"a", std::nullopt}, {"b", std::nullopt}}));
    EXPECT_EQ(skipped, 3);

    for (const char *text : {"{}", "not json", "", "\"text\""}) {
        SCOPED_TRACE(text);
        skipped = -1;
        EXPECT_EQ(JsonCoding::decodeLenientList(text, readLabel, &skipped), std::nullopt);
        EXPECT_EQ(skipped, 0);
    }
}

TEST(JsonCodingTest, WritingLeavesOutEmptyOptionals)
{
    QJsonObject object;
    JsonCoding::insertOptional(object, "body", std::optional<QString>());
    JsonCoding::insertOptional(object, "title", std::optional<QString>(""));
    JsonCoding::insertOptional(object, "when",
                               std::optional<QDateTime>(QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1), Qt::UTC)),
                               JsonCoding::storedDate);
    EXPECT_EQ(JsonCoding::compact(object), R"({"title":"","when":1})");
}
