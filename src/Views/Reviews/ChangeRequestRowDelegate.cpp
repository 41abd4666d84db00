/*
 * Paints each request row and measures its height from one shared layout() computation, so the
 * height the view reserves and the places painting uses come from the same arithmetic. layout()
 * works inside the row rect shrunk by fixed insets: it wraps the title to at most two lines,
 * elides the subtitle, then fits the decision and the relative time into what is left of the last
 * line. paintRow records, per row key, the time text it drew in m_paintedTimes. The once-a-second
 * ticker runs refreshTimes, which compares that record with the current text for rows inside the
 * viewport and repaints only those that differ. setClock replaces the formatter, so later texts
 * are measured against the new clock.
 */
#include "Views/Reviews/ChangeRequestRowDelegate.h"

#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Reviews/ReviewStyle.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kRequestRowHorizontalInset = 12;
constexpr int kRequestRowVerticalInset = 7;
constexpr int kRequestRowSymbolSize = 17;
constexpr int kRequestRowSpacing = 12;
constexpr int kRequestRowLineSpacing = 7;
constexpr int kMetaSpacing = 10;

QFont requestRowTitleFont()
{
    return Fonts::ui(13, QFont::DemiBold);
}

QFont subtitleFont()
{
    return Fonts::monospace(10);
}

QFont metaFont()
{
    return Fonts::ui(10);
}

QFont draftFont()
{
    return Fonts::ui(10, QFont::DemiBold);
}

const QString &draftText()
{
    static const QString text = QStringLiteral("Draft");
    return text;
}

// The capsule is the text's advance plus 12 px (6 on each side) wide and the font height plus 6 (3
// above, 3 below) high.
QSize draftSize()
{
    const QFontMetrics metrics(draftFont());
    return {metrics.horizontalAdvance(draftText()) + 12, metrics.height() + 6};
}

// The text column's width in a row `rowWidth` wide.
int requestRowTextWidth(int rowWidth, bool draft)
{
    // For a 300 px row that is not a draft: 2*12 + 17 + 12 = 53 px used, leaving 247 for the text;
    // a draft also gives up the capsule width and one more spacing.
    const int used = 2 * kRequestRowHorizontalInset + kRequestRowSymbolSize + kRequestRowSpacing
        + (draft ? draftSize().width() + kRequestRowSpacing : 0);
    // The text column never gets narrower than 40 px, however narrow the row.
    return qMax(40, rowWidth - used);
}

} // namespace

ChangeRequestRowDelegate::ChangeRequestRowDelegate(const ChangeRequestListModel *model, QAbstractItemView *view)
    : RowDelegate<ChangeRequestListModel>(model, view)
    , m_model(model)
    , m_view(view)
{
    // "12秒钟前" moves on each second; a tick repaints only the rows whose words changed.
    m_ticker.setInterval(1000);
    // The timer runs for the delegate's whole life; refreshTimes itself skips the work while the
    // view is hidden.
    connect(&m_ticker, &QTimer::timeout, this, &ChangeRequestRowDelegate::refreshTimes);
    m_ticker.start();
}

void ChangeRequestRowDelegate::setClock(RelativeTimeFormatter::Clock clock)
{
    m_formatter = RelativeTimeFormatter(std::move(clock));
}

QString ChangeRequestRowDelegate::updatedText(const ChangeRequestRow &row) const
{
    return m_formatter.text(row.request.updatedAt);
}

void ChangeRequestRowDelegate::refreshTimes()
{
    // m_view is a QPointer, so it reads null once the view is destroyed and the tick then does
    // nothing.
    if (!m_view || !m_view->isVisible())
        return;
    const QRect shown = m_view->viewport()->rect();
    // Every model row is checked, but only rows whose visual rect meets the viewport are compared,
    // so off-screen rows cost one visualRect call per second.
    for (int i = 0, count = m_model->rowCount(); i < count; ++i) {
        const QModelIndex index = m_model->index(i);
        const QRect rect = m_view->visualRect(index);
        if (!rect.intersects(shown))
            continue;
        const ChangeRequestRow *row = m_model->rowAt(i);
        // A row never painted has no entry and value() yields an empty string, which differs from
        // any non-empty time text, so that row gets an update too.
        if (m_paintedTimes.value(row->key()) != updatedText(*row))
            m_view->update(index);
    }
}

