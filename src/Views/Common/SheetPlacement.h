#pragma once

class QDialog;

// Sheets sit centred over their window. A window manager may place a new window only after
// the window's first sheet has opened (the onboarding of a first start), and the window may
// be resized or moved while a sheet is up: the sheet follows, staying centred.
namespace SheetPlacement {

// Keeps `sheet` centred over its parent's window for as long as both exist.
void keepCentred(QDialog *sheet);

} // namespace SheetPlacement
