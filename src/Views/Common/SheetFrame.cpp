#include "Views/Common/SheetFrame.h"

#include "Platform/Gui/PlainToolTip.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"
#include "Views/Common/SheetPlacement.h"
#include "Views/Common/ViewPalette.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

SheetFrame::SheetFrame(int width, QWidget *parent)
    : QDialog(parent)
    , m_heading(new QLabel(this))
    , m_detail(new QLabel(this))
    , m_content(new QVBoxLayout)
    , m_cancel(new QPushButton(QStringLiteral("取消"), this))
    , m_primary(new AccentButton(QString(), 5, 14, this))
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

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_primary, &QPushButton::clicked, this, [this] {
        if (!m_primary->isEnabled() || m_running)
            return;
        m_running = true;
        QPointer<SheetFrame> self(this);
        runPrimary([self] {
            if (!self)
                return;
            self->m_running = false;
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

void SheetFrame::updatePrimary()
{
    m_primary->setEnabled(primaryAllowed());
}
