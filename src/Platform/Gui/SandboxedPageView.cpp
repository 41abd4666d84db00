#include "Platform/Gui/SandboxedPageView.h"

#include "Models/WebAddress.h"
#include "Platform/LatestRequest.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDesktopServices>
#include <QEvent>
#include <QFontDatabase>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextObjectInterface>

namespace {

// Past this many pixels an image is not decoded (a small file can unpack to gigabytes).
constexpr qint64 maxImagePixels = 40'000'000;

QString cssColor(const QColor &color, qreal strength = 1.0)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF() * strength, 'f', 3));
}

// The page's style blocks as Qt's rich text can use them: the system colours and
// color-mix() worked out from `colors` (Qt reads neither), font lists cut to what is
// installed. The rest of the page is left as it is.
QString styledForQt(const QString &html, const SandboxedPageView::Colors &colors)
{
    static const QRegularExpression styleBlock(QStringLiteral("(<style\\b[^>]*>)(.*?)(</style\\s*>)"),
                                               QRegularExpression::CaseInsensitiveOption
                                                   | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression mix(
        QStringLiteral("color-mix\\(\\s*in\\s+srgb\\s*,\\s*(CanvasText|LinkText|GrayText)\\s+([0-9.]+)%\\s*,\\s*"
                       "transparent\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression keyword(QStringLiteral("\\b(CanvasText|LinkText|GrayText)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto colorOf = [&colors](const QString &name) {
        if (name.compare(QLatin1String("LinkText"), Qt::CaseInsensitive) == 0)
            return colors.link;
        if (name.compare(QLatin1String("GrayText"), Qt::CaseInsensitive) == 0)
            return colors.secondaryText;
        return colors.text;
    };
    const auto replaceAll = [](const QString &text, const QRegularExpression &pattern,
                               const std::function<QString(const QRegularExpressionMatch &)> &with) {
        QString result;
        qsizetype from = 0;
        for (auto it = pattern.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            result += text.mid(from, match.capturedStart() - from) + with(match);
            from = match.capturedEnd();
        }
        return result + text.mid(from);
    };
    // Qt takes the first family of a list even when the system lacks it (fontconfig always
    // offers a stand-in), so "ui-monospace, Menlo, monospace" would come out proportional:
    // only installed families and the generic ones are kept.
    static const QRegularExpression family(QStringLiteral("(font-family\\s*:\\s*)([^;}]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto installed = [](const QRegularExpressionMatch &m) {
        static const QStringList generic{QStringLiteral("serif"), QStringLiteral("sans-serif"),
                                         QStringLiteral("monospace"), QStringLiteral("cursive"),
                                         QStringLiteral("fantasy")};
        QStringList kept;
        for (const QString &entry : m.captured(2).split(QLatin1Char(','))) {
            QString name = entry.trimmed();
            if (name.size() > 1 && (name.startsWith(u'"') || name.startsWith(u'\'')))
                name = name.mid(1, name.size() - 2);
            if (generic.contains(name, Qt::CaseInsensitive) || QFontDatabase::hasFamily(name))
                kept << entry.trimmed();
        }
        return m.captured(1) + (kept.isEmpty() ? m.captured(2) : kept.join(QLatin1String(", ")));
    };
    return replaceAll(html, styleBlock, [&](const QRegularExpressionMatch &block) {
        QString css = replaceAll(block.captured(2), mix, [&](const QRegularExpressionMatch &m) {
            return cssColor(colorOf(m.captured(1)), qBound(0.0, m.captured(2).toDouble() / 100.0, 1.0));
        });
        css = replaceAll(css, keyword,
                         [&](const QRegularExpressionMatch &m) { return cssColor(colorOf(m.captured(1))); });
        css = replaceAll(css, family, installed);
        return block.captured(1) + css + block.captured(3);
    });
}

// The bytes of a data: image ("data:image/png;base64,…"); nothing for any other kind.
std::optional<QByteArray> dataImageBytes(const QString &source)
{
    if (!source.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return std::nullopt;
    const qsizetype comma = source.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    const QString meta = source.mid(5, comma - 5).trimmed().toLower();
    if (!meta.startsWith(QLatin1String("image/")))
        return std::nullopt;
    const QByteArray payload = QByteArray::fromPercentEncoding(source.mid(comma + 1).toLatin1());
    if (meta.endsWith(QLatin1String(";base64")))
        return QByteArray::fromBase64(payload.simplified().replace(' ', QByteArray()));
    return payload;
}

} // namespace

// Every resource the document asks for comes here and nowhere else: no provider, no disk.
class SandboxedPageView::PageDocument : public QTextDocument
{
public:
    explicit PageDocument(SandboxedPageView *view)
        : QTextDocument(view)
    {
        // A process-wide default provider would otherwise answer first.
        setResourceProvider([](const QUrl &) { return QVariant(); });
    }

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        // Images are painted by the page's own handler; style sheets and the rest are refused.
        Q_UNUSED(type)
        Q_UNUSED(name)
        return {};
    }
};

// Paints <img> from what the page let in, in place of Qt's handler, which falls back to
// reading the named file. Wider than the page is scaled down, as "max-width: 100%" asks.
class SandboxedPageView::ImageHandler
    : public QObject
    , public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit ImageHandler(SandboxedPageView *view)
        : QObject(view)
        , m_view(view)
    {
    }

    QSizeF intrinsicSize(QTextDocument *document, int, const QTextFormat &format) override
    {
        const QTextImageFormat asked = format.toImageFormat();
        const bool hasWidth = asked.hasProperty(QTextFormat::ImageWidth);
        const bool hasHeight = asked.hasProperty(QTextFormat::ImageHeight);
        const QImage picture = m_view->image(asked.name());
        if (picture.isNull())
            return hasWidth && hasHeight ? QSizeF(asked.width(), asked.height()) : QSizeF();
        QSizeF size = picture.size();
        if (hasWidth && hasHeight)
            size = QSizeF(asked.width(), asked.height());
        else if (hasWidth && size.width() > 0)
            size = QSizeF(asked.width(), size.height() * asked.width() / size.width());
        else if (hasHeight && size.height() > 0)
            size = QSizeF(size.width() * asked.height() / size.height(), asked.height());
        const qreal room = document->textWidth() - 2 * document->documentMargin();
        if (room > 0 && size.width() > room)
            size = QSizeF(room, size.height() * room / size.width());
        return size;
    }

    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int, const QTextFormat &format) override
    {
        const QImage picture = m_view->image(format.toImageFormat().name());
        if (picture.isNull())
            return;
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(rect, picture);
        painter->restore();
    }

private:
    SandboxedPageView *m_view;
};

SandboxedPageView::SandboxedPageView(QWidget *parent)
    : QTextBrowser(parent)
    , m_openURL([](const QUrl &url) { QDesktopServices::openUrl(url); })
    , m_fetchImage([](HttpRequest request) { return HttpClient::shared().send(std::move(request)); })
    , m_document(new PageDocument(this))
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setDocument(m_document);
    m_document->documentLayout()->registerHandler(QTextFormat::ImageObject, new ImageHandler(this));
    connect(m_document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &SandboxedPageView::documentHeightChanged);
    connect(this, &QTextBrowser::anchorClicked, this, &SandboxedPageView::openLink);
    // No background of its own: the page sits on the surface it is placed on.
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    // A long address or word breaks where it must instead of widening the page.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_colorRule = [](const QPalette &palette) {
        return Colors{palette.color(QPalette::WindowText), palette.color(QPalette::Link),
                      palette.color(QPalette::PlaceholderText)};
    };
    m_colors = m_colorRule(palette());
}

