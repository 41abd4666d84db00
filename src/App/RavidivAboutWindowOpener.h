#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

// The one About window: created on first use, hidden (not destroyed) when closed, and
// shown again, re-centred and raised, on every later opening.
class RavidivAboutWindowOpener
{
public:
    static constexpr QSize windowSize{720, 560};

    static void open();
    static void configure(QWidget *window);
    static QWidget *window();

private:
    static QPointer<QWidget> s_window;
};
