#pragma once

#include <QList>

class QDialog;
class QWidget;

// How a sheet opens and sits over its window. Every sheet and alert goes through makeSheet;
// a sheet with rows of its own through openOnFirstRow.
namespace SheetPlacement {

// A sheet or alert is no window to minimise or maximise: a title and a close button only.
// A window manager may offer to minimise it anyway (openbox draws the button whatever the
// window asks): a minimised sheet would leave its window blocked with nothing in sight, so it
// comes straight back.
void makeSheet(QDialog *sheet);

// Keeps `sheet` centred over its parent's window for as long as both exist. A window manager
// may place a new window only after the window's first sheet has opened (the onboarding of a
// first start), and the window may be resized or moved while a sheet is up: the sheet follows.
void keepCentred(QDialog *sheet);

// When `sheet` first shows, the focus goes to its first row (the first widget Tab reaches
// other than `buttons`), and `buttons` come last in the tab chain, in their order: a frame
// makes its buttons before the sheet adds its rows, so they would come first. A row the sheet
// focused itself keeps the focus.
void openOnFirstRow(QDialog *sheet, const QList<QWidget *> &buttons);

} // namespace SheetPlacement
