#pragma once

#include "Models/GitRecords.h"
#include "Platform/Async.h"

#include <QFuture>
#include <QHash>
#include <QSplitter>

#include <functional>
#include <optional>

class ChangedFileListModel;
class DiffPane;
class EmptyStateView;
class LoadingView;
class QListView;
class QStackedWidget;
class SectionHeader;
class Spinner;
class SymbolLabel;

// What one commit changed: the file list on the left, the picked file's diff on the right.
// Files and diffs are read for the repository the view was given (never a process-wide
// current one); diffs already read are kept by path while the same commit is shown.
// Every load carries a generation: only the newest of its kind publishes and clears its
// loading flag, so a superseded load never shows, caches or hides what a newer one loads.
class CommitChangesSplitView : public QSplitter
{
    Q_OBJECT

public:
    struct Loaders
    {
        std::function<QFuture<QList<ChangedFile>>(const QString &commitHash, const QString &repositoryPath)>
            changedFiles;
        std::function<QFuture<FileDiff>(const QString &commitHash, const ChangedFile &file,
                                        const QString &repositoryPath)>
            diff;
    };
    // Through the shared git facade, for the given repository.
    static Loaders gitManagerLoaders();

    CommitChangesSplitView(const Commit &commit, const QString &repositoryPath, QWidget *parent = nullptr);
    CommitChangesSplitView(const Commit &commit, const QString &repositoryPath, Loaders loaders,
                           QWidget *parent = nullptr);
    ~CommitChangesSplitView() override;

    // Another hash starts over: the commit's own files, an empty cache, the first file.
    void setCommit(const Commit &commit);
    const Commit &commit() const { return m_commit; }

    const QList<ChangedFile> &changedFiles() const { return m_changedFiles; }
    const std::optional<QString> &selectedPath() const { return m_selectedPath; }
    void setSelectedPath(const std::optional<QString> &path);
    std::optional<ChangedFile> selectedFile() const;
    const std::optional<FileDiff> &selectedDiff() const { return m_selectedDiff; }
    bool isLoadingFiles() const { return m_isLoadingFiles; }
    bool isLoadingDiff() const { return m_isLoadingDiff; }
    const std::optional<QString> &filesErrorMessage() const { return m_filesErrorMessage; }
    const std::optional<QString> &diffErrorMessage() const { return m_diffErrorMessage; }
    bool hasCachedDiff(const QString &path) const { return m_diffCache.contains(path); }

    // The panes, for tests and screenshots.
    SectionHeader *filesHeader() const { return m_filesHeader; }
    QStackedWidget *filesBody() const { return m_filesBody; }
    EmptyStateView *filesMessage() const { return m_filesMessage; }
    LoadingView *filesLoading() const { return m_filesLoading; }
    QListView *fileList() const { return m_fileList; }
    QStackedWidget *detail() const { return m_detail; }
    EmptyStateView *noSelection() const { return m_noSelection; }
    DiffPane *diffPane() const { return m_diffPane; }

    static constexpr int paneHeaderHeight = 34;

signals:
    // Any of the state above changed.
    void stateChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    void loadChangedFiles();
    void loadDiff();
    void selectPath(const std::optional<QString> &path);
    void updateFilesPane();
    void updateDetailPane();
    void updateCountColors();
    void listSelectionChanged();

    Commit m_commit;
    QString m_repositoryPath;
    Loaders m_loaders;

    QList<ChangedFile> m_changedFiles;
    std::optional<QString> m_selectedPath;
    QHash<QString, FileDiff> m_diffCache;
    std::optional<FileDiff> m_selectedDiff;
    bool m_isLoadingFiles = false;
    bool m_isLoadingDiff = false;
    std::optional<QString> m_filesErrorMessage;
    std::optional<QString> m_diffErrorMessage;
    Async::Generation m_fileLoads;
    Async::Generation m_diffLoads;
    bool m_syncingList = false;

    SectionHeader *m_filesHeader;
    Spinner *m_filesSpinner;
    QStackedWidget *m_filesBody;
    EmptyStateView *m_filesMessage;
    LoadingView *m_filesLoading;
    ChangedFileListModel *m_model;
    QListView *m_fileList;
    QStackedWidget *m_detail;
    EmptyStateView *m_noSelection;
    DiffPane *m_diffPane;
    SymbolLabel *m_diffSymbol;
};
