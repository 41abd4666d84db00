/*
 * Keeps a strip's icon, texts and buttons in step with the snapshot's operation status, and holds
 * at most one conflict resolver sheet. updateContent runs on each snapshot change: with no status
 * it hides the strip and closes the resolver. With conflicts the main button opens the resolver;
 * without them it continues the operation. The resolver is held through a QPointer, which reads
 * null once the sheet is destroyed; the sheet is also closed when the repository path changes or
 * the banner is destroyed.
 */
#include "Views/Operations/GitOperationBanner.h"

#include "Utilities/ColorPalette.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Operations/GitConflictResolverSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

GitOperationBanner::GitOperationBanner(GitWorkspaceViewModel *viewModel, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
    , m_icon(new SymbolLabel(QStringLiteral("arrow.triangle.swap"), ViewPalette::blue, 18, this))
    , m_title(new ElidedLabel(Qt::ElideRight, this))
    , m_state(new ElidedLabel(Qt::ElideRight, this))
    , m_main(new AccentButton(QString(), 4, 12, this))
    , m_skip(new QPushButton(QStringLiteral("跳过"), this))
    , m_abort(new QPushButton(QStringLiteral("中止"), this))
{
    setObjectName(QStringLiteral("operationBanner"));
    setMinimumHeight(54);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 6, 14, 7);
    row->setSpacing(12);
    row->addWidget(m_icon);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(Fonts::ui(12, QFont::DemiBold));
    m_state->setFont(Fonts::ui(10));
    ViewPalette::makeSecondary(m_state);
    // At the smallest window the texts give way to the buttons, cut with an ellipsis.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_state->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_title);
    texts->addWidget(m_state);
    row->addLayout(texts, 1);

    row->addWidget(m_main);
    row->addWidget(m_skip);
    row->addWidget(m_abort);
    // None of the three buttons acts as a default button, so pressing Enter does not continue,
    // skip or abort.
    for (QPushButton *button : {static_cast<QPushButton *>(m_main), m_skip, m_abort}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // The destructive role: the title in red.
    QPalette abortPalette = m_abort->palette();
    abortPalette.setColor(QPalette::ButtonText, ViewPalette::red(abortPalette));
    m_abort->setPalette(abortPalette);

    // The status is read again at click time, so the action follows the latest snapshot; with no
    // status the click does nothing.
    connect(m_main, &QPushButton::clicked, this, [this] {
        const auto &status = m_viewModel->snapshot().operationStatus;
        if (!status)
            return;
        if (status->hasConflicts())
            showResolver();
        else
            m_viewModel->continueOperation();
    });
    connect(m_skip, &QPushButton::clicked, this, [this] { m_viewModel->skipOperation(); });
    // No confirmation: git keeps what the operation had before it started.
    connect(m_abort, &QPushButton::clicked, this, [this] { m_viewModel->abortOperation(); });
    connect(viewModel, &GitWorkspaceViewModel::snapshotChanged, this, &GitOperationBanner::updateContent);
    // The resolver shows one repository's conflicts.
    connect(viewModel, &GitWorkspaceViewModel::repositoryPathChanged, this, &GitOperationBanner::closeResolver);
    updateContent();
}

GitOperationBanner::~GitOperationBanner()
{
    // The resolver lives on the window; it goes with the banner.
    closeResolver();
}

GitConflictResolverSheet *GitOperationBanner::resolver() const
{
    return m_resolver;
}

void GitOperationBanner::closeResolver()
{
    // reject closes the sheet as a cancel; with no sheet open this does nothing.
    if (m_resolver)
        m_resolver->reject();
}

void GitOperationBanner::showResolver()
{
    // A second request brings the open sheet to the front instead of stacking another one.
    if (m_resolver) {
        m_resolver->raise();
        return;
    }
    // Parented to the top-level window so the sheet is window-modal over the whole window.
    QWidget *parent = window() ? window() : this;
    m_resolver = new GitConflictResolverSheet(m_viewModel, parent);
    // open() shows the sheet window-modal and returns at once; the banner does not wait for it.
    m_resolver->open();
}

void GitOperationBanner::updateContent()
{
    const std::optional<GitOperationStatus> &status = m_viewModel->snapshot().operationStatus;
    if (!status) {
        setVisible(false);
        // The resolver belongs to the operation: it goes when the operation ends.
        closeResolver();
        return;
    }
    const bool conflicts = status->hasConflicts();
    if (conflicts)
        m_icon->setSymbol(QStringLiteral("exclamationmark.triangle.fill"), ViewPalette::orange);
    else
        m_icon->setSymbol(QStringLiteral("arrow.triangle.swap"), ViewPalette::blue);

    QString title = QStringLiteral("正在进行") + ::title(status->kind);
    // When the status carries progress text, it is appended after a middle dot.
    if (status->progress)
        title += QStringLiteral(" · ") + *status->progress;
    m_title->setFullText(title);
    // The count is the number of conflicted paths; for example, two paths read "还有 2 个冲突文件需要解决".
    m_state->setFullText(conflicts ? QStringLiteral("还有 %1 个冲突文件需要解决").arg(status->conflictPaths.size())
                                   : QStringLiteral("冲突已解决，可以继续或中止本次操作"));
    m_main->setText(conflicts ? QStringLiteral("解决冲突") : QStringLiteral("继续"));
    // The main button's text changes length, so its size hint is refreshed for the layout.
    m_main->updateGeometry();
    m_skip->setVisible(supportsSkip(status->kind));
    setVisible(true);
}

void GitOperationBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A 10% orange wash over the whole strip, with a 1 px separator line along its bottom edge.
    painter.fillRect(rect(), ViewPalette::withAlpha(ViewPalette::orange(palette()), 0.1));
    painter.fillRect(QRect(0, height() - 1, width(), 1), ViewPalette::separator(palette()));
}
