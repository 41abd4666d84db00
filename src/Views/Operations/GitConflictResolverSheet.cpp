/*
 * Presents the conflicted paths of the view model's current operation in a list, beside a detail
 * area. The detail area holds the current and incoming sides read-only, a merged-result editor,
 * and the buttons that settle a path. A user's pick in the list becomes selectPath, which asks the
 * view model to load that path; selectedConflictChanged then leads to showConflict, which prepares
 * three documents and installs them when they are ready. m_selectedPath is the pick,
 * m_requestedPath the path showConflict last asked for, m_shownPath the path whose documents are
 * installed, and m_shows counts generations so an older show is dropped. Save is enabled only when
 * these agree; m_syncingSelection marks list changes the sheet makes itself.
 */
#include "Views/Operations/GitConflictResolverSheet.h"

#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/Divider.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/PreparedTextDocuments.h"
#include "Views/Common/SheetPlacement.h"
#include "Views/Common/TextEditorField.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Operations/ConflictPathListModel.h"
#include "Views/Operations/ConflictPathRowDelegate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

QLabel *captionTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Fonts::ui(10, QFont::DemiBold));
    ViewPalette::makeSecondary(label);
    return label;
}

QList<QString> conflictPaths(const GitWorkspaceViewModel &model)
{
    const auto &status = model.snapshot().operationStatus;
    // With no operation status the list is empty, so every path lookup against it fails.
    return status ? status->conflictPaths : QList<QString>();
}

} // namespace

GitConflictResolverSheet::GitConflictResolverSheet(GitWorkspaceViewModel *viewModel, QWidget *parent)
    : QDialog(parent)
    , m_viewModel(viewModel)
{
    setObjectName(QStringLiteral("conflictResolverSheet"));
    SheetPlacement::makeSheet(this);
    setWindowTitle(QStringLiteral("解决冲突"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(900, 600);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(new Divider(this));

    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setChildrenCollapsible(false);
    m_split->setHandleWidth(1);

    m_model = new ConflictPathListModel(this);
    m_list = new QListView(m_split);
    m_list->setObjectName(QStringLiteral("conflictPathList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new ConflictPathRowDelegate(m_model, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(true);
    m_list->setMinimumWidth(220);
    m_list->viewport()->setBackgroundRole(QPalette::Window);
    m_split->addWidget(m_list);
    m_split->addWidget(buildDetail());
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({280, 620});
    column->addWidget(m_split, 1);

    // currentChanged also fires when the sheet moves the current row itself; m_syncingSelection
    // marks those times, so only a user's pick reaches selectPath.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (m_syncingSelection)
            return;
        if (const ConflictPathRow *row = m_model->rowAt(current))
            selectPath(row->path);
    });
    connect(m_viewModel, &GitWorkspaceViewModel::snapshotChanged, this, &GitConflictResolverSheet::snapshotChanged);
    connect(m_viewModel, &GitWorkspaceViewModel::selectedConflictChanged, this,
            &GitConflictResolverSheet::conflictChanged);
    connect(m_viewModel, &GitWorkspaceViewModel::isRunningOperationChanged, this,
            &GitConflictResolverSheet::updateButtons);

    // The list starts empty and snapshotChanged fills it; showConflict then sets the panes and
    // buttons for the no-content state before any path is picked.
    m_model->resetRows({});
    snapshotChanged();
    showConflict();
    // Every presentation starts on the first conflicted path.
    const QList<QString> paths = conflictPaths(*m_viewModel);
    // With no conflicted paths nothing is selected and save stays disabled.
    if (!paths.isEmpty())
        selectPath(paths.first());
    updateButtons();
}

QWidget *GitConflictResolverSheet::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 16, 16, 16);
    auto *heading = new QLabel(QStringLiteral("解决冲突"), header);
    heading->setFont(Fonts::ui(17, QFont::DemiBold));
    row->addWidget(heading);
    row->addStretch(1);
    m_close = new QPushButton(QStringLiteral("关闭"), header);
    m_close->setAutoDefault(false);
    // Closing rejects the dialog, which deletes itself on close.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(m_close);
    return header;
}

