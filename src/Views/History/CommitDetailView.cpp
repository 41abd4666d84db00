/*
 * Builds a scrolling page for one commit: a message panel, a grid of detail rows, an optional list
 * of its changed files, and a row with two buttons. The constructor lays everything out once from
 * the given Commit and loads nothing. addInfoRow both adds a grid row and records the label and
 * value pair that infoRows() returns. showDiff and showRevertWizard each keep at most one sheet
 * open, held in QPointer members that read null again once that sheet object is destroyed.
 */
#include "Views/History/CommitDetailView.h"

#include "Platform/Gui/SymbolIcon.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/Divider.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/SheetPlacement.h"
#include "Views/Common/ViewPalette.h"
#include "Views/History/ChangedFileListModel.h"
#include "Views/History/ChangedFileRowDelegate.h"
#include "Views/History/CommitPanel.h"
#include "Views/History/DiffView.h"
#include "Views/Operations/FormPanel.h"
#include "Views/Operations/RevertWizardView.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One margin for the page, for each panel's inner layout and for the gap above the actions row.
constexpr int margin = 20;

// The rounded grey panel a section sits on.
QWidget *panel(QWidget *parent)
{
    return new FormPanel(0.07, false, parent);
}

// Plain text format, so a heading that embeds a file count or other text is never parsed as rich
// text.
QLabel *commitHeadline(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Fonts::ui(13, QFont::DemiBold));
    return label;
}

} // namespace

CommitDetailView::CommitDetailView(const Commit &commit, const QString &repositoryPath, QWidget *parent)
    : CommitDetailView(commit, repositoryPath, Dependencies{}, parent)
{
}

// A caller that leaves `changes` empty gets the git facade's loaders, filled in below.
CommitDetailView::CommitDetailView(const Commit &commit, const QString &repositoryPath, Dependencies dependencies,
                                   QWidget *parent)
    : QScrollArea(parent)
    , m_commit(commit)
    , m_repositoryPath(repositoryPath)
    , m_dependencies(std::move(dependencies))
{
    setObjectName(QStringLiteral("commitDetailView"));
    setWindowTitle(title());
    // Filled here so showDiff can dereference m_dependencies.changes without checking it.
    if (!m_dependencies.changes)
        m_dependencies.changes = CommitChangesSplitView::gitManagerLoaders();
    // A resizable widget lets the page follow the viewport's width, so long messages and values
    // wrap instead of scrolling sideways.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // Everything is built on this page and handed to the scroll area only at the end, with
    // setWidget.
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(16);

    // 提交信息
    auto *message = panel(page);
    auto *messageColumn = new QVBoxLayout(message);
    messageColumn->setContentsMargins(margin, margin, margin, margin);
    messageColumn->setSpacing(8);
    messageColumn->addWidget(commitHeadline(QStringLiteral("提交信息"), message));
    // The message is plain, wrapping and selectable, so markup in a commit message shows literally
    // and can be copied.
    auto *messageText = new QLabel(commit.message, message);
    messageText->setObjectName(QStringLiteral("messageText"));
    messageText->setTextFormat(Qt::PlainText);
    messageText->setWordWrap(true);
    messageText->setFont(Fonts::ui(13));
    messageText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    messageColumn->addWidget(messageText);
    column->addWidget(message);

    // 详细信息
    column->addWidget(commitHeadline(QStringLiteral("详细信息"), page));
    auto *details = panel(page);
    auto *detailGrid = new QGridLayout(details);
    detailGrid->setContentsMargins(margin, margin, margin, margin);
    detailGrid->setHorizontalSpacing(0);
    detailGrid->setVerticalSpacing(4);
    // The value column takes all spare width; the label column stays at the labels' fixed 80.
    detailGrid->setColumnStretch(1, 1);
    // Hashes use the monospaced font (the last argument); author and date use the UI font.
    addInfoRow(detailGrid, QStringLiteral("提交哈希"), commit.hash, true);
    addInfoRow(detailGrid, QStringLiteral("作者"), commit.author + QStringLiteral(" <") + commit.authorEmail + u'>',
               false);
    addInfoRow(detailGrid, QStringLiteral("日期"), CommitPanel::longDate(commit.date), false);
    // A root commit has no parents, so it gets three rows; a merge with two parents gets one row
    // with both hashes joined by a comma and a space.
    if (!commit.parentHashes.isEmpty())
        addInfoRow(detailGrid, QStringLiteral("父提交"), QStringList(commit.parentHashes).join(QStringLiteral(", ")),
                   true);
    column->addWidget(details);

    // 变更的文件 (n)
    if (!commit.changedFiles.isEmpty()) {
        m_filesHeading =
            commitHeadline(QStringLiteral("变更的文件 (") + QString::number(commit.changedFiles.size()) + u')', page);
        column->addWidget(m_filesHeading);
        auto *files = panel(page);
        auto *filesColumn = new QVBoxLayout(files);
        filesColumn->setContentsMargins(margin, margin, margin, margin);
        m_files = new ChangedFileListModel(this);
        // An immediately invoked lambda builds one ChangedFileDiffRow per file, in the commit's
        // order.
        m_files->resetRows([&] {
            QList<ChangedFileDiffRow> rows;
            rows.reserve(commit.changedFiles.size());
            for (const ChangedFile &file : commit.changedFiles)
                rows.append(ChangedFileDiffRow::make(file));
            return rows;
        }());
        m_fileList = new QListView(files);
        m_fileList->setObjectName(QStringLiteral("changedFileList"));
        m_fileList->setModel(m_files);
        m_fileList->setItemDelegate(new ChangedFileRowDelegate(m_files, m_fileList));
        m_fileList->setUniformItemSizes(true);
        // The list only shows rows: no selection, no focus, no frame.
        m_fileList->setSelectionMode(QAbstractItemView::NoSelection);
        m_fileList->setFocusPolicy(Qt::NoFocus);
        m_fileList->setFrameShape(QFrame::NoFrame);
        m_fileList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // With both scroll bars off, the fixed height below must hold every row.
        m_fileList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_fileList->viewport()->setAutoFillBackground(false);
        m_fileList->setAutoFillBackground(false);
        // Every file on the page, which scrolls as a whole; the list paints only what is seen.
        m_fileList->setFixedHeight(int(commit.changedFiles.size()) * ChangedFileRowDelegate::height + 2);
        m_fileList->setSpacing(0);
        filesColumn->addWidget(m_fileList);
        column->addWidget(files);
    }

    // The actions.
    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(0, margin, 0, 0);
    actions->setSpacing(12);
    m_diffButton = new AccentButton(QStringLiteral("查看代码差异"), 6, 14, page);
    m_diffButton->setObjectName(QStringLiteral("showDiffButton"));
    m_diffButton->setSymbol(QStringLiteral("doc.text.magnifyingglass"));
    m_diffButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_revertButton =
        new QPushButton(SymbolIcon::icon(QStringLiteral("arrow.uturn.backward")), QStringLiteral("Revert"), page);
    m_revertButton->setObjectName(QStringLiteral("revertButton"));
    m_revertButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The plain button takes the accent button's height so the two line up; with stretch 1 each
    // below, they split the width equally.
    m_revertButton->setMinimumHeight(m_diffButton->sizeHint().height());
    // Without the window's repository there is nothing to revert in.
    m_revertButton->setEnabled(!repositoryPath.isEmpty());
    actions->addWidget(m_diffButton, 1);
    actions->addWidget(m_revertButton, 1);
    column->addLayout(actions);
    // The trailing stretch keeps the content at the top when the viewport is taller than the page.
    column->addStretch(1);
    connect(m_diffButton, &QPushButton::clicked, this, &CommitDetailView::showDiff);
    connect(m_revertButton, &QPushButton::clicked, this, &CommitDetailView::showRevertWizard);

    setWidget(page);
}

