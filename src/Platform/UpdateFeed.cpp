#include "Platform/UpdateFeed.h"

#include "Platform/UpdateFeedError.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <optional>
#include <variant>

namespace {

const QString sparkleNamespace = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

bool isSparkle(const QXmlStreamReader &xml, QStringView name)
{
    return xml.name() == name && xml.namespaceUri() == sparkleNamespace;
}

QUrl webLink(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("https") || scheme == QLatin1String("http")) ? url : QUrl();
}

struct RawItem
{
    QString title, version, shortVersion, description, link, notesLink;
    QString enclosureURL, enclosureVersion, enclosureShortVersion;
};

RawItem readItem(QXmlStreamReader &xml)
{
    RawItem item;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("title") && xml.namespaceUri().isEmpty()) {
            item.title = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (xml.name() == QLatin1String("description") && xml.namespaceUri().isEmpty()) {
            item.description = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.name() == QLatin1String("link") && xml.namespaceUri().isEmpty()) {
            item.link = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (isSparkle(xml, u"version")) {
            item.version = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (isSparkle(xml, u"shortVersionString")) {
            item.shortVersion = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (isSparkle(xml, u"releaseNotesLink")) {
            item.notesLink = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (xml.name() == QLatin1String("enclosure")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            item.enclosureURL = attributes.value(QLatin1String("url")).toString();
            item.enclosureVersion = attributes.value(sparkleNamespace, QLatin1String("version")).toString().trimmed();
            item.enclosureShortVersion =
                attributes.value(sparkleNamespace, QLatin1String("shortVersionString")).toString().trimmed();
            xml.skipCurrentElement();
        } else {
            xml.skipCurrentElement();
        }
    }
    return item;
}

std::optional<UpdateFeedItem> toFeedItem(const RawItem &raw)
{
    // Element values win over the older enclosure attributes.
    const QString machine = !raw.version.isEmpty() ? raw.version : raw.enclosureVersion;
    const QString shortVersion = !raw.shortVersion.isEmpty() ? raw.shortVersion : raw.enclosureShortVersion;
    UpdateFeedItem item;
    item.version = !shortVersion.isEmpty() ? shortVersion : machine;
    if (item.version.isEmpty())
        return std::nullopt;
    if (!shortVersion.isEmpty() && machine != shortVersion)
        item.build = machine;
    item.title = raw.title;
    item.notes = UpdateFeed::plainTextFromHtml(raw.description);
    if (item.notes.size() > UpdateFeed::maxNotesCharacters)
        item.notes = item.notes.left(UpdateFeed::maxNotesCharacters).trimmed() + QStringLiteral("…");
    item.link = webLink(raw.link);
    if (item.link.isEmpty())
        item.link = webLink(raw.notesLink);
    if (item.link.isEmpty())
        item.link = webLink(raw.enclosureURL);
    item.downloadURL = webLink(raw.enclosureURL);
    return item;
}

// A version split into runs of digits and runs of letters; separators only split.
using VersionToken = std::variant<qulonglong, QString>;

QList<VersionToken> tokenize(QString text)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('v')) || text.startsWith(QLatin1Char('V')))
        text.remove(0, 1);
    QList<VersionToken> tokens;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c.isDigit()) {
            int j = i;
            while (j < text.size() && text.at(j).isDigit())
                ++j;
            // Absurdly long numbers saturate instead of wrapping.
            bool ok = false;
            qulonglong value = QStringView(text).mid(i, j - i).toULongLong(&ok);
            tokens.append(ok ? value : std::numeric_limits<qulonglong>::max());
            i = j;
        } else if (c.isLetter()) {
            int j = i;
            while (j < text.size() && text.at(j).isLetter())
                ++j;
            tokens.append(text.mid(i, j - i).toLower());
            i = j;
        } else {
            ++i;
        }
    }
    return tokens;
}

} // namespace

