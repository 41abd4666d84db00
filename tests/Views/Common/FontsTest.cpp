/*
 * Checks that Fonts::fitted keeps a text whole when given exactly the width Fonts::advance
 * reports, and shortens it with a trailing ellipsis when 8 pixels short, across font sizes and
 * both ASCII and CJK texts.
 */
#include "Views/Common/Fonts.h"

#include <gtest/gtest.h>

TEST(FontsTest, ATextGivenTheRoomItNeedsIsDrawnWhole)
{
    // Sizes where the whole-pixel advance of these texts falls short of their drawn width.
    for (qreal size : {9.5, 10.0, 10.5, 11.0, 11.5, 12.0, 13.0, 14.5}) {
        for (const char *raw : {"stash@{0}", "stash@{12}", "main", "feature/登录页面", "v1.0.0"}) {
            const QString text = QString::fromUtf8(raw);
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(text).arg(size).toStdString());
            const QFont font = Fonts::ui(size);
            // The room comes from Fonts::advance itself, so fitted and advance must agree on the
            // text's width.
            const int room = Fonts::advance(text, font);
            EXPECT_EQ(Fonts::fitted(text, font, room), text);
            const QString shorter = Fonts::fitted(text, font, room - 8);
            EXPECT_NE(shorter, text);
            EXPECT_TRUE(shorter.endsWith(u'…'));
        }
    }
}
