#pragma once

#include <QFontMetrics>
#include <QList>
#include <QMessageBox>
#include <QString>

#include <functional>

// Alerts and confirmations over QMessageBox: window-modal on the given window, opened with
// open() (never a nested exec()), deleted when closed, every text shown as plain text.
namespace AlertBox {

struct Button
{
    QString text;
    QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
    QString objectName = {}; // for tests that press it
};

struct Content
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString windowTitle; // empty: the text
    QString text;
    QString informativeText;
    QList<Button> buttons;
    int defaultButton = 0; // index into buttons
    int escapeButton = -1; // index into buttons; -1: the last with RejectRole, else the default
};

// Alerts are at least as wide as their title and the title bar around it, `titleBarChrome`
// more than the title's own width; they have no minimise or maximise button.
int titleBarChrome(const QFontMetrics &titleFont);
// The informative text gets room for lines up to this wide before it wraps (as Qt does
// for the main text).
constexpr int informativeTextWidth = 500;

// `done` gets the index of the button that closed the box, or -1 when it was closed
// otherwise. It is connected to `receiver` (the parent when null): it never runs after the
// receiver is gone, and disconnecting the box from the receiver drops it.
QMessageBox *open(QWidget *parent, const Content &content, QObject *receiver = nullptr,
                  std::function<void(int button)> done = {});

// The confirmation a destructive action keeps: a warning with the title as its text, the
// caller's detail, the destructive button and "取消", which is the default and answers
// Escape. `done` gets true only when the destructive button was pressed.
QMessageBox *confirmDestructive(QWidget *parent, const QString &title, const QString &detail,
                                const QString &destructiveText, QObject *receiver,
                                std::function<void(bool confirmed)> done);

} // namespace AlertBox