QWidget *GitConflictResolverSheet::sidePane(const QString &title, QLabel *&titleLabel, QPlainTextEdit *&pane)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    titleLabel = captionTitle(title, box);
    layout->addWidget(titleLabel);
    auto *field = new TextEditorField(0, box);
    pane = field->editor();
    // The side panes are read-only but selectable by mouse and keyboard, so their text can be
    // copied into the result.
    pane->setReadOnly(true);
    pane->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    pane->setFont(Fonts::monospace(11));
    // No wrapping, so each file line stays one visual line.
    pane->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Keeping the vertical bar always visible holds each pane's text width constant whether or not
    // its text overflows.
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(field, 1);
    return box;
}

QWidget *GitConflictResolverSheet::buildDetail()
{
    auto *detail = new QWidget(this);
    detail->setMinimumWidth(420);
    auto *layout = new QVBoxLayout(detail);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);

    auto *sides = new QSplitter(Qt::Horizontal, detail);
    sides->setChildrenCollapsible(false);
    sides->addWidget(sidePane(QStringLiteral("当前版本"), m_currentTitle, m_currentPane));
    sides->addWidget(sidePane(QStringLiteral("传入版本"), m_incomingTitle, m_incomingPane));
    layout->addWidget(sides, 1);

    auto *resultBox = new QVBoxLayout;
    resultBox->setSpacing(6);
    resultBox->addWidget(captionTitle(QStringLiteral("合并结果"), detail));
    auto *field = new TextEditorField(0, detail);
    m_result = field->editor();
    m_result->setObjectName(QStringLiteral("mergedResultEditor"));
    m_result->setFont(Fonts::monospace(13));
    m_result->setLineWrapMode(QPlainTextEdit::NoWrap);
    resultBox->addWidget(field, 1);
    // The sides and the result split the detail's height equally, each with a stretch factor of 1.
    layout->addLayout(resultBox, 1);

    auto *buttons = new QHBoxLayout;
    m_currentButton = new QPushButton(detail);
    m_incomingButton = new QPushButton(detail);
    m_save = new AccentButton(QStringLiteral("保存并标记为已解决"), 5, 14, detail);
    // Cast so the list has a single element type; none of the three buttons takes Return as
    // default.
    for (QPushButton *button : {m_currentButton, m_incomingButton, static_cast<QPushButton *>(m_save)})
        button->setAutoDefault(false);
    buttons->addWidget(m_currentButton);
    buttons->addWidget(m_incomingButton);
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);

    // Each click acts on the path selected at that moment.
    connect(m_currentButton, &QPushButton::clicked, this,
            [this] { m_viewModel->acceptConflictSide(m_selectedPath, true); });
    // false picks the incoming side, where the button above passes true for the current one.
    connect(m_incomingButton, &QPushButton::clicked, this,
            [this] { m_viewModel->acceptConflictSide(m_selectedPath, false); });
    connect(m_save, &QPushButton::clicked, this, [this] {
        // Checked again at click time, against the state updateButtons last set.
        if (!m_save->isEnabled())
            return;
        // Saves the editor's text as the merged content of the selected path.
        m_viewModel->resolveConflict(m_selectedPath, m_result->toPlainText());
    });
    return detail;
}

QString GitConflictResolverSheet::sideText(bool exists, bool isText, const QString &text)
{
    // The checks run in order: a deleted side shows the deletion notice even if it is also not
    // text, and a text side with no characters shows the empty-file notice, so a pane is never
    // blank.
    if (!exists)
        return QStringLiteral("（该侧已删除此文件）");
    if (!isText)
        return QStringLiteral("（二进制或非 UTF-8 内容，只能整体采用一侧）");
    if (text.isEmpty())
        return QStringLiteral("（空文件）");
    return text;
}

void GitConflictResolverSheet::selectPath(const QString &path)
{
    // An empty path is never selected, so it leaves the current pick in place.
    if (path.isEmpty())
        return;
    m_selectedPath = path;
    // Moves the list's current row to the pick without calling back into selectPath.
    syncListSelection();
    // Another path's content leaves the panes at once.
    if ((loadedConflictIsSelected() ? m_selectedPath : QString()) != m_requestedPath)
        showConflict();
    updateButtons();
    // The content comes back on the GUI thread; the newest pick wins in the view model. A
    // reload equal to what is loaded changes nothing there, so it is shown from here too.
    m_viewModel->loadConflict(path).then(this, [this, path] {
        if (path == m_selectedPath && loadedConflictIsSelected() && m_requestedPath != path)
            showConflict();
        updateButtons();
    });
}

