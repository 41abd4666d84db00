/*
 * Checks that ReferenceDateText::longDateShortTime formats one fixed UTC moment as a long date
 * without the weekday plus a short time, for Chinese, US English and German default locales in
 * turn.
 */
#include "Views/References/ReferenceDateText.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The default locale for one test.
struct LocaleScope
{
    // Sets the process-wide default locale. The destructor resets it to QLocale::c() rather than
    // to the previous default, so every case and every later test starts from the C locale.
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

} // namespace

TEST(ReferenceDateTextTest, LongDateLeavesOutTheWeekday)
{
    // Friday 1 March 2024, 10:05 in the test's time zone (UTC).
    const QDateTime date(QDate(2024, 3, 1), QTime(10, 5), QTimeZone::utc());
    const struct
    {
        QLocale locale;
        const char *expected;
    } cases[] = {
        {QLocale(QLocale::Chinese, QLocale::China), "2024年3月1日 10:05"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "March 1, 2024 10:05 AM"},
        {QLocale(QLocale::German, QLocale::Germany), "1. März 2024 10:05"},
    };
    for (const auto &c : cases) {
        LocaleScope scope(c.locale);
        const QString text = ReferenceDateText::longDateShortTime(date);
        // The streamed locale name tells which case failed.
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.locale.name().toStdString();
    }
}
