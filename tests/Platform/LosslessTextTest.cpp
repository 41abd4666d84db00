#include "Platform/LosslessText.h"

#include <gtest/gtest.h>

namespace {

QByteArray raw(const char *text, size_t size)
{
    return QByteArray(text, qsizetype(size));
}

} // namespace

// Every byte string comes back exactly; valid UTF-8 reads as itself and what is not
// valid shows as U+FFFD, one per byte.
TEST(LosslessTextTest, RoundTripsEveryByteString)
{
    struct Row
    {
        const char *name;
        QByteArray bytes;
        QString shown;
    };
    const Row rows[] = {
        {"ascii", "plain/a.txt", QStringLiteral("plain/a.txt")},
        {"chinese", "中文/文件.txt", QStringLiteral("中文/文件.txt")},
        {"latin-1 e acute", "caf\xe9.txt", QStringLiteral("caf\uFFFD.txt")},
        {"latin-1 e grave", "caf\xe8.txt", QStringLiteral("caf\uFFFD.txt")},
        {"overlong slash",
         "a\xc0\xaf"
         "b",
         QStringLiteral("a\uFFFD\uFFFDb")},
        {"encoded surrogate", "\xed\xa0\x80", QStringLiteral("\uFFFD\uFFFD\uFFFD")},
        {"cut sequence at the end", "x\xe4\xb8", QStringLiteral("x\uFFFD\uFFFD")},
        {"above U+10FFFF", "\xf4\x90\x80\x80", QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD")},
        {"four-byte character", "\xf0\x9f\x98\x80", QString::fromUtf8("\xf0\x9f\x98\x80")},
        // U+10080: its low surrogate lies in the range used for kept bytes.
        {"character with a low surrogate like a kept byte", "\xf0\x90\x82\x80", QString::fromUtf8("\xf0\x90\x82\x80")},
        {"empty", QByteArray(), QString()},
        {"nul inside", raw("a\0b", 3), QString::fromUtf8(raw("a\0b", 3))},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString text = LosslessText::decode(row.bytes);
        EXPECT_EQ(LosslessText::encode(text), row.bytes);
        EXPECT_EQ(LosslessText::displayed(text), row.shown);
        EXPECT_EQ(LosslessText::holdsRawBytes(text), row.shown.contains(QChar::ReplacementCharacter));
        if (!LosslessText::holdsRawBytes(text))
            EXPECT_EQ(text, QString::fromUtf8(row.bytes));
    }
    // Two names that differ only in a byte that is not UTF-8 stay two names.
    EXPECT_NE(LosslessText::decode("caf\xe9.txt"), LosslessText::decode("caf\xe8.txt"));
}
