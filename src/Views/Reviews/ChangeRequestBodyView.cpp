#include "Views/Reviews/ChangeRequestBodyView.h"

#include "Platform/Gui/SandboxedPageView.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Reviews/ChangeRequestHTMLDocument.h"

#include <QVBoxLayout>
#include <QtMath>

ChangeRequestBodyView::ChangeRequestBodyView(QWidget *parent)
    : QWidget(parent)
    , m_page(new SandboxedPageView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(qCeil(m_contentHeight));
    m_page->setColorRule([](const QPalette &palette) {
        return SandboxedPageView::Colors{ViewPalette::text(palette), palette.color(QPalette::Link),
                                         ViewPalette::secondaryText(palette)};
    });
    // The document's size stands in for the page measuring itself: after each load, and
    // again when a new width or an arriving image lays it out anew.
    connect(m_page, &SandboxedPageView::documentHeightChanged, this, &ChangeRequestBodyView::scheduleMeasurement);
}

qreal ChangeRequestBodyView::clampedHeight(qreal documentHeight)
{
    return qBound<qreal>(48, documentHeight + 2, 720);
}

void ChangeRequestBodyView::setContent(const std::optional<QString> &renderedHTML, const QString &originalBody,
                                       const QUrl &baseURL)
{
    m_page->setPage(ChangeRequestHTMLDocument::make(renderedHTML, originalBody), baseURL);
}

void ChangeRequestBodyView::scheduleMeasurement()
{
    // Applied later, never inside the layout's own signal: the new height lays the parent out.
    if (m_measurementPending)
        return;
    m_measurementPending = true;
    QMetaObject::invokeMethod(this, &ChangeRequestBodyView::measure, Qt::QueuedConnection);
}

void ChangeRequestBodyView::measure()
{
    m_measurementPending = false;
    if (m_page->pageHTML().isEmpty())
        return;
    m_contentHeight = clampedHeight(m_page->documentHeight());
    setFixedHeight(qCeil(m_contentHeight));
}
