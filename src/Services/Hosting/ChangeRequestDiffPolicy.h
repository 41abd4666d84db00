#pragma once

#include "Models/ChangeRequest.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

// Whether a pull/merge request's diff is shown inside the program or refused with the reason.
// Large diffs are refused, never cut, so the window stays responsive. Every limit is inclusive.
namespace ChangeRequestDiffPolicy {

inline constexpr qint64 maximumChangedFiles = 100;
inline constexpr qint64 maximumChangedLines = 20000;
inline constexpr qint64 maximumDiffBytes = 2097152;
inline constexpr qint64 maximumDiffLines = 20000;
inline constexpr qint64 maximumPatchBytes = 524288;
inline constexpr qint64 maximumPatchLines = 5000;

// From the request's counts, before the diff is fetched. Unknown line counts allow.
std::optional<QString> sizeCheck(const ChangeRequest &request);

// The fetched text: whole size (UTF-8 bytes) first, then whole lines, then each file's patch.
// Lines are one more than the line feeds; every line feed counts, CRLF pairs included, so a
// CRLF diff meets the same limits as any other.
std::optional<QString> validateDiff(QStringView diff);

// Start and end (exclusive) of every "diff --git " in the text, in order.
QList<std::pair<qsizetype, qsizetype>> splitPatches(QStringView diff);

} // namespace ChangeRequestDiffPolicy
