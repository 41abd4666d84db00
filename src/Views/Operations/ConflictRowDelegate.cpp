/*
 * Lays out and paints the three kinds of conflict-list row the model yields: a file header, a
 * hunk, and an actions row that is left empty. rowHeight and paintRow have to agree, so hunkHeight
 * adds up exactly the pieces paintHunk draws, in the same order. Both measure side text through
 * sideBoxHeight with the same font and flags. paintRow narrows each row by horizontalInset on both
 * sides and passes that content rect to paintHunk, whose two lambdas move one shared y cursor down
 * the row.
 */
#include "Views/Operations/ConflictRowDelegate.h"

#include "Platform/LosslessText.h"
#include "Utilities/ColorPalette.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"
#include "Views/Common/ViewPalette.h"

#include <QPainter>
#include <QPainterPath>

#include <limits>

namespace {

// Spacing above and below the path text, so a file row is kHeaderTop plus one header line plus
// kHeaderBottom tall.
constexpr int kHeaderTop = 14;
constexpr int kHeaderBottom = 6;
constexpr int kHunkVerticalInset = 4;
constexpr int kConflictRowColumnSpacing = 8;
constexpr int kSideSpacing = 4;
constexpr int kBoxPadding = 8;
constexpr int kAuthorSymbol = 11;
// These flags are used both to measure and to draw side text, so the wrapping in sideBoxHeight
// matches what paintHunk draws; TextWrapAnywhere breaks long tokens mid-word instead of letting
// them overflow the box.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere | Qt::TextExpandTabs;

QFont headerFont()
{
    return Fonts::ui(12, QFont::DemiBold);
}

QFont conflictRowCaptionFont()
{
    return Fonts::ui(11);
}

QFont codeFont()
{
    return Fonts::monospace(12);
}

int captionHeight()
{
    return QFontMetrics(conflictRowCaptionFont()).height();
}

} // namespace

ConflictRowDelegate::ConflictRowDelegate(const ConflictListModel *model, QObject *parent)
    : RowDelegate<ConflictListModel>(model, parent)
{
}

int ConflictRowDelegate::sideBoxHeight(const QString &text, int width)
{
    const QFontMetrics metrics(codeFont());
    // The text area is the box width minus padding on each side, never below 20 px: a width of 30
    // gives 14, which is raised to 20.
    const int textWidth = qMax(20, width - 2 * kBoxPadding);
    // An empty side still shows its box, one line high.
    const int textHeight = text.isEmpty()
        ? metrics.height()
        : metrics.boundingRect(QRect(0, 0, textWidth, std::numeric_limits<int>::max() / 2), kTextFlags, text).height();
    // The near-unbounded height given to boundingRect lets every wrapped line count; padding is
    // then added top and bottom, so with a 15 px line an empty side is 15 + 16 = 31 px.
    return qMax(metrics.height(), textHeight) + 2 * kBoxPadding;
}

int ConflictRowDelegate::hunkHeight(const ConflictHunk &hunk, int width)
{
    // Mirrors paintHunk from top to bottom: the top and bottom insets, one caption line plus
    // spacing per known author, the two side labels, three side spacings (label to box twice, and
    // between the sides), then both boxes.
    int height = 2 * kHunkVerticalInset;
    if (hunk.oursAuthor)
        height += captionHeight() + kConflictRowColumnSpacing;
    if (hunk.theirsAuthor)
        height += captionHeight() + kConflictRowColumnSpacing;
    height += 2 * captionHeight() + 3 * kSideSpacing;
    height += sideBoxHeight(hunk.oursContent, width) + sideBoxHeight(hunk.theirsContent, width);
    return height;
}

int ConflictRowDelegate::rowHeight(const QStyleOptionViewItem &option, const ConflictRow &row) const
{
    // Heights are measured at no less than 200 px of row width, minus the inset on both sides.
    const int width = qMax(200, option.rect.width()) - 2 * horizontalInset;
    switch (row.kind) {
    case ConflictRow::Kind::file: return kHeaderTop + QFontMetrics(headerFont()).height() + kHeaderBottom;
    case ConflictRow::Kind::hunk: return hunkHeight(row.hunk, width);
    case ConflictRow::Kind::actions: return actionsRowHeight;
    }
    // Reached only for a kind value outside the enumerators.
    return 0;
}

void ConflictRowDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option, const ConflictRow &row) const
{
    const QPalette &palette = option.palette;
    const QRect content = option.rect.adjusted(horizontalInset, 0, -horizontalInset, 0);
    // Saved and restored around the whole row, so the font, pen, brush and hints set here don't
    // carry over into the next row's painting.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (row.kind) {
    case ConflictRow::Kind::file: {
        const QFont font = headerFont();
        painter->setFont(font);
        painter->setPen(ViewPalette::secondaryText(palette));
        // The path sits kHeaderTop below the row top, one header line tall, and is elided in the
        // middle so both its start and its file name stay visible.
        const QRect text(content.left(), content.top() + kHeaderTop, content.width(), QFontMetrics(font).height());
        painter->drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetrics(font).elidedText(LosslessText::displayed(row.path), Qt::ElideMiddle, text.width()));
        // A 1 px separator along the row's bottom edge; the half-pixel offset puts the antialiased
        // line on a pixel centre so it stays crisp.
        painter->setPen(QPen(ViewPalette::separator(palette), 1));
        painter->drawLine(QPointF(content.left(), option.rect.bottom() + 0.5),
                          QPointF(content.right(), option.rect.bottom() + 0.5));
        break;
    }
    case ConflictRow::Kind::hunk: paintHunk(painter, content, row.hunk, palette); break;
    // Nothing is painted here; the row only reserves actionsRowHeight.
    case ConflictRow::Kind::actions: break;
    }
    painter->restore();
}

void ConflictRowDelegate::paintHunk(QPainter *painter, const QRect &rect, const ConflictHunk &hunk,
                                    const QPalette &palette) const
{
    const QFont caption = conflictRowCaptionFont();
    const int lineHeight = captionHeight();
    // y is the running top of the next piece; both lambdas capture it by reference and advance it,
    // so calling them in this order stacks the pieces.
    int y = rect.top() + kHunkVerticalInset;

    auto authorRow = [&](const QString &label, const QString &author, const QColor &tint) {
        // The symbol is centred on the caption line: with a 15 px line it starts (15 - 11) / 2 = 2
        // px below y.
        const QRectF symbol(rect.left(), y + (lineHeight - kAuthorSymbol) / 2.0, kAuthorSymbol, kAuthorSymbol);
        // When the glyph can't be painted, a filled dot in the tint, inset 2 px, takes its place.
        if (!RowGlyphs::paintSymbol(painter, symbol, QStringLiteral("person.fill"), tint)) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(tint);
            painter->drawEllipse(symbol.adjusted(2, 2, -2, -2));
        }
        painter->setFont(caption);
        painter->setPen(ViewPalette::secondaryText(palette));
        const QRect text(rect.left() + kAuthorSymbol + 5, y, rect.width() - kAuthorSymbol - 5, lineHeight);
        // Label and author are elided together at the right, after the symbol and a 5 px gap.
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          QFontMetrics(caption).elidedText(label + author, Qt::ElideRight, text.width()));
        y += lineHeight + kConflictRowColumnSpacing;
    };
    if (hunk.oursAuthor)
        authorRow(QStringLiteral("Ours: "), *hunk.oursAuthor, ViewPalette::blue(palette));
    if (hunk.theirsAuthor)
        authorRow(QStringLiteral("Theirs: "), *hunk.theirsAuthor, ViewPalette::orange(palette));

    auto side = [&](const QString &label, const QString &text, const QColor &tint) {
        painter->setFont(caption);
        painter->setPen(tint);
        painter->drawText(QRect(rect.left(), y, rect.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, label);
        y += lineHeight + kSideSpacing;
        // Measured with the same function rowHeight uses, at the content width, so the box fills
        // exactly the height reserved for it.
        const int height = sideBoxHeight(text, rect.width());
        const QRectF box(rect.left(), y, rect.width(), height);
        QPainterPath rounded;
        rounded.addRoundedRect(box, 4, 4);
        // The box is the tint at 10% alpha; the text inside it uses the normal text colour.
        painter->fillPath(rounded, ViewPalette::withAlpha(tint, 0.1));
        painter->setFont(codeFont());
        painter->setPen(ViewPalette::text(palette));
        // Drawn inside the padding with kTextFlags, matching how sideBoxHeight wrapped it.
        painter->drawText(box.adjusted(kBoxPadding, kBoxPadding, -kBoxPadding, -kBoxPadding).toRect(), kTextFlags,
                          text);
        // After the second side this last step is not drawn on; it lands on the row's bottom
        // inset.
        y += height + kSideSpacing;
    };
    side(QStringLiteral("Ours:"), hunk.oursContent, ViewPalette::blue(palette));
    side(QStringLiteral("Theirs:"), hunk.theirsContent, ViewPalette::orange(palette));
}
