/*
 * Maps lanes, platforms, urgencies and check conclusions to colours and symbol names, and defines
 * the board's description and accessible-name texts, the inspector height rule and its fonts. The
 * colour functions resolve against a palette passed in at call time. The rule forms wrap them in
 * lambdas so a widget can resolve them against its own palette later.
 */
#include "Views/TodoInbox/TodoInboxStyle.h"

#include "Utilities/ColorPalette.h"
#include "Views/Common/Fonts.h"

#include <algorithm>

namespace TodoInboxStyle {

// The switch covers all four lanes. A value outside them falls back to the accent, as review does.
QColor laneColor(TodoInboxLane lane, const QPalette &palette)
{
    switch (lane) {
    case TodoInboxLane::review: return ViewPalette::accent(palette);
    case TodoInboxLane::assigned: return ColorPalette::themeBlue().resolve(palette);
    case TodoInboxLane::mentioned: return ColorPalette::themeViolet().resolve(palette);
    case TodoInboxLane::blocked: return ColorPalette::themeAmber().resolve(palette);
    }
    return ViewPalette::accent(palette);
}

ViewPalette::ColorRule laneColorRule(TodoInboxLane lane)
{
    // The lane is captured by value, so the rule stays valid after this call returns.
    return [lane](const QPalette &palette) { return laneColor(lane, palette); };
}

QString platformSymbol(HostingPlatform platform)
{
    // Any platform other than gitlab gets the GitHub symbol.
    return platform == HostingPlatform::gitlab ? QStringLiteral("shippingbox.fill")
                                               : QStringLiteral("chevron.left.forwardslash.chevron.right");
}

// Normal urgency is secondary text at 55% alpha. A value outside the enum gets secondary text at
// full alpha.
QColor urgencyColor(TodoInboxUrgency urgency, const QPalette &palette)
{
    switch (urgency) {
    case TodoInboxUrgency::high: return ColorPalette::themeAmber().resolve(palette);
    case TodoInboxUrgency::medium: return ViewPalette::accent(palette);
    case TodoInboxUrgency::normal: return ViewPalette::withAlpha(ViewPalette::secondaryText(palette), 0.55);
    }
    return ViewPalette::secondaryText(palette);
}

// Pending and running share the clock symbol, and skipped and unknown share the minus symbol. Any
// other value also gets the minus symbol in secondary text.
CheckLook checkLook(CheckConclusion conclusion)
{
    const ViewPalette::ColorRule secondary = ViewPalette::secondaryText;
    switch (conclusion) {
    case CheckConclusion::pending:
    case CheckConclusion::running: return {QStringLiteral("clock.fill"), ViewPalette::accent};
    case CheckConclusion::success:
        return {QStringLiteral("checkmark.circle.fill"),
                [](const QPalette &palette) { return ColorPalette::themeGreen().resolve(palette); }};
    case CheckConclusion::failure:
        return {QStringLiteral("xmark.circle.fill"),
                [](const QPalette &palette) { return ColorPalette::themeAmber().resolve(palette); }};
    case CheckConclusion::cancelled: return {QStringLiteral("slash.circle.fill"), secondary};
    case CheckConclusion::skipped:
    case CheckConclusion::unknown: return {QStringLiteral("minus.circle.fill"), secondary};
    }
    return {QStringLiteral("minus.circle.fill"), secondary};
}

// Example: a body of "  fix \n" gives "fix". A body of spaces only, or no body at all, gives
// action.reason.
QString description(const TodoInboxAction &action)
{
    const QString body = action.body.value_or(QString()).trimmed();
    return body.isEmpty() ? action.reason : body;
}

QString accessibleName(const TodoInboxAction &action)
{
    return action.repositoryName + QStringLiteral("，") + action.title;
}

// Example: 600 available gives 186. 500 gives 155, which is raised to 178. 900 gives 279, which is
// lowered to 226.
double inspectorHeight(double available)
{
    return std::min(std::max(0.31 * available, 178.0), 226.0);
}

QFont caption(QFont::Weight weight)
{
    return Fonts::ui(11, weight);
}

QFont caption2(QFont::Weight weight)
{
    return Fonts::ui(10, weight);
}

QFont callout(QFont::Weight weight)
{
    return Fonts::ui(12, weight);
}

QFont headline()
{
    return Fonts::ui(13, QFont::DemiBold);
}

QFont title3()
{
    return Fonts::ui(15, QFont::DemiBold);
}

QFont title2()
{
    return Fonts::ui(17);
}

} // namespace TodoInboxStyle
