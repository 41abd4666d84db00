#pragma once

#include "Views/Shell/ScreenPage.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QToolBar>

// A plain window around a screen that no project window presents: a toolbar with the
// screen's title, its own actions and its search field, the screen below. For looking at
// such a screen (screenshots, a showcase), not for testing the window's toolbar.
class ScreenHost : public QMainWindow
{
public:
    explicit ScreenHost(ScreenPage *screen, QWidget *parent = nullptr)
        : QMainWindow(parent)
    {
        auto *bar = addToolBar(screen->title());
        bar->setMovable(false);
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->addWidget(new QLabel(screen->title(), bar));
        bar->addSeparator();
        bar->addActions(screen->toolbarActions());
        if (screen->wantsSearch()) {
            m_search = new QLineEdit(bar);
            m_search->setPlaceholderText(screen->searchPlaceholder());
            m_search->setClearButtonEnabled(true);
            m_search->setMaximumWidth(220);
            bar->addWidget(m_search);
            QObject::connect(m_search, &QLineEdit::textChanged, screen, &ScreenPage::setSearchText);
        }
        setCentralWidget(screen);
    }

    QLineEdit *searchField() const { return m_search; }

private:
    QLineEdit *m_search = nullptr;
};
