/*
 * A proxy style over Fusion supplies the scroll bar's metrics, sub-control rectangles, hit tests
 * and painting. Each ThinScrollBar owns its own instance of it. subControlRect is the one source
 * of geometry: hit testing, drawing and handleRect all call it, so a press finds the handle where
 * it is painted. Any control other than a scroll bar falls through to Fusion.
 */
#include "Views/Common/ThinScrollBar.h"

#include "Views/Common/ViewPalette.h"

#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace {

// Geometry and painting of the thin bar; everything else as the application's style.
class ThinScrollBarStyle : public QProxyStyle
{
public:
    ThinScrollBarStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_ScrollBarExtent)
            return ThinScrollBar::thickness;
        if (metric == PM_ScrollBarSliderMin)
            return ThinScrollBar::minimumHandle;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget) const override
    {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (control != CC_ScrollBar || !bar)
            return QProxyStyle::subControlRect(control, option, sub, widget);
        const bool vertical = bar->orientation == Qt::Vertical;
        // The track is the bar less `inset` on every side: a bar 8 wide gives a track 4 wide.
        const QRect groove = option->rect.adjusted(ThinScrollBar::inset, ThinScrollBar::inset, -ThinScrollBar::inset,
                                                   -ThinScrollBar::inset);
        const int length = vertical ? groove.height() : groove.width();
        const int range = bar->maximum - bar->minimum;
        // The handle takes the track's share that one page shows: length 200, range 0 to 300 and
        // page 100 give 200 * 100 / 400 = 50. The product is taken in qint64 so it cannot overflow
        // int. With nothing to scroll, the handle fills the track.
        int handle = range > 0 ? int(qint64(length) * bar->pageStep / (range + bar->pageStep)) : length;
        // The handle is at least minimumHandle, but never longer than the track, so a track
        // shorter than 24 gets a handle exactly as long as itself.
        handle = qBound(qMin(ThinScrollBar::minimumHandle, length), handle, length);
        // The position is mapped onto the free length: at the maximum, a handle of 50 in a track
        // of 200 starts at 150.
        const int start =
            sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - handle, bar->upsideDown);
        const QRect slider = vertical ? QRect(groove.left(), groove.top() + start, groove.width(), handle)
                                      : QRect(groove.left() + start, groove.top(), handle, groove.height());
        switch (sub) {
        case SC_ScrollBarGroove: return groove;
        case SC_ScrollBarSlider: return slider;
        // The page areas are the parts of the track before and after the handle; a press in either
        // pages the bar.
        case SC_ScrollBarSubPage:
            return vertical ? QRect(groove.left(), groove.top(), groove.width(), start)
                            : QRect(groove.left(), groove.top(), start, groove.height());
        case SC_ScrollBarAddPage:
            return vertical
                ? QRect(groove.left(), slider.bottom() + 1, groove.width(), groove.bottom() - slider.bottom())
                : QRect(slider.right() + 1, groove.top(), groove.right() - slider.right(), groove.height());
        default:
            // No arrows, no first and last buttons.
            return {};
        }
    }

    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option, const QPoint &point,
                                     const QWidget *widget) const override
    {
        if (control != CC_ScrollBar)
            return QProxyStyle::hitTestComplexControl(control, option, point, widget);
        // The slider is tested first, so a point on the handle never counts as paging; a point
        // outside all three gives SC_None.
        for (SubControl sub : {SC_ScrollBarSlider, SC_ScrollBarSubPage, SC_ScrollBarAddPage}) {
            if (subControlRect(control, option, sub, widget).contains(point))
                return sub;
        }
        return SC_None;
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        if (control != CC_ScrollBar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // Only the handle is painted. The track stays clear because the constructor turns off
        // WA_OpaquePaintEvent.
        const QRect slider = subControlRect(control, option, SC_ScrollBarSlider, widget);
        if (slider.isEmpty())
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(slider), 2, 2);
        painter->fillPath(path, ViewPalette::withAlpha(ViewPalette::text(option->palette), 0.35));
        painter->restore();
    }
};

} // namespace

ThinScrollBar::ThinScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
    // The style is parented to the bar so that it is deleted with it, because setStyle does not
    // take ownership of a style.
    auto *style = new ThinScrollBarStyle;
    style->setParent(this);
    setStyle(style);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

ThinScrollBar::~ThinScrollBar() = default;

QRect ThinScrollBar::handleRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}
