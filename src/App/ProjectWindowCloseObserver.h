#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// Attached to one project window: keeps the window in the picker registry while it has
// no repository open, gives it its minimum size, and applies the close policy when the
// window closes. The project window never refuses a close, so a Close event is the
// window going away.
class ProjectWindowCloseObserver : public QObject
{
    Q_OBJECT
public:
    explicit ProjectWindowCloseObserver(QObject *parent = nullptr);
    ~ProjectWindowCloseObserver() override;

    // Every call updates the registry, also one that does not change the value.
    void setProjectOpen(bool isProjectOpen);
    bool isProjectOpen() const { return m_isProjectOpen; }

    // Opens a new project window (which starts with the picker). Called on the next turn
    // of the event loop, never from inside the close.
    void setOpenProjectPicker(std::function<void()> openProjectPicker);

    void attach(QWidget *window);
    void detach();
    QWidget *window() const { return m_window; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpWindow();
    void updateRegistry();
    void windowWillClose();
    void openNewPicker();

    bool m_isProjectOpen = false;
    std::function<void()> m_openProjectPicker = [] {};
    QPointer<QWidget> m_window;
};
