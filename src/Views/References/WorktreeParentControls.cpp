/*
 * Builds the widgets that choose where new worktrees go and keeps them in step with
 * GitWorkspaceViewModel. The picker, menu button and plate are created under `parent`; this
 * QObject holds the signal connections and the menu's callbacks. Three view-model signals drive
 * updatePicker and updateDirectory, which rebuild the combo box and the path label from the model.
 * User choices flow back only through view-model calls: selectWorktreeParent, addWorktreeParent,
 * addCustomWorktreeParent and removeWorktreeParent. The "+" menu is rebuilt each time it is about
 * to show, so its entries and enabled states follow the current list.
 */
#include "Views/References/WorktreeParentControls.h"

#include "Utilities/ColorPalette.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/IconButton.h"
#include "Views/Common/ScreenHeaderBar.h"
#include "Views/Common/SheetPlacement.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ViewPalette.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>

namespace {

// A faint plate of the secondary text colour with corners 6 round.
class Plate : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Antialiasing with no pen gives a borderless fill with smooth corners. The colour is read
    // from the widget's own palette on every paint, so a palette change shows at the next repaint.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ViewPalette::withAlpha(ViewPalette::secondaryText(palette()), 0.08));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

// These are the presets the "+" menu offers, in this order. Each one is disabled while the list
// already holds an entry with that preset.
const QList<WorktreeParentPreset> kQuickPresets{WorktreeParentPreset::sibling, WorktreeParentPreset::codex,
                                                WorktreeParentPreset::claudeCode};

} // namespace

// The constructor ends by calling updatePicker and updateDirectory, so the widgets are filled
// before the first view-model signal arrives.
WorktreeParentControls::WorktreeParentControls(GitWorkspaceViewModel *viewModel, QWidget *parent)
    : QObject(parent)
    , m_viewModel(viewModel)
    , m_parent(parent)
    , m_picker(new QComboBox(parent))
    , m_menuButton(new IconButton(QStringLiteral("plus"), QStringLiteral("+"),
                                  QStringLiteral("添加或移除常用 Worktree 目录"), parent))
    , m_menu(new QMenu(m_menuButton))
    , m_plate(new Plate(parent))
    , m_directory(new ElidedLabel(Qt::ElideMiddle, m_plate))
    , m_warningText(new QLabel(QStringLiteral("请将 .claude/worktrees/ 加入 .gitignore")))
{
    m_picker->setFixedWidth(190);
    m_picker->setAccessibleName(QStringLiteral("常用目录"));
    m_picker->setToolTip(QStringLiteral("常用目录"));

    // InstantPopup opens the menu on any press of the button, with no separate arrow area to hit.
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setMenu(m_menu);
    // No arrow beside the symbol.
    m_menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    // The menu is filled just before each showing, never ahead of time, so it can't show a removed
    // entry or outdated enable states.
    connect(m_menu, &QMenu::aboutToShow, this, &WorktreeParentControls::fillMenu);

    auto *plateRow = new QHBoxLayout(m_plate);
    plateRow->setContentsMargins(9, 5, 9, 5);
    plateRow->setSpacing(4);
    plateRow->addWidget(new SymbolLabel(QStringLiteral("folder"), ViewPalette::secondaryText, 11, m_plate));
    m_directory->setFont(Fonts::monospace(10));
    ViewPalette::makeSecondary(m_directory);
    plateRow->addWidget(m_directory, 1);
    // As wide as the path when there is room, cut in the middle when there is not.
    m_plate->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_plate->setMinimumWidth(80);

    m_warningText->setFont(Fonts::ui(10));
    // The colour is passed as a function of the palette, so the text and the symbol resolve orange
    // against whichever palette is current.
    const auto orange = [](const QPalette &palette) { return ColorPalette::systemOrange().resolve(palette); };
    ViewPalette::setTextColor(m_warningText, orange);
    m_warning = symbolText(QStringLiteral("exclamationmark.triangle"), m_warningText, orange, 11, 4, parent);

    // activated fires only on a user's choice, unlike currentIndexChanged. m_syncing also drops
    // anything emitted while updatePicker rebuilds the list, and an index of -1 is ignored.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        if (!m_syncing && index >= 0)
            m_viewModel->selectWorktreeParent(m_picker->itemData(index).toString());
    });
    // Both the entry list and the active ID feed the picker, so either change rebuilds it.
    connect(m_viewModel, &GitWorkspaceViewModel::worktreeParentEntriesChanged, this,
            &WorktreeParentControls::updatePicker);
    connect(m_viewModel, &GitWorkspaceViewModel::activeWorktreeParentIDChanged, this,
            &WorktreeParentControls::updatePicker);
    connect(m_viewModel, &GitWorkspaceViewModel::worktreeParentDirectoryChanged, this,
            &WorktreeParentControls::updateDirectory);
    updatePicker();
    updateDirectory();
}

