/*
 * Shows a commit's changed files on the left and the diff of the chosen file on the right. The
 * file list first shows the files already carried by the commit, then replaces them with what the
 * changedFiles loader returns. Diffs are loaded one selected file at a time and cached by path
 * until the commit changes. Each load takes a ticket from its own request counter, and a recorded
 * generation makes sure that only the newest load clears its loading flag. Every state change ends
 * in updateFilesPane and updateDetailPane, which redraw from the members, followed by
 * stateChanged.
 */
#include "Views/History/CommitChangesSplitView.h"

#include "Platform/AppError.h"
#include "Platform/LatestRequest.h"
#include "Services/Git/GitError.h"
#include "Services/Git/GitManager.h"
#include "Views/Common/DiffPane.h"
#include "Views/Common/Divider.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Common/LoadingView.h"
#include "Views/Common/SectionHeader.h"
#include "Views/Common/Spinner.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ViewPalette.h"
#include "Views/History/ChangedFileDiffRowDelegate.h"
#include "Views/History/ChangedFileListModel.h"
#include "Views/History/CommitFileStyle.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The message blocks of this view sit 16 points in, their lines 6 apart.
EmptyStateView *messageBlock(QWidget *parent)
{
    // The texts start empty; callers fill them through setMessage before the block is shown.
    auto *view = new EmptyStateView(QString(), QString(), QString(), parent);
    view->layout()->setContentsMargins(16, 16, 16, 16);
    view->layout()->setSpacing(6);
    return view;
}

// Used when there is no repository path, so that the loaders are never called with an empty path
// and the usual continuation reports the error.
template<typename T> QFuture<T> failedWithoutRepository()
{
    return QtFuture::makeExceptionalFuture<T>(GitError::noRepositoryOpen());
}

} // namespace

// The default loaders go through the shared GitManager. The other constructor takes loaders
// directly, so another source can stand in.
CommitChangesSplitView::Loaders CommitChangesSplitView::gitManagerLoaders()
{
    return {
        [](const QString &hash, const QString &path) { return GitManager::shared().getChangedFiles(hash, path); },
        [](const QString &hash, const ChangedFile &file, const QString &path) {
            return GitManager::shared().getCommitDiff(hash, file, path);
        },
    };
}

CommitChangesSplitView::CommitChangesSplitView(const Commit &commit, const QString &repositoryPath, QWidget *parent)
    : CommitChangesSplitView(commit, repositoryPath, gitManagerLoaders(), parent)
{
}