UpdateFeedItem UpdateFeed::parseLatest(const QByteArray &bytes)
{
    if (bytes.size() > maxFeedBytes)
        throw UpdateFeedError(UpdateFeedError::Kind::tooLarge);

    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement())
        throw UpdateFeedError(UpdateFeedError::Kind::malformed,
                              xml.hasError() ? xml.errorString() : QStringLiteral("内容为空"));
    if (xml.name() != QLatin1String("rss"))
        throw UpdateFeedError(UpdateFeedError::Kind::malformed, QStringLiteral("不是更新订阅"));

    std::optional<UpdateFeedItem> newest;
    bool sawChannel = false;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("channel")) {
            xml.skipCurrentElement();
            continue;
        }
        sawChannel = true;
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("item")) {
                xml.skipCurrentElement();
                continue;
            }
            const std::optional<UpdateFeedItem> item = toFeedItem(readItem(xml));
            if (item && (!newest || compareVersions(item->version, newest->version) > 0))
                newest = item;
        }
    }
    // A broken document is refused whole, even when an item was read before the fault.
    if (xml.hasError())
        throw UpdateFeedError(UpdateFeedError::Kind::malformed,
                              QStringLiteral("第 %1 行：%2").arg(xml.lineNumber()).arg(xml.errorString()));
    if (!sawChannel)
        throw UpdateFeedError(UpdateFeedError::Kind::malformed, QStringLiteral("缺少 channel"));
    if (!newest)
        throw UpdateFeedError(UpdateFeedError::Kind::noVersion);
    return *newest;
}

int UpdateFeed::compareVersions(const QString &a, const QString &b)
{
    const QList<VersionToken> left = tokenize(a);
    const QList<VersionToken> right = tokenize(b);
    const qsizetype common = qMin(left.size(), right.size());
    for (qsizetype i = 0; i < common; ++i) {
        const VersionToken &l = left.at(i);
        const VersionToken &r = right.at(i);
        if (l.index() != r.index())
            return std::holds_alternative<qulonglong>(l) ? 1 : -1; // a number beats a word
        if (const auto *ln = std::get_if<qulonglong>(&l)) {
            const qulonglong rn = std::get<qulonglong>(r);
            if (*ln != rn)
                return *ln < rn ? -1 : 1;
        } else {
            const int c = std::get<QString>(l).compare(std::get<QString>(r));
            if (c != 0)
                return c < 0 ? -1 : 1;
        }
    }
    // The longer one: a word after the common part marks a pre-release (older); extra
    // numbers make it newer unless they are all zero.
    const QList<VersionToken> &longer = left.size() > right.size() ? left : right;
    const int sign = left.size() > right.size() ? 1 : -1;
    for (qsizetype i = common; i < longer.size(); ++i) {
        const VersionToken &t = longer.at(i);
        if (std::holds_alternative<QString>(t))
            return -sign;
        if (std::get<qulonglong>(t) != 0)
            return sign;
    }
    return 0;
}

QString UpdateFeed::plainTextFromHtml(const QString &html)
{
    QString text = html;
    static const QRegularExpression hidden(QStringLiteral("<(script|style)\\b[^>]*>.*?</\\1\\s*>"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression lineBreak(QStringLiteral("<\\s*(br|/p|/div|/h[1-6]|/li|/ul|/ol)\\b[^>]*>"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression listItem(QStringLiteral("<\\s*li\\b[^>]*>"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression numeric(QStringLiteral("&#(x[0-9a-fA-F]+|[0-9]+);"));
    static const QRegularExpression blankLines(QStringLiteral("\\n[ \\t]*\\n([ \\t]*\\n)+"));
    text.remove(hidden);
    text.replace(lineBreak, QStringLiteral("\n"));
    text.replace(listItem, QStringLiteral("• "));
    text.remove(tag);

    QString decoded;
    decoded.reserve(text.size());
    qsizetype last = 0;
    auto it = numeric.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        decoded += QStringView(text).mid(last, m.capturedStart() - last);
        const QString code = m.captured(1);
        bool ok = false;
        const uint value = code.startsWith(QLatin1Char('x')) ? code.mid(1).toUInt(&ok, 16) : code.toUInt(&ok);
        if (ok && value > 0 && value <= 0x10FFFF && QChar::isPrint(char32_t(value)))
            decoded += QString::fromUcs4(reinterpret_cast<const char32_t *>(&value), 1);
        last = m.capturedEnd();
    }
    decoded += QStringView(text).mid(last);
    decoded.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    decoded.replace(QLatin1String("&lt;"), QLatin1String("<"));
    decoded.replace(QLatin1String("&gt;"), QLatin1String(">"));
    decoded.replace(QLatin1String("&quot;"), QLatin1String("\""));
    decoded.replace(QLatin1String("&#39;"), QLatin1String("'"));
    decoded.replace(QLatin1String("&amp;"), QLatin1String("&"));

    QStringList lines = decoded.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = line.trimmed();
    QString joined = lines.join(QLatin1Char('\n'));
    joined.replace(blankLines, QStringLiteral("\n\n"));
    return joined.trimmed();
}
