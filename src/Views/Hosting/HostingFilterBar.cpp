/*
 * Builds a horizontal filter row on the control surface, where a caller adds titled pickers, a
 * search field and a count label in the order they should appear. Each add method creates its
 * widget owned by the bar and appends it to the one shared row layout.
 */
#include "Views/Hosting/HostingFilterBar.h"

#include "Views/Common/Fonts.h"
#include "Views/Common/ViewPalette.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

HostingFilterBar::HostingFilterBar(QWidget *parent)
    : ControlSurface(parent)
    , m_row(new QHBoxLayout(this))
{
    // Equal 12-point margins and spacing; each titled picker keeps a tighter 6-point gap inside
    // its own sub-layout.
    m_row->setContentsMargins(12, 12, 12, 12);
    m_row->setSpacing(12);
}

void HostingFilterBar::addPicker(const QString &title, QComboBox *picker)
{
    auto *labelled = new QHBoxLayout;
    labelled->setSpacing(6);
    auto *label = new QLabel(title, this);
    // Plain text, so a title is never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(picker);
    picker->setAccessibleName(title);
    labelled->addWidget(label);
    labelled->addWidget(picker);
    m_row->addLayout(labelled);
}

QLineEdit *HostingFilterBar::addSearchField(const QString &placeholder)
{
    auto *field = new QLineEdit(this);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setClearButtonEnabled(true);
    field->setMinimumWidth(80);
    // Stretch factor 1 gives the field all width the other parts leave, down to its 80-point
    // minimum.
    m_row->addWidget(field, 1);
    return field;
}

QLabel *HostingFilterBar::addCountLabel()
{
    auto *count = new QLabel(this);
    count->setTextFormat(Qt::PlainText);
    count->setFont(Fonts::ui(11));
    ViewPalette::makeSecondary(count);
    m_row->addWidget(count);
    // The label starts empty; the caller keeps the returned pointer and sets the count text
    // itself.
    return count;
}