bool GitConflictResolverSheet::loadedConflictIsSelected() const
{
    const std::optional<GitConflictContent> &conflict = m_viewModel->selectedConflict();
    // False when nothing is picked, or when the view model holds another path's content, as
    // happens after a quick switch.
    return conflict && !m_selectedPath.isEmpty() && conflict->path == m_selectedPath;
}

void GitConflictResolverSheet::showConflict()
{
    // Only the selected path's content is shown; none (the panes' empty texts) otherwise.
    const std::optional<GitConflictContent> conflict =
        loadedConflictIsSelected() ? m_viewModel->selectedConflict() : std::nullopt;
    // With nothing to show, a blank content stands in, so the buttons and panes still have values
    // to display.
    const GitConflictContent shown = conflict.value_or(GitConflictContent{{}, {}, {}, {}, true, true});
    // A side that lacks the file offers to accept the deletion instead of a version.
    m_currentButton->setText(shown.currentExists ? QStringLiteral("使用当前版本") : QStringLiteral("接受当前删除"));
    m_incomingButton->setText(shown.incomingExists ? QStringLiteral("使用传入版本") : QStringLiteral("接受传入删除"));

    // Until the documents are in, the editor holds no text that may be saved for this path.
    const quint64 generation = m_shows.next();
    const QString path = conflict ? conflict->path : QString();
    // Read-only only for loaded content that can't be edited as text; with nothing loaded the
    // editor stays editable, but save stays off.
    const bool readOnly = conflict && !conflict->isEditableAsText();
    m_requestedPath = path;
    // Cleared until the documents are installed, which keeps save disabled in between.
    m_shownPath.reset();
    updateButtons();
    // The documents follow this list's order, so indices 0, 1 and 2 below are current, incoming
    // and result.
    PreparedTextDocuments::prepare(
        {
            {sideText(shown.currentExists, shown.currentIsText, shown.current), m_currentPane->font()},
            {sideText(shown.incomingExists, shown.incomingIsText, shown.incoming), m_incomingPane->font()},
            {shown.result, m_result->font()},
        })
        .then(this, [this, generation, path, readOnly](const std::shared_ptr<PreparedTextDocuments> &documents) {
            if (!m_shows.isCurrent(generation))
                return;
            documents->install(0, m_currentPane);
            documents->install(1, m_incomingPane);
            documents->install(2, m_result);
            // A binary or undecodable file is settled by a side only.
            m_result->setReadOnly(readOnly);
            // Only now does the shown path match, which lets updateButtons enable save.
            m_shownPath = path;
            updateButtons();
        });
}

void GitConflictResolverSheet::conflictChanged()
{
    // New content of the selected path, or cleared after a resolution: shown again. Another
    // path's late content stays out.
    const std::optional<GitConflictContent> &conflict = m_viewModel->selectedConflict();
    // Shown again when the content was cleared or belongs to the pick; content for another path
    // leaves the panes as they are.
    if (!conflict || loadedConflictIsSelected())
        showConflict();
    updateButtons();
}

void GitConflictResolverSheet::snapshotChanged()
{
    // A removed row moves the list's current row; that is not a pick of the user's.
    m_syncingSelection = true;
    m_model->setPaths(conflictPaths(*m_viewModel));
    m_syncingSelection = false;
    // Afterwards the current row is put back on the pick, or cleared if the pick has left the
    // list.
    syncListSelection();
    updateButtons();
}

void GitConflictResolverSheet::syncListSelection()
{
    m_syncingSelection = true;
    // The pick's row, or an invalid index when the path is no longer listed.
    const QModelIndex index = m_model->indexOfKey(m_selectedPath);
    if (index.isValid()) {
        m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    } else {
        // A resolved path leaves the list; no row stands for the selection any more.
        m_list->selectionModel()->clearSelection();
        // NoUpdate with an invalid index leaves no current row without touching the now empty
        // selection.
        m_list->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    m_syncingSelection = false;
}

void GitConflictResolverSheet::updateButtons()
{
    const std::optional<GitConflictContent> &conflict = m_viewModel->selectedConflict();
    // A path already resolved in the snapshot turns save off, even while its content is still
    // loaded.
    const bool stillInConflict = conflictPaths(*m_viewModel).contains(m_selectedPath);
    // All four must hold: the loaded content is the pick's, its documents are installed, it is
    // still conflicted, and it is editable as text. The first guarantees that conflict has a value
    // before it is dereferenced.
    m_save->setEnabled(loadedConflictIsSelected() && m_shownPath == m_selectedPath && stillInConflict
                       && conflict->isEditableAsText());
}
