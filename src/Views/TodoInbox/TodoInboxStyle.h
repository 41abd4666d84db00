#pragma once

#include "Models/Hosting.h"
#include "Models/TodoInbox.h"
#include "Views/Common/ViewPalette.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

// Symbols, colours, texts and sizes the to-do board, its rows and its inspector share.
namespace TodoInboxStyle {

// review: the accent; assigned: theme blue; mentioned: theme violet; blocked: theme amber.
QColor laneColor(TodoInboxLane lane, const QPalette &palette);
ViewPalette::ColorRule laneColorRule(TodoInboxLane lane);
// GitHub "chevron.left.forwardslash.chevron.right", GitLab "shippingbox.fill".
QString platformSymbol(HostingPlatform platform);
QColor urgencyColor(TodoInboxUrgency urgency, const QPalette &palette);

struct CheckLook
{
    QString symbol;
    ViewPalette::ColorRule color;
};
CheckLook checkLook(CheckConclusion conclusion);

// The trimmed body, or the reason when there is no body or it is blank.
QString description(const TodoInboxAction &action);
// "repository，title": the row's accessible name.
QString accessibleName(const TodoInboxAction &action);

// 0.31 of the height the lanes and the inspector share, within 178 and 226.
double inspectorHeight(double available);

// Text styles, in pixels.
QFont caption(QFont::Weight weight = QFont::Normal);
QFont caption2(QFont::Weight weight = QFont::Normal);
QFont callout(QFont::Weight weight = QFont::Normal);
QFont headline();
QFont title3();
QFont title2();

} // namespace TodoInboxStyle
