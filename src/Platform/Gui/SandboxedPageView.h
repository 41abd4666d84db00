#pragma once

#include "Platform/Async.h"
#include "Platform/HttpClient.h"

#include <QColor>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QTextBrowser>
#include <QUrl>

#include <functional>

// A page of HTML from a host, read-only and shut in. Qt's rich text runs no scripts; of the
// resources a page names only images load: data: images in place, https images through the
// fetcher (a size cap each, a count cap per page, stopped when the page or its document goes).
// Local files, qrc:, relative paths, http images and style sheets are refused unread, both by
// the document and by the image painter (Qt's own reads a missing image from the disk). A
// clicked link never navigates the page: resolved against the base URL, http, https and mailto
// go to the opener, anything else does nothing.
class SandboxedPageView : public QTextBrowser
{
    Q_OBJECT
public:
    using URLOpener = std::function<void(const QUrl &url)>;
    // Takes a GET request and answers as HttpClient::send does.
    using ImageFetcher = std::function<QFuture<HttpResponse>(HttpRequest request)>;

    struct Limits
    {
        qint64 maxImageBytes = 5 * 1024 * 1024;
        int maxImages = 24; // fetched per page
    };

    // What the page's CSS names as system colours (CanvasText, LinkText, GrayText), also
    // inside color-mix(): Qt's rich text reads neither and would paint them black.
    struct Colors
    {
        QColor text;
        QColor link;
        QColor secondaryText;
        bool operator==(const Colors &) const = default;
    };
    using ColorRule = std::function<Colors(const QPalette &palette)>;

    explicit SandboxedPageView(QWidget *parent = nullptr);
    ~SandboxedPageView() override;

    // Default: QDesktopServices::openUrl.
    void setURLOpener(URLOpener opener);
    // Default: HttpClient::shared().send.
    void setImageFetcher(ImageFetcher fetcher);
    void setLimits(const Limits &limits) { m_limits = limits; }
    // Worked out from the view's palette, again whenever it changes (light and dark); the
    // page loads again when the colours differ. Default: the palette's text, link and
    // placeholder colours.
    void setColorRule(ColorRule rule);
    const Colors &colors() const { return m_colors; }

    // Shows the document; links resolve against `baseURL`. The same text and base again
    // change nothing (false); another one drops the images and fetches of the last.
    bool setPage(const QString &html, const QUrl &baseURL);
    const QString &pageHTML() const { return m_html; }

    // The height the document takes at the view's width, its margins included.
    qreal documentHeight() const;

    // Where a click on `link` goes: resolved against the base URL, then only an http or
    // https address with a host, or mailto; otherwise an empty URL (nothing is opened).
    QUrl linkTarget(const QUrl &link) const;

signals:
    // The laid-out document changed size: a new page, another width, an image that arrived.
    void documentHeightChanged();

protected:
    void changeEvent(QEvent *event) override;
    QVariant loadResource(int type, const QUrl &name) override;
    void doSetSource(const QUrl &name, QTextDocument::ResourceType type) override;

private:
    class PageDocument;
    class ImageHandler;
    friend class PageDocument;
    friend class ImageHandler;

    // `samePage`: the same document again (new colours), kept where it was scrolled to.
    void load(bool samePage);
    void applyColors();
    void openLink(const QUrl &link);
    // The image a page names, or a null image (refused, or not here yet: asking starts the fetch).
    QImage image(const QString &source);
    void fetch(const QString &source, const QUrl &url);
    QImage decoded(const QByteArray &bytes) const;

    QString m_html;
    QUrl m_baseURL;
    ColorRule m_colorRule;
    Colors m_colors;
    Limits m_limits;
    URLOpener m_openURL;
    ImageFetcher m_fetchImage;
    PageDocument *m_document;
    Async::CancellationToken m_fetches; // the fetches of the page shown
    Async::Generation m_pages;
    QHash<QString, QImage> m_images; // by source as the page names it
    QSet<QString> m_asked; // sources already tried on this page
    int m_fetchCount = 0;
};
