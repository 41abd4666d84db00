#include "Views/Shell/SidebarView.h"

#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/ThinScrollBar.h"
#include "Views/Shell/SidebarDelegate.h"
#include "Views/Shell/SidebarModel.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

SidebarView::SidebarView(GitWorkspaceViewModel &workspace, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_model(new SidebarModel(this))
    , m_list(new QListView(this))
    , m_title(new ElidedLabel(Qt::ElideRight, this))
    , m_subtitle(new ElidedLabel(Qt::ElideRight, this))
{
    setObjectName(QStringLiteral("sidebarView"));
    setAutoFillBackground(true);

    m_title->setObjectName(QStringLiteral("sidebarTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_subtitle->setObjectName(QStringLiteral("sidebarSubtitle"));
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);

    m_list->setObjectName(QStringLiteral("sidebarList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new SidebarDelegate(m_model, m_list));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setUniformItemSizes(false);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAttribute(Qt::WA_MacShowFocusRect, false);
    // A thin overlay-like bar: the default one with arrows crowds a narrow column.
    m_list->setVerticalScrollBar(new ThinScrollBar(Qt::Vertical, m_list));
    m_list->setAutoFillBackground(false);
    m_list->setBackgroundRole(QPalette::Window);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 14, 0, 0);
    layout->setSpacing(0);
    auto *header = new QVBoxLayout;
    header->setContentsMargins(16, 0, 12, 6);
    header->setSpacing(1);
    header->addWidget(m_title);
    header->addWidget(m_subtitle);
    layout->addLayout(header);
    layout->addWidget(m_list, 1);

    // A row the arrow keys select leads to its screen. The list's current index alone does
    // not: the list moves it to the first enabled row by itself (on focus, after a reset),
    // and that is no choice of the user's.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected) {
                // indexes() leaves out what cannot be selected, such as a caption clicked.
                const QModelIndexList rows = selected.indexes();
                if (!m_highlighting && !rows.isEmpty())
                    rowActivated(rows.constFirst());
            });
    connect(m_list, &QAbstractItemView::clicked, this, &SidebarView::rowActivated);
    // Return on a caption ("没有贮藏记录") leads to its screen as a click does.
    connect(m_list, &QAbstractItemView::activated, this, &SidebarView::rowActivated);
    connect(m_list, &QAbstractItemView::doubleClicked, this, &SidebarView::rowDoubleClicked);
    connect(&m_workspace, &GitWorkspaceViewModel::snapshotChanged, this, &SidebarView::snapshotChanged);
    connect(&m_workspace, &GitWorkspaceViewModel::isLoadingChanged, this, &SidebarView::snapshotChanged);

    m_model->setSnapshot(m_workspace.snapshot(), m_workspace.isLoadingFirstSnapshot());
    setCurrentRepository(std::nullopt);
}

void SidebarView::setCurrentRepository(const std::optional<Repository> &repository)
{
    m_repository = repository;
    m_title->setFullText(title());
    m_subtitle->setFullText(subtitle());
}

QString SidebarView::title() const
{
    return m_repository ? m_repository->name : QStringLiteral("Ravidiv");
}

QString SidebarView::subtitle() const
{
    if (!m_repository)
        return QStringLiteral("Git 工作台");
    // The record holds the branch read when the repository was opened; once the window's
    // snapshot of that repository is loaded, its branch is the one checked out now.
    const QString loaded = m_workspace.snapshot().currentBranch;
    if (!loaded.isEmpty() && m_workspace.repositoryPath() == m_repository->path)
        return loaded;
    return m_repository->currentBranch.value_or(QStringLiteral("Git 工作台"));
}

void SidebarView::setSelectedItem(const SidebarItem &item)
{
    m_selected = item;
    highlightSelection();
}

void SidebarView::snapshotChanged()
{
    m_subtitle->setFullText(subtitle());
    m_highlighting = true;
    m_model->setSnapshot(m_workspace.snapshot(), m_workspace.isLoadingFirstSnapshot());
    m_highlighting = false;
    highlightSelection();
}

void SidebarView::highlightSelection()
{
    m_highlighting = true;
    int row = m_model->rowOf(m_selected);
    // An item the sidebar does not list (a branch past the first few) shows under its list's
    // row ("显示全部").
    if (row < 0 && SidebarItem::hasPayload(m_selected.kind()))
        row = m_model->rowOf(SidebarItem::listKind(m_selected.kind()));
    QItemSelectionModel *selection = m_list->selectionModel();
    if (row < 0 || !(m_model->flags(m_model->index(row)) & Qt::ItemIsSelectable)) {
        selection->clear();
    } else {
        const QModelIndex index = m_model->index(row);
        if (!selection->isSelected(index) || selection->currentIndex() != index)
            selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    m_highlighting = false;
}

void SidebarView::rowActivated(const QModelIndex &index)
{
    const SidebarRow *row = m_model->rowAt(index);
    if (!row || !row->item) {
        // An untagged row: the window's selection stays.
        highlightSelection();
        return;
    }
    const SidebarItem item = *row->item;
    if (item == m_selected)
        return;
    emit itemSelected(item);
}

void SidebarView::rowDoubleClicked(const QModelIndex &index)
{
    const SidebarRow *row = m_model->rowAt(index);
    const QString branch = row ? row->branchName : QString();
    if (branch.isEmpty())
        return;
    // The view model decides: nothing for the current branch, the dialog when needed.
    m_workspace.switchBranch(branch);
}
