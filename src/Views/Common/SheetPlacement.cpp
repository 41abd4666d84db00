#include "Views/Common/SheetPlacement.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>

namespace {

class CentreOnWindow final : public QObject
{
public:
    CentreOnWindow(QDialog *sheet, QWidget *window) : QObject(sheet), m_sheet(sheet), m_window(window)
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
        default:
            break;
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
        m_sheet->move(window.center() - QPoint(sheet.width() / 2, sheet.height() / 2));
    }

    QPointer<QDialog> m_sheet;
    QPointer<QWidget> m_window;
};

} // namespace

void SheetPlacement::keepCentred(QDialog *sheet)
{
    if (!sheet || !sheet->parentWidget())
        return;
    new CentreOnWindow(sheet, sheet->parentWidget()->window());
}
