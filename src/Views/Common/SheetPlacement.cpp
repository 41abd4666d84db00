#include "Views/Common/SheetPlacement.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {

// The filters below also see the events a sheet gets while it is being destroyed (a child
// removed once its QDialog part is gone): they hold it as a QObject and compare it as one, and
// reach its widget side only through qobject_cast, which is null by then. A QPointer<QDialog>
// compared there casts down to a part already destroyed.
template<typename T> T *typed(const QPointer<QObject> &object)
{
    return qobject_cast<T *>(object.data());
}

class SheetOverWindow final : public QObject
{
public:
    SheetOverWindow(QDialog *sheet, QWidget *window)
        : QObject(sheet)
        , m_sheet(sheet)
        , m_window(window)
    {
        window->installEventFilter(this);
        sheet->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            if (watched == m_window)
                centre();
            break;
        case QEvent::Show:
            if (watched == m_sheet)
                centre();
            break;
        default: break;
        }
        return false;
    }

private:
    void centre()
    {
        QDialog *sheet = typed<QDialog>(m_sheet);
        const QWidget *window = typed<QWidget>(m_window);
        if (!sheet || !window || !sheet->isVisible())
            return;
        // Frame to frame, so title bars of either size don't pull the sheet off centre.
        const QRect frame = window->frameGeometry();
        // Until the window manager has framed the sheet, X11 may give its frame as 1 × 1.
        QSize size = sheet->frameGeometry().size();
        if (size.width() < sheet->width() || size.height() < sheet->height())
            size = sheet->size();
        QPoint topLeft = frame.center() - QPoint(size.width() / 2, size.height() / 2);
        // A sheet taller or wider than a small window near the screen's edge keeps its title bar
        // on the screen, in reach.
        if (const QScreen *screen = window->screen()) {
            const QRect room = screen->availableGeometry();
            topLeft.setX(qMax(room.left(), topLeft.x()));
            topLeft.setY(qMax(room.top(), topLeft.y()));
        }
        sheet->move(topLeft);
    }

    QPointer<QObject> m_sheet;
    QPointer<QObject> m_window;
};

class Unminimised final : public QObject
{
public:
    explicit Unminimised(QDialog *sheet)
        : QObject(sheet)
        , m_sheet(sheet)
    {
        sheet->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_sheet && event->type() == QEvent::WindowStateChange) {
            const QDialog *sheet = typed<QDialog>(m_sheet);
            if (!sheet || !sheet->isMinimized())
                return false;
            // After the window manager's own handling of the request.
            QTimer::singleShot(0, this, [this] {
                QDialog *sheet = typed<QDialog>(m_sheet);
                if (sheet && sheet->isMinimized())
                    sheet->setWindowState(sheet->windowState() & ~Qt::WindowMinimized);
            });
        }
        return false;
    }

private:
    QPointer<QObject> m_sheet;
};

class FirstRowFocus final : public QObject
{
public:
    FirstRowFocus(QDialog *sheet, const QList<QWidget *> &buttons)
        : QObject(sheet)
        , m_sheet(sheet)
    {
        for (QWidget *button : buttons)
            m_buttons.append(button);
        sheet->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_sheet && event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            if (QDialog *sheet = typed<QDialog>(m_sheet))
                arrange(sheet);
            deleteLater();
        }
        return false;
    }

private:
    bool isButton(const QWidget *widget) const
    {
        for (const QPointer<QWidget> &button : m_buttons) {
            if (button == widget)
                return true;
        }
        return false;
    }

    void arrange(QDialog *sheet)
    {
        QWidget *first = nullptr;
        QWidget *last = nullptr;
        for (QWidget *w = sheet->nextInFocusChain(); w != sheet; w = w->nextInFocusChain()) {
            if (isButton(w) || !(w->focusPolicy() & Qt::TabFocus) || !sheet->isAncestorOf(w))
                continue;
            if (!first && !w->isHidden() && w->isEnabled())
                first = w;
            last = w;
        }
        if (last) {
            for (const QPointer<QWidget> &button : m_buttons) {
                if (!button)
                    continue;
                QWidget::setTabOrder(last, button);
                last = button;
            }
        }
        QWidget *focused = sheet->focusWidget();
        if (first && (!focused || isButton(focused))) {
            first->setFocus(Qt::TabFocusReason);
            // Shown as where Tab would have put it: with its focus frame, as a picker or button
            // draws it only after a move by the keyboard.
            sheet->setAttribute(Qt::WA_KeyboardFocusChange);
        }
    }

    QPointer<QObject> m_sheet;
    QList<QPointer<QWidget>> m_buttons;
};

} // namespace

void SheetPlacement::makeSheet(QDialog *sheet)
{
    if (!sheet)
        return;
    sheet->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    new Unminimised(sheet);
}

void SheetPlacement::keepCentred(QDialog *sheet)
{
    if (!sheet || !sheet->parentWidget())
        return;
    new SheetOverWindow(sheet, sheet->parentWidget()->window());
}

void SheetPlacement::openOnFirstRow(QDialog *sheet, const QList<QWidget *> &buttons)
{
    if (sheet)
        new FirstRowFocus(sheet, buttons);
}
