/*
 * Tests SymbolIcon, the bundled symbol glyphs. A scan of the program's own sources collects every
 * symbol name they ask for, and each must be bundled. Each SVG under :/symbols must then draw
 * something other than the fallback, and the glyphs the shell uses must exist. Unknown or odd
 * names must give the fallback, and a tint must be applied. The scan pairs a small lexer for
 * string literals with a line-based finder of functions that hand out symbol names, and combines
 * both with a path rule for widget code.
 */
#include "Platform/Gui/SymbolIcon.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Every glyph is drawn at 24 by 24 in black, so images can be compared pixel for pixel.
QImage render(const QString &name)
{
    return SymbolIcon::pixmap(name, QSize(24, 24), Qt::black).toImage();
}

// Any alpha above zero counts, antialiased edges included.
int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

// The string literals of a C++ source, comments left out, each with its line number.
QList<QPair<QString, int>> stringLiterals(const QString &source)
{
    // One pass over the characters, counting lines. Comments and character literals are skipped so
    // a quote inside them never opens a string.
    QList<QPair<QString, int>> literals;
    int line = 1;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        if (c == u'\n') {
            ++line;
        } else if (c == u'/' && source.mid(i, 2) == QStringLiteral("//")) {
            // Jumps to just before the newline so the loop's ++i lands on it and counts the line.
            // With no newline left, indexOf gives -1, i becomes -2 and scanning stops.
            i = source.indexOf(u'\n', i) - 1;
            if (i < 0)
                break;
        } else if (c == u'/' && source.mid(i, 2) == QStringLiteral("/*")) {
            const qsizetype end = source.indexOf(QStringLiteral("*/"), i + 2);
            line += source.mid(i, end - i).count(u'\n');
            i = end + 1;
        } else if (c == u'\'') {
            // A character literal ('"' among them).
            i = source.indexOf(u'\'', i + (source.at(i + 1) == u'\\' ? 3 : 2));
        } else if (c == u'"') {
            QString text;
            qsizetype j = i + 1;
            for (; j < source.size() && source.at(j) != u'"'; ++j) {
                // A backslash and the character after it are both kept verbatim, so \" does not
                // end the literal and escapes are never decoded.
                if (source.at(j) == u'\\')
                    text += source.at(j++);
                text += source.at(j);
            }
            // The line recorded is the one holding the opening quote.
            literals.append({text, line});
            // i rests on the closing quote, and the loop's ++i moves past it.
            i = j;
        }
    }
    return literals;
}

// The top-level function bodies of a source whose name says they hand out symbol names
// ("statusIcon", "systemImage", ...), as [first line, last line] ranges.
QList<QPair<int, int>> symbolFunctions(const QString &source)
{
    // Matches a line starting with a letter, so indented code is skipped, and containing an
    // identifier with systemImage, Symbol, symbol, Icon or icon followed by "(". For example,
    // "QString statusIcon(Status s)" matches.
    static const QRegularExpression signature(
        QStringLiteral("^[A-Za-z].*\\b\\w*(systemImage|[Ss]ymbol|[Ii]con)\\w*\\("));
    QList<QPair<int, int>> ranges;
    const QStringList lines = source.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (!signature.match(lines.at(i)).hasMatch())
            continue;
        int end = i;
        // The body ends at the first line that is exactly "}", a closing brace in the first
        // column.
        while (end < lines.size() && lines.at(end) != QStringLiteral("}"))
            ++end;
        // Stored 1-based to match the line numbers stringLiterals gives.
        ranges.append({i + 1, end + 1});
        // The search resumes after the closing brace.
        i = end;
    }
    return ranges;
}

