/*
 * Tests SandboxedPageView, a text view for outside HTML. It must never read local files,
 * resources, plain-HTTP images or style sheets, and must show data images in place. It fetches
 * https images through an injected fetcher within a byte cap and a per-page count, cancels fetches
 * when the page changes or the view goes, and opens only web and mail links. Colours come from the
 * palette and fonts fall back to installed ones. Page wires a view to a FakeFetcher, whose
 * promises the test resolves by hand, and records opened URLs. shownSize, pixelsNear and formatOf
 * then read what the view really shows.
 */
#include "Platform/Gui/SandboxedPageView.h"

#include "Platform/HttpError.h"
#include "Support/AwaitFuture.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFontInfo>
#include <QFile>
#include <QPromise>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Encodes a solid image of the given colour and size as PNG bytes, used as a local file, a data
// URL and a fetched body.
QByteArray png(const QColor &color, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Records each image request and answers only when told.
struct FakeFetcher
{
    // One request the view made, paired with the promise whose future was handed back for it.
    struct Call
    {
        HttpRequest request;
        std::shared_ptr<QPromise<HttpResponse>> reply;
    };
    // Shared so the fetcher lambda, copied into the view, appends to the same list the test
    // inspects and answers.
    std::shared_ptr<QList<Call>> calls = std::make_shared<QList<Call>>();

    SandboxedPageView::ImageFetcher fetcher() const
    {
        return [calls = calls](HttpRequest request) {
            // Started but left unresolved, so the view's future stays pending until answer or fail
            // is called for this index.
            auto reply = std::make_shared<QPromise<HttpResponse>>();
            reply->start();
            calls->append({request, reply});
            return reply->future();
        };
    }
    void answer(int index, const QByteArray &body, int status = 200) const
    {
        const Call &call = calls->at(index);
        // The response repeats the request's URL. The status defaults to 200.
        call.reply->addResult(HttpResponse{status, body, call.request.url});
        call.reply->finish();
    }
    void fail(int index, const HttpError &error) const
    {
        // The exception is set before finish, so the view's future ends in failure rather than
        // with a result.
        calls->at(index).reply->setException(error);
        calls->at(index).reply->finish();
    }
};

// The size the page's image painter gives a source: empty when it shows nothing.
QSizeF shownSize(SandboxedPageView &page, const QString &source)
{
    // Asks the document layout's image handler for the intrinsic size of an image format naming
    // the source, which is what the view would lay out.
    QTextObjectInterface *handler = page.document()->documentLayout()->handlerForObject(QTextFormat::ImageObject);
    QTextImageFormat format;
    format.setName(source);
    return handler->intrinsicSize(page.document(), 0, format);
}

// Counts the grabbed pixels whose red, green and blue each differ from the colour by at most 7. A
// channel of 248 matches 255, but 247 does not.
int pixelsNear(SandboxedPageView &page, const QColor &color)
{
    const QImage shot = page.grab().toImage();
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (qAbs(c.red() - color.red()) < 8 && qAbs(c.green() - color.green()) < 8
                && qAbs(c.blue() - color.blue()) < 8)
                ++count;
        }
    return count;
}

// The character format of the first fragment holding `text`.
QTextCharFormat formatOf(const QTextDocument *document, const QString &text)
{
    // Walks blocks and then fragments in document order, so the first fragment containing the text
    // wins. If none does, the test fails and a default format is returned.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
    ADD_FAILURE() << "no fragment holds " << text.toStdString();
    return {};
}

struct Page
{
    FakeFetcher images;
    QList<QUrl> opened;
    // Held by pointer so a test can destroy the view early with reset while the fetcher's calls
    // live on.
    std::unique_ptr<SandboxedPageView> view = std::make_unique<SandboxedPageView>();

    Page()
    {
        view->setImageFetcher(images.fetcher());
        // Every URL the view asks to open is recorded instead of being opened.
        view->setURLOpener([this](const QUrl &url) { opened.append(url); });
        view->resize(480, 320);
        view->show();
    }
    void show(const QString &html, const QUrl &base = QUrl(QStringLiteral("https://github.com/o/r/pull/7")))
    {
        view->setPage(html, base);
        view->grab(); // laid out and painted once, as on screen
    }
};

