/*
 * Builds the dialog's fixed skeleton: a bar with cancel, titles and a balancing spacer, over a
 * divider and an empty column of sections. It also gives subclasses helpers to fill that column.
 * Subclasses call addSection and addNoticeSection in their constructors; each call appends to
 * m_sections, so call order is display order. The outer layout holds the dialog at its content's
 * size until fixHeight swaps that for a fixed height, and setBarAction swaps the spacer for a real
 * action.
 */
#include "Views/Operations/FormSheet.h"

#include "Views/Common/Divider.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/SheetPlacement.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Operations/FormPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FormSheet::FormSheet(const QString &title, int width, QWidget *parent)
    : QDialog(parent)
    , m_title(new QLabel(title, this))
    , m_subtitle(new QLabel(this))
    , m_cancel(new QPushButton(QStringLiteral("取消"), this))
    , m_sections(new QVBoxLayout)
{
    SheetPlacement::makeSheet(this);
    setWindowModality(Qt::WindowModal);
    // Closing deletes the sheet, so its pointer must not be used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    // "取消" is made before the rows, and sits above them: still the sheet opens on its first
    // field, and "取消" comes after the action in the tab chain.
    SheetPlacement::openOnFirstRow(this, {m_cancel});

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The sheet resizes to its layout's size hint whenever sections are added, shown or hidden.
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto *bar = new QWidget(this);
    // The layout fixes the sheet at its content's size, so the width is held by the bar
    // that spans it: at least `width`, wider for wider content.
    bar->setMinimumWidth(width);
    auto *barRow = new QHBoxLayout(bar);
    m_barRow = barRow;
    barRow->setContentsMargins(12, 8, 12, 8);
    // Not an auto-default button, so Return in a field never presses cancel.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(Fonts::ui(13, QFont::DemiBold));
    m_title->setAlignment(Qt::AlignCenter);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setAlignment(Qt::AlignCenter);
    ViewPalette::makeSecondary(m_subtitle);
    m_subtitle->hide();
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    barRow->addWidget(m_cancel);
    barRow->addLayout(titles, 1);
    // Balances the cancel button so the title sits in the middle.
    m_balance = new QWidget(bar);
    // The spacer matches cancel's width, so the titles, which take the stretch, are centred across
    // the bar.
    m_balance->setFixedWidth(m_cancel->sizeHint().width());
    barRow->addWidget(m_balance);
    column->addWidget(bar);
    column->addWidget(new Divider(this));

    m_sections->setContentsMargins(20, 16, 20, 20);
    m_sections->setSpacing(14);
    column->addLayout(m_sections);
}

void FormSheet::setSubtitle(const QString &text, const QFont &font)
{
    m_subtitle->setText(text);
    m_subtitle->setFont(font);
    m_subtitle->setVisible(!text.isEmpty());
}

void FormSheet::setBarAction(QWidget *action)
{
    // m_balance's parent is the bar, so the action joins the bar before taking the spacer's slot
    // in the row.
    action->setParent(m_balance->parentWidget());
    m_barRow->replaceWidget(m_balance, action);
    // Both ends as wide as the wider one, so the title stays in the middle.
    const int side = qMax(m_cancel->sizeHint().width(), action->sizeHint().width());
    // Both ends get the wider width: a 70 px cancel and a 90 px action each become 90 px.
    m_cancel->setMinimumWidth(side);
    action->setMinimumWidth(side);
    m_balance->hide();
}

void FormSheet::fixHeight(int height)
{
    // Without this, the fixed-size constraint would keep overriding the size; the width is the
    // layout's hint at the time of the call, so call this after the sections are added.
    layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    setFixedSize(layout()->sizeHint().width(), height);
}

void FormSheet::setPrimaryAction(QAbstractButton *button, SheetKeys::Primary kind)
{
    SheetKeys::submitWith(this, button, kind);
}

FormSheet::Section FormSheet::addSection(const QString &caption)
{
    auto *container = new QWidget(this);
    auto *column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    // An empty caption adds no label, so the panel is the section's only child.
    if (!caption.isEmpty()) {
        auto *label = new QLabel(caption, container);
        label->setTextFormat(Qt::PlainText);
        label->setFont(Fonts::ui(11, QFont::DemiBold));
        label->setContentsMargins(8, 0, 0, 0);
        ViewPalette::makeSecondary(label);
        column->addWidget(label);
    }
    // Each section's panel is veiled at 4% of the text colour and outlined.
    auto *panel = new FormPanel(0.04, true, container);
    auto *rows = new QVBoxLayout(panel);
    rows->setContentsMargins(12, 10, 12, 10);
    rows->setSpacing(8);
    column->addWidget(panel);
    m_sections->addWidget(container);
    // Callers hide the container to hide caption and panel together, and put their widgets into
    // rows.
    return {container, rows};
}

QWidget *FormSheet::noticeRow(const QString &symbol, const ColorRule &tint, QLabel *text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    // Aligned to the top so the symbol stays beside the first line when the text wraps.
    line->addWidget(new SymbolLabel(symbol, tint, 14, row), 0, Qt::AlignTop);
    // The label is moved into the row, whatever parent it had before.
    text->setParent(row);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    // The text takes all the row width left after the symbol and wraps within it.
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    line->addWidget(text, 1);
    return row;
}

FormSheet::Section FormSheet::addNoticeSection(const QString &symbol, const ColorRule &tint, QLabel *&text)
{
    Section section = addSection();
    // Created without a parent; noticeRow reparents it into the section.
    text = new QLabel;
    text->setFont(Fonts::ui(11));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    section.layout->addWidget(noticeRow(symbol, tint, text, section.container));
    return section;
}

QLabel *FormSheet::caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text, so the caption is shown literally.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Fonts::ui(11));
    ViewPalette::makeSecondary(label);
    return label;
}
