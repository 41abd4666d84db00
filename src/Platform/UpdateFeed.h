#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// One release announced by the appcast.
struct UpdateFeedItem
{
    QString version; // the version shown and compared (short version when given)
    QString build; // the feed's machine version, when it gives a short one beside it
    QString title;
    QString notes; // release notes as plain text, capped
    QUrl link; // a page for the user (http/https only; empty otherwise)
    QUrl downloadURL; // the enclosure, kept for display only: nothing is downloaded
};

// Parsing of the update appcast (RSS with the Sparkle namespace) and version ordering.
// Pure functions over bytes: no network here.
class UpdateFeed
{
public:
    // Bytes beyond this are refused, in the fetcher and in the parser.
    static constexpr qint64 maxFeedBytes = 1024 * 1024;
    static constexpr int maxNotesCharacters = 4000;

    // The newest versioned item of the feed. Throws UpdateFeedError (malformed, noVersion,
    // tooLarge).
    static UpdateFeedItem parseLatest(const QByteArray &xml);

    // <0 when a is older than b, 0 when equal, >0 when newer. Numbers compare as numbers,
    // "1.0" equals "1.0.0", a pre-release word makes a version older ("1.0b1" < "1.0"),
    // and a leading "v" is ignored.
    static int compareVersions(const QString &a, const QString &b);

    // Release notes arrive as HTML; they are shown as plain text, never rendered.
    static QString plainTextFromHtml(const QString &html);
};
