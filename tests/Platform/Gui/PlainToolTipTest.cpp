/*
 * Tests that PlainToolTip::text makes any string show literally in a tool tip, tags and entities
 * included, and returns text unchanged when Qt would not take it as rich text.
 */
#include "Platform/Gui/PlainToolTip.h"

#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// What a tool tip shows for `tip`: QToolTip's label picks the format the same way.
QString shownText(const QString &tip)
{
    QTextDocument document;
    // Qt::mightBeRichText decides between HTML and plain text. An escaped result must still read
    // back as the original string once parsed as HTML.
    if (Qt::mightBeRichText(tip))
        document.setHtml(tip);
    else
        document.setPlainText(tip);
    return document.toPlainText();
}

} // namespace

TEST(PlainToolTipTest, ShowsOutsideTextLiterally)
{
    const QStringList cases{
        QStringLiteral("src/main.cpp"),
        QStringLiteral("<b>x</b>.txt"),
        QStringLiteral("<img src=\"/etc/passwd\">"),
        QStringLiteral("feature/<i>tilt"),
        QStringLiteral("a & b <br> c"),
        QStringLiteral("WIP on main: 1a2b3c4 <u>fix</u>"),
        QStringLiteral("双击切换到 <qt>分支"),
    };
    for (const QString &text : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(shownText(PlainToolTip::text(text)), text);
    }
}

TEST(PlainToolTipTest, LeavesPlainTextUnchanged)
{
    // "a < b" and the empty string are expected to come back untouched, so no escaping is added
    // where none is needed.
    for (const QString &text : {QStringLiteral("src/a b.txt"), QStringLiteral("a < b"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(PlainToolTip::text(text), text);
    }
}
