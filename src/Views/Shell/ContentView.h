#pragma once

#include <QWidget>

class ProjectWindowContext;

// The content of one project window. For now the home stage's frame: the program's name
// on a plain page. The main window replaces it.
class ContentView : public QWidget
{
    Q_OBJECT
public:
    explicit ContentView(ProjectWindowContext &context, QWidget *parent = nullptr);

    ProjectWindowContext &context() const { return m_context; }

private:
    ProjectWindowContext &m_context;
};
