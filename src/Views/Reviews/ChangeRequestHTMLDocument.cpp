/*
 * Builds the full HTML page for a change request's description. make picks the content in three
 * steps: the host's rendering if it is non-empty, else the body as written if it holds anything
 * shaped like an opening tag, else the body escaped with newlines turned into <br>. The content is
 * then wrapped between head() and the closing tags. head() builds its string once in a
 * function-local static and hands out a reference, so every document shares that one prefix and
 * its stylesheet and content security policy.
 */
#include "Views/Reviews/ChangeRequestHTMLDocument.h"

#include "Utilities/StringUtils.h"

#include <QRegularExpression>

namespace ChangeRequestHTMLDocument {

const QString &head()
{
    // Fixed to the byte. Qt's rich text knows neither the system colours nor color-mix():
    // the page view works those out from the palette when it loads the document.
    static const QString text = QStringLiteral(
        "<!doctype html>\n"
        "<html>\n"
        "<head>\n"
        "  <meta charset=\"utf-8\">\n"
        "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "  <meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src https: data:; style-src "
        "'unsafe-inline'\">\n"
        "  <style>\n"
        "    :root { color-scheme: light dark; }\n"
        "    html, body { margin: 0; padding: 0; background: transparent; }\n"
        "    body {\n"
        "      box-sizing: border-box;\n"
        "      padding: 10px;\n"
        "      color: CanvasText;\n"
        "      font: 13px/1.55 -apple-system, BlinkMacSystemFont, sans-serif;\n"
        "      overflow-wrap: anywhere;\n"
        "    }\n"
        "    h1, h2, h3, h4, h5, h6 { line-height: 1.25; margin: 1em 0 .45em; }\n"
        "    h1, h2 { border-bottom: 1px solid color-mix(in srgb, CanvasText 18%, transparent); padding-bottom: .3em; "
        "}\n"
        "    p, ul, ol, blockquote, pre, table { margin: .65em 0; }\n"
        "    a { color: LinkText; }\n"
        "    img { max-width: 100%; height: auto; }\n"
        "    pre, code { font-family: ui-monospace, SFMono-Regular, Menlo, monospace; }\n"
        "    code { background: color-mix(in srgb, CanvasText 8%, transparent); border-radius: 4px; padding: .15em "
        ".35em; }\n"
        "    pre { background: color-mix(in srgb, CanvasText 7%, transparent); border-radius: 6px; padding: 10px; "
        "overflow: auto; }\n"
        "    pre code { background: transparent; padding: 0; }\n"
        "    blockquote { border-left: 3px solid color-mix(in srgb, CanvasText 25%, transparent); color: GrayText; "
        "padding-left: 10px; }\n"
        "    table { border-collapse: collapse; width: max-content; max-width: 100%; }\n"
        "    th, td { border: 1px solid color-mix(in srgb, CanvasText 20%, transparent); padding: 6px 10px; }\n"
        "    hr { border: 0; border-top: 1px solid color-mix(in srgb, CanvasText 20%, transparent); }\n"
        "    body > :first-child { margin-top: 0; }\n"
        "    body > :last-child { margin-bottom: 0; }\n"
        "  </style>\n"
        "</head>\n"
        "<body class=\"markdown-body\">");
    return text;
}

QString make(const std::optional<QString> &renderedHTML, const QString &originalBody)
{
    QString content;
    // A missing rendering and one that StringUtils::trimmed leaves empty both fall through to the
    // original body.
    const QString rendered = renderedHTML ? StringUtils::trimmed(*renderedHTML) : QString();
    // The pattern is '<', then a letter, then anything up to '>'. For example, "<p>" and "<img
    // src=x>" match, but "a < b" does not, and neither does a lone "</p>", since it starts with
    // '/'. It is static so the pattern compiles once.
    static const QRegularExpression tag(QStringLiteral("<[A-Za-z][^>]*>"));
    if (!rendered.isEmpty()) {
        content = rendered;
    } else if (tag.match(originalBody).hasMatch()) {
        content = originalBody;
    } else {
        // Ampersands first, so the entities made after them stay as they are.
        content = originalBody;
        // For example, "x<y & z" followed by a newline becomes "x&lt;y &amp; z<br>". The '<' there
        // is followed by no '>', so the tag test did not match.
        content.replace(QLatin1Char('&'), QLatin1String("&amp;"))
            .replace(QLatin1Char('<'), QLatin1String("&lt;"))
            .replace(QLatin1Char('>'), QLatin1String("&gt;"))
            .replace(QLatin1Char('"'), QLatin1String("&quot;"))
            .replace(QLatin1Char('\''), QLatin1String("&#39;"))
            .replace(QLatin1Char('\n'), QLatin1String("<br>"));
    }
    // The content sits right after head()'s opening body tag, and nothing is added between them.
    return head() + content + QLatin1String("</body>\n</html>");
}

} // namespace ChangeRequestHTMLDocument