// Clicks the middle of the character at `position` in the page.
void clickAt(SandboxedPageView &view, int position)
{
    // A collapsed cursor at the position gives the caret rectangle before that character. Three
    // pixels right of its centre lands on the character itself.
    QTextCursor cursor(view.document());
    cursor.setPosition(position);
    const QRect rect = view.cursorRect(cursor);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rect.center() + QPoint(3, 0));
}

} // namespace

// Each source reaches the same red image by another route, and every page also links a red style
// sheet by file URL, by relative name and over https, and imports the source. Nothing may size the
// image, paint red or colour "before" red, and the fetcher must never be called.
TEST(SandboxedPageViewTest, LocalFilesQrcHttpAndStyleSheetsAreNeverRead)
{
    QTemporaryDir folder;
    const QString red = folder.filePath(QStringLiteral("red.png"));
    QFile image(red);
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write(png(Qt::red, {120, 80}));
    image.close();
    QFile css(folder.filePath(QStringLiteral("s.css")));
    ASSERT_TRUE(css.open(QIODevice::WriteOnly));
    css.write("p { color: #ff0000; }");
    css.close();
    // The working directory is moved to the folder so "red.png", "./red.png" and "s.css" would
    // resolve if the view read them. Only EXPECTs follow, so the restore at the end always runs.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());

    const QString sources[] = {
        QUrl::fromLocalFile(red).toString(),
        red,
        QStringLiteral("red.png"),
        QStringLiteral("./red.png"),
        QStringLiteral("qrc:/symbols/clock.svg"),
        QStringLiteral(":/symbols/clock.svg"),
        QStringLiteral("http://example.com/red.png"),
        QStringLiteral("HTTP://127.0.0.1/red.png"),
        QStringLiteral("ftp://example.com/red.png"),
    };
    Page page;
    for (const QString &source : sources) {
        SCOPED_TRACE(source.toStdString());
        // %1 is the image source under test and %2 the style sheet's file URL, used both by a link
        // and by @import.
        page.show(QStringLiteral("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"%2\">"
                                 "<link rel=\"stylesheet\" type=\"text/css\" href=\"s.css\">"
                                 "<link rel=\"stylesheet\" type=\"text/css\" href=\"https://example.com/s.css\">"
                                 "<style>@import url(\"%2\");</style></head>"
                                 "<body><p>before<img src=\"%1\">after</p></body></html>")
                      .arg(source, QUrl::fromLocalFile(css.fileName()).toString()));
        EXPECT_TRUE(shownSize(*page.view, source).isEmpty());
        EXPECT_EQ(pixelsNear(*page.view, Qt::red), 0);
        EXPECT_NE(formatOf(page.view->document(), QStringLiteral("before")).foreground().color(), QColor(Qt::red));
    }
    EXPECT_TRUE(page.images.calls->isEmpty());
    QDir::setCurrent(previous);
}

TEST(SandboxedPageViewTest, DataImagesShowInPlace)
{
    Page page;
    const QString green =
        QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png(Qt::green, {60, 40}).toBase64());
    // The second image is a data URL of type text/html, which must not be shown as an image.
    page.show(QStringLiteral("<p>text<img src=\"%1\"></p><p><img src=\"data:text/html,%3Cb%3E\"></p>").arg(green));
    EXPECT_EQ(shownSize(*page.view, green), QSizeF(60, 40));
    // A 60 by 40 image covers 2400 pixels, so more than 1000 green ones means it was really
    // painted.
    EXPECT_GT(pixelsNear(*page.view, Qt::green), 1000);
    EXPECT_TRUE(shownSize(*page.view, QStringLiteral("data:text/html,%3Cb%3E")).isEmpty());
    EXPECT_TRUE(page.images.calls->isEmpty());
}

