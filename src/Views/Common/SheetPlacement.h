#pragma once

#include <Qt>

class QDialog;

// Sheets sit centred over their window. A window manager may place a new window only after
// the window's first sheet has opened (the onboarding of a first start), and the window may
// be resized or moved while a sheet is up: the sheet follows, staying centred.
namespace SheetPlacement {

// Keeps `sheet` centred over its parent's window for as long as both exist, and keeps it
// from being minimised on its own (as keepUnminimised does).
void keepCentred(QDialog *sheet);

// A window manager may offer to minimise a sheet (openbox draws the button whatever the
// window asks): a minimised sheet would leave its window blocked with nothing in sight, so it
// comes straight back.
void keepUnminimised(QDialog *sheet);

// A sheet or alert is no window to minimise or maximise: a title and a close button only.
inline constexpr Qt::WindowFlags windowFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

} // namespace SheetPlacement
