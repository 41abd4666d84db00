/*
 * Declares the theme and accent settings form; its picker and swatch buttons are reachable through
 * the accessors.
 */
#pragma once

#include <QList>
#include <QWidget>

class QComboBox;
class QToolButton;
class ThemeManager;

// A small form: the appearance picker "主题" and six accent swatches.
class ThemeSettingsView : public QWidget
{
    Q_OBJECT
public:
    explicit ThemeSettingsView(ThemeManager &themeManager, QWidget *parent = nullptr);

    static QList<QColor> swatchColors();

    QComboBox *themePicker() const { return m_picker; }
    // The buttons come in the same order as swatchColors.
    QList<QToolButton *> swatches() const { return m_swatches; }

private:
    void refreshSwatches();

    ThemeManager &m_themeManager;
    QComboBox *m_picker;
    QList<QToolButton *> m_swatches;
};
