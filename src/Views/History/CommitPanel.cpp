/*
 * Shows one commit's facts above its changed files and diffs, using a stacked widget that switches
 * between an empty hint and the content page. setCommit fills the fact labels and then calls
 * updateElidedTexts, which fits the subject and parents to the current label widths. The event
 * filter reruns that fitting whenever either label is resized. The changes split view is rebuilt
 * only when the hash or the repository path changes, so reselecting the same commit keeps what it
 * already loaded.
 */
#include "Views/History/CommitPanel.h"

#include "Platform/Gui/PlainToolTip.h"
#include "Utilities/ColorPalette.h"
#include "Views/Common/Divider.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"
#include "Views/Common/ScreenHeaderBar.h"
#include "Views/Common/ViewPalette.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Every caption has the same fixed 48-pixel width and is right-aligned, so the captions in both
// grid columns line up against their values.
QLabel *factLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Fonts::ui(11));
    label->setFixedWidth(48);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    ViewPalette::makeSecondary(label);
    return label;
}

// With an Ignored horizontal policy and a zero minimum width, a long value cannot widen the grid
// or the panel; it is clipped instead.
QLabel *factValue(QWidget *parent, bool monospaced, bool selectable)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(monospaced ? Fonts::monospace(11) : Fonts::ui(11));
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(0);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

} // namespace

