#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

struct FileDiff;

class QBoxLayout;
class QFrame;
class QLabel;
class QWidget;

// Pieces the workspace screens build their bars from: tinted symbol labels, count badges,
// bars on the control colour and hairline dividers.
namespace WorkspaceScreenParts {

// Header bars, section headers and forms.
QColor controlBackground(const QPalette &palette);
// A plain background role on the widget, kept in step with the palette.
void fillBackground(QWidget *widget, const QColor &color);

// A label showing the symbol at `size` points; empty when no glyph is bundled for the name.
QLabel *symbolLabel(const QString &name, const QColor &tint, int size = 13, QWidget *parent = nullptr);
void setSymbol(QLabel *label, const QString &name, const QColor &tint, int size = 13);

// A count on a capsule of the secondary colour.
QLabel *badge(int horizontalInset, int verticalInset, qreal pixelSize, qreal opacity, QWidget *parent = nullptr);

// A horizontal hairline in the separator colour.
QFrame *divider(QWidget *parent = nullptr);

// Plain text with secondary colour.
void makeSecondary(QLabel *label);

// A centred spinner with a secondary text: what a diff pane shows while its diff loads.
QWidget *loadingPage(const QString &text, QWidget *parent = nullptr);

// "3 分钟前", "2 小时前", "昨天"…: the time between `date` and `now`.
QString relativeDate(const QDateTime &date, const QDateTime &now);

// True when the diff holds a line of text (added, removed or unchanged). Binary files and
// mode-only changes parse to notice lines alone ("Binary files … differ", "old mode …"),
// which are no text to show.
bool hasTextLines(const FileDiff &diff);

} // namespace WorkspaceScreenParts
