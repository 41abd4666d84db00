/*
 * Builds the new-worktree sheet, with a private PathPreview label that draws the full path on two
 * lines, wrapped at any character and cut in the middle. applyDefaults runs at construction and on
 * each show the program asks for. It refills the source and parent pickers from the view model,
 * selects the current branch and the view model's active parent entry, and derives the directory
 * and new-branch names from the source. Editing the directory or changing the parent redraws the
 * preview, and unticking the new-branch box hides its row. runPrimary passes the raw texts, the
 * source and the chosen parent's path to addWorktree.
 */
#include "Views/References/WorkspaceCreateWorktreeSheet.h"

#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/ViewPalette.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QShowEvent>
#include <QTextLayout>

namespace {

// A path on at most two lines, broken anywhere and cut in the middle when longer.
class PathPreview : public QLabel
{
public:
    explicit PathPreview(QWidget *parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        // Ignored width keeps a long path from widening the sheet; the fixed height always
        // reserves exactly two lines.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(2 * fontMetrics().lineSpacing());
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        // The sheet sets a monospace font after construction, so the height is worked out again
        // from the new font's line spacing.
        if (event->type() == QEvent::FontChange)
            setFixedHeight(2 * fontMetrics().lineSpacing());
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        const QFontMetricsF metrics(font());
        const qreal width = contentsRect().width();
        // Two lines' worth, less a margin for where the break falls.
        const QString fitted = metrics.elidedText(text(), Qt::ElideMiddle, 2 * width - metrics.averageCharWidth() * 2);
        QTextLayout layout(fitted, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal y = 0;
        // At most two lines are laid out; text left over after the second line is not drawn.
        for (int lines = 0; lines < 2; ++lines) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        // Centred in its two lines, level with the row's label.
        layout.draw(&painter, contentsRect().topLeft() + QPointF(0, (contentsRect().height() - y) / 2));
    }
};

} // namespace

WorkspaceCreateWorktreeSheet::WorkspaceCreateWorktreeSheet(GitWorkspaceViewModel *viewModel, QWidget *parent)
    : SheetFrame(560, parent)
    , m_viewModel(viewModel)
    , m_source(new QComboBox(this))
    , m_createsBranch(new QCheckBox(QStringLiteral("同时创建新分支"), this))
    , m_newBranch(new QLineEdit(this))
    , m_directory(new QLineEdit(this))
    , m_parent(new QComboBox(this))
    , m_preview(new PathPreview(this))
{
    setHeading(QStringLiteral("新建 Worktree"), QString());
    setPrimaryText(QStringLiteral("创建"));
    m_form = addForm();
    m_createsBranch->setChecked(true);
    m_newBranch->setPlaceholderText(QStringLiteral("feature/new-feature"));
    m_directory->setPlaceholderText(QStringLiteral("feature-new-feature"));
    m_preview->setFont(Fonts::monospace(10));
    ViewPalette::makeSecondary(m_preview);
    m_form->addRow(QStringLiteral("来源分支"), m_source);
    m_form->addRow(QString(), m_createsBranch);
    m_form->addRow(QStringLiteral("新分支名称"), m_newBranch);
    m_form->addRow(QStringLiteral("目录名称"), m_directory);
    m_form->addRow(QStringLiteral("目标目录"), m_parent);
    m_form->addRow(QStringLiteral("完整路径"), m_preview);

    connect(m_source, &QComboBox::activated, this,
            [this](int index) { setSourceBranch(m_source->itemData(index).toString()); });
    connect(m_createsBranch, &QCheckBox::toggled, this, [this](bool on) {
        // Hiding the row hides its label as well, and the button is re-evaluated because an
        // unticked box no longer needs a branch name.
        m_form->setRowVisible(m_newBranch, on);
        updatePrimary();
    });
    connect(m_newBranch, &QLineEdit::textChanged, this, &SheetFrame::updatePrimary);
    connect(m_directory, &QLineEdit::textChanged, this, [this] {
        updatePreview();
        updatePrimary();
    });
    // User choices redraw the preview through this signal; fillPickers blocks it while refilling,
    // and applyDefaults redraws once the index is set.
    connect(m_parent, &QComboBox::currentIndexChanged, this, &WorkspaceCreateWorktreeSheet::updatePreview);
    applyDefaults();
}

QString WorkspaceCreateWorktreeSheet::directoryNameFor(const QString &sourceBranch)
{
    return QString(sourceBranch).replace(QLatin1Char('/'), QLatin1Char('-'));
}

QString WorkspaceCreateWorktreeSheet::newBranchNameFor(const QString &directoryName)
{
    return QStringLiteral("worktree/") + directoryName + QStringLiteral("-copy");
}

void WorkspaceCreateWorktreeSheet::showEvent(QShowEvent *event)
{
    SheetFrame::showEvent(event);
    if (!event->spontaneous())
        applyDefaults();
}

void WorkspaceCreateWorktreeSheet::fillPickers()
{
    m_source->clear();
    for (const Branch &branch : m_viewModel->snapshot().localBranches)
        m_source->addItem(branch.name, branch.name);
    // Blocked so that clear() and the refill do not redraw the preview for a picker that is only
    // half filled.
    m_parent->blockSignals(true);
    m_parent->clear();
    for (const WorktreeParentEntry &entry : m_viewModel->worktreeParentEntries())
        m_parent->addItem(entry.title(), entry.id());
    m_parent->blockSignals(false);
}

void WorkspaceCreateWorktreeSheet::applyDefaults()
{
    fillPickers();
    setSourceBranch(m_viewModel->snapshot().currentBranch);
    // findData gives -1 when the active entry is not listed, which leaves no parent chosen, so
    // parentEntryID returns an empty string.
    m_parent->setCurrentIndex(m_parent->findData(m_viewModel->activeWorktreeParentID()));
    updatePreview();
}

void WorkspaceCreateWorktreeSheet::setSourceBranch(const QString &branch)
{
    m_sourceBranch = branch;
    m_source->setCurrentIndex(m_source->findData(branch));
    // Choosing a source overwrites any edited names: "feature/login" gives the directory
    // "feature-login" and the new branch "worktree/feature-login-copy".
    m_directory->setText(directoryNameFor(branch));
    m_newBranch->setText(newBranchNameFor(m_directory->text()));
    // A long name shows its start.
    m_directory->setCursorPosition(0);
    m_newBranch->setCursorPosition(0);
    updatePrimary();
}

QString WorkspaceCreateWorktreeSheet::parentEntryID() const
{
    return m_parent->currentData().toString();
}

QString WorkspaceCreateWorktreeSheet::previewPath() const
{
    QString parent = m_viewModel->worktreeParentPath(parentEntryID());
    // Exactly one slash joins the parts: "/work/trees" and "/work/trees/" both give
    // "/work/trees/feature-login".
    if (!parent.endsWith(QLatin1Char('/')))
        parent += QLatin1Char('/');
    return parent + m_directory->text();
}

void WorkspaceCreateWorktreeSheet::updatePreview()
{
    m_preview->setText(previewPath());
    m_preview->setToolTip(previewPath());
    m_preview->update();
}

bool WorkspaceCreateWorktreeSheet::isNewBranchRowShown() const
{
    return m_form->isRowVisible(m_newBranch);
}

bool WorkspaceCreateWorktreeSheet::primaryAllowed() const
{
    if (m_sourceBranch.isEmpty() || m_directory->text().trimmed().isEmpty())
        return false;
    // With the box unticked the new-branch text is not checked at all, even when it is blank.
    return !m_createsBranch->isChecked() || !m_newBranch->text().trimmed().isEmpty();
}

void WorkspaceCreateWorktreeSheet::runPrimary(std::function<void()> finished)
{
    // As typed: the view model trims the directory name and leaves out an empty new branch.
    const std::optional<QString> newBranch =
        m_createsBranch->isChecked() ? std::optional<QString>(m_newBranch->text()) : std::nullopt;
    m_viewModel
        ->addWorktree(m_directory->text(), m_sourceBranch, newBranch, m_viewModel->worktreeParentPath(parentEntryID()),
                      refusalReport())
        .then(this, [finished] { finished(); });
}
