/*
 * Runs the welcome sheet: one stacked page per built-in step, page dots, and buttons that step
 * back and forth. m_currentStep is the only navigation state and changes only in setCurrentStep,
 * which clamps it. updateControls then brings the page, the dots, the button visibility and the
 * default button into line with it. Only the start button writes the completion flag before
 * accepting; any other way of closing leaves it unwritten.
 */
#include "Views/Shell/OnboardingView.h"
#include "Utilities/SettingsKeys.h"

#include "Platform/UserDefaults.h"
#include "Views/Common/SheetPlacement.h"
#include "Views/Shell/OnboardingPageDots.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

OnboardingView::OnboardingView(UserDefaults &defaults, QWidget *parent)
    : QDialog(parent)
    , m_defaults(defaults)
    , m_steps(OnboardingStep::builtInSteps())
{
    setObjectName(QStringLiteral("onboardingView"));
    setWindowTitle(QStringLiteral("欢迎使用 Ravidiv"));
    SheetPlacement::makeSheet(this);
    setWindowModality(Qt::WindowModal);
    // The dialog deletes itself once closed, so a holder must not keep a plain pointer to it past
    // that point.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(600, 550);
    SheetPlacement::keepCentred(this);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);

    m_pages = new QStackedWidget(this);
    // Pages take 400 of the sheet's 550-pixel height; the dots and buttons share the rest.
    m_pages->setFixedHeight(400);
    for (const OnboardingStep &step : std::as_const(m_steps))
        m_pages->addWidget(new OnboardingStepView(step, m_pages));

    m_dots = new OnboardingPageDots(int(m_steps.size()), this);
    connect(m_dots, &OnboardingPageDots::pageClicked, this, &OnboardingView::setCurrentStep);

    m_previous = new QPushButton(QStringLiteral("上一步"), this);
    m_previous->setObjectName(QStringLiteral("previousButton"));
    m_previous->setFlat(true);
    // With autoDefault off, focusing this button does not take Enter away from Next or Start.
    m_previous->setAutoDefault(false);
    // On step 0 the clamp would keep 0, and the button is hidden there anyway.
    connect(m_previous, &QPushButton::clicked, this, [this] { setCurrentStep(m_currentStep - 1); });

    m_next = new QPushButton(QStringLiteral("下一步"), this);
    m_next->setObjectName(QStringLiteral("nextButton"));
    connect(m_next, &QPushButton::clicked, this, [this] { setCurrentStep(m_currentStep + 1); });

    m_start = new QPushButton(QStringLiteral("开始使用"), this);
    m_start->setObjectName(QStringLiteral("startButton"));
    connect(m_start, &QPushButton::clicked, this, &OnboardingView::completeOnboarding);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_previous);
    buttons->addStretch(1);
    buttons->addWidget(m_next);
    buttons->addWidget(m_start);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pages);
    layout->addSpacing(12);
    layout->addWidget(m_dots, 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    auto *buttonMargins = new QWidget(this);
    buttonMargins->setLayout(buttons);
    buttons->setContentsMargins(20, 12, 20, 20);
    layout->addWidget(buttonMargins);
    layout->addStretch(1);

    // Syncs step 0: Previous hidden, Next visible and default.
    updateControls();
}

void OnboardingView::setCurrentStep(int step)
{
    // Example with six steps: 7 becomes 5 and −1 becomes 0. A clamped value equal to the current
    // step changes nothing.
    const int clamped = qBound(0, step, int(m_steps.size()) - 1);
    if (clamped == m_currentStep)
        return;
    m_currentStep = clamped;
    updateControls();
}

void OnboardingView::updateControls()
{
    m_pages->setCurrentIndex(m_currentStep);
    m_dots->setCurrent(m_currentStep);
    // With six steps, only index 5 counts as last.
    const bool last = m_currentStep >= m_steps.size() - 1;
    m_previous->setVisible(m_currentStep >= 1);
    m_next->setVisible(!last);
    m_start->setVisible(last);
    QPushButton *primary = last ? m_start : m_next;
    // Exactly one of Next and Start is default, so Enter advances, or on the last page completes.
    primary->setDefault(true);
    (last ? m_next : m_start)->setDefault(false);
}

void OnboardingView::completeOnboarding()
{
    // Stored before accept, so the flag is already set when finished is emitted.
    m_defaults.setValue(SettingsKeys::hasCompletedOnboarding, true);
    accept();
}
