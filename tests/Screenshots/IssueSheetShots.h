#pragma once

#include "ScreenshotSession.h"

// The issue sheets over the window, on a hosting context that fake gh answers: a long title,
// many labels, the red error rows.
namespace IssueSheetShots {

bool createSheet(ScreenshotSession &session, const QString &repository);
bool createSheetError(ScreenshotSession &session, const QString &repository);
bool detailSheet(ScreenshotSession &session, const QString &repository);
bool detailSheetError(ScreenshotSession &session, const QString &repository);

} // namespace IssueSheetShots
