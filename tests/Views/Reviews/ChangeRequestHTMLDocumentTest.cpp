/*
 * Checks how ChangeRequestHTMLDocument::make wraps review text in one fixed HTML page. contentOf
 * strips the shared head() and the closing body/html tail, so each case compares only the chosen
 * content. A non-blank rendering wins and is trimmed. Otherwise the body is kept raw when it holds
 * what counts as a tag, such as <b> or <br/> but not "< b" or "<1". If not, it is HTML-escaped and
 * its newlines become <br>. The head itself is pinned by its byte size, its two ends and two lines
 * it must contain.
 */
#include "Views/Reviews/ChangeRequestHTMLDocument.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

QString contentOf(const QString &document)
{
    const QString &head = ChangeRequestHTMLDocument::head();
    const QString tail = QStringLiteral("</body>\n</html>");
    EXPECT_TRUE(document.startsWith(head));
    EXPECT_TRUE(document.endsWith(tail));
    // The content is whatever lies between head and tail, sliced by size. For example,
    // make("<p>x</p>") leaves exactly the 8 characters of "<p>x</p>".
    return document.mid(head.size(), document.size() - head.size() - tail.size());
}

} // namespace

TEST(ChangeRequestHTMLDocumentTest, ChoosesAndEscapesTheContent)
{
    struct Case
    {
        const char *name;
        std::optional<QString> rendered;
        QString body;
        QString content;
    };
    const Case cases[] = {
        {"rendering trimmed", QStringLiteral("  <p>hi</p>\n"), QStringLiteral("hi"), QStringLiteral("<p>hi</p>")},
        {"blank rendering falls back to the body", QStringLiteral(" \n \t"), QStringLiteral("a & b"),
         QStringLiteral("a &amp; b")},
        {"no rendering, a bold tag: raw", std::nullopt, QStringLiteral(" <b>bold</b>\nnext "),
         QStringLiteral(" <b>bold</b>\nnext ")},
        {"only a self-closing break: raw", std::nullopt, QStringLiteral("one<br/>two"), QStringLiteral("one<br/>two")},
        {"comparisons are no tag", std::nullopt, QStringLiteral("a < b && c > d"),
         QStringLiteral("a &lt; b &amp;&amp; c &gt; d")},
        {"a digit starts no tag", std::nullopt, QStringLiteral("<1"), QStringLiteral("&lt;1")},
        {"lines", std::nullopt, QStringLiteral("first\nsecond"), QStringLiteral("first<br>second")},
        {"quotes", std::nullopt, QStringLiteral("say \"hi\", it's"), QStringLiteral("say &quot;hi&quot;, it&#39;s")},
        {"an entity is escaped again", std::nullopt, QStringLiteral("&amp;"), QStringLiteral("&amp;amp;")},
        {"untrimmed body", std::nullopt, QStringLiteral("  x\n"), QStringLiteral("  x<br>")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // SCOPED_TRACE labels a failure with the case name. The "escaped again" case shows that
        // every '&' is escaped with no check for an existing entity. The "untrimmed body" case
        // shows that a body keeps its spaces, unlike a rendering, while its last newline still
        // becomes <br>.
        EXPECT_EQ(contentOf(ChangeRequestHTMLDocument::make(c.rendered, c.body)), c.content);
    }
}

TEST(ChangeRequestHTMLDocumentTest, HeadIsTheFixedText)
{
    const QString &head = ChangeRequestHTMLDocument::head();
    // The UTF-8 byte count pins the whole head, so most edits to its markup or styles change this
    // number.
    EXPECT_EQ(head.toUtf8().size(), 1777);
    EXPECT_TRUE(head.startsWith(QStringLiteral("<!doctype html>\n<html>\n<head>\n  <meta charset=\"utf-8\">\n")));
    EXPECT_TRUE(head.endsWith(QStringLiteral("  </style>\n</head>\n<body class=\"markdown-body\">")));
    EXPECT_TRUE(head.contains(QStringLiteral(
        "\n  <meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src https: data:; "
        "style-src 'unsafe-inline'\">\n")));
    EXPECT_TRUE(head.contains(QStringLiteral("\n    body {\n      box-sizing: border-box;\n")));
    // An empty body beside a non-blank rendering yields the rendering alone, placed directly after
    // the head with no separator before the tail.
    EXPECT_EQ(ChangeRequestHTMLDocument::make(QStringLiteral("<p>x</p>"), QString()),
              head + QStringLiteral("<p>x</p></body>\n</html>"));
}
