#pragma once

#include "Models/GitRecords.h"
#include "Views/Common/ElidedLabel.h"

#include <QWidget>

#include <optional>

class DiffContentView;
class EmptyStateView;
class LoadingView;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
class ScreenHeaderBar;
class Spinner;

// A file's diff with its states: a header (what the caller puts first, the path, the
// line-count pair, a spinner while loading) above the body, which is the diff, a loading
// page, the empty state for a diff without text lines (binary, mode only, nothing read), or
// a message of the caller's (a failure).
class DiffPane : public QWidget
{
    Q_OBJECT

public:
    enum class Page { diff, loading, message };

    DiffPane(int headerHeight, const QString &loadingText, QWidget *parent = nullptr);

    // Shown by the diff view while the diff has no text lines.
    void setEmptyMessage(const QString &title, const QString &detail, const QString &systemImage);
    // Goes before the path: a status symbol, a file glyph.
    void setLeading(QWidget *widget);
    void setFooter(QWidget *footer);

    void setPath(const QString &path);
    // The "+N −M" pair; hidden unless both counts are known.
    void setLineCounts(std::optional<qint64> additions, std::optional<qint64> deletions);
    // The first that applies: a diff with text lines; the loading page while loading; the
    // message that a diff too large to show was left out, with the file's size; the empty
    // state (the diff view emptied to `path` and `status`).
    void showDiff(const std::optional<FileDiff> &diff, bool loading, const QString &path, FileStatus status);
    void showMessage(const QString &title, const QString &detail, const QString &systemImage);

    Page page() const;
    DiffContentView *contentView() const { return m_diffView; }
    ScreenHeaderBar *header() const { return m_header; }
    // The path, elided in the middle when the pane is narrow (whole in its tool tip).
    ElidedLabel *pathLabel() const { return m_path; }
    QLabel *additionsLabel() const { return m_additions; }
    QLabel *deletionsLabel() const { return m_deletions; }
    Spinner *spinner() const { return m_spinner; }
    EmptyStateView *messageView() const { return m_message; }

    // True when the diff holds a line of text (added, removed or unchanged). Binary files
    // and mode-only changes parse to notice lines alone, which are no text to show.
    static bool hasTextLines(const FileDiff &diff);
    // "812 字节", "1.5 KB", "200.0 MB" (units of 1024).
    static QString fileSizeText(qint64 bytes);

private:
    ScreenHeaderBar *m_header;
    ElidedLabel *m_path;
    QLabel *m_additions;
    QLabel *m_deletions;
    Spinner *m_spinner;
    QStackedWidget *m_body;
    DiffContentView *m_diffView;
    LoadingView *m_loading;
    EmptyStateView *m_message;
};
