#pragma once

#include "Models/ChangeRequest.h"
#include "Views/Common/ViewPalette.h"

#include <QString>

// How the review screens show a request's states: symbols, colours and texts.
namespace ReviewStyle {

// The state icon's colour: green for open, red for closed, purple for merged.
ViewPalette::ColorRule lifecycleColor(ChangeRequestLifecycleState state);
// "arrow.triangle.merge" for a merged request, else "arrow.triangle.pull".
QString lifecycleIconName(ChangeRequestLifecycleState state);
QString reviewDecisionIconName(ReviewDecision decision);

QString checkIconName(CheckConclusion conclusion);
ViewPalette::ColorRule checkColor(CheckConclusion conclusion);
QString checkTitle(CheckConclusion conclusion);

// "+12 · −3 · 4 个文件" from what the host reported, "平台未返回统计" when nothing.
QString changeSizeText(const ChangeRequest &request);

} // namespace ReviewStyle