void WorktreeParentControls::updatePicker()
{
    // The flag spans clear, addItem and setCurrentIndex so the rebuild is never echoed back into
    // selectWorktreeParent.
    m_syncing = true;
    m_picker->clear();
    for (const WorktreeParentEntry &entry : m_viewModel->worktreeParentEntries())
        m_picker->addItem(entry.title(), entry.id());
    // findData returns -1 when the active ID is not in the list, which leaves the combo box with
    // no current item.
    m_picker->setCurrentIndex(m_picker->findData(m_viewModel->activeWorktreeParentID()));
    m_syncing = false;
    const std::optional<WorktreeParentEntry> active = m_viewModel->activeWorktreeParentEntry();
    // The warning is hidden when there is no active entry and shown only for the claudeCode
    // preset.
    m_warning->setVisible(active && active->preset == WorktreeParentPreset::claudeCode);
}

void WorktreeParentControls::updateDirectory()
{
    m_directory->setFullText(m_viewModel->worktreeParentDirectory());
}

void WorktreeParentControls::fillMenu()
{
    m_menu->clear();
    m_menu->addSection(QStringLiteral("快捷添加"));
    const QList<WorktreeParentEntry> &entries = m_viewModel->worktreeParentEntries();
    // A temporary entry is built from each preset only to read its title and detail.
    for (const WorktreeParentPreset preset : kQuickPresets) {
        const WorktreeParentEntry entry(preset);
        QAction *action = m_menu->addAction(entry.title() + QStringLiteral(" — ") + entry.detail());
        action->setEnabled(std::none_of(entries.begin(), entries.end(),
                                        [&](const WorktreeParentEntry &e) { return e.preset == preset; }));
        // The preset is captured by value, so each action adds its own preset however the loop
        // variable moves on.
        connect(action, &QAction::triggered, this, [this, preset] { m_viewModel->addWorktreeParent(preset); });
    }
    connect(m_menu->addAction(QStringLiteral("自定义目录…")), &QAction::triggered, this,
            &WorktreeParentControls::chooseCustomFolder);
    const std::optional<WorktreeParentEntry> active = m_viewModel->activeWorktreeParentEntry();
    // Removal is offered only with more than one entry and an active one, so the last entry can't
    // be removed here. The ID is copied when the menu is built, so the action removes the entry
    // that was active then.
    if (entries.size() > 1 && active) {
        m_menu->addSeparator();
        const QString id = active->id();
        QAction *remove =
            m_menu->addAction(QStringLiteral("从常用目录移除「") + active->title() + QStringLiteral("」"));
        connect(remove, &QAction::triggered, this, [this, id] { m_viewModel->removeWorktreeParent(id); });
    }
}

void WorktreeParentControls::chooseCustomFolder()
{
    // m_folderDialog is a QPointer that goes null once the dialog deletes itself on close. A call
    // while a dialog is open does nothing; a later call opens a fresh one.
    if (m_folderDialog)
        return;
    // The dialog starts in the current parent folder and belongs to the window, not to the bar.
    auto *dialog = new QFileDialog(m_parent->window(), QStringLiteral("选择 Worktree 父级目录"),
                                   m_viewModel->worktreeParentDirectory());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("选择"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    // Window-modal with open() rather than exec(): the call returns at once and the choice arrives
    // through fileSelected.
    dialog->setWindowModality(Qt::WindowModal);
    SheetPlacement::makeSheet(dialog);
    // An empty path is ignored, so the view model is only asked to add a real selection.
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        if (!path.isEmpty())
            m_viewModel->addCustomWorktreeParent(path);
    });
    m_folderDialog = dialog;
    dialog->open();
}
