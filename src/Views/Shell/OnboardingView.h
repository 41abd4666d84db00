/*
 * Declares the welcome dialog, which holds a copy of the built-in steps and the current step index
 * and exposes its buttons and dots.
 */
#pragma once

#include "Views/Shell/OnboardingStepView.h"

#include <QDialog>

class OnboardingPageDots;
class QPushButton;
class QStackedWidget;
class UserDefaults;

// The welcome sheet: six pages, page dots, "上一步" / "下一步" / "开始使用".
// Only "开始使用" stores "hasCompletedOnboarding"; Esc or closing leaves it unset.
class OnboardingView : public QDialog
{
    Q_OBJECT
public:
    // defaults is held by reference and must outlive the dialog.
    OnboardingView(UserDefaults &defaults, QWidget *parent = nullptr);

    int currentStep() const { return m_currentStep; }
    // Clamps to the valid range; a step equal to the current one is ignored.
    void setCurrentStep(int step);
    const QList<OnboardingStep> &steps() const { return m_steps; }

    // Stores the completion flag and accepts; it can be called without pressing the button.
    void completeOnboarding();

    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *startButton() const { return m_start; }
    OnboardingPageDots *pageDots() const { return m_dots; }

private:
    void updateControls();

    UserDefaults &m_defaults;
    QList<OnboardingStep> m_steps;
    // Kept between 0 and steps().size() − 1 by setCurrentStep.
    int m_currentStep = 0;
    QStackedWidget *m_pages;
    OnboardingPageDots *m_dots;
    QPushButton *m_previous;
    QPushButton *m_next;
    QPushButton *m_start;
};
