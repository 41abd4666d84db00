#pragma once

#include <QString>

// Columns of monospaced text as the diff views lay it out: a tab to the next multiple of
// four, a wide (CJK) character two cells, a combining mark none. Lines of single-cell
// characters are measured by counting; the rest are estimated here and measured by the
// font only when painted.
namespace MonospaceColumns {

inline constexpr int tabWidth = 4;

// Text for painting: tabs expanded to the next multiple of four columns.
QString expandTabs(const QString &text);
// Whether every character takes exactly one cell (no tab, no wide or combining character).
bool isPlain(const QString &text);
// The cells of a line with tabs expanded.
qsizetype estimateColumns(const QString &text);

} // namespace MonospaceColumns