TEST(SandboxedPageViewTest, HttpsImagesAreFetchedWithinTheirCaps)
{
    Page page;
    // The asserts below show the first limit is the per-image byte cap sent as maxResponseBytes,
    // and the second is the count of images fetched per page.
    page.view->setLimits({1000, 4});
    QString html = QStringLiteral("<p>caption</p>");
    for (const char *name : {"ok", "large", "down", "liar", "beyond"})
        html += QStringLiteral("<p><img src=\"https://img.example.com/%1.png\"></p>").arg(QLatin1String(name));
    page.show(html);
    ASSERT_EQ(page.images.calls->size(), 4); // the fifth is past the page's count
    const HttpRequest &first = page.images.calls->at(0).request;
    EXPECT_EQ(first.url, QUrl(QStringLiteral("https://img.example.com/ok.png")));
    EXPECT_EQ(first.method, HttpRequest::Method::get);
    EXPECT_EQ(first.maxResponseBytes, 1000);

    const QByteArray blue = png(Qt::blue, {30, 20});
    ASSERT_LT(blue.size(), 1000);
    page.images.answer(0, blue);
    // "large" fails as over the cap and "down" as a network error. Neither may show.
    page.images.fail(1, HttpError::tooLarge(1000));
    page.images.fail(2, HttpError::network(QNetworkReply::HostNotFoundError, QStringLiteral("not found")));
    // The fetcher returns more than the 1000 bytes asked for, and the view must refuse the body
    // rather than show a 400 by 400 image.
    page.images.answer(3, png(Qt::blue, {400, 400}) + QByteArray(2000, 'x')); // past the cap all the same
    // Answers reach the view through futures, so the test waits until the one good image has been
    // taken in.
    ASSERT_TRUE(waitUntil(
        [&] { return shownSize(*page.view, QStringLiteral("https://img.example.com/ok.png")) == QSizeF(30, 20); }));
    // 30 by 20 is 600 pixels, so more than 300 blue ones shows the fetched image was drawn.
    EXPECT_GT(pixelsNear(*page.view, Qt::blue), 300);
    for (const char *name : {"large", "down", "liar", "beyond"})
        EXPECT_TRUE(
            shownSize(*page.view, QStringLiteral("https://img.example.com/%1.png").arg(QLatin1String(name))).isEmpty())
            << name;
    // Failed images leave the rest of the page in place.
    EXPECT_TRUE(page.view->document()->toPlainText().contains(QStringLiteral("caption")));
    EXPECT_EQ(page.images.calls->size(), 4);
}

TEST(SandboxedPageViewTest, AnotherPageOrClosingStopsTheFetches)
{
    Page page;
    const QString image = QStringLiteral("<p>one<img src=\"https://img.example.com/a.png\"></p>");
    page.show(image);
    ASSERT_EQ(page.images.calls->size(), 1);
    // Setting the same HTML and base again returns false and leaves the pending request alone.
    EXPECT_FALSE(page.view->setPage(image, QUrl(QStringLiteral("https://github.com/o/r/pull/7"))));
    EXPECT_FALSE(page.images.calls->at(0).request.cancellation.isCancelled());

    // Different HTML replaces the page. The old request is cancelled and the same image is
    // requested again for the new page.
    page.show(image + QStringLiteral("<p>two</p>"));
    EXPECT_TRUE(page.images.calls->at(0).request.cancellation.isCancelled());
    ASSERT_EQ(page.images.calls->size(), 2);
    // The first page's answer, late: the second page's own request is still out.
    page.images.answer(0, png(Qt::blue, {30, 20}));
    // Lets the late answer's handling run before checking that it was dropped for the page it no
    // longer belongs to.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownSize(*page.view, QStringLiteral("https://img.example.com/a.png")).isEmpty());

    // A copy of the second request's token is kept, because destroying the view must cancel it.
    const Async::CancellationToken second = page.images.calls->at(1).request.cancellation;
    page.view.reset();
    EXPECT_TRUE(second.isCancelled());
}

TEST(SandboxedPageViewTest, ClickedLinksGoOutOnlyForWebAndMail)
{
    struct Case
    {
        const char *href;
        const char *opened; // nullptr: nothing opens
    };
    const Case cases[] = {
        {"https://example.com/a?b=1", "https://example.com/a?b=1"},
        {"HTTP://x.example.org/", "http://x.example.org/"},
        {"mailto:lin@example.com", "mailto:lin@example.com"},
        {"files", "https://github.com/o/r/pull/files"},
        {"#discussion", "https://github.com/o/r/pull/7#discussion"},
        {"/o/r/issues/3", "https://github.com/o/r/issues/3"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"myapp://open?x=1", nullptr},
        {"data:text/html,hi", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.href);
        // A fresh Page per case, so opened starts empty and no earlier page lingers.
        Page page;
        page.show(QStringLiteral("<p><a href=\"%1\">link</a> text</p>").arg(QString::fromUtf8(c.href)));
        // Position 2 lies inside the word "link".
        clickAt(*page.view, 2);
        // Relative hrefs resolve against .../pull/7. "files" gives .../pull/files, "/o/r/issues/3"
        // starts from the host, and an uppercase scheme comes out lowercase.
        const QList<QUrl> expected = c.opened ? QList<QUrl>{QUrl(QString::fromUtf8(c.opened))} : QList<QUrl>{};
        EXPECT_EQ(page.opened, expected);
        EXPECT_EQ(page.view->document()->toPlainText(), QStringLiteral("link text")); // the page stayed
    }
}