CommitChangesSplitView::CommitChangesSplitView(const Commit &commit, const QString &repositoryPath, Loaders loaders,
                                               QWidget *parent)
    : QSplitter(Qt::Horizontal, parent)
    , m_commit(commit)
    , m_repositoryPath(repositoryPath)
    , m_loaders(std::move(loaders))
{
    // Neither pane can be dragged down to nothing, and the 1-point handle acts as a divider line.
    setChildrenCollapsible(false);
    setHandleWidth(1);

    // The file list.
    auto *files = new QWidget(this);
    files->setObjectName(QStringLiteral("commitFilesPane"));
    files->setMinimumWidth(210);
    files->setMaximumWidth(420);
    ViewPalette::useWindowBackground(files);
    auto *filesColumn = new QVBoxLayout(files);
    filesColumn->setContentsMargins(0, 0, 0, 0);
    filesColumn->setSpacing(0);
    m_filesHeader = new SectionHeader(QStringLiteral("变更文件"), files);
    m_filesHeader->row()->setSpacing(6);
    // Shown only while files are loading; updateFilesPane toggles it.
    m_filesSpinner = new Spinner(12, m_filesHeader);
    m_filesSpinner->hide();
    m_filesHeader->addTrailing(m_filesSpinner);
    filesColumn->addWidget(m_filesHeader);
    filesColumn->addWidget(new Divider(files));
    // The body holds three pages: message, loading and list. updateFilesPane picks one of them.
    m_filesBody = new QStackedWidget(files);
    m_filesMessage = messageBlock(m_filesBody);
    m_filesLoading = new LoadingView(QStringLiteral("正在读取文件变更…"), m_filesBody);
    m_model = new ChangedFileListModel(this);
    m_fileList = new QListView(m_filesBody);
    m_fileList->setObjectName(QStringLiteral("commitFileList"));
    m_fileList->setModel(m_model);
    m_fileList->setItemDelegate(new ChangedFileDiffRowDelegate(m_model, m_fileList));
    m_fileList->setFrameShape(QFrame::NoFrame);
    m_fileList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows differ in height when a renamed file adds its old-path line, so sizes cannot be
    // uniform.
    m_fileList->setUniformItemSizes(false);
    m_fileList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fileList->viewport()->setAutoFillBackground(false);
    m_fileList->setAutoFillBackground(false);
    m_filesBody->addWidget(m_filesMessage);
    m_filesBody->addWidget(m_filesLoading);
    m_filesBody->addWidget(m_fileList);
    filesColumn->addWidget(m_filesBody, 1);
    // User picks reach setSelectedPath through listSelectionChanged. Selections made by
    // updateFilesPane are ignored there.
    connect(m_fileList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CommitChangesSplitView::listSelectionChanged);

    // The detail pane.
    m_detail = new QStackedWidget(this);
    m_detail->setMinimumWidth(420);
    m_noSelection = messageBlock(m_detail);
    m_noSelection->setMessage(QStringLiteral("选择文件查看差异"),
                              QStringLiteral("从左侧文件列表选择一项，右侧会显示具体的新增与删除内容。"),
                              QStringLiteral("cursorarrow.click"));
    m_diffPane = new DiffPane(paneHeaderHeight, QStringLiteral("正在读取代码差异…"), m_detail);
    m_diffPane->setEmptyMessage(QStringLiteral("没有可显示的文本差异"),
                                QStringLiteral("文件可能只有权限、路径或二进制内容发生变化。"),
                                QStringLiteral("doc.text.magnifyingglass"));
    // Plain text, so a path that looks like markup is shown literally.
    m_diffPane->pathLabel()->setTextFormat(Qt::PlainText);
    // A placeholder symbol; updateDetailPane sets the selected file's own symbol and tint.
    m_diffSymbol = new SymbolLabel(
        CommitFileStyle::symbol(FileStatus::modified),
        [](const QPalette &palette) { return CommitFileStyle::tint(FileStatus::modified, palette); }, 13);
    m_diffPane->setLeading(m_diffSymbol);
    m_detail->addWidget(m_noSelection);
    m_detail->addWidget(m_diffPane);

    addWidget(files);
    addWidget(m_detail);
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    // The large second size gives the detail pane whatever width the file pane, held to 210–420,
    // does not take.
    setSizes({270, 10000});

    loadChangedFiles();
}

CommitChangesSplitView::~CommitChangesSplitView() = default;

void CommitChangesSplitView::setCommit(const Commit &commit)
{
    // The same hash keeps the files, the selection and the cached diffs as they are.
    if (commit.hash == m_commit.hash)
        return;
    m_commit = commit;
    loadChangedFiles();
}

std::optional<ChangedFile> CommitChangesSplitView::selectedFile() const
{
    // Nullopt when nothing is selected, or when the selected path is not among the current files.
    if (!m_selectedPath)
        return std::nullopt;
    for (const ChangedFile &file : m_changedFiles) {
        if (file.path == *m_selectedPath)
            return file;
    }
    return std::nullopt;
}

void CommitChangesSplitView::setSelectedPath(const std::optional<QString> &path)
{
    // Reselecting the same path would call loadDiff again and drop a diff request that is still
    // running.
    if (path == m_selectedPath)
        return;
    selectPath(path);
}

void CommitChangesSplitView::selectPath(const std::optional<QString> &path)
{
    m_selectedPath = path;
    loadDiff();
}

