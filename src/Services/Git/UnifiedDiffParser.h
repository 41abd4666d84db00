#pragma once

#include "Models/GitRecords.h"

#include <QByteArrayView>
#include <QString>

// Turns git's unified diff of one file into numbered lines. Pure; any thread.
//
// It follows the hunk header's line counts, so a content line that itself starts with
// "++" or "--" (shown by git as "+++..." or "---...") is kept while the hunk still expects
// lines of that side; only outside that range are such lines file headers. Lines end at
// "\n" alone (a CRLF file's "\r" is taken off), and every line is decoded on its own, so
// bytes that are not UTF-8 spoil only their line.
//
// A conflicted file comes as git's combined diff ("@@@ -1,5 -1,5 +1,9 @@@"): one marker
// column per side, then the text. Its lines keep their markers; the old number is the line's
// number on the current side (the first), the new one its number in the working file.
class UnifiedDiffParser
{
public:
    static FileDiff parse(QByteArrayView text, const QString &path, FileStatus status);
    static FileDiff parse(const QString &text, const QString &path, FileStatus status);
};
