#pragma once

#include "ScreenshotSession.h"

// The notification center on a hosting context that fake gh answers: every kind of row with
// long titles, the empty and the error panes.
namespace NotificationShots {

bool list(ScreenshotSession &session, const QString &repository);
bool unreadFilter(ScreenshotSession &session, const QString &repository);
bool empty(ScreenshotSession &session, const QString &repository);
bool error(ScreenshotSession &session, const QString &repository);

} // namespace NotificationShots
