/*
 * Draws reference badges and "+N" overflow badges straight with QPainter, and builds the popup
 * that lists every reference. size, minimumWidth and shownName all use one formula (two insets,
 * glyph, glyph spacing, then text width), so the row layout's measurements match what paint draws.
 * The origin overload of paint uses the badge's natural size and always shows the whole name. The
 * rectangle overload elides the name to fit a narrower rectangle. In the popover, BadgeWidget
 * reuses the same painting. A popover is built from the full reference list and then placed with
 * showBelow.
 */
#include "Views/History/GitReferenceBadge.h"

#include "Platform/Gui/SymbolIcon.h"
#include "Utilities/AppColor.h"
#include "Utilities/ColorPalette.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/ViewPalette.h"

#include <QFontMetricsF>

#include <algorithm>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr double badgeFontSize = 12;

void paintCapsule(QPainter *painter, const QRectF &rect, const QColor &fill, const QColor &outline)
{
    QPainterPath path;
    // The 0.5-wide stroke is centred on the path, so shrinking the box by 0.25 keeps the outline
    // inside `rect`.
    const QRectF box = rect.adjusted(0.25, 0.25, -0.25, -0.25);
    path.addRoundedRect(box, GitReferenceBadge::cornerRadius, GitReferenceBadge::cornerRadius);
    painter->fillPath(path, fill);
    QPen pen(outline);
    pen.setWidthF(0.5);
    painter->strokePath(path, pen);
}

// One painted badge as a small widget, for the popover's lines.
class BadgeWidget : public QWidget
{
public:
    BadgeWidget(const GitReference &reference, QWidget *parent)
        : QWidget(parent)
        , m_reference(reference)
    {
        // The widget is the badge's natural size rounded to whole pixels plus one pixel each way,
        // and paintEvent draws the badge from (0, 0).
        setFixedSize(GitReferenceBadge::size(reference).toSize() + QSize(1, 1));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        GitReferenceBadge::paint(&painter, QPointF(0, 0), m_reference, palette());
    }

private:
    GitReference m_reference;
};

} // namespace

QString GitReferenceBadge::symbolName(const GitReference &reference)
{
    switch (reference.kind) {
    case GitReference::Kind::head: return QStringLiteral("location.fill");
    case GitReference::Kind::tag: return QStringLiteral("tag.fill");
    case GitReference::Kind::localBranch:
    case GitReference::Kind::remoteBranch: return QStringLiteral("arrow.triangle.branch");
    }
    // A kind outside the listed cases gets an empty symbol name.
    return {};
}

const AppColor &GitReferenceBadge::tint(const GitReference &reference)
{
    switch (reference.kind) {
    case GitReference::Kind::head: return ColorPalette::referenceHead();
    case GitReference::Kind::localBranch:
        // A current local branch shares the head tint; a local branch that is not current gets its
        // own.
        return reference.isCurrent ? ColorPalette::referenceHead() : ColorPalette::referenceLocalBranch();
    case GitReference::Kind::remoteBranch: return ColorPalette::referenceRemoteBranch();
    case GitReference::Kind::tag: return ColorPalette::referenceTag();
    }
    // Fallback for a kind outside the listed cases.
    return ColorPalette::referenceHead();
}

QFont GitReferenceBadge::font(const GitReference &reference)
{
    return Fonts::ui(badgeFontSize, reference.isCurrent ? QFont::DemiBold : QFont::Medium);
}

QSizeF GitReferenceBadge::size(const GitReference &reference)
{
    const QFontMetricsF metrics(font(reference));
    // The fixed part is 5·2 + 11 + 3 = 24, so a name 60 wide gives a badge 84 wide; the height is
    // 2·2 plus the line height.
    return {horizontalInset * 2 + iconSize + iconSpacing + metrics.horizontalAdvance(reference.displayName),
            verticalInset * 2 + metrics.height()};
}

double GitReferenceBadge::minimumWidth(const GitReference &reference)
{
    const QFontMetricsF metrics(font(reference));
    // The cap is room for "ab…yz", but a name shorter than that keeps its own smaller natural
    // width, so the minimum never exceeds the natural size.
    return std::min(size(reference).width(),
                    horizontalInset * 2 + iconSize + iconSpacing + metrics.horizontalAdvance(QStringLiteral("ab…yz")));
}

QString GitReferenceBadge::shownName(const GitReference &reference, double width)
{
    const QFontMetricsF metrics(font(reference));
    // room subtracts the same 24 fixed pixels that size adds, so a badge at its natural width
    // shows the name unchanged.
    const double room = width - horizontalInset * 2 - iconSize - iconSpacing;
    if (room >= metrics.horizontalAdvance(reference.displayName))
        return reference.displayName;
    // Eliding in the middle keeps both the start and the end of the name; room is clamped at zero
    // for rectangles narrower than the fixed part.
    return metrics.elidedText(reference.displayName, Qt::ElideMiddle, std::max(0.0, room));
}

void GitReferenceBadge::paint(QPainter *painter, const QPointF &origin, const GitReference &reference,
                              const QPalette &palette)
{
    paint(painter, QRectF(origin, size(reference)), reference, palette);
}