ChangeRequestRowDelegate::Layout ChangeRequestRowDelegate::layout(const QRect &rect, const ChangeRequestRow &row) const
{
    Layout layout;
    const QRect content = rect.adjusted(kRequestRowHorizontalInset, kRequestRowVerticalInset,
                                        -kRequestRowHorizontalInset, -kRequestRowVerticalInset);
    const QFont title = requestRowTitleFont();
    const QFontMetrics titleMetrics(title);
    // The symbol beside the title's first line, the draft capsule level with it at the end.
    layout.symbol = QRectF(content.left(), content.top() + (titleMetrics.height() - kRequestRowSymbolSize) / 2.0,
                           kRequestRowSymbolSize, kRequestRowSymbolSize);
    if (row.request.isDraft) {
        const QSize size = draftSize();
        // QRect::right() is one less than left + width, so content.right() + 1 puts the capsule
        // flush with the content's trailing edge.
        layout.draftBadge =
            QRectF(content.right() + 1 - size.width(), content.top() + (titleMetrics.height() - size.height()) / 2.0,
                   size.width(), size.height());
    }

    const int left = content.left() + kRequestRowSymbolSize + kRequestRowSpacing;
    // Passing the full row width is deliberate: requestRowTextWidth subtracts both horizontal
    // insets itself.
    const int width = requestRowTextWidth(rect.width(), row.request.isDraft);
    layout.titleLines = RowGlyphs::wrapText(row.request.title, title, width, 2);
    // An empty title still takes one line, so the row height and the lines below it do not
    // collapse.
    if (layout.titleLines.isEmpty())
        layout.titleLines = {QString()};
    // n lines take (n - 1) line spacings plus one font height: two lines with spacing 20 and
    // height 18 give 38 px.
    const int titleHeight = int(layout.titleLines.size() - 1) * titleMetrics.lineSpacing() + titleMetrics.height();
    layout.titleRect = QRect(left, content.top(), width, titleHeight);
    // The + 1 turns QRect's inclusive bottom into the first free pixel row before the line gap is
    // added.
    int y = layout.titleRect.bottom() + 1 + kRequestRowLineSpacing;

    const QFont subtitle = subtitleFont();
    layout.subtitle = Fonts::fitted(row.subtitle, subtitle, width, Qt::ElideMiddle);
    layout.subtitleRect = QRect(left, y, width, QFontMetrics(subtitle).height());
    y = layout.subtitleRect.bottom() + 1 + kRequestRowLineSpacing;

    const QFont meta = metaFont();
    const QFontMetrics metaMetrics(meta);
    const int metaHeight = metaMetrics.height();
    const int iconSize = metaMetrics.ascent();
    const int right = left + width;
    // The decision symbol is a square as large as the meta font's ascent, centred in the meta
    // line's height.
    layout.decisionSymbol = QRectF(left, y + (metaHeight - iconSize) / 2.0, iconSize, iconSize);
    int x = left + iconSize + 4;
    layout.decision = Fonts::fitted(row.decisionTitle, meta, right - x);
    // The decision rect is only as wide as the fitted text, so the time follows right after it.
    layout.decisionRect = QRect(x, y, Fonts::advance(layout.decision, meta), metaHeight);
    x = layout.decisionRect.right() + 1 + kMetaSpacing;
    // When the decision text fills the line, x reaches the right edge, the time becomes empty and
    // its rect is 0 px wide.
    layout.updated = x < right ? Fonts::fitted(updatedText(row), meta, right - x) : QString();
    layout.updatedRect = QRect(x, y, qMax(0, right - x), metaHeight);
    // Height runs from the row top to the meta line's bottom plus the bottom inset; rowHeight
    // calls this with top 0, so the value is the full row height.
    layout.height = layout.decisionRect.bottom() + 1 + kRequestRowVerticalInset - rect.top();
    return layout;
}

int ChangeRequestRowDelegate::rowHeight(const QStyleOptionViewItem &option, const ChangeRequestRow &row) const
{
    // Asked before the view gives rows a width: the viewport's.
    const int rowWidth = option.rect.width() > 0 ? option.rect.width() : m_view ? m_view->viewport()->width() : 400;
    return layout(QRect(0, 0, rowWidth, 0), row).height;
}

void ChangeRequestRowDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                                        const ChangeRequestRow &row) const
{
    const QPalette &palette = option.palette;
    const Layout parts = layout(option.rect, row);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The band is drawn first so the focus outline and the row's contents land on top of it.
    RowGlyphs::paintRowBand(painter, option);
    // The row the keys are on, when the list has them (Space chooses it, the arrows move on).
    if (option.state & QStyle::State_HasFocus) {
        QPainterPath outline;
        // Half-pixel offsets with a 1.5 px pen keep the antialiased outline inside the row instead
        // of spilling onto its neighbours.
        outline.addRoundedRect(QRectF(option.rect).adjusted(4.5, 1.5, -4.5, -1.5), 6, 6);
        painter->strokePath(outline, QPen(ViewPalette::withAlpha(ViewPalette::accent(palette), 0.7), 1.5));
    }

    // lifecycleColor returns something that is called with the palette, so the tint follows the
    // current palette.
    RowGlyphs::paintSymbol(painter, parts.symbol, row.lifecycleIcon,
                           ReviewStyle::lifecycleColor(row.request.lifecycleState)(palette));
    const QColor secondary = ViewPalette::secondaryText(palette);
    if (!parts.draftBadge.isEmpty()) {
        const QRectF &capsule = parts.draftBadge;
        painter->setPen(Qt::NoPen);
        painter->setBrush(ViewPalette::withAlpha(secondary, 0.12));
        painter->drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        painter->setFont(draftFont());
        painter->setPen(secondary);
        painter->drawText(capsule, Qt::AlignCenter, draftText());
    }

    const QFont title = requestRowTitleFont();
    const int lineSpacing = QFontMetrics(title).lineSpacing();
    painter->setFont(title);
    painter->setPen(palette.color(QPalette::WindowText));
    // Each line is one font height tall and moves down by the line spacing, the same figures
    // layout() used for titleHeight.
    QRect line(parts.titleRect.topLeft(), QSize(parts.titleRect.width(), QFontMetrics(title).height()));
    for (const QString &text : parts.titleLines) {
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, text);
        line.translate(0, lineSpacing);
    }

    painter->setPen(secondary);
    painter->setFont(subtitleFont());
    painter->drawText(parts.subtitleRect, Qt::AlignLeft | Qt::AlignVCenter, parts.subtitle);
    painter->setFont(metaFont());
    RowGlyphs::paintSymbol(painter, parts.decisionSymbol, row.decisionIcon, secondary);
    painter->drawText(parts.decisionRect, Qt::AlignLeft | Qt::AlignVCenter, parts.decision);
    painter->drawText(parts.updatedRect, Qt::AlignLeft | Qt::AlignVCenter, parts.updated);
    // Recorded on every paint, so the next tick compares against what is actually on screen; the
    // hash is mutable because paintRow is const.
    m_paintedTimes.insert(row.key(), updatedText(row));
    painter->restore();
}
