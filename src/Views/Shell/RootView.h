#pragma once

#include <QPointer>
#include <QWidget>

class ContentView;
class OnboardingView;
class WindowHost;

// The frame of every project window: the window's content, and the onboarding sheet
// each time the window comes on screen until "hasCompletedOnboarding" is set.
class RootView : public QWidget
{
    Q_OBJECT
public:
    explicit RootView(WindowHost &window, QWidget *parent = nullptr);

    bool showOnboarding() const { return m_showOnboarding; }
    OnboardingView *onboarding() const;
    ContentView *content() const { return m_content; }

    void checkOnboarding();

protected:
    void showEvent(QShowEvent *event) override;

private:
    WindowHost &m_window;
    ContentView *m_content;
    bool m_showOnboarding = false;
    QPointer<OnboardingView> m_onboarding;
};
