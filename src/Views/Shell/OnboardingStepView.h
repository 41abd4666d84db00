#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

// One page of the onboarding.
struct OnboardingStep
{
    QString title;
    QString description;
    QString image; // symbol name
    QColor color;

    static QList<OnboardingStep> builtInSteps();
};

// A page: the step's symbol on a tinted disc, its title and its description.
class OnboardingStepView : public QWidget
{
    Q_OBJECT
public:
    explicit OnboardingStepView(const OnboardingStep &step, QWidget *parent = nullptr);

    const OnboardingStep &step() const { return m_step; }

private:
    OnboardingStep m_step;
};
