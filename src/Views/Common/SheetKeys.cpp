#include "Views/Common/SheetKeys.h"

#include <QAbstractButton>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

namespace {

class ReturnSubmits final : public QObject
{
public:
    ReturnSubmits(QDialog *sheet, QAbstractButton *primary, SheetKeys::Primary kind)
        : QObject(sheet)
        , m_sheet(sheet)
    {
        setObjectName(QStringLiteral("sheetKeys"));
        set(primary, kind);
        // Return propagates to the sheet from every child that leaves it alone: line edits,
        // pickers, boxes and buttons that are not default buttons. A multi-line editor takes it.
        sheet->installEventFilter(this);
        // Ctrl+Return is a shortcut, so it reaches the sheet from a multi-line editor too.
        for (const QKeySequence &keys :
             {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
            auto *shortcut = new QShortcut(keys, sheet);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, this, [this] { press(m_primary); });
        }
    }

    void set(QAbstractButton *primary, SheetKeys::Primary kind)
    {
        m_primary = primary;
        m_kind = kind;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_sheet || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        // Ctrl+Return left by a field (the shortcut below did not take it).
        if (modifiers == Qt::ControlModifier) {
            press(m_primary);
            return true;
        }
        if (modifiers)
            return false;
        QWidget *focused = m_sheet->focusWidget();
        // A push button with the focus answers for itself, as Space would.
        if (qobject_cast<QPushButton *>(focused) || qobject_cast<QToolButton *>(focused)) {
            press(static_cast<QAbstractButton *>(focused));
            return true;
        }
        if (m_kind == SheetKeys::Primary::ordinary)
            press(m_primary);
        // Taken either way: the dialog's own default-button handling must not press anything.
        return true;
    }

private:
    static void press(QAbstractButton *button)
    {
        if (button && button->isEnabled() && button->isVisibleTo(button->window()))
            button->click();
    }

    QPointer<QDialog> m_sheet;
    QPointer<QAbstractButton> m_primary;
    SheetKeys::Primary m_kind = SheetKeys::Primary::ordinary;
};

} // namespace

void SheetKeys::submitWith(QDialog *sheet, QAbstractButton *primary, Primary kind)
{
    if (!sheet)
        return;
    if (auto *existing = sheet->findChild<QObject *>(QStringLiteral("sheetKeys"), Qt::FindDirectChildrenOnly)) {
        static_cast<ReturnSubmits *>(existing)->set(primary, kind);
        return;
    }
    new ReturnSubmits(sheet, primary, kind);
}
