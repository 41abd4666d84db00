/*
 * Hosts the window's content and, after each program-driven show, opens the onboarding sheet
 * unless the completion flag is set. m_showOnboarding stops a second sheet while one is open. The
 * dialog's finished signal resets it, so a later show can present the sheet again.
 */
#include "Views/Shell/RootView.h"
#include "Utilities/SettingsKeys.h"

#include "Platform/UserDefaults.h"
#include "Views/Shell/ContentView.h"
#include "Views/Shell/OnboardingView.h"
#include "Views/Shell/WindowHost.h"

#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

RootView::RootView(WindowHost &window, QWidget *parent)
    : QWidget(parent)
    , m_window(window)
    , m_content(new ContentView(window, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_content);
}

OnboardingView *RootView::onboarding() const
{
    return m_onboarding;
}

void RootView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A sheet needs its window on screen: present it on the next turn.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, &RootView::checkOnboarding);
}

void RootView::checkOnboarding()
{
    // The flag is read on every check, so once Start has stored it no further sheet opens.
    if (m_window.defaults().value(SettingsKeys::hasCompletedOnboarding).toBool())
        return;
    // The window may have been hidden again before this deferred call ran.
    if (m_showOnboarding || !isVisible())
        return;
    m_showOnboarding = true;
    // Parented to the top-level window. The sheet deletes itself on close, and the guarded pointer
    // then reads null.
    m_onboarding = new OnboardingView(m_window.defaults(), window());
    connect(m_onboarding, &QDialog::finished, this, [this] { m_showOnboarding = false; });
    m_onboarding->open();
}
