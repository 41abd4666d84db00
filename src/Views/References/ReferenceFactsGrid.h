#pragma once

#include <QWidget>

class ElidedLabel;
class QGridLayout;
class QLabel;

// The facts of a selected reference: a label column in the secondary colour (right-aligned
// in a fixed width, or left-aligned when no width is given) beside the values.
class ReferenceFactsGrid : public QWidget
{
    Q_OBJECT

public:
    ReferenceFactsGrid(int labelWidth, int horizontalSpacing, int verticalSpacing, QWidget *parent = nullptr);

    void addRow(const QString &label, QWidget *value);
    // A plain-text value; `selectable` lets the mouse select and copy it. Other values wrap
    // at spaces in a narrow pane.
    QLabel *addTextRow(const QString &label, bool monospaced = false, bool selectable = false);
    // A one-line value cut in the middle to the width it has (names and paths).
    ElidedLabel *addElidedRow(const QString &label);

private:
    QGridLayout *m_grid;
    int m_labelWidth;
    int m_rows = 0;
};

// A value label that shows outside text as plain text, selectable when asked.
QLabel *referenceValueLabel(bool monospaced, bool selectable, QWidget *parent = nullptr);
