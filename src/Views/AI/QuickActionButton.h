#pragma once

#include "Models/AIChat.h"

#include <QPushButton>

class QLabel;

// A quick action's button: its symbol and title at the leading edge, the whole button
// clickable. The introduction's grid shows it bordered; the context panel's list flat, with
// a chevron at the trailing edge.
class QuickActionButton : public QPushButton
{
    Q_OBJECT

public:
    enum class Look { bordered, row };

    QuickActionButton(QuickAction action, Look look, QWidget *parent = nullptr);

    QuickAction action() const { return m_action; }
    QString titleText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QuickAction m_action;
    QLabel *m_title;
};
