#pragma once

#include <QUrl>
#include <QWidget>

#include <optional>

class SandboxedPageView;

// A request's description in the review detail: a sandboxed page as tall as its content
// (48 to 720 points, 96 before the first measurement); taller content scrolls inside it.
class ChangeRequestBodyView : public QWidget
{
    Q_OBJECT
public:
    explicit ChangeRequestBodyView(QWidget *parent = nullptr);

    // The host's rendering when it has one, else the description as written; links and
    // images resolve against `baseURL` (the request's page). The page loads again only when
    // its document changes, and keeps its height until the new one is measured.
    void setContent(const std::optional<QString> &renderedHTML, const QString &originalBody, const QUrl &baseURL);

    SandboxedPageView *page() const { return m_page; }
    qreal contentHeight() const { return m_contentHeight; }

    // The height for a measured document: two more, kept within 48 to 720.
    static qreal clampedHeight(qreal documentHeight);

private:
    void scheduleMeasurement();
    void measure();

    SandboxedPageView *m_page;
    qreal m_contentHeight = 96;
    bool m_measurementPending = false;
};
