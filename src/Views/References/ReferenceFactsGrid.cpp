/*
 * Builds a two-column QGridLayout of secondary title labels beside value widgets, one row per
 * addRow call, in call order. Column 1 stretches to take the spare width. addTextRow and
 * addElidedRow create a value widget and pass it to addRow.
 */
#include "Views/References/ReferenceFactsGrid.h"

#include "Views/Common/ElidedLabel.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/ViewPalette.h"

#include <QGridLayout>
#include <QLabel>

QLabel *referenceValueLabel(bool monospaced, bool selectable, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Plain text, so names and messages from git are never read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(monospaced ? Fonts::monospace(13) : Fonts::ui(13));
    if (selectable) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setCursor(Qt::IBeamCursor);
    }
    return label;
}

ReferenceFactsGrid::ReferenceFactsGrid(int labelWidth, int horizontalSpacing, int verticalSpacing, QWidget *parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
    , m_labelWidth(labelWidth)
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(horizontalSpacing);
    m_grid->setVerticalSpacing(verticalSpacing);
    m_grid->setColumnStretch(1, 1);
}

void ReferenceFactsGrid::addRow(const QString &label, QWidget *value)
{
    auto *title = new QLabel(label, this);
    title->setFont(Fonts::ui(13));
    ViewPalette::makeSecondary(title);
    // With no positive width, titles keep their natural width and default alignment.
    if (m_labelWidth > 0) {
        title->setFixedWidth(m_labelWidth);
        title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Rows are appended in call order; there is no way to insert or remove one.
    const int row = m_rows++;
    m_grid->addWidget(title, row, 0);
    // The grid takes ownership of the value, wherever it was created.
    value->setParent(this);
    // Elided values take the whole column; the others their own width.
    if (qobject_cast<ElidedLabel *>(value))
        m_grid->addWidget(value, row, 1);
    else
        m_grid->addWidget(value, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
}

QLabel *ReferenceFactsGrid::addTextRow(const QString &label, bool monospaced, bool selectable)
{
    QLabel *value = referenceValueLabel(monospaced, selectable, this);
    // Monospaced and selectable values stay on one line.
    value->setWordWrap(!monospaced && !selectable);
    addRow(label, value);
    return value;
}

ElidedLabel *ReferenceFactsGrid::addElidedRow(const QString &label)
{
    auto *value = new ElidedLabel(Qt::ElideMiddle, this);
    value->setFont(Fonts::ui(13));
    addRow(label, value);
    return value;
}
