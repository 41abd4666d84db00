/*
 * Maps each FileStatus to the symbol name, one-letter code and tint shown for a file, and formats
 * the pair of line counts. Added and deleted files use the same tints as the additions and
 * deletions counts, so a status and its counts always agree in colour. A value outside the listed
 * enumerators falls through each switch to a fallback.
 */
#include "Views/Common/FileStatusStyle.h"

#include "Utilities/ColorPalette.h"

namespace FileStatusStyle {

QString symbol(FileStatus status)
{
    switch (status) {
    case FileStatus::modified: return QStringLiteral("pencil.circle.fill");
    case FileStatus::added: return QStringLiteral("plus.circle.fill");
    case FileStatus::deleted: return QStringLiteral("minus.circle.fill");
    case FileStatus::renamed: return QStringLiteral("arrow.right.circle.fill");
    case FileStatus::untracked: return QStringLiteral("doc.badge.plus");
    }
    // A value outside the enumerators gets the untracked symbol.
    return QStringLiteral("doc.badge.plus");
}

QString letter(FileStatus status)
{
    switch (status) {
    case FileStatus::modified: return QStringLiteral("M");
    case FileStatus::added: return QStringLiteral("A");
    case FileStatus::deleted: return QStringLiteral("D");
    case FileStatus::renamed: return QStringLiteral("R");
    case FileStatus::untracked: return QStringLiteral("U");
    }
    // A value outside the enumerators gets "?".
    return QStringLiteral("?");
}

QColor tint(FileStatus status, const QPalette &palette)
{
    switch (status) {
    case FileStatus::modified: return ColorPalette::systemOrange().resolve(palette);
    case FileStatus::added: return additionsTint(palette);
    case FileStatus::deleted: return deletionsTint(palette);
    case FileStatus::renamed: return ColorPalette::systemBlue().resolve(palette);
    case FileStatus::untracked: break;
    }
    // Untracked files, and any value outside the enum, use the palette's placeholder text colour.
    return palette.color(QPalette::PlaceholderText);
}

QColor additionsTint(const QPalette &palette)
{
    return ColorPalette::systemGreen().resolve(palette);
}

QColor deletionsTint(const QPalette &palette)
{
    return ColorPalette::systemRed().resolve(palette);
}

LineCountPair lineCountPair(qint64 additions, qint64 deletions)
{
    // Deletions are prefixed with U+2212, the minus sign, instead of a hyphen. For example, (12,
    // 3) gives "+12" and "−3".
    return {u'+' + QString::number(additions), QChar(0x2212) + QString::number(deletions)};
}

} // namespace FileStatusStyle