TEST(SandboxedPageViewTest, KeyboardReachesAndOpensALink)
{
    // Tab from the button must move focus into the page, a second Tab must stay in the page on its
    // first link, and Return must open that link.
    QWidget window;
    auto *before = new QPushButton(QStringLiteral("before"), &window);
    auto *page = new SandboxedPageView(&window);
    QList<QUrl> opened;
    page->setURLOpener([&](const QUrl &url) { opened.append(url); });
    page->setPage(QStringLiteral("<p>text <a href=\"https://example.com/a\">link</a></p>"), QUrl());
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(page);
    window.show();
    QApplication::setActiveWindow(&window);
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(page->hasFocus());
    QTest::keyClick(page, Qt::Key_Tab); // to the page's first link
    ASSERT_TRUE(page->hasFocus());
    QTest::keyClick(page, Qt::Key_Return);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/a"))});
}

TEST(SandboxedPageViewTest, SystemColoursComeFromThePaletteLightAndDark)
{
    Page page;
    const QString html = QStringLiteral(
        "<html><head><style>body { color: CanvasText; } a { color: LinkText; } "
        "code { background: color-mix(in srgb, CanvasText 8%, transparent); } blockquote { color: GrayText; }"
        "</style></head><body><p>words CanvasText <a href=\"https://x.example\">link</a> <code>code</code></p>"
        "<blockquote>quoted</blockquote></body></html>");
    // Maps the palette to the page's text, link and muted colours from WindowText, Link and Mid.
    page.view->setColorRule([](const QPalette &palette) {
        return SandboxedPageView::Colors{palette.color(QPalette::WindowText), palette.color(QPalette::Link),
                                         palette.color(QPalette::Mid)};
    });
    page.show(html);
    // Two palettes, dark text and light text, are applied to the same page without setting it
    // again, so the colours must follow palette changes.
    for (const QColor &text : {QColor(20, 20, 20), QColor(240, 240, 240)}) {
        SCOPED_TRACE(text.name().toStdString());
        QPalette palette = page.view->palette();
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Link, QColor(10, 100, 200));
        palette.setColor(QPalette::Mid, QColor(128, 120, 110));
        page.view->setPalette(palette);
        const QTextDocument *document = page.view->document();
        EXPECT_EQ(formatOf(document, QStringLiteral("words")).foreground().color(), text);
        EXPECT_EQ(formatOf(document, QStringLiteral("link")).foreground().color(), QColor(10, 100, 200));
        // color-mix of 8% CanvasText with transparent is expected as the text colour at alpha
        // 0.08.
        QColor code = text;
        code.setAlphaF(0.08f);
        EXPECT_EQ(formatOf(document, QStringLiteral("code")).background().color().rgba(), code.rgba());
        EXPECT_EQ(formatOf(document, QStringLiteral("quoted")).foreground().color(), QColor(128, 120, 110));
        // The word CanvasText inside the body stays ordinary text.
        EXPECT_TRUE(document->toPlainText().contains(QStringLiteral("words CanvasText link")));
    }
    // pageHTML returns exactly the HTML that was set.
    EXPECT_EQ(page.view->pageHTML(), html);
}

TEST(SandboxedPageViewTest, FontListsFallToWhatIsInstalled)
{
    // Both named families are missing, so code text must land on the generic monospace with a
    // fixed pitch, while body text must not.
    Page page;
    page.show(QStringLiteral("<html><head><style>code { font-family: NoSuchFamily-Ravidiv, \"Also Missing\", "
                             "monospace; }</style></head><body><p>text <code>code</code></p></body></html>"));
    EXPECT_TRUE(QFontInfo(formatOf(page.view->document(), QStringLiteral("code")).font()).fixedPitch());
    EXPECT_FALSE(QFontInfo(formatOf(page.view->document(), QStringLiteral("text")).font()).fixedPitch());
}