SandboxedPageView::~SandboxedPageView()
{
    m_fetches.cancel();
}

void SandboxedPageView::setURLOpener(URLOpener opener)
{
    m_openURL = std::move(opener);
}

void SandboxedPageView::setImageFetcher(ImageFetcher fetcher)
{
    m_fetchImage = std::move(fetcher);
}

void SandboxedPageView::setColorRule(ColorRule rule)
{
    m_colorRule = std::move(rule);
    applyColors();
}

void SandboxedPageView::applyColors()
{
    const Colors colors = m_colorRule(palette());
    if (colors == m_colors)
        return;
    m_colors = colors;
    if (!m_html.isEmpty())
        load(true);
}

void SandboxedPageView::changeEvent(QEvent *event)
{
    QTextBrowser::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

bool SandboxedPageView::setPage(const QString &html, const QUrl &baseURL)
{
    if (html == m_html && baseURL == m_baseURL)
        return false;
    m_baseURL = baseURL;
    if (html != m_html) {
        m_fetches.cancel();
        m_fetches = Async::CancellationToken();
        m_pages.next();
        m_images.clear();
        m_asked.clear();
        m_fetchCount = 0;
        m_html = html;
        load(false);
    }
    return true;
}

void SandboxedPageView::load(bool samePage)
{
    const int scrolled = verticalScrollBar()->value();
    // A reload for new colours keeps the images that arrived.
    m_document->setHtml(styledForQt(m_html, m_colors));
    // The cursor went along with the text to its end, and the view would follow it there.
    moveCursor(QTextCursor::Start);
    if (samePage)
        verticalScrollBar()->setValue(scrolled);
}

qreal SandboxedPageView::documentHeight() const
{
    return m_document->size().height();
}

QUrl SandboxedPageView::linkTarget(const QUrl &link) const
{
    const QUrl target = link.isRelative() ? m_baseURL.resolved(link) : link;
    if (isWebAddress(target))
        return target;
    if (target.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0 && !target.path().isEmpty())
        return target;
    return {};
}

void SandboxedPageView::openLink(const QUrl &link)
{
    const QUrl target = linkTarget(link);
    if (!target.isEmpty() && m_openURL)
        m_openURL(target);
}

QVariant SandboxedPageView::loadResource(int type, const QUrl &name)
{
    // The page's own document answers every resource; this path would read files.
    Q_UNUSED(type)
    Q_UNUSED(name)
    return {};
}

void SandboxedPageView::doSetSource(const QUrl &name, QTextDocument::ResourceType type)
{
    // The page never navigates, whatever asks (history keys, a stray setSource).
    Q_UNUSED(name)
    Q_UNUSED(type)
}

QImage SandboxedPageView::image(const QString &source)
{
    if (const auto found = m_images.constFind(source); found != m_images.constEnd())
        return *found;
    if (m_asked.contains(source))
        return {};
    m_asked.insert(source);
    if (const std::optional<QByteArray> bytes = dataImageBytes(source)) {
        const QImage picture = decoded(*bytes);
        if (!picture.isNull())
            m_images.insert(source, picture);
        return picture;
    }
    const QUrl url(source);
    if (url.isRelative() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || !isWebAddress(url)
        || m_fetchCount >= m_limits.maxImages || !m_fetchImage)
        return {};
    ++m_fetchCount;
    fetch(source, url);
    return {};
}

void SandboxedPageView::fetch(const QString &source, const QUrl &url)
{
    HttpRequest request;
    request.url = url;
    request.maxResponseBytes = m_limits.maxImageBytes;
    request.cancellation = m_fetches;
    const qint64 cap = m_limits.maxImageBytes;
    // An answer for a page shown before is dropped; a failure (too large, no network) shows nothing.
    Async::whenLatest(this, RequestTicket::current(m_pages), m_fetchImage(std::move(request)),
                      [this, source, cap](const Outcome<HttpResponse> &outcome) {
                          if (!outcome.succeeded() || outcome.value->statusCode < 200 || outcome.value->statusCode > 299
                              || outcome.value->body.size() > cap)
                              return;
                          const QImage picture = decoded(outcome.value->body);
                          if (picture.isNull())
                              return;
                          m_images.insert(source, picture);
                          m_document->markContentsDirty(0, m_document->characterCount());
                          viewport()->update();
                      });
}

QImage SandboxedPageView::decoded(const QByteArray &bytes) const
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > maxImagePixels)
        return {};
    return reader.read();
}

#include "SandboxedPageView.moc"
