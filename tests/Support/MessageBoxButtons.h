#pragma once

#include <QAbstractButton>
#include <QMessageBox>
#include <QStringList>

// The button of an open message box with this text, or null.
inline QAbstractButton *buttonWithText(QMessageBox *box, const QString &text)
{
    if (!box)
        return nullptr;
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// The texts of a box's buttons, grouped by role as the box keeps them (not the order added).
inline QStringList buttonTexts(QMessageBox *box)
{
    QStringList texts;
    if (!box)
        return texts;
    for (QAbstractButton *button : box->buttons())
        texts << button->text();
    return texts;
}
