/*
 * Maps a change request's lifecycle state, review decision and check conclusion to the symbol
 * names, colour rules and Chinese titles the review screens draw, and builds the one-line size
 * summary of a request. Every function is a pure lookup on its argument. Colours are returned as
 * rules, not colours, so the caller resolves them against whatever palette is current when it
 * paints. Values outside the listed enumerators fall through each switch to a neutral default.
 */
#include "Views/Reviews/ReviewStyle.h"

#include "Utilities/ColorPalette.h"

#include <QStringList>

namespace ReviewStyle {

namespace {

// Builds a rule that resolves the named colour against the palette it is given at each call. The
// lambda keeps a reference to `color`, so that AppColor must stay alive as long as the rule is
// used.
ViewPalette::ColorRule reviewNamed(const AppColor &color)
{
    return [&color](const QPalette &palette) { return color.resolve(palette); };
}

} // namespace

ViewPalette::ColorRule lifecycleColor(ChangeRequestLifecycleState state)
{
    switch (state) {
    case ChangeRequestLifecycleState::opened: return reviewNamed(ColorPalette::systemGreen());
    case ChangeRequestLifecycleState::closed: return reviewNamed(ColorPalette::systemRed());
    case ChangeRequestLifecycleState::merged: return reviewNamed(ColorPalette::systemPurple());
    }
    // Reached only for a value outside the three enumerators; such a state is drawn in the plain
    // text colour.
    return ViewPalette::text;
}

QString lifecycleIconName(ChangeRequestLifecycleState state)
{
    // Open and closed share the pull symbol; only the colour from lifecycleColor tells them apart.
    return state == ChangeRequestLifecycleState::merged ? QStringLiteral("arrow.triangle.merge")
                                                        : QStringLiteral("arrow.triangle.pull");
}

QString reviewDecisionIconName(ReviewDecision decision)
{
    switch (decision) {
    case ReviewDecision::approved: return QStringLiteral("checkmark.circle.fill");
    case ReviewDecision::changesRequested: return QStringLiteral("exclamationmark.circle.fill");
    case ReviewDecision::reviewRequired: return QStringLiteral("person.crop.circle.badge.questionmark");
    case ReviewDecision::pending:
    // Pending and unknown both fall out of the switch to the clock symbol below.
    case ReviewDecision::unknown: break;
    }
    return QStringLiteral("clock");
}

QString checkIconName(CheckConclusion conclusion)
{
    switch (conclusion) {
    case CheckConclusion::pending: return QStringLiteral("clock");
    case CheckConclusion::running: return QStringLiteral("arrow.triangle.2.circlepath");
    case CheckConclusion::success: return QStringLiteral("checkmark.circle.fill");
    case CheckConclusion::failure: return QStringLiteral("xmark.circle.fill");
    case CheckConclusion::cancelled: return QStringLiteral("minus.circle");
    case CheckConclusion::skipped: return QStringLiteral("forward.end.circle");
    case CheckConclusion::unknown: break;
    }
    // Reached only for unknown or an out-of-range value.
    return QStringLiteral("questionmark.circle");
}

ViewPalette::ColorRule checkColor(CheckConclusion conclusion)
{
    switch (conclusion) {
    case CheckConclusion::pending: return reviewNamed(ColorPalette::systemOrange());
    case CheckConclusion::running: return reviewNamed(ColorPalette::systemBlue());
    case CheckConclusion::success: return reviewNamed(ColorPalette::systemGreen());
    case CheckConclusion::failure: return reviewNamed(ColorPalette::systemRed());
    // Cancelled, skipped and unknown carry no hue and share the secondary text colour.
    case CheckConclusion::cancelled:
    case CheckConclusion::skipped:
    case CheckConclusion::unknown: break;
    }
    return ViewPalette::secondaryText;
}

QString checkTitle(CheckConclusion conclusion)
{
    switch (conclusion) {
    case CheckConclusion::pending: return QStringLiteral("等待中");
    case CheckConclusion::running: return QStringLiteral("运行中");
    case CheckConclusion::success: return QStringLiteral("通过");
    case CheckConclusion::failure: return QStringLiteral("失败");
    case CheckConclusion::cancelled: return QStringLiteral("已取消");
    case CheckConclusion::skipped: return QStringLiteral("已跳过");
    case CheckConclusion::unknown: break;
    }
    // Shown for unknown and for any value outside the enum.
    return QStringLiteral("未知");
}

QString changeSizeText(const ChangeRequest &request)
{
    // Each count is added only when the request carries it, so a present 0 still shows (for
    // example "+0").
    QStringList parts;
    if (request.additions)
        parts << QStringLiteral("+") + QString::number(*request.additions);
    if (request.deletions)
        parts << QChar(0x2212) + QString::number(*request.deletions);
    if (request.changedFiles)
        parts << QString::number(*request.changedFiles) + QStringLiteral(" 个文件");
    // Example: additions 12, deletions 3, changedFiles 4 give "+12 · −3 · 4 个文件"; with only
    // deletions 3 it is "−3"; with none of the three the fallback text is shown.
    return parts.isEmpty() ? QStringLiteral("平台未返回统计") : parts.join(QStringLiteral(" · "));
}

} // namespace ReviewStyle
