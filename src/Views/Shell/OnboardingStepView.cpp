/*
 * Defines the built-in onboarding steps and builds one page widget per step. Each page stacks a
 * 120-pixel tinted disc carrying the step's symbol, a bold title and a wrapped description,
 * centred vertically by equal stretches. Both text labels use plain text, so step strings are
 * never read as markup.
 */
#include "Views/Shell/OnboardingStepView.h"

#include "Platform/Gui/SymbolIcon.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The platform's named colours the pages use.
const QColor onboardingBlue(0x00, 0x7A, 0xFF);
const QColor onboardingGreen(0x34, 0xC7, 0x59);
const QColor onboardingPurple(0xAF, 0x52, 0xDE);
const QColor onboardingOrange(0xFF, 0x95, 0x00);
const QColor yellow(0xFF, 0xCC, 0x00);

// Draws into a buffer of 120·dpr physical pixels whose ratio is set to dpr, so it lays out as 120
// logical pixels; at dpr 2 the buffer is 240×240. The fill is the colour at 10 % alpha, and the
// 48-pixel symbol sits at (120−48)/2 = 36.
QPixmap disc(const QString &symbol, const QColor &color, qreal dpr)
{
    const QSize size(120, 120);
    QPixmap pixmap(size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = color;
    fill.setAlphaF(0.10);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(0, 0, 120, 120));
    painter.drawPixmap(QRect(36, 36, 48, 48), SymbolIcon::pixmap(symbol, QSize(48, 48), color, dpr));
    return pixmap;
}

} // namespace

// The list order is the page order. OnboardingView takes its page count and its last page from
// this list.
QList<OnboardingStep> OnboardingStep::builtInSteps()
{
    return {
        {QStringLiteral("欢迎使用 Ravidiv"), QStringLiteral("一款协同式、AI 原生的 Git 客户端，让团队协作更高效。"),
         QStringLiteral("hand.wave"), onboardingBlue},
        {QStringLiteral("Git Flow 工作流"),
         QStringLiteral("内置 Git Flow 工作流支持，智能引导您创建 feature、hotfix、release 分支，规范团队开发流程。"),
         QStringLiteral("arrow.triangle.branch"), onboardingGreen},
        {QStringLiteral("AI 驱动的代码审查"),
         QStringLiteral("AI 自动分析代码变更，提供改进建议，识别潜在风险，让代码审查更智能。"),
         QStringLiteral("brain.head.profile"), onboardingPurple},
        {QStringLiteral("实时团队协作"),
         QStringLiteral("查看团队成员的在线状态，实时接收评论和审查通知，让协作无缝衔接。"), QStringLiteral("person.3"),
         onboardingOrange},
        {QStringLiteral("里程碑管理"), QStringLiteral("创建里程碑，关联分支和任务，追踪项目进度，确保按时交付。"),
         QStringLiteral("flag"), yellow},
        {QStringLiteral("准备开始"), QStringLiteral("一切就绪！开始使用 Ravidiv，体验全新的 Git 协作方式。"),
         QStringLiteral("checkmark.circle"), onboardingGreen},
    };
}

OnboardingStepView::OnboardingStepView(const OnboardingStep &step, QWidget *parent)
    : QWidget(parent)
    , m_step(step)
{
    auto *symbol = new QLabel(this);
    symbol->setObjectName(QStringLiteral("stepSymbol"));
    // The disc is drawn once, at the pixel ratio the widget reports during construction.
    symbol->setPixmap(disc(step.image, step.color, devicePixelRatioF()));
    symbol->setFixedSize(120, 120);

    auto *title = new QLabel(step.title, this);
    title->setObjectName(QStringLiteral("stepTitle"));
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = title->font();
    // The title is 1.6 times the inherited point size.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    title->setFont(titleFont);

    auto *description = new QLabel(step.description, this);
    description->setObjectName(QStringLiteral("stepDescription"));
    description->setTextFormat(Qt::PlainText);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The description is drawn in the palette's muted placeholder colour.
    description->setForegroundRole(QPalette::PlaceholderText);
    // 40-pixel side insets narrow the wrapped description inside the page.
    description->setContentsMargins(40, 0, 40, 0);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(24);
    // This stretch pairs with the closing one to centre the block vertically.
    layout->addStretch(1);
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(description);
    layout->addStretch(1);
}
