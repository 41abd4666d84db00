#pragma once

#include "Utilities/AppColor.h"
#include "Views/Common/ViewPalette.h"

#include <QFont>
#include <QVBoxLayout>
#include <QWidget>

class QLabel;

// A rounded panel holding a column: the settings screen's group boxes (a faint fill and a
// hairline) and the statistics screen's cards (the control colour, larger corners).
class SettingsPanel : public QWidget
{
    Q_OBJECT

public:
    enum class Look { group, card };

    // `spacing` between the column's items; the platform's margin around them.
    SettingsPanel(Look look, int spacing, QWidget *parent = nullptr);

    QVBoxLayout *column() const { return m_column; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
    QVBoxLayout *m_column;
};

// The pieces the two screens build their panels from.
namespace SettingsParts {

// A plain-text label in `font`.
QLabel *label(const QString &text, const QFont &font, QWidget *parent = nullptr);
// The same, in the colour the rule works out from the palette (secondary, a hue).
QLabel *tintedLabel(const QString &text, const QFont &font, ViewPalette::ColorRule rule, QWidget *parent = nullptr);
// A symbol and a text in one row, both in `rule` (the text colour when none).
QWidget *symbolRow(const QString &symbol, const QString &text, const QFont &font, ViewPalette::ColorRule rule = {},
                   QWidget *parent = nullptr);
// A panel's heading: the symbol and the text in the headline font.
QWidget *heading(const QString &symbol, const QString &text, QWidget *parent = nullptr);
ViewPalette::ColorRule hue(const AppColor &color);

} // namespace SettingsParts
