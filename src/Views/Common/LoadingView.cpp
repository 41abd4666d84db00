/*
 * Centres a 16-pixel spinner next to a secondary-styled label, using stretches on both sides of
 * the row and above and below it.
 */
#include "Views/Common/LoadingView.h"

#include "Views/Common/Spinner.h"
#include "Views/Common/ViewPalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

LoadingView::LoadingView(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_spinner(new Spinner(16, this))
    , m_label(new QLabel(text, this))
{
    auto *column = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_spinner);
    ViewPalette::makeSecondary(m_label);
    row->addWidget(m_label);
    row->addStretch(1);
    column->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
}

QString LoadingView::text() const
{
    // The text is read back from the label.
    return m_label->text();
}
