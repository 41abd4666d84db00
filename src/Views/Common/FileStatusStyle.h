#pragma once

#include "Models/GitRecords.h"

#include <QColor>
#include <QPalette>
#include <QString>

// How a file's status and its line counts look wherever files are listed: the change
// lists, the stash files, the diff headers.
namespace FileStatusStyle {

// The symbol name of a status ("pencil.circle.fill" …), its tint, and a one-letter
// stand-in for when no glyph is bundled.
QString symbol(FileStatus status);
QColor tint(FileStatus status, const QPalette &palette);
QString letter(FileStatus status);

// "+N" and "−M" (U+2212), plain decimal integers; green and red.
struct LineCountPair
{
    QString additions;
    QString deletions;
};
LineCountPair lineCountPair(qint64 additions, qint64 deletions);
QColor additionsTint(const QPalette &palette);
QColor deletionsTint(const QPalette &palette);

} // namespace FileStatusStyle
