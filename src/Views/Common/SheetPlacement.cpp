#include "Views/Common/SheetPlacement.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {

class SheetWithWindow final : public QObject
{
public:
    SheetWithWindow(QDialog *sheet, QWidget *window, bool centred)
        : QObject(sheet)
        , m_sheet(sheet)
        , m_window(window)
        , m_centred(centred)
    {
        if (window && centred)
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
            if (watched == m_sheet && m_centred)
                centre();
            break;
        case QEvent::WindowStateChange:
            if (watched == m_sheet && m_sheet->isMinimized()) {
                // After the window manager's own handling of the request.
                QTimer::singleShot(0, this, [this] {
                    if (m_sheet && m_sheet->isMinimized())
                        m_sheet->setWindowState(m_sheet->windowState() & ~Qt::WindowMinimized);
                });
            }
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
    bool m_centred;
};

} // namespace

void SheetPlacement::keepCentred(QDialog *sheet)
{
    if (!sheet || !sheet->parentWidget())
        return;
    new SheetWithWindow(sheet, sheet->parentWidget()->window(), true);
}

void SheetPlacement::keepUnminimised(QDialog *sheet)
{
    if (sheet)
        new SheetWithWindow(sheet, nullptr, false);
}
