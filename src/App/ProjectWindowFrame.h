#pragma once

#include <QMainWindow>

class ProjectWindowContext;
class RootView;

// One project window: its menu bar, and the root view over the window's context.
class ProjectWindowFrame : public QMainWindow
{
    Q_OBJECT
public:
    explicit ProjectWindowFrame(QWidget *parent = nullptr);

    // Called once, right after construction (the context is a child of the window).
    void setContext(ProjectWindowContext *context);
    ProjectWindowContext *context() const { return m_context; }
    RootView *rootView() const { return m_rootView; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    ProjectWindowContext *m_context = nullptr;
    bool m_shown = false;
    RootView *m_rootView = nullptr;
};
