#include "Views/Common/SheetFrame.h"

#include "Platform/Gui/PlainToolTip.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"
#include "Utilities/ColorPalette.h"
#include "Views/Common/SheetKeys.h"
#include "Views/Common/SheetPlacement.h"
#include "Views/Common/ViewPalette.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The layout under `root` that holds `widget` as one of its own items.
QLayout *layoutHolding(QLayout *root, QWidget *widget)
{
    if (root->indexOf(widget) >= 0)
        return root;
    for (int i = 0; i < root->count(); ++i) {
        if (QLayout *child = root->itemAt(i)->layout()) {
            if (QLayout *found = layoutHolding(child, widget))
                return found;
        }
    }
    return nullptr;
}

} // namespace

SheetFrame::SheetFrame(int width, QWidget *parent)
    : QDialog(parent)
    , m_heading(new QLabel(this))
    , m_detail(new QLabel(this))
    , m_content(new QVBoxLayout)
    , m_cancel(new QPushButton(QStringLiteral("取消"), this))
    , m_primary(new AccentButton(QString(), 5, 14, this))
    , m_refusal(new QLabel(this))
{
    SheetPlacement::makeSheet(this);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(width);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(18);
    column->setSizeConstraint(QLayout::SetFixedSize);
    // The layout fixes the size to its hint; the heading's width keeps the sheet as wide as
    // asked when its rows would settle for less.
    m_heading->setMinimumWidth(width - 44);

    auto *header = new QVBoxLayout;
    header->setSpacing(5);
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setFont(Fonts::ui(17, QFont::DemiBold));
    m_detail->setTextFormat(Qt::PlainText);
    ViewPalette::makeSecondary(m_detail);
    header->addWidget(m_heading);
    header->addWidget(m_detail);
    column->addLayout(header);

    m_content->setSpacing(12);
    column->addLayout(m_content);
    m_refusal->setTextFormat(Qt::PlainText);
    m_refusal->setWordWrap(true);
    // Wrapped to the sheet's width instead of widening it, and only as high as its lines.
    m_refusal->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_refusal->setFont(Fonts::ui(11));
    m_refusal->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ViewPalette::setTextColor(m_refusal, [](const QPalette &p) { return ColorPalette::systemRed().resolve(p); });
    // Placed under its field, or after the rows when it first shows.
    m_refusal->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_primary);
    column->addLayout(buttons);
    m_cancel->setAutoDefault(false);
    m_primary->setAutoDefault(false);
    m_primary->setDefault(false);

    // The buttons are made before the rows: the rows still come first.
    SheetPlacement::openOnFirstRow(this, {m_cancel, m_primary});
    SheetKeys::submitWith(this, m_primary);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_primary, &QPushButton::clicked, this, [this] {
        if (!m_primary->isEnabled() || m_running)
            return;
        m_running = true;
        m_refused.reset();
        hideRefusal();
        QPointer<SheetFrame> self(this);
        runPrimary([self] {
            if (!self)
                return;
            self->m_running = false;
            if (self->m_refused) {
                self->showRefusal(*self->m_refused);
                self->updatePrimary();
                return;
            }
            self->accept();
        });
    });
}

QPushButton *SheetFrame::primaryButton() const
{
    return m_primary;
}

void SheetFrame::setHeading(const QString &heading, const QString &detail, int detailLines)
{
    m_heading->setText(heading);
    // Broken into lines here, the last one elided, and shown whole: the label is as high as
    // its lines need with whatever font draws them (Chinese lines are often set in a taller
    // fallback font), so no line is ever cut through.
    const int margins = layout()->contentsMargins().left() + layout()->contentsMargins().right();
    const QStringList lines = RowGlyphs::wrapText(detail, m_detail->font(), width() - margins, detailLines);
    const QString shown = lines.join(QLatin1Char('\n'));
    m_detail->setText(shown);
    m_detail->setToolTip(shown.simplified() == detail.simplified() ? QString() : PlainToolTip::text(detail));
    // A sheet whose title says it all has no secondary line.
    m_detail->setVisible(!detail.isEmpty());
    setWindowTitle(heading);
}

void SheetFrame::setPrimaryText(const QString &text)
{
    m_primary->setText(text);
}

QFormLayout *SheetFrame::addForm()
{
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    m_content->addLayout(form);
    return form;
}

void SheetFrame::stayOpen()
{
    m_running = false;
    updatePrimary();
}

std::function<void(const QString &text)> SheetFrame::refusalReport()
{
    QPointer<SheetFrame> self(this);
    return [self](const QString &text) {
        if (self)
            self->m_refused = text;
    };
}

void SheetFrame::setRefusalField(QWidget *field)
{
    if (QLayout *holder = layoutHolding(m_content, m_refusal))
        holder->removeWidget(m_refusal);
    m_refusalField = field;
    // Under the row that holds the field, in the field's column of a form.
    for (QWidget *row = field; row && row != this; row = row->parentWidget()) {
        QLayout *holder = layoutHolding(m_content, row);
        if (!holder)
            continue;
        if (auto *form = qobject_cast<QFormLayout *>(holder)) {
            int at = 0;
            QFormLayout::ItemRole role;
            form->getWidgetPosition(row, &at, &role);
            form->insertRow(at + 1, static_cast<QWidget *>(nullptr), m_refusal);
        } else if (auto *box = qobject_cast<QBoxLayout *>(holder)) {
            box->insertWidget(box->indexOf(row) + 1, m_refusal);
        } else {
            break;
        }
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            connect(edit, &QLineEdit::textEdited, this, &SheetFrame::hideRefusal);
        return;
    }
}

void SheetFrame::showRefusal(const QString &text)
{
    if (!layoutHolding(m_content, m_refusal))
        m_content->addWidget(m_refusal);
    m_refusal->setText(text);
    // As high as its lines at the width it gets: the form would lay it out for less.
    const int width = m_refusalField ? m_refusalField->width() : m_content->contentsRect().width();
    if (width > 0)
        m_refusal->setFixedHeight(m_refusal->heightForWidth(width));
    m_refusal->show();
    if (m_refusalField && m_refusalField->isEnabled())
        m_refusalField->setFocus(Qt::OtherFocusReason);
}

bool SheetFrame::isRefusalShown() const
{
    return !m_refusal->isHidden();
}

void SheetFrame::hideRefusal()
{
    m_refusal->hide();
}

void SheetFrame::updatePrimary()
{
    m_primary->setEnabled(primaryAllowed());
}
