#pragma once

#include "ScreenshotSession.h"

// The issue sheets over the window, on a hosting context that fake gh answers: a long title,
// many labels, the red error rows.
namespace IssueSheetShots {

bool createSheet(ScreenshotSession &session, const QString &repository);
bool createSheetError(ScreenshotSession &session, const QString &repository);
bool detailSheet(ScreenshotSession &session, const QString &repository);
bool detailSheetError(ScreenshotSession &session, const QString &repository);
// The issue screen: the board with many issues, the list, the empty and the error panes.
bool listBoard(ScreenshotSession &session, const QString &repository);
bool listRows(ScreenshotSession &session, const QString &repository);
bool listEmpty(ScreenshotSession &session, const QString &repository);
bool listError(ScreenshotSession &session, const QString &repository);

} // namespace IssueSheetShots
