#pragma once

#include <QPushButton>

// The prominent button of a bar or sheet: the text on the accent colour, a rounded
// rectangle without border; when disabled, secondary text on the separator colour.
class AccentButton : public QPushButton
{
    Q_OBJECT

public:
    // The text sits `verticalPadding` and `horizontalPadding` inside the button.
    AccentButton(const QString &text, int verticalPadding, int horizontalPadding, QWidget *parent = nullptr);

    // A symbol before the text, in the text's colour.
    void setSymbol(const QString &name);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_verticalPadding;
    int m_horizontalPadding;
    QString m_symbol;
};
