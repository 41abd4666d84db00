#pragma once

#include "Views/Common/ViewPalette.h"

#include <QPushButton>

class QLabel;
class Spinner;

// The action button of a form sheet: its text, or while its action runs a spinner beside
// the running text ("推送中...", "Reverting...").
class SpinnerButton : public QPushButton
{
    Q_OBJECT

public:
    explicit SpinnerButton(const QString &text, QWidget *parent = nullptr);

    void setBusy(bool busy, const QString &text);
    // The label's colour (red for a dangerous action), worked out again on palette changes.
    void setTextRule(ViewPalette::ColorRule rule);

    QString labelText() const;
    Spinner *spinner() const { return m_spinner; }

    QSize sizeHint() const override;

private:
    QLabel *m_label;
    Spinner *m_spinner;
};