// The members are built in declaration order, so m_pages exists before m_empty and m_content are
// parented to it.
CommitPanel::CommitPanel(CommitChangesSplitView::Loaders loaders, QWidget *parent)
    : QWidget(parent)
    , m_loaders(std::move(loaders))
    , m_pages(new QStackedWidget(this))
    , m_empty(new EmptyStateView(QStringLiteral("选择一条提交"),
                                 QStringLiteral("下方会显示提交信息、变更文件和具体代码差异"),
                                 QStringLiteral("cursorarrow.click"), m_pages))
    , m_content(new QWidget(m_pages))
{
    setObjectName(QStringLiteral("commitPanel"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pages);
    // The empty hint is added first and the content page second; setCurrentWidget selects by
    // widget, not by index.
    m_pages->addWidget(m_empty);
    m_pages->addWidget(m_content);

    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget(m_content);
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(14, 10, 14, 10);
    headerColumn->setSpacing(8);

    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(8);
    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("commitTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(Fonts::ui(13, QFont::DemiBold));
    m_title->setMinimumWidth(0);
    // The title's width comes from the layout and not from its text, because updateElidedTexts
    // wraps the subject to whatever width the label gets.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    titleLine->addWidget(m_title, 1, Qt::AlignTop);
    auto *mergeText = new QLabel(QStringLiteral("合并提交"));
    mergeText->setFont(Fonts::ui(11));
    ViewPalette::setTextColor(mergeText, [](const QPalette &p) { return ColorPalette::systemPurple().resolve(p); });
    m_mergeBadge = symbolText(
        QStringLiteral("arrow.triangle.merge"), mergeText,
        [](const QPalette &p) { return ColorPalette::systemPurple().resolve(p); }, 11, 4, header);
    m_mergeBadge->setObjectName(QStringLiteral("mergeBadge"));
    titleLine->addWidget(m_mergeBadge, 0, Qt::AlignTop);
    headerColumn->addLayout(titleLine);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(5);
    m_author = factValue(header, false, true);
    m_date = factValue(header, false, false);
    m_hash = factValue(header, true, true);
    m_parents = factValue(header, true, true);
    grid->addWidget(factLabel(QStringLiteral("作者"), header), 0, 0);
    grid->addWidget(m_author, 0, 1);
    grid->addWidget(factLabel(QStringLiteral("日期"), header), 0, 2);
    grid->addWidget(m_date, 0, 3);
    grid->addWidget(factLabel(QStringLiteral("提交"), header), 1, 0);
    grid->addWidget(m_hash, 1, 1);
    grid->addWidget(factLabel(QStringLiteral("父提交"), header), 1, 2);
    grid->addWidget(m_parents, 1, 3);
    // Spare width goes 3:2 to the author/hash column and the date/parents column.
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);
    headerColumn->addLayout(grid);

    column->addWidget(header);
    column->addWidget(new Divider(m_content));
    // Both labels are watched so that a resize refits their text to the new width.
    m_title->installEventFilter(this);
    m_parents->installEventFilter(this);
    m_pages->setCurrentWidget(m_empty);
}

void CommitPanel::setCommit(const std::optional<Commit> &commit, const QString &repositoryPath)
{
    // This is true only when both the old and new commits exist and both the hash and the
    // repository path match.
    const bool sameCommit = commit && m_commit && commit->hash == m_commit->hash && repositoryPath == m_repositoryPath;
    m_commit = commit;
    m_repositoryPath = repositoryPath;
    if (!commit) {
        // The split view is deleted when the selection is cleared, so splitView() returns null.
        // Deleting a null pointer on a repeated clear does nothing.
        delete m_split;
        m_split = nullptr;
        m_pages->setCurrentWidget(m_empty);
        return;
    }
    // The badge is shown only when the commit has two or more parents.
    m_mergeBadge->setVisible(commit->parentHashes.size() > 1);
    m_author->setText(commit->author + QStringLiteral(" <") + commit->authorEmail + u'>');
    m_date->setText(longDate(commit->date));
    m_hash->setText(commit->hash);
    // This must run after m_commit is assigned, because updateElidedTexts reads the message and
    // parents from it.
    updateElidedTexts();
    if (!sameCommit) {
        delete m_split;
        // The new split view goes below the header and divider with stretch 1, so it takes all
        // remaining height.
        m_split = new CommitChangesSplitView(*commit, repositoryPath, m_loaders, m_content);
        static_cast<QVBoxLayout *>(m_content->layout())->addWidget(m_split, 1);
    }
    m_pages->setCurrentWidget(m_content);
}

QString CommitPanel::longDate(const QDateTime &date)
{
    // The date is converted to local time first, so the locale's long date and the 24-hour
    // "HH:mm:ss" both describe the same local moment.
    const QDateTime local = date.toLocalTime();
    const QLocale locale;
    return locale.toString(local.date(), QLocale::LongFormat) + u' '
        + local.time().toString(QStringLiteral("HH:mm:ss"));
}

QString CommitPanel::parentsText(const QList<QString> &parents)
{
    // A root commit gets the fixed text. For example, two parents "a1" and "b2" become "a1, b2".
    return parents.isEmpty() ? QStringLiteral("无（根提交）") : QStringList(parents).join(QStringLiteral(", "));
}

void CommitPanel::updateElidedTexts()
{
    if (!m_commit)
        return;
    // The subject on at most two lines, the parents on one, cut in the middle.
    const int titleWidth = qMax(40, m_title->width());
    const QStringList lines = RowGlyphs::wrapText(m_commit->message, m_title->font(), titleWidth, 2);
    m_title->setText(lines.join(u'\n'));
    m_title->setToolTip(PlainToolTip::text(m_commit->message));
    const QString parents = parentsText(m_commit->parentHashes);
    m_parents->setText(
        QFontMetrics(m_parents->font()).elidedText(parents, Qt::ElideMiddle, qMax(20, m_parents->width())));
    m_parents->setToolTip(PlainToolTip::text(parents));
}

bool CommitPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && (watched == m_title || watched == m_parents))
        updateElidedTexts();
    // The base filter's result is returned, so the resize is still delivered to the label.
    return QWidget::eventFilter(watched, event);
}

void CommitPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The panel is tinted with the secondary text colour at 3.5% alpha.
    painter.fillRect(rect(), ViewPalette::withAlpha(ViewPalette::secondaryText(palette()), 0.035));
}