void GitReferenceBadge::paint(QPainter *painter, const QRectF &rect, const GitReference &reference,
                              const QPalette &palette)
{
    const QColor color = tint(reference).resolve(palette);
    const QFont f = font(reference);
    const QFontMetricsF metrics(f);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The capsule is filled with the tint at 8% alpha and outlined at 24%.
    paintCapsule(painter, rect, ViewPalette::withAlpha(color, 0.08), ViewPalette::withAlpha(color, 0.24));
    const QRectF icon(rect.left() + horizontalInset, rect.center().y() - iconSize / 2, iconSize, iconSize);
    // Without a paint device the ratio falls back to 1; otherwise the glyph is rendered at the
    // device's pixel ratio so it stays sharp.
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(icon.topLeft(),
                        SymbolIcon::pixmap(symbolName(reference), QSize(int(iconSize), int(iconSize)), color, dpr));
    painter->setFont(f);
    painter->setPen(color);
    // The text box runs from just after the glyph to horizontalInset before the right edge; an
    // 84-wide badge gives 84 - 23 = 61, one pixel more than the 60 room shownName measures
    // against.
    const QRectF text(icon.right() + iconSpacing, rect.top() + verticalInset,
                      rect.right() - horizontalInset - icon.right() - iconSpacing + 1, metrics.height());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownName(reference, rect.width()));
    painter->restore();
}

QFont GitReferenceOverflowBadge::font()
{
    return Fonts::ui(badgeFontSize, QFont::DemiBold);
}

QSizeF GitReferenceOverflowBadge::size(const QString &title)
{
    const QFontMetricsF metrics(font());
    // The overflow capsule has no glyph: 6·2 plus the title's width, and 2·2 plus the line height.
    return {horizontalInset * 2 + metrics.horizontalAdvance(title), verticalInset * 2 + metrics.height()};
}

void GitReferenceOverflowBadge::paint(QPainter *painter, const QPointF &origin, const QString &title,
                                      const QPalette &palette)
{
    const QColor secondary = ViewPalette::secondaryText(palette);
    const QRectF rect(origin, size(title));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Both alphas are scaled by the secondary colour's own alpha, so a translucent secondary text
    // colour gives a fainter capsule.
    paintCapsule(painter, rect, ViewPalette::withAlpha(secondary, secondary.alphaF() * 0.09),
                 ViewPalette::withAlpha(secondary, secondary.alphaF() * 0.22));
    painter->setFont(font());
    painter->setPen(secondary);
    painter->drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, title);
    painter->restore();
}

ReferenceListPopover::ReferenceListPopover(const QList<GitReference> &references, QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_references(references)
{
    // A Qt::Popup frame closes when the user clicks outside it, and WA_DeleteOnClose then frees
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(popoverWidth);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the scroll area's width, and with no horizontal scroll bar every line must
    // fit within the fixed 360.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(spacing);
    auto *heading = new QLabel(QStringLiteral("此提交的引用"), content);
    heading->setObjectName(QStringLiteral("referenceListHeading"));
    heading->setFont(Fonts::ui(13, QFont::DemiBold));
    column->addWidget(heading);
    for (const GitReference &reference : references) {
        auto *line = new QHBoxLayout;
        line->setSpacing(spacing);
        line->addWidget(new BadgeWidget(reference, content));
        auto *name = new QLabel(reference.displayName, content);
        name->setObjectName(QStringLiteral("referenceName"));
        name->setTextFormat(Qt::PlainText);
        name->setTextInteractionFlags(Qt::TextSelectableByMouse);
        name->setFont(Fonts::monospace(13));
        name->setMinimumWidth(0);
        // An ignored horizontal policy with zero minimum width lets a long name be cut off inside
        // its line instead of widening the content past the popover.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(name, 1);
        column->addLayout(line);
    }
    column->addStretch(1);
    scroll->setWidget(content);
    content->adjustSize();
    // The popover's height follows the content plus 2 pixels, up to 420; beyond that the list
    // scrolls.
    const int wanted = content->sizeHint().height() + 2;
    setFixedHeight(qMin(wanted, 420));
}

void ReferenceListPopover::showBelow(const QRect &anchor)
{
    // Starts centred on the anchor, 4 pixels below its bottom edge.
    QPoint topLeft(anchor.center().x() - width() / 2, anchor.bottom() + 4);
    if (const QScreen *screen = QGuiApplication::screenAt(anchor.center())) {
        const QRect area = screen->availableGeometry();
        // Clamps x to the screen's available area; the qMax pins the popover to the left edge when
        // it is wider than the area.
        topLeft.setX(qBound(area.left(), topLeft.x(), qMax(area.left(), area.right() - width())));
        // When the popup would run past the bottom, it goes above the anchor with the same 4-pixel
        // gap, but never above the area's top.
        if (topLeft.y() + height() > area.bottom())
            topLeft.setY(qMax(area.top(), anchor.top() - 4 - height()));
    }
    move(topLeft);
    show();
}