// Every symbol name the program's sources ask for, with the place that asks. In the widget
// code every literal shaped like a symbol name ("doc.text.magnifyingglass", "trash") counts,
// except the plain words below; in the rest of the program only the literals inside a
// function that hands out symbol names.
QMap<QString, QString> symbolNamesInSources()
{
    // Lowercase words joined by dots, the first starting with a letter. "doc.badge.plus", "trash"
    // and "v1.5.0" match, while "Flag" and "add-file" do not.
    static const QRegularExpression shape(QStringLiteral("^[a-z][a-z0-9]*(\\.[a-z0-9]+)*$"));
    // Literals of the widget code shaped like a symbol name that are something else: stored
    // raw values, query items, a property, a font family, a style name, a translation key or
    // catalogue, a branch name, a placeholder, a URL scheme.
    static const QSet<QString> plainWords{QStringLiteral("apply"),
                                          QStringLiteral("pop"),
                                          QStringLiteral("channel"),
                                          QStringLiteral("platform"),
                                          QStringLiteral("linux"),
                                          QStringLiteral("stable"),
                                          QStringLiteral("ravidiv"),
                                          QStringLiteral("ravidiv.app"),
                                          QStringLiteral("v"),
                                          QStringLiteral("fusion"),
                                          QStringLiteral("monospace"),
                                          QStringLiteral("serif"),
                                          QStringLiteral("cursive"),
                                          QStringLiteral("fantasy"),
                                          QStringLiteral("https"),
                                          QStringLiteral("mailto"),
                                          QStringLiteral("notifications"),
                                          QStringLiteral("pelnor.update.check"),
                                          QStringLiteral("prominent"),
                                          QStringLiteral("recovery"),
                                          QStringLiteral("qt"),
                                          QStringLiteral("main"),
                                          QStringLiteral("master"),
                                          QStringLiteral("develop"),
                                          QStringLiteral("v1.5.0")};
    // A string literal macro given by the build, naming the tree that is scanned.
    const QString root = QStringLiteral(RAVIDIV_SOURCE_DIR);
    QMap<QString, QString> names;
    QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = QDir(root).relativeFilePath(path);
        // Paths under Views/, App/ or Platform/Gui/ relative to the root count as widget code.
        const bool widgetCode = relative.startsWith(QStringLiteral("Views/"))
            || relative.startsWith(QStringLiteral("App/")) || relative.startsWith(QStringLiteral("Platform/Gui/"));
        QFile file(path);
        // Unreadable files are skipped without failing the scan.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString source = QString::fromUtf8(file.readAll());
        const auto functions = symbolFunctions(source);
        for (const auto &[text, line] : stringLiterals(source)) {
            if (!shape.match(text).hasMatch())
                continue;
            const bool inSymbolFunction =
                std::any_of(functions.begin(), functions.end(),
                            [line = line](const QPair<int, int> &r) { return line >= r.first && line <= r.second; });
            // Inside a symbol function every shaped literal counts, plain words too. Elsewhere
            // only widget code counts, minus the plain words. insert replaces, so the last place
            // seen is the one reported.
            if (inSymbolFunction || (widgetCode && !plainWords.contains(text)))
                names.insert(text, relative + u':' + QString::number(line));
        }
    }
    return names;
}

} // namespace

TEST(SymbolIconTest, EverySymbolNameTheSourcesAskForIsBundled)
{
    // The known names prove the scan is not vacuous. They include literals found in widget code
    // and inside symbol functions.
    const QMap<QString, QString> names = symbolNamesInSources();
    // The scan itself must see the names it is meant for, in each way they are written.
    for (const char *known : {"doc.text.magnifyingglass", "house", "arrow.triangle.swap", "doc.badge.plus", "flag"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(known))) << known;
    EXPECT_FALSE(names.contains(QStringLiteral("add"))) << "git's own words are no symbols";
    QStringList missing;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (!SymbolIcon::has(it.key()))
            missing << it.key() + QStringLiteral(" (") + it.value() + u')';
    }
    EXPECT_TRUE(missing.isEmpty()) << "not bundled (add its SVG to src/Resources/icons and icons.qrc, or, when the "
                                      "literal is no symbol name, list it among the plain words):\n  "
                                   << missing.join(QStringLiteral("\n  ")).toStdString();
}

