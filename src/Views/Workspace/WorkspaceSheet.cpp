/*
 * Base dialog for the workspace sheets: it builds the heading, a content layout for subclass rows
 * and the cancel and confirm buttons. The enabled test and the operation are left to subclasses.
 * Confirm sets a busy flag, starts runConfirm and accepts the dialog in the callback. The view
 * model's running-operation and snapshot signals re-run updateConfirm.
 */
#include "Views/Workspace/WorkspaceSheet.h"

#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/Workspace/WorkspaceGlyphs.h"
#include "Views/Workspace/WorkspaceScreenParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

WorkspaceSheet::WorkspaceSheet(GitWorkspaceViewModel *viewModel, int width, QWidget *parent)
    : QDialog(parent)
    , m_viewModel(viewModel)
    , m_heading(new QLabel(this))
    , m_detail(new QLabel(this))
    , m_content(new QVBoxLayout)
    , m_cancel(new QPushButton(QStringLiteral("取消"), this))
    , m_confirm(new QPushButton(this))
{
    setWindowModality(Qt::WindowModal);
    // Closing, by cancel or by accept, deletes the sheet, which is why the confirm callback guards
    // itself with a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(width);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(18);
    // The dialog is sized to its layout's size hint and cannot be resized by the user.
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto *header = new QVBoxLayout;
    header->setSpacing(5);
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setFont(WorkspaceGlyphs::uiFont(17, QFont::DemiBold));
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setWordWrap(true);
    WorkspaceScreenParts::makeSecondary(m_detail);
    header->addWidget(m_heading);
    header->addWidget(m_detail);
    column->addLayout(header);

    m_content->setSpacing(12);
    // m_content has no parent until it is added here, which makes the column its owner.
    column->addLayout(m_content);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);
    // No keyboard shortcut on either button, Return included.
    m_cancel->setAutoDefault(false);
    m_confirm->setAutoDefault(false);
    m_confirm->setDefault(false);
    m_confirm->setProperty("prominent", true);
    const QColor accent = palette().color(QPalette::Highlight);
    // Colours are taken from the palette once, here, and baked into the style sheet; the disabled
    // state uses the separator and secondary colours.
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 5px;"
                                            " padding: 5px 14px; }"
                                            "QPushButton:disabled { background: %3; color: %4; }")
                                 .arg(accent.name(), palette().color(QPalette::HighlightedText).name(),
                                      WorkspaceGlyphs::separatorColor(palette()).name(QColor::HexArgb),
                                      WorkspaceGlyphs::secondaryColor(palette()).name(QColor::HexArgb)));

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        // Ignores a click while the button is disabled or while a previous confirm is still
        // running, so one press starts at most one operation.
        if (!m_confirm->isEnabled() || m_confirming)
            return;
        m_confirming = true;
        QPointer<WorkspaceSheet> self(this);
        // If the sheet was deleted before the operation finished, the callback does nothing;
        // otherwise it clears the flag and accepts, which closes the sheet.
        runConfirm([self] {
            if (!self)
                return;
            self->m_confirming = false;
            self->accept();
        });
    });
    connect(viewModel, &GitWorkspaceViewModel::isRunningOperationChanged, this, &WorkspaceSheet::updateConfirm);
    connect(viewModel, &GitWorkspaceViewModel::snapshotChanged, this, &WorkspaceSheet::updateConfirm);
}

void WorkspaceSheet::setHeading(const QString &heading, const QString &detail, int detailLines)
{
    m_heading->setText(heading);
    m_detail->setText(detail);
    const QFontMetrics metrics(m_detail->font());
    // Caps the detail at detailLines lines plus 2 pixels: with a 14-pixel line spacing and one
    // line, that is 16.
    m_detail->setMaximumHeight(metrics.lineSpacing() * detailLines + 2);
    setWindowTitle(heading);
}

void WorkspaceSheet::setConfirmText(const QString &text)
{
    m_confirm->setText(text);
}

void WorkspaceSheet::updateConfirm()
{
    m_confirm->setEnabled(confirmAllowed());
}
