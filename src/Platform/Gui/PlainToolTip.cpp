/*
 * Escapes tool-tip text only when Qt would read it as rich text, keeping its whitespace.
 */
#include "Platform/Gui/PlainToolTip.h"

#include <QTextDocument>

QString PlainToolTip::text(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
