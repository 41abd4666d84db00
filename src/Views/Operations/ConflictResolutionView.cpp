/*
 * A window-modal sheet over a MergeViewModel: a bar with the abort button, an error row, and a
 * stack holding either the conflict list or a resolved page with the completion button. View model
 * signals call updateList, which refills the model from the files and blocks, and update, which
 * sets the error, the page and the completion button. Model resets and insertions call
 * syncActionWidgets, which places real button pairs on the actions rows. Resolving and finishing
 * first clear the error and then call the view model. Finishing closes the sheet only if no error
 * is set when its future ends.
 */
#include "Views/Operations/ConflictResolutionView.h"

#include "Utilities/ColorPalette.h"
#include "ViewModels/MergeViewModel.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/Divider.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/SheetPlacement.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Operations/ConflictListModel.h"
#include "Views/Operations/ConflictRowDelegate.h"
#include "Views/Operations/FormPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

ConflictResolutionView::ConflictResolutionView(MergeViewModel *viewModel, QWidget *parent)
    : QDialog(parent)
    , m_viewModel(viewModel)
    , m_abort(new QPushButton(QStringLiteral("中止合并"), this))
    , m_errorRow(new QWidget(this))
    , m_errorText(new QLabel(m_errorRow))
    , m_pages(new QStackedWidget(this))
    , m_model(new ConflictListModel(this))
    , m_delegate(new ConflictRowDelegate(m_model, this))
    , m_list(new QListView(m_pages))
    , m_resolved(new QLabel(QStringLiteral("所有冲突已解决")))
    , m_complete(new AccentButton(QStringLiteral("完成合并"), 6, 16))
{
    setObjectName(QStringLiteral("conflictResolutionView"));
    SheetPlacement::makeSheet(this);
    setWindowTitle(QStringLiteral("解决冲突"));
    setWindowModality(Qt::WindowModal);
    // The sheet deletes itself once closed, so callers must not keep its pointer past that.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(420, 320);
    // No larger than the window it covers, down to its minimum.
    QSize size(640, 560);
    if (parent)
        size = size.boundedTo(parent->window()->size() - QSize(40, 40)).expandedTo(minimumSize());
    resize(size);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The bar: "中止合并" where a sheet's cancel sits, the title in the middle.
    auto *bar = new QWidget(this);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 8, 12, 8);
    m_abort->setObjectName(QStringLiteral("abortButton"));
    m_abort->setAutoDefault(false);
    auto *title = new QLabel(QStringLiteral("解决冲突"), bar);
    title->setFont(Fonts::ui(13, QFont::DemiBold));
    title->setAlignment(Qt::AlignCenter);
    barRow->addWidget(m_abort);
    barRow->addWidget(title, 1);
    auto *balance = new QWidget(bar);
    // A spacer as wide as the abort button balances the bar so the title stays centred. Its width
    // is read once, here.
    balance->setFixedWidth(m_abort->sizeHint().width());
    barRow->addWidget(balance);
    column->addWidget(bar);
    column->addWidget(new Divider(this));

    // The view model's error, above the list.
    auto *errorLine = new QHBoxLayout(m_errorRow);
    errorLine->setContentsMargins(16, 8, 16, 8);
    errorLine->setSpacing(6);
    errorLine->addWidget(
        new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), ViewPalette::red, 14, m_errorRow), 0,
        Qt::AlignTop);
    m_errorText->setObjectName(QStringLiteral("errorText"));
    // Plain text, so an error message is never read as markup.
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setWordWrap(true);
    m_errorText->setFont(Fonts::ui(11));
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ViewPalette::setTextColor(m_errorText, ViewPalette::red);
    errorLine->addWidget(m_errorText, 1);
    column->addWidget(m_errorRow);

    // The conflicted files: long, so a list whose delegate paints the blocks.
    m_list->setObjectName(QStringLiteral("conflictList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // No selection and no focus: the only interactive parts of the list are the buttons inside the
    // index widgets.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    // Adjust lays the rows out again on resize, so the delegate's heights follow the width.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_pages->addWidget(m_list);

    // Nothing left to resolve.
    auto *resolvedPage = new QWidget(m_pages);
    auto *resolvedColumn = new QVBoxLayout(resolvedPage);
    resolvedColumn->setContentsMargins(20, 16, 20, 20);
    resolvedColumn->setSpacing(14);
    auto *resolvedPanel = new FormPanel(0.04, true, resolvedPage);
    auto *resolvedRow = new QVBoxLayout(resolvedPanel);
    resolvedRow->setContentsMargins(12, 10, 12, 10);
    m_resolved->setObjectName(QStringLiteral("resolvedLabel"));
    ViewPalette::setTextColor(m_resolved, ViewPalette::green);
    resolvedRow->addWidget(m_resolved);
    resolvedColumn->addWidget(resolvedPanel);
    m_complete->setObjectName(QStringLiteral("completeButton"));
    m_complete->setAutoDefault(false);
    resolvedColumn->addWidget(m_complete, 0, Qt::AlignLeft);
    resolvedColumn->addStretch(1);
    m_pages->addWidget(resolvedPage);
    column->addWidget(m_pages, 1);

    connect(m_abort, &QPushButton::clicked, this, [this] { finishWith(false); });
    connect(m_complete, &QPushButton::clicked, this, [this] { finishWith(true); });
    // Only insertions and resets can bring new actions rows. Rows already holding a widget keep
    // it, because syncActionWidgets skips them.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &ConflictResolutionView::syncActionWidgets);
    connect(m_model, &QAbstractItemModel::modelReset, this, &ConflictResolutionView::syncActionWidgets);

    connect(viewModel, &MergeViewModel::conflictFilesChanged, this, &ConflictResolutionView::updateList);
    connect(viewModel, &MergeViewModel::conflictHunksChanged, this, &ConflictResolutionView::updateList);
    connect(viewModel, &MergeViewModel::mergeResultChanged, this, &ConflictResolutionView::update);
    connect(viewModel, &MergeViewModel::errorMessageChanged, this, &ConflictResolutionView::update);
    // Fills the list and the state once for the view model's current content.
    updateList();
}

int ConflictResolutionView::page() const
{
    return m_pages->currentIndex();
}

QPushButton *ConflictResolutionView::resolveButton(const QString &path, bool ours) const
{
    // A temporary actions row is built only to compute its key, "actions:" + path.
    const QModelIndex index = m_model->indexOfKey(ConflictRow{ConflictRow::Kind::actions, path, -1, {}}.key());
    QWidget *row = index.isValid() ? m_list->indexWidget(index) : nullptr;
    return row ? row->findChild<QPushButton *>(ours ? QStringLiteral("oursButton") : QStringLiteral("theirsButton"))
               : nullptr;
}

void ConflictResolutionView::updateList()
{
    // A change to either the files or the blocks refills the whole model from both.
    m_model->setContent(m_viewModel->conflictFiles(), m_viewModel->conflictHunks());
    update();
}

void ConflictResolutionView::update()
{
    const MergeViewModel &vm = *m_viewModel;
    const std::optional<QString> error = vm.errorMessage();
    m_errorRow->setVisible(error.has_value());
    // value_or clears the text when there is no error.
    m_errorText->setText(error.value_or(QString()));
    const bool resolved = vm.conflictFiles().isEmpty();
    // Page 1 is shown once no conflicted file remains.
    m_pages->setCurrentIndex(resolved ? 1 : 0);
    const std::optional<MergeResult> result = vm.mergeResult();
    // Completion is offered only when everything is resolved and a merge result exists without
    // conflicts.
    m_complete->setVisible(resolved && result && !result->hasConflicts);
}

void ConflictResolutionView::syncActionWidgets()
{
    // A real button pair on each file's last row; the blocks above it are painted.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const ConflictRow *item = m_model->rowAt(row);
        const QModelIndex index = m_model->index(row);
        // Skipping rows that already have a widget keeps repeated calls from stacking duplicate
        // buttons.
        if (item->kind != ConflictRow::Kind::actions || m_list->indexWidget(index))
            continue;
        // Created without a parent; setIndexWidget below hands it to the view.
        auto *holder = new QWidget;
        auto *line = new QHBoxLayout(holder);
        // The same horizontal inset as the delegate, so the buttons line up with the painted
        // blocks.
        line->setContentsMargins(ConflictRowDelegate::horizontalInset, 4, ConflictRowDelegate::horizontalInset, 4);
        line->setSpacing(8);
        // The path is copied into the lambdas rather than read through the row, which a later
        // setContent may replace.
        const QString path = item->path;
        for (const bool ours : {true, false}) {
            auto *button = new QPushButton(ours ? oursButtonText() : theirsButtonText(), holder);
            button->setObjectName(ours ? QStringLiteral("oursButton") : QStringLiteral("theirsButton"));
            button->setAutoDefault(false);
            connect(button, &QPushButton::clicked, this, [this, path, ours] { resolve(path, ours); });
            line->addWidget(button);
        }
        line->addStretch(1);
        m_list->setIndexWidget(index, holder);
    }
}

