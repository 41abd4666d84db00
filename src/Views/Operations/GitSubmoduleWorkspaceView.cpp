/*
 * Shows the repository's submodules under a header holding the title and two buttons.
 * SubmoduleRowDelegate draws the list rows. The sync button, the update-all button and the
 * delegate's per-row updateRequested all call the view model. Update-all passes an empty path
 * list, and a row passes only its own path. Each snapshot change refills the list model and emits
 * headerChanged, so the shell rereads subtitle and its submodule count.
 */
#include "Views/Operations/GitSubmoduleWorkspaceView.h"

#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/Divider.h"
#include "Views/Common/Fonts.h"
#include "Views/Operations/SubmoduleListModel.h"
#include "Views/Operations/SubmoduleRowDelegate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

GitSubmoduleWorkspaceView::GitSubmoduleWorkspaceView(GitWorkspaceViewModel *viewModel, QWidget *parent)
    : ScreenPage(parent)
    , m_viewModel(viewModel)
    , m_sync(new QPushButton(QStringLiteral("同步 URL"), this))
    , m_updateAll(new AccentButton(QStringLiteral("初始化 / 更新全部"), 5, 14, this))
    , m_list(new QListView(this))
    , m_model(new SubmoduleListModel(this))
    , m_delegate(new SubmoduleRowDelegate(m_model, this))
{
    setObjectName(QStringLiteral("submoduleView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(10);
    auto *heading = new QLabel(QStringLiteral("Submodules"), this);
    heading->setFont(Fonts::ui(17, QFont::DemiBold));
    header->addWidget(heading);
    header->addStretch(1);
    m_sync->setAutoDefault(false);
    header->addWidget(m_sync);
    header->addWidget(m_updateAll);
    column->addLayout(header);
    column->addWidget(new Divider(this));

    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    // Rows cannot be selected; mouse tracking delivers mouse moves to the list with no button
    // pressed.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setMouseTracking(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_list, 1);

    connect(m_sync, &QPushButton::clicked, this, [this] { m_viewModel->syncSubmodules(); });
    // An empty path list is what this view sends for every submodule at once.
    connect(m_updateAll, &QPushButton::clicked, this, [this] { m_viewModel->updateSubmodules({}); });
    connect(m_delegate, &SubmoduleRowDelegate::updateRequested, this,
            [this](const QString &path) { m_viewModel->updateSubmodules({path}); });
    // The same refresh serves every snapshot change and the first fill just below.
    const auto show = [this] {
        m_model->setSubmodules(m_viewModel->snapshot().submodules);
        emit headerChanged();
    };
    connect(viewModel, &GitWorkspaceViewModel::snapshotChanged, this, show);
    show();
}

QString GitSubmoduleWorkspaceView::subtitle() const
{
    // Counts the snapshot's submodules: three give "3 个子模块".
    return QStringLiteral("%1 个子模块").arg(m_viewModel->snapshot().submodules.size());
}
