#pragma once

#include "Models/GitRecords.h"

#include <QColor>
#include <QPalette>
#include <QString>

class QPainter;
class QRectF;

// How the history's split view colours a changed file: the status symbol in the theme
// accents (violet modified, blue added, copper deleted, teal renamed, secondary untracked)
// and "+n" in blue, "−n" in copper. The workbench's own lists use FileStatusStyle.
namespace CommitFileStyle {

QString symbol(FileStatus status);
QColor tint(FileStatus status, const QPalette &palette);
QColor additionsTint(const QPalette &palette);
QColor deletionsTint(const QPalette &palette);

// The status symbol, centred in `rect`, at most `side` points.
void paintStatusSymbol(QPainter *painter, const QRectF &rect, FileStatus status, const QPalette &palette,
                       qreal side = 13);

} // namespace CommitFileStyle