bool ConflictResolutionView::hasRepository() const
{
    // An unset path and an empty path both count as no repository.
    return m_viewModel->repositoryPath && !m_viewModel->repositoryPath->isEmpty();
}

void ConflictResolutionView::resolve(const QString &path, bool ours)
{
    // Without a repository, only an error is set and nothing runs.
    if (!hasRepository()) {
        m_viewModel->setErrorMessage(QStringLiteral("未选择仓库"));
        return;
    }
    // A new attempt replaces the last error.
    m_viewModel->setErrorMessage(std::nullopt);
    if (ours)
        m_viewModel->resolveWithOurs(path);
    else
        m_viewModel->resolveWithTheirs(path);
}

void ConflictResolutionView::finishWith(bool complete)
{
    if (!hasRepository()) {
        m_viewModel->setErrorMessage(QStringLiteral("未选择仓库"));
        return;
    }
    m_viewModel->setErrorMessage(std::nullopt);
    // Both branches return a future that completes when the operation ends.
    QFuture<void> done = complete ? m_viewModel->continueMerge() : m_viewModel->abortMerge();
    // With `this` as context, the continuation runs on the sheet's thread and is dropped if the
    // sheet is destroyed first.
    done.then(this, [this] {
        // A failure stays on screen with the sheet; only what worked closes it.
        if (!m_viewModel->errorMessage())
            accept();
    });
}