void CommitChangesSplitView::loadChangedFiles()
{
    // Shows the commit's own file list at once. The cache is keyed by path alone, so it has to be
    // emptied for each commit.
    m_changedFiles = m_commit.changedFiles;
    m_diffCache.clear();
    m_selectedDiff.reset();
    m_filesErrorMessage.reset();
    m_diffErrorMessage.reset();
    m_isLoadingFiles = true;
    // The first file is selected by default, and none when the list is empty.
    m_selectedPath = m_changedFiles.isEmpty() ? std::nullopt : std::optional<QString>(m_changedFiles.first().path);
    loadDiff();

    // The generation is recorded so that the continuation clears the loading flag only for the
    // newest file load.
    const RequestTicket ticket = RequestTicket::next(m_fileLoads);
    const quint64 generation = m_fileLoads.current();
    const QFuture<QList<ChangedFile>> loading = m_repositoryPath.isEmpty()
        ? failedWithoutRepository<QList<ChangedFile>>()
        : m_loaders.changedFiles(m_commit.hash, m_repositoryPath);
    Async::whenLatest(this, ticket, loading, [this](const Outcome<QList<ChangedFile>> &outcome) {
        // Cancellations leave no message; other failures are described in the file pane.
        if (!outcome.succeeded()) {
            if (!isCancellation(outcome.error))
                m_filesErrorMessage = describeError(outcome.error);
            return;
        }
        m_changedFiles = *outcome.value;
        // Keeps the user's selection if the loaded list still has that path; otherwise it moves to
        // the first file, or to none.
        const bool kept = m_selectedPath && selectedFile().has_value();
        if (!kept) {
            selectPath(m_changedFiles.isEmpty() ? std::nullopt : std::optional<QString>(m_changedFiles.first().path));
        }
    }).then(this, [this, generation] {
        // An older load finishing must not hide the spinner of a newer one that is still running.
        if (m_fileLoads.isCurrent(generation))
            m_isLoadingFiles = false;
        updateFilesPane();
        updateDetailPane();
        emit stateChanged();
    });
    // Draws the commit's embedded list with the spinner before the loader answers.
    updateFilesPane();
    updateDetailPane();
    emit stateChanged();
}

void CommitChangesSplitView::loadDiff()
{
    const std::optional<ChangedFile> file = selectedFile();
    // Whatever ran for an earlier selection is superseded.
    m_diffLoads.invalidate();
    m_isLoadingDiff = false;
    if (!file) {
        m_selectedDiff.reset();
    } else if (const auto cached = m_diffCache.constFind(file->path); cached != m_diffCache.cend()) {
        m_selectedDiff = *cached;
        m_diffErrorMessage.reset();
    } else {
        m_selectedDiff.reset();
        m_diffErrorMessage.reset();
        m_isLoadingDiff = true;
        const RequestTicket ticket = RequestTicket::next(m_diffLoads);
        const quint64 generation = m_diffLoads.current();
        // The path is captured so that a result arriving after the selection moved is neither
        // cached nor shown.
        const QString path = file->path;
        const QFuture<FileDiff> loading = m_repositoryPath.isEmpty()
            ? failedWithoutRepository<FileDiff>()
            : m_loaders.diff(m_commit.hash, *file, m_repositoryPath);
        Async::whenLatest(this, ticket, loading, [this, path](const Outcome<FileDiff> &outcome) {
            if (!outcome.succeeded()) {
                if (!isCancellation(outcome.error))
                    m_diffErrorMessage = describeError(outcome.error);
                return;
            }
            // Only the diff of the file still selected is cached and shown.
            if (m_selectedPath != path)
                return;
            m_diffCache.insert(path, *outcome.value);
            m_selectedDiff = *outcome.value;
        }).then(this, [this, generation] {
            // A stale generation leaves the flag and the panes to the newer request.
            if (!m_diffLoads.isCurrent(generation))
                return;
            m_isLoadingDiff = false;
            updateDetailPane();
            emit stateChanged();
        });
    }
    updateFilesPane();
    updateDetailPane();
    emit stateChanged();
}

