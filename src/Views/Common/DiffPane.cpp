/*
 * Builds a header row, a divider and a stacked body of three pages: the diff view, the loading
 * view and the message view. The page shown is chosen from the state given to showDiff or
 * showMessage. The header holds the elided path, the two line-count labels and a spinner.
 * setLeading and setFooter place caller widgets before the path and below the body. page() reads
 * back the stack's current widget, and the spinner follows the loading flag until a message hides
 * it.
 */
#include "Views/Common/DiffPane.h"

#include "Platform/LosslessText.h"
#include "Views/Common/Divider.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Common/FileStatusStyle.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/LoadingView.h"
#include "Views/Common/ScreenHeaderBar.h"
#include "Views/Common/Spinner.h"
#include "Views/History/DiffContentView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

DiffPane::DiffPane(int headerHeight, const QString &loadingText, QWidget *parent)
    : QWidget(parent)
    , m_header(new ScreenHeaderBar(headerHeight, 10, 8, this))
    , m_path(new ElidedLabel(Qt::ElideMiddle, m_header))
    , m_additions(new QLabel(m_header))
    , m_deletions(new QLabel(m_header))
    , m_spinner(new Spinner(12, m_header))
    , m_body(new QStackedWidget(this))
    , m_diffView(new DiffContentView(m_body))
    , m_loading(new LoadingView(loadingText, m_body))
    , m_message(new EmptyStateView(QString(), QString(), QString(), m_body))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_path->setFont(Fonts::monospace(11));
    m_path->setMinimumWidth(40);
    // The Ignored horizontal policy lets the path shrink below its hint, so a long path is elided
    // instead of widening the pane. The stretch of 1 gives it the header's spare room.
    m_path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_header->addWidget(m_path, 1);
    for (QLabel *count : {m_additions, m_deletions}) {
        count->setTextFormat(Qt::PlainText);
        count->setFont(Fonts::monospace(10));
        // Both counts stay hidden until setLineCounts receives two known values.
        count->hide();
    }
    ViewPalette::setTextColor(m_additions, FileStatusStyle::additionsTint);
    ViewPalette::setTextColor(m_deletions, FileStatusStyle::deletionsTint);
    auto *counts = new QHBoxLayout;
    counts->setSpacing(6);
    counts->addWidget(m_additions);
    counts->addWidget(m_deletions);
    m_header->row()->addLayout(counts);
    m_spinner->hide();
    m_header->addWidget(m_spinner);
    column->addWidget(m_header);
    column->addWidget(new Divider(this));

    m_body->addWidget(m_diffView);
    m_body->addWidget(m_loading);
    m_body->addWidget(m_message);
    column->addWidget(m_body, 1);
}

void DiffPane::setEmptyMessage(const QString &title, const QString &detail, const QString &systemImage)
{
    m_diffView->setEmptyMessage(title, detail, systemImage);
}

void DiffPane::setLeading(QWidget *widget)
{
    widget->setParent(m_header);
    // Index 0 puts the widget ahead of the path, and ahead of any widget inserted by an earlier
    // call.
    m_header->row()->insertWidget(0, widget);
}

void DiffPane::setFooter(QWidget *footer)
{
    // The cast holds because the constructor installed a QVBoxLayout on this widget. The footer
    // goes after the body, below a second divider.
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->addWidget(new Divider(this));
    footer->setParent(this);
    column->addWidget(footer);
}

void DiffPane::setPath(const QString &path)
{
    // A file name that is not UTF-8 shows U+FFFD where its odd bytes are.
    const QString shown = LosslessText::displayed(path);
    m_path->setFullText(shown);
}

void DiffPane::setLineCounts(std::optional<qint64> additions, std::optional<qint64> deletions)
{
    // With only one count known, neither label shows. The hidden labels keep whatever text they
    // last had.
    const bool shown = additions.has_value() && deletions.has_value();
    if (shown) {
        const FileStatusStyle::LineCountPair pair = FileStatusStyle::lineCountPair(*additions, *deletions);
        m_additions->setText(pair.additions);
        m_deletions->setText(pair.deletions);
    }
    m_additions->setVisible(shown);
    m_deletions->setVisible(shown);
}

QString DiffPane::fileSizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 字节").arg(bytes);
    // For example, 1536 bytes gives 1.5, shown as "1.5 KB". The loop stops at index 3, so sizes
    // beyond 1024 TB are still shown in TB.
    static const char *const units[] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes) / 1024;
    int unit = 0;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(QLatin1String(units[unit]));
}

void DiffPane::showDiff(const std::optional<FileDiff> &diff, bool loading, const QString &path, FileStatus status)
{
    m_spinner->setVisible(loading);
    if (diff && hasTextLines(*diff)) {
        // The diff is set only when it differs from the one shown, so a repeated call with the
        // same data does not rebuild the view.
        if (!(m_diffView->diff() == *diff))
            m_diffView->setDiff(*diff);
        m_body->setCurrentWidget(m_diffView);
    } else if (loading) {
        m_body->setCurrentWidget(m_loading);
    } else if (diff && diff->omittedFileSize) {
        showMessage(QStringLiteral("差异过大，无法显示"),
                    QStringLiteral("文件大小为 %1，超出了可显示的范围。").arg(fileSizeText(*diff->omittedFileSize)),
                    QStringLiteral("doc.text.magnifyingglass"));
    } else {
        // No diff, a failed load, or one without text lines: the view's empty state says so.
        m_diffView->setDiff(FileDiff{path, status, {}});
        m_body->setCurrentWidget(m_diffView);
    }
}

void DiffPane::showMessage(const QString &title, const QString &detail, const QString &systemImage)
{
    m_spinner->hide();
    m_message->setMessage(title, detail, systemImage);
    m_body->setCurrentWidget(m_message);
}

DiffPane::Page DiffPane::page() const
{
    if (m_body->currentWidget() == m_loading)
        return Page::loading;
    if (m_body->currentWidget() == m_message)
        return Page::message;
    return Page::diff;
}

bool DiffPane::hasTextLines(const FileDiff &diff)
{
    // Any line whose type is not DiffLineType::context counts. An empty line list gives false.
    return std::any_of(diff.lines.begin(), diff.lines.end(),
                       [](const DiffLine &line) { return line.type != DiffLineType::context; });
}
