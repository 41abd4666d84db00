#include "Views/Common/SheetPlacement.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {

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
        if (!m_sheet || !m_window || !m_sheet->isVisible())
            return;
        // Frame to frame, so title bars of either size don't pull the sheet off centre.
        const QRect window = m_window->frameGeometry();
        // Until the window manager has framed the sheet, X11 may give its frame as 1 × 1.
        QSize sheet = m_sheet->frameGeometry().size();
        if (sheet.width() < m_sheet->width() || sheet.height() < m_sheet->height())
            sheet = m_sheet->size();
        QPoint topLeft = window.center() - QPoint(sheet.width() / 2, sheet.height() / 2);
        // A sheet taller or wider than a small window near the screen's edge keeps its title bar
        // on the screen, in reach.
        if (const QScreen *screen = m_window->screen()) {
            const QRect room = screen->availableGeometry();
            topLeft.setX(qMax(room.left(), topLeft.x()));
            topLeft.setY(qMax(room.top(), topLeft.y()));
        }
        m_sheet->move(topLeft);
    }

    QPointer<QDialog> m_sheet;
    QPointer<QWidget> m_window;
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
        if (watched == m_sheet && event->type() == QEvent::WindowStateChange && m_sheet->isMinimized()) {
            // After the window manager's own handling of the request.
            QTimer::singleShot(0, this, [this] {
                if (m_sheet && m_sheet->isMinimized())
                    m_sheet->setWindowState(m_sheet->windowState() & ~Qt::WindowMinimized);
            });
        }
        return false;
    }

private:
    QPointer<QDialog> m_sheet;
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
            m_sheet->removeEventFilter(this);
            arrange();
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

    void arrange()
    {
        QWidget *first = nullptr;
        QWidget *last = nullptr;
        for (QWidget *w = m_sheet->nextInFocusChain(); w != m_sheet; w = w->nextInFocusChain()) {
            if (isButton(w) || !(w->focusPolicy() & Qt::TabFocus) || !m_sheet->isAncestorOf(w))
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
        QWidget *focused = m_sheet->focusWidget();
        if (first && (!focused || isButton(focused))) {
            first->setFocus(Qt::TabFocusReason);
            // Shown as where Tab would have put it: with its focus frame, as a picker or button
            // draws it only after a move by the keyboard.
            m_sheet->setAttribute(Qt::WA_KeyboardFocusChange);
        }
    }

    QPointer<QDialog> m_sheet;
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