TEST(SymbolIconTest, EveryBundledGlyphDrawsItsOwnShape)
{
    // Called before the listing below, which reads :/symbols directly rather than through
    // SymbolIcon.
    SymbolIcon::ensureResources();
    const QImage fallback = render(SymbolIcon::fallbackName());
    QDirIterator glyphs(QStringLiteral(":/symbols"), {QStringLiteral("*.svg")}, QDir::Files);
    int count = 0;
    while (glyphs.hasNext()) {
        // completeBaseName drops only the last suffix, so "arrow.down.circle.svg" gives
        // "arrow.down.circle".
        const QString name = QFileInfo(glyphs.next()).completeBaseName();
        SCOPED_TRACE(name.toStdString());
        ++count;
        EXPECT_TRUE(SymbolIcon::has(name));
        const QImage image = render(name);
        // More than 20 of the 576 pixels must be drawn.
        EXPECT_GT(opaquePixels(image), 20);
        // The fallback is not compared with itself.
        if (name != SymbolIcon::fallbackName())
            EXPECT_NE(image, fallback);
    }
    // Guards against an empty or absent resource folder passing with no glyphs checked.
    EXPECT_GT(count, 30);
}

TEST(SymbolIconTest, EveryGlyphTheShellUsesIsBundledAndDrawn)
{
    const QImage fallback = render(SymbolIcon::fallbackName());
    for (const char *name :
         {"hand.wave", "arrow.triangle.branch", "brain.head.profile", "person.3", "flag", "checkmark.circle",
          "keyboard", "bell", "xmark.circle.fill", "link", "arrow.down.circle", "exclamationmark.triangle.fill"}) {
        SCOPED_TRACE(name);
        const QString symbol = QString::fromLatin1(name);
        EXPECT_TRUE(SymbolIcon::has(symbol));
        const QImage image = render(symbol);
        EXPECT_GT(opaquePixels(image), 20);
        EXPECT_NE(image, fallback);
        EXPECT_FALSE(SymbolIcon::icon(symbol).isNull());
    }
}

TEST(SymbolIconTest, UnknownOrOddNamesGiveTheNeutralFallback)
{
    const QImage fallback = render(SymbolIcon::fallbackName());
    EXPECT_GT(opaquePixels(fallback), 20);
    // An empty name, path-like names and a capitalised name must all be unknown. Names match
    // exactly and case-sensitively, never as paths.
    for (const char *name : {"no.such.symbol", "", "../icons/flag", ":/symbols/flag", "Flag"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(SymbolIcon::has(QString::fromLatin1(name)));
        EXPECT_EQ(render(QString::fromLatin1(name)), fallback);
        // Even an unknown name gives an icon that paints something.
        EXPECT_FALSE(SymbolIcon::icon(QString::fromLatin1(name)).pixmap(16, 16).isNull());
    }
}

TEST(SymbolIconTest, GlyphsTakeTheTintAsked)
{
    const QImage red = SymbolIcon::pixmap(QStringLiteral("flag"), QSize(24, 24), QColor(255, 0, 0)).toImage();
    bool sawRed = false;
    for (int y = 0; y < red.height(); ++y)
        for (int x = 0; x < red.width(); ++x) {
            const QRgb p = red.pixel(x, y);
            // Only fully opaque pixels are checked, so edge pixels with partial alpha are left
            // out.
            if (qAlpha(p) == 255) {
                EXPECT_EQ(qRed(p), 255);
                EXPECT_EQ(qGreen(p), 0);
                sawRed = true;
            }
        }
    EXPECT_TRUE(sawRed);
    // The logo must render at 64 by 64.
    EXPECT_FALSE(SymbolIcon::logo(QSize(64, 64)).isNull());
}