void CommitChangesSplitView::updateFilesPane()
{
    m_filesHeader->setCount(m_changedFiles.size());
    m_filesSpinner->setVisible(m_isLoadingFiles);
    // Set while the model is rebuilt and the selection restored, so that listSelectionChanged does
    // not take these changes as a user pick.
    m_syncingList = true;
    m_model->setFiles(m_changedFiles);
    const QModelIndex selected = m_selectedPath ? m_model->indexOfKey(*m_selectedPath) : QModelIndex();
    if (selected.isValid())
        m_fileList->selectionModel()->setCurrentIndex(selected, QItemSelectionModel::ClearAndSelect);
    else
        m_fileList->selectionModel()->clearSelection();
    m_syncingList = false;

    // Precedence is error, then loading, then empty, then list. Because the embedded files show
    // during a load, the loading page appears only when the commit carried none.
    if (m_filesErrorMessage) {
        m_filesMessage->setMessage(QStringLiteral("无法读取变更文件"), *m_filesErrorMessage,
                                   QStringLiteral("exclamationmark.triangle"));
        m_filesBody->setCurrentWidget(m_filesMessage);
    } else if (m_isLoadingFiles && m_changedFiles.isEmpty()) {
        m_filesBody->setCurrentWidget(m_filesLoading);
    } else if (m_changedFiles.isEmpty()) {
        m_filesMessage->setMessage(QStringLiteral("没有文件变更"),
                                   QStringLiteral("这个提交没有相对于第一父提交的文件差异。"), QStringLiteral("doc"));
        m_filesBody->setCurrentWidget(m_filesMessage);
    } else {
        m_filesBody->setCurrentWidget(m_fileList);
    }
}

void CommitChangesSplitView::updateDetailPane()
{
    // With no selected file, the detail pane shows the prompt to choose one.
    const std::optional<ChangedFile> file = selectedFile();
    if (!file) {
        m_detail->setCurrentWidget(m_noSelection);
        return;
    }
    m_detail->setCurrentWidget(m_diffPane);
    const FileStatus status = file->status;
    m_diffSymbol->setSymbol(CommitFileStyle::symbol(status),
                            [status](const QPalette &palette) { return CommitFileStyle::tint(status, palette); });
    m_diffPane->setPath(file->path);
    m_diffPane->setLineCounts(file->additions, file->deletions);
    updateCountColors();
    if (m_diffErrorMessage) {
        m_diffPane->showMessage(QStringLiteral("无法读取文件差异"), *m_diffErrorMessage,
                                QStringLiteral("exclamationmark.triangle"));
        // The spinner can show beside an error while a newer diff request is still running.
        m_diffPane->spinner()->setVisible(m_isLoadingDiff);
    } else {
        // The loading state is passed only while loading with no diff yet, so a cached or loaded
        // diff stays visible.
        m_diffPane->showDiff(m_selectedDiff, m_isLoadingDiff && !m_selectedDiff, file->path, status);
        m_diffPane->spinner()->setVisible(m_isLoadingDiff);
    }
}

void CommitChangesSplitView::updateCountColors()
{
    ViewPalette::setTextColor(m_diffPane->additionsLabel(), CommitFileStyle::additionsTint);
    ViewPalette::setTextColor(m_diffPane->deletionsLabel(), CommitFileStyle::deletionsTint);
}

void CommitChangesSplitView::changeEvent(QEvent *event)
{
    QSplitter::changeEvent(event);
    // The count colours come from the palette, so they are set again whenever the palette changes.
    if (event->type() == QEvent::PaletteChange)
        updateCountColors();
}

void CommitChangesSplitView::listSelectionChanged()
{
    // Ignores selection changes made while updateFilesPane syncs the list.
    if (m_syncingList)
        return;
    const QModelIndexList rows = m_fileList->selectionModel()->selectedRows();
    // Single selection, so only the first row matters. No row gives nullopt, and the detail pane
    // then shows the prompt.
    const ChangedFileDiffRow *row = rows.isEmpty() ? nullptr : m_model->rowAt(rows.first());
    setSelectedPath(row ? std::optional<QString>(row->file.path) : std::nullopt);
}