// Records the pair first, then puts both labels on a new row below the grid's existing rows, so
// rows appear in call order.
void CommitDetailView::addInfoRow(QGridLayout *grid, const QString &label, const QString &value, bool monospaced)
{
    m_infoRows.append({label, value});
    QWidget *parent = grid->parentWidget();
    // The shown label gets a colon; the pair kept for infoRows() holds the label without it.
    auto *name = new QLabel(label + u':', parent);
    name->setFont(Fonts::ui(11));
    name->setFixedWidth(80);
    name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ViewPalette::makeSecondary(name);
    auto *text = new QLabel(value, parent);
    text->setTextFormat(Qt::PlainText);
    text->setFont(monospaced ? Fonts::monospace(11) : Fonts::ui(11));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int row = grid->rowCount();
    grid->addWidget(name, row, 0, Qt::AlignTop);
    grid->addWidget(text, row, 1, Qt::AlignTop);
}

QList<std::pair<QString, QString>> CommitDetailView::infoRows() const
{
    return m_infoRows;
}

QDialog *CommitDetailView::diffSheet() const
{
    return m_diffSheet;
}

RevertWizardView *CommitDetailView::revertWizard() const
{
    return m_revertWizard;
}

// Returns while a sheet is open. The sheet is window-modal and deletes itself on close, which
// nulls the QPointer, so the next call builds a fresh one.
void CommitDetailView::showDiff()
{
    if (m_diffSheet)
        return;
    auto *sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("diffSheet"));
    SheetPlacement::makeSheet(sheet);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowTitle(DiffView::title());
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QWidget(sheet);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 8, 12, 8);
    auto *close = new QPushButton(QStringLiteral("关闭"), bar);
    close->setObjectName(QStringLiteral("closeDiffButton"));
    close->setAutoDefault(false);
    auto *title = new QLabel(DiffView::title(), bar);
    title->setFont(Fonts::ui(13, QFont::DemiBold));
    title->setAlignment(Qt::AlignCenter);
    barRow->addWidget(close);
    barRow->addWidget(title, 1);
    // An empty widget as wide as the close button keeps the title centred in the bar.
    auto *balance = new QWidget(bar);
    balance->setFixedWidth(close->sizeHint().width());
    barRow->addWidget(balance);
    column->addWidget(bar);
    column->addWidget(new Divider(sheet));
    // The diff view gets this view's commit, repository and change loaders, and takes all
    // remaining height.
    column->addWidget(new DiffView(m_commit, m_repositoryPath, *m_dependencies.changes, sheet), 1);
    // Rejecting closes the sheet, and WA_DeleteOnClose then deletes it.
    connect(close, &QPushButton::clicked, sheet, &QDialog::reject);
    sheet->resize(980, 620);
    // Stored before open(), which returns without waiting for the sheet to close.
    m_diffSheet = sheet;
    sheet->open();
}

void CommitDetailView::showRevertWizard()
{
    // The disabled button is not the only guard: a direct call without a repository also does
    // nothing, as does a call while a wizard object still exists.
    if (m_revertWizard || m_repositoryPath.isEmpty())
        return;
    // The wizard is a child of this view; m_revertWizard stays set until that object is destroyed.
    m_revertWizard = new RevertWizardView(m_commit.hash, m_commit.message, m_repositoryPath, std::nullopt, std::nullopt,
                                          m_dependencies.revert, this);
    m_revertWizard->open();
}
