#pragma once

#include <QSize>

#include <memory>

class QWidget;

// The home screen in a window of its own over view models the picture sets up: many known
// repositories with long names and a board of cards, or the first load, the opening overlay,
// the alert, a search that finds nothing, the to-do inbox's source.
enum class HomeShot { board, firstLoad, overlay, alert, noResults, inbox };

// The window to grab; it owns everything the screen uses.
std::unique_ptr<QWidget> makeHomeScreen(HomeShot shot, QSize size);

// The header row of the home screen on the dashboard or in the inbox (a long repository name
// and a platform chosen, a search typed), as a screen of 1280, of the window's width and of
// 720 pixels draws it: the wide form where it fits, else the compact one.
std::unique_ptr<QWidget> makeHomeHeaders(bool inbox, QSize size);
