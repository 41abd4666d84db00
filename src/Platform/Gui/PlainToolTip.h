#pragma once

#include <QString>

// Tool tips guess their format: a file or branch named "<b>x" would be drawn as markup and an
// "<img>" could load a local file. Outside text goes through here before it becomes a tip.
class PlainToolTip
{
public:
    // `text` unchanged when Qt would show it literally anyway; otherwise escaped markup that
    // shows exactly `text`.
    static QString text(const QString &text);
};
