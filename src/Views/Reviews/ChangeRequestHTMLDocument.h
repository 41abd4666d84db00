#pragma once

#include <QString>

#include <optional>

// The page a request's description is shown in: the host's rendering when it has one,
// else the description as written (as HTML when it holds a tag, else escaped text).
namespace ChangeRequestHTMLDocument {

// The fixed head, up to and including the opening body tag.
const QString &head();

// The whole document: the head, the content, then "</body>\n</html>". Pure.
QString make(const std::optional<QString> &renderedHTML, const QString &originalBody);

} // namespace ChangeRequestHTMLDocument
