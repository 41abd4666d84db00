#pragma once

#include "Views/Common/ControlSurface.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;

// The bar above a hosting list (requests, issues): titled pickers, a search field that takes
// the room left, and the list's count at the end, on the control surface.
class HostingFilterBar : public ControlSurface
{
public:
    explicit HostingFilterBar(QWidget *parent = nullptr);

    // The title labels the picker for the keyboard (its buddy) and for screen readers.
    void addPicker(const QString &title, QComboBox *picker);
    QLineEdit *addSearchField(const QString &placeholder);
    QLabel *addCountLabel();

private:
    QHBoxLayout *m_row;
};
