#pragma once

#include "Views/Shell/TipsManager.h"

#include <QFrame>

#include <functional>

// A card with one tip and a close button.
class FeatureTipView : public QFrame
{
    Q_OBJECT
public:
    FeatureTipView(const FeatureTip &tip, std::function<void()> onDismiss, QWidget *parent = nullptr);
};
