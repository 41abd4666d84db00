#pragma once

class QAbstractButton;
class QDialog;

// The keys every sheet answers, as users of desktop programs expect them:
// - Return or Enter presses the primary button (when it is enabled) from a single-line field,
//   a picker or a box; on a focused push button they press that button ("取消" cancels).
// - A multi-line text field keeps Return for its new line.
// - A destructive primary (a forced push, a delete) is never pressed by Return alone.
// - Ctrl+Return presses the primary from anywhere in the sheet, destructive or not, so a sheet
//   with a multi-line field or a destructive action still has a key for it.
// - Escape cancels, as in any dialog.
// SheetFrame and FormSheet set this up; a sheet of its own calls it once its primary exists.
namespace SheetKeys {

enum class Primary { ordinary, destructive };

void submitWith(QDialog *sheet, QAbstractButton *primary, Primary kind = Primary::ordinary);

} // namespace SheetKeys
