/*
 * Shows the page used while no repository is open: logo, name and version, the list of remembered
 * repositories, an open button and an error line. Both ways of opening, a row of the list or a
 * folder picked in a dialog, end in RepositoryViewModel::addRepository; the view never switches
 * pages itself. It redraws only when the view model emits repositoriesChanged or
 * errorMessageChanged. List rows follow the order of repositories(), and openRow depends on that
 * to map a row back to a path.
 */
#include "Views/Shell/HomeStageView.h"

#include "Platform/Gui/PlainToolTip.h"
#include "Platform/Gui/SymbolIcon.h"
#include "Utilities/ColorPalette.h"
#include "Utilities/RavidivAppVersion.h"
#include "ViewModels/RepositoryViewModel.h"
#include "Views/Common/SheetPlacement.h"
#include "Views/Common/ViewPalette.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

HomeStageView::HomeStageView(RepositoryViewModel &repositories, QWidget *parent)
    : QWidget(parent)
    , m_repositories(repositories)
    , m_list(new QListWidget(this))
    , m_open(new QPushButton(QStringLiteral("打开本地仓库…"), this))
    , m_empty(new QLabel(this))
    , m_error(new QLabel(this))
{
    setObjectName(QStringLiteral("homeStage"));

    auto *logo = new QLabel(this);
    logo->setPixmap(SymbolIcon::logo(QSize(72, 72), devicePixelRatioF()));
    auto *name = new QLabel(title(), this);
    name->setObjectName(QStringLiteral("homeTitle"));
    QFont nameFont = name->font();
    // Scales the inherited size, for example a 13 pt default becomes 24.7 pt.
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.9);
    nameFont.setBold(true);
    name->setFont(nameFont);
    auto *sub = new QLabel(subtitle() + QStringLiteral(" · ") + RavidivAppVersion::current(), this);
    sub->setObjectName(QStringLiteral("homeSubtitle"));
    sub->setForegroundRole(QPalette::PlaceholderText);

    auto *recentTitle = new QLabel(QStringLiteral("最近的仓库"), this);
    QFont sectionFont = recentTitle->font();
    sectionFont.setWeight(QFont::DemiBold);
    recentTitle->setFont(sectionFont);

    m_list->setObjectName(QStringLiteral("recentRepositories"));
    m_list->setIconSize(QSize(18, 18));
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFixedWidth(460);
    m_list->setMinimumHeight(160);
    m_list->setStyleSheet(QStringLiteral("QListWidget { border-radius: 8px; padding: 4px; }"
                                         "QListWidget::item { padding: 6px 4px; }"));
    m_empty->setText(QStringLiteral("还没有打开过仓库"));
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    m_error->setObjectName(QStringLiteral("homeError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    // Given as a rule over the palette rather than a fixed colour, so the red is resolved from
    // whatever palette the label has.
    ViewPalette::setTextColor(m_error,
                              [](const QPalette &palette) { return ColorPalette::systemRed().resolve(palette); });
    // Same fixed width as the list, so the error text wraps within the list's column instead of
    // widening the page.
    m_error->setFixedWidth(460);
    m_open->setObjectName(QStringLiteral("openRepositoryButton"));
    m_open->setIcon(SymbolIcon::icon(QStringLiteral("folder")));
    m_open->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    // With stretch 1 above and 2 below, free space splits one to two: 300 px spare puts 100 above
    // the logo and 200 under the error line, so the content sits high of centre.
    layout->addStretch(1);
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    layout->addWidget(name, 0, Qt::AlignHCenter);
    layout->addWidget(sub, 0, Qt::AlignHCenter);
    layout->addSpacing(24);
    layout->addWidget(recentTitle, 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addWidget(m_list, 0, Qt::AlignHCenter);
    layout->addWidget(m_empty, 0, Qt::AlignHCenter);
    layout->addSpacing(14);
    layout->addWidget(m_open, 0, Qt::AlignHCenter);
    layout->addWidget(m_error, 0, Qt::AlignHCenter);
    layout->addStretch(2);

    connect(m_open, &QPushButton::clicked, this, &HomeStageView::openFolder);
    // Maps the activated item back to its row index, the only link between a row and its
    // repository.
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { openRow(m_list->row(item)); });
    connect(&m_repositories, &RepositoryViewModel::repositoriesChanged, this, &HomeStageView::reloadList);
    connect(&m_repositories, &RepositoryViewModel::errorMessageChanged, this, &HomeStageView::showError);
    // Called once here because both signals report only later changes; without these calls the
    // page would start empty and without its error.
    reloadList();
    showError();
}

void HomeStageView::reloadList()
{
    // Rebuilds from scratch on every change, so rows always match repositories() one to one in
    // order.
    m_list->clear();
    for (const Repository &repository : m_repositories.repositories()) {
        auto *item = new QListWidgetItem(
            SymbolIcon::icon(QStringLiteral("folder")),
            repository.name + QStringLiteral("    ") + QDir::toNativeSeparators(repository.path), m_list);
        item->setToolTip(PlainToolTip::text(repository.path));
    }
    // Exactly one of list and empty label is visible, so an empty history shows the hint in place
    // of an empty list.
    const bool empty = m_repositories.repositories().isEmpty();
    m_list->setVisible(!empty);
    m_empty->setVisible(empty);
}

void HomeStageView::openRow(int row)
{
    const QList<Repository> &known = m_repositories.repositories();
    // Rejects rows outside the current list, such as -1 for an item that is no longer in it.
    if (row < 0 || row >= known.size())
        return;
    // Read again from disk: the folder may be gone or changed since it was remembered.
    m_repositories.addRepository(known.at(row).path);
}

void HomeStageView::openFolder()
{
    // Parented to the window and freed on close; open() with window modality shows it without
    // blocking the event loop, so the result comes back through fileSelected.
    auto *dialog = new QFileDialog(window(), QStringLiteral("打开本地仓库"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setWindowModality(Qt::WindowModal);
    SheetPlacement::makeSheet(dialog);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        // An empty selection is ignored rather than passed to addRepository.
        if (!path.isEmpty())
            m_repositories.addRepository(path);
    });
    dialog->open();
}

void HomeStageView::showError()
{
    const std::optional<QString> &message = m_repositories.errorMessage();
    // With no message the label gets empty text and is hidden, so it takes no space under the
    // button.
    m_error->setText(message.value_or(QString()));
    m_error->setVisible(message.has_value());
}
