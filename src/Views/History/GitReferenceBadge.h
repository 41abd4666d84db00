#pragma once

#include "Models/GitHistory.h"

#include <QFont>
#include <QFrame>
#include <QList>
#include <QSizeF>
#include <QString>

class AppColor;
class QPainter;
class QPalette;

// A reference pointing at a commit, painted as a tinted label (glyph and name) in a small
// rounded rectangle. Painted, not a widget, so rows can draw as many as they show.
class GitReferenceBadge
{
public:
    static constexpr double horizontalInset = 5;
    static constexpr double verticalInset = 2;
    static constexpr double cornerRadius = 4;
    static constexpr double iconSize = 11;
    static constexpr double iconSpacing = 3;

    // "location.fill" for HEAD, "tag.fill" for tags, "arrow.triangle.branch" for branches.
    static QString symbolName(const GitReference &reference);
    // HEAD and the current local branch in the head tint; remote branches keep theirs even
    // when current.
    static const AppColor &tint(const GitReference &reference);
    // Semibold when current, medium otherwise.
    static QFont font(const GitReference &reference);

    static QSizeF size(const GitReference &reference);
    // The narrowest a badge is drawn: its glyph and room for a few characters.
    static double minimumWidth(const GitReference &reference);
    // The name as drawn in a badge `width` wide: whole, or elided in its middle.
    static QString shownName(const GitReference &reference, double width);
    // Draws the badge with its top-left corner at `origin`.
    static void paint(QPainter *painter, const QPointF &origin, const GitReference &reference, const QPalette &palette);
    // Draws the badge in `rect`, the name elided when the rectangle is narrower than the badge.
    static void paint(QPainter *painter, const QRectF &rect, const GitReference &reference, const QPalette &palette);

    GitReferenceBadge() = delete;
};

// "+N": the references a row had no room for.
class GitReferenceOverflowBadge
{
public:
    static constexpr double horizontalInset = 6;
    static constexpr double verticalInset = 2;

    static QString title(int hiddenCount) { return QStringLiteral("+") + QString::number(hiddenCount); }
    static QFont font();
    static QSizeF size(const QString &title);
    static void paint(QPainter *painter, const QPointF &origin, const QString &title, const QPalette &palette);

    GitReferenceOverflowBadge() = delete;
};

// Every reference of a commit with its badge and its name as selectable text; opened from
// a row's overflow badge as a popup.
class ReferenceListPopover : public QFrame
{
    Q_OBJECT

public:
    static constexpr int popoverWidth = 360;
    static constexpr int inset = 14;
    static constexpr int spacing = 8;

    explicit ReferenceListPopover(const QList<GitReference> &references, QWidget *parent = nullptr);

    const QList<GitReference> &references() const { return m_references; }
    // Shows the popup below `anchor` (global coordinates), centred on it.
    void showBelow(const QRect &anchor);

private:
    QList<GitReference> m_references;
};
