/*
 * A QPushButton whose face is a layout of two child widgets, a spinner and a plain-text label,
 * centred between stretches, instead of the button's own text. setBusy() shows or hides the
 * spinner and swaps the label. The accessible name is kept equal to the label, since the button
 * itself carries no text.
 */
#include "Views/Operations/SpinnerButton.h"

#include "Views/Common/Spinner.h"
#include "Views/Common/ViewPalette.h"

#include <QHBoxLayout>
#include <QLabel>

SpinnerButton::SpinnerButton(const QString &text, QWidget *parent)
    : QPushButton(parent)
    , m_label(new QLabel(text, this))
    , m_spinner(new Spinner(12, this))
{
    // Keeps the button from becoming a dialog's default just by taking focus.
    setAutoDefault(false);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(6);
    row->addStretch(1);
    row->addWidget(m_spinner);
    row->addWidget(m_label);
    row->addStretch(1);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setForegroundRole(QPalette::WindowText);
    // Both children let mouse events through to the button, so clicks on the label or spinner
    // still press it.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinner->hide();
    setAccessibleName(text);
}

void SpinnerButton::setBusy(bool busy, const QString &text)
{
    m_spinner->setVisible(busy);
    m_label->setText(text);
    setAccessibleName(text);
    // The label's width changes with its text, so the layout is told to ask for the size hint
    // again.
    updateGeometry();
}

void SpinnerButton::setTextRule(ViewPalette::ColorRule rule)
{
    ViewPalette::setTextColor(m_label, std::move(rule));
}

QString SpinnerButton::labelText() const
{
    return m_label->text();
}

QSize SpinnerButton::sizeHint() const
{
    const QSize inner = layout()->sizeHint();
    // The hint is the children's layout size, but at least 120 px wide and at least as tall as a
    // plain push button.
    return {qMax(inner.width(), 120), qMax(inner.height(), QPushButton::sizeHint().height())};
}
