/*
 * Small factory and formatting helpers for the workspace screens: palette-derived colours, symbol
 * labels, style-sheet badges, dividers, a loading page, relative-date text and a diff test.
 * Colours are read from the widget's palette when the helper is called and written into palettes
 * or style sheets. Later palette changes are therefore not followed unless the caller calls again.
 */
#include "Views/Workspace/WorkspaceScreenParts.h"

#include "Models/GitRecords.h"
#include "Platform/Gui/SymbolIcon.h"
#include "Views/Workspace/WorkspaceGlyphs.h"
#include "Views/Workspace/WorkspaceSpinner.h"

#include <QDateTime>

#include <algorithm>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace WorkspaceScreenParts {

QColor controlBackground(const QPalette &palette)
{
    // Between the window colour and the base colour, in light and dark alike.
    const QColor window = palette.color(QPalette::Window);
    const QColor base = palette.color(QPalette::Base);
    // Per channel, two parts window to one part base, with integer division: window 236 and base
    // 255 give (472 + 255) / 3 = 242. Alpha is not blended.
    return QColor((window.red() * 2 + base.red()) / 3, (window.green() * 2 + base.green()) / 3,
                  (window.blue() * 2 + base.blue()) / 3);
}

void fillBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // Without autoFillBackground the Window role is set but never painted.
    widget->setAutoFillBackground(true);
}

void setSymbol(QLabel *label, const QString &name, const QColor &tint, int size)
{
    // An unknown name empties and hides the label, so its space collapses; a later call with a
    // known name shows it again.
    if (!SymbolIcon::has(name)) {
        label->clear();
        label->hide();
        return;
    }
    label->setPixmap(SymbolIcon::pixmap(name, QSize(size, size), tint, label->devicePixelRatioF()));
    label->show();
}

QLabel *symbolLabel(const QString &name, const QColor &tint, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFixedWidth(size + 2);
    label->setAlignment(Qt::AlignCenter);
    label->setProperty("symbolName", name);
    setSymbol(label, name, tint, size);
    return label;
}

QLabel *badge(int horizontalInset, int verticalInset, qreal pixelSize, qreal opacity, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(WorkspaceGlyphs::uiFont(pixelSize, QFont::Medium));
    // A capsule around the text, never stretched by the bar it sits in.
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const QColor text = WorkspaceGlyphs::secondaryColor(label->palette());
    QColor fill = label->palette().color(QPalette::WindowText);
    fill.setAlphaF(opacity);
    // The radius is half the capsule's approximate height: pixelSize 10 with verticalInset 2 gives
    // int((10 + 4 + 4) / 2) = 9.
    const int radius = int((pixelSize + 2 * verticalInset + 4) / 2);
    // The colours are baked into the style sheet as hex ARGB at creation, so the badge keeps them
    // through palette changes.
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: %3px; padding: %4px %5px; }")
                             .arg(text.name(QColor::HexArgb), fill.name(QColor::HexArgb))
                             .arg(radius)
                             .arg(verticalInset)
                             .arg(horizontalInset));
    return label;
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    // A one-pixel frame with no frame drawing of its own; the separator colour comes from the
    // Window fill.
    line->setFixedHeight(1);
    line->setFrameShape(QFrame::NoFrame);
    fillBackground(line, WorkspaceGlyphs::separatorColor(line->palette()));
    return line;
}

void makeSecondary(QLabel *label)
{
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, WorkspaceGlyphs::secondaryColor(palette));
    label->setPalette(palette);
}

QWidget *loadingPage(const QString &text, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(new WorkspaceSpinner(16, page));
    auto *label = new QLabel(text, page);
    makeSecondary(label);
    row->addWidget(label);
    row->addStretch(1);
    column->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    return page;
}

QString relativeDate(const QDateTime &date, const QDateTime &now)
{
    // Positive when date is in the past; a future date yields "刚刚".
    const qint64 seconds = date.secsTo(now);
    if (seconds < 0)
        return QStringLiteral("刚刚");
    if (seconds < 60)
        return QStringLiteral("%1 秒前").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1 分钟前").arg(seconds / 60);
    if (seconds < 86400)
        return QStringLiteral("%1 小时前").arg(seconds / 3600);
    // Months and years are fixed 30- and 365-day spans: 45 days gives 1 个月前, 364 days gives 12 个月前
    // and 400 days gives 1 年前.
    const qint64 days = seconds / 86400;
    if (days < 30)
        return QStringLiteral("%1 天前").arg(days);
    if (days < 365)
        return QStringLiteral("%1 个月前").arg(days / 30);
    return QStringLiteral("%1 年前").arg(days / 365);
}

bool hasTextLines(const FileDiff &diff)
{
    // True as soon as one line has a type other than context; an empty line list gives false.
    return std::any_of(diff.lines.begin(), diff.lines.end(),
                       [](const DiffLine &line) { return line.type != DiffLineType::context; });
}

} // namespace WorkspaceScreenParts
