/*
 * Shows the repository's tags in a list. The detail side holds the selected tag's name, message,
 * commit facts and create, push and delete buttons. Each snapshot change rebuilds the rows and
 * headers, and the frame then calls fillDetail to fill the detail or the empty-state message. Row
 * context menus act on the clicked tag's name rather than on the selection. Deleting a tag always
 * goes through a confirmation box, and the pending name is held until its callback runs.
 */
#include "Views/References/TagListView.h"

#include "Utilities/ColorPalette.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/AlertBox.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Common/FlowLayout.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ViewPalette.h"
#include "Views/References/ReferenceDateText.h"
#include "Views/References/ReferenceFactsGrid.h"
#include "Views/References/ReferenceListPane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The colour is resolved against the palette it is given, so it follows palette changes. It is
// passed as a rule to the symbol and name label.
QColor indigo(const QPalette &palette)
{
    return ColorPalette::systemIndigo().resolve(palette);
}

} // namespace

TagListView::TagListView(GitWorkspaceViewModel *viewModel, const std::optional<QString> &initialTagName,
                         QWidget *parent)
    : ReferenceScreen(SidebarItem::Kind::tag, initialTagName, parent)
    , m_viewModel(viewModel)
{
    // `{}` means the delegate's default style: no alternating bands, and the badge after the
    // title.
    auto *list = new ReferenceListPane(280, 350, 480, {}, this);
    setUpFrame(list, buildDetail(), QStringLiteral("tag"));
    // The context menu deletes itself once it is closed.
    connect(list, &ReferenceListPane::rowMenuRequested, this, [this](const QString &name, const QPoint &position) {
        QMenu *menu = tagMenu(name);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(position);
    });
    connect(m_viewModel, &GitWorkspaceViewModel::snapshotChanged, this, &TagListView::onSnapshotChanged);

    // Fills the list and the detail once at construction.
    onSnapshotChanged();
}

QString TagListView::subtitle() const
{
    return QStringLiteral("%1 个标签").arg(m_viewModel->snapshot().tags.size());
}

// The detail falls back to the short hash when the tag has no subject, so that row shows the hash
// twice: once in the detail and once trailing.
ReferenceRow TagListView::row(const GitTagInfo &tag)
{
    ReferenceRow row;
    row.id = tag.name;
    row.symbol = QStringLiteral("tag.fill");
    row.symbolTint = ReferenceTint::indigo;
    row.title = tag.name;
    row.titleWeight = QFont::Medium;
    row.detail = tag.subject.isEmpty() ? tag.shortHash : tag.subject;
    row.trailing = tag.shortHash;
    row.toolTip = tag.name;
    return row;
}

// ---- Building ---------------------------------------------------------------------------------

QWidget *TagListView::buildDetail()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(18);

    auto *title = new QWidget(page);
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(6);
    titleRow->addWidget(new SymbolLabel(QStringLiteral("tag.fill"), indigo, 17, title));
    m_name = new ElidedLabel(Qt::ElideRight, title);
    m_name->setFont(Fonts::ui(17, QFont::DemiBold));
    ViewPalette::setTextColor(m_name, indigo);
    titleRow->addWidget(m_name, 1);
    column->addWidget(title);

    m_subject = new QLabel(page);
    m_subject->setTextFormat(Qt::PlainText);
    m_subject->setWordWrap(true);
    m_subject->setFont(Fonts::ui(13));
    ViewPalette::makeSecondary(m_subject);
    column->addWidget(m_subject);

    auto *facts = new ReferenceFactsGrid(0, 18, 8, page);
    m_hash = facts->addTextRow(QStringLiteral("提交"), true, true);
    m_commitSubject = facts->addTextRow(QStringLiteral("提交描述"));
    m_commitDate = facts->addTextRow(QStringLiteral("提交时间"));
    m_date = facts->addTextRow(QStringLiteral("创建时间"));
    column->addWidget(facts);

    auto *buttons = new QWidget(page);
    auto *buttonRow = new FlowLayout(buttons, 8, 8);
    m_createButton = new QPushButton(QStringLiteral("新建标签"), buttons);
    m_pushButton = new AccentButton(QStringLiteral("推送此标签"), 4, 12, buttons);
    m_deleteButton = new QPushButton(QStringLiteral("删除本地标签"), buttons);
    // Only the delete button's text is red, marking it as destructive.
    ViewPalette::setRoleColor(m_deleteButton, QPalette::ButtonText, ViewPalette::red);
    for (QPushButton *button : {m_createButton, static_cast<QPushButton *>(m_pushButton), m_deleteButton}) {
        button->setAutoDefault(false);
        buttonRow->addWidget(button);
    }
    column->addWidget(buttons);
    column->addStretch(1);

    // Creating a tag does not depend on the selection. The other two buttons act on the selected
    // tag.
    connect(m_createButton, &QPushButton::clicked, this, &TagListView::requestCreateTag);
    actOnSelection(m_pushButton, [this](const GitTagInfo &tag) { m_viewModel->pushTag(tag.name); });
    actOnSelection(m_deleteButton, [this](const GitTagInfo &tag) { requestDelete(tag.name); });
    return page;
}

// ---- Updates ----------------------------------------------------------------------------------

QList<GitTagInfo> TagListView::items() const
{
    return m_viewModel->snapshot().tags;
}

void TagListView::onSnapshotChanged()
{
    // Rebuilds rows from the snapshot's tags, keeping the selection on the tag name.
    showItems(&TagListView::row);
    emit headerChanged();
}

bool TagListView::fillDetail()
{
    const std::optional<GitTagInfo> tag = selectedItem();
    if (!tag) {
        // An empty tag list gets a message about creating tags; a non-empty list with no selection
        // gets a message asking for a choice.
        if (m_viewModel->snapshot().tags.isEmpty())
            placeholder()->setMessage(QStringLiteral("还没有标签"),
                                      QStringLiteral("创建标签来标记发布版本；创建后可推送单个标签或全部标签。"),
                                      QStringLiteral("tag"));
        else
            placeholder()->setMessage(QStringLiteral("选择一个标签"),
                                      QStringLiteral("右侧会显示标签对应提交、说明和推送操作。"),
                                      QStringLiteral("tag"));
        // Returns false once the placeholder message is set, and the detail labels keep their old
        // text.
        return false;
    }
    m_name->setFullText(tag->name);
    // Empty subjects and missing dates get fallback texts, so no label is left blank.
    m_subject->setText(tag->subject.isEmpty() ? QStringLiteral("这个标签没有附加说明。") : tag->subject);
    m_hash->setText(tag->shortHash);
    m_commitSubject->setText(tag->commitSubject.isEmpty() ? QStringLiteral("暂无提交描述") : tag->commitSubject);
    m_commitDate->setText(tag->commitDate ? ReferenceDateText::longDateShortTime(*tag->commitDate)
                                          : QStringLiteral("未知"));
    m_date->setText(tag->date ? ReferenceDateText::longDateShortTime(*tag->date) : QStringLiteral("未知"));
    return true;
}

// ---- Actions ----------------------------------------------------------------------------------

QString TagListView::pushMenuText() const
{
    // The default remote's name goes into the menu text, with a generic word used when there is
    // none.
    return QStringLiteral("推送到 ") + m_viewModel->defaultRemoteName().value_or(QStringLiteral("远端"));
}

QMenu *TagListView::tagMenu(const QString &name)
{
    auto *menu = new QMenu(this);
    // The tag's name is captured by value, so the action pushes the right-clicked tag even if the
    // selection changes afterwards.
    connect(menu->addAction(pushMenuText()), &QAction::triggered, this, [this, name] { m_viewModel->pushTag(name); });
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("删除本地标签")), &QAction::triggered, this,
            [this, name] { requestDelete(name); });
    return menu;
}

void TagListView::requestCreateTag()
{
    // While a create sheet is held, another request does nothing, so only one sheet is open at a
    // time.
    if (m_createSheet)
        return;
    m_createSheet = new WorkspaceCreateTagSheet(m_viewModel, this);
    m_createSheet->open();
}

void TagListView::requestDelete(const QString &name)
{
    // An earlier confirmation is closed before a new one replaces it.
    if (m_deleteConfirmation)
        m_deleteConfirmation->close();
    // The pending name is set after that close, so a callback the old box may run on closing
    // cannot clear it.
    m_pendingDeleteTag = name;
    m_deleteConfirmation = AlertBox::confirmDestructive(
        this, QStringLiteral("确定删除本地标签？"), QStringLiteral("这里只删除本地标签，不会自动删除远端同名标签。"),
        QStringLiteral("删除 ") + name, this, [this](bool confirmed) {
            // The name is copied and then cleared, so it is dropped whether or not the user
            // confirms. Deletion happens only on confirmation.
            const std::optional<QString> pending = m_pendingDeleteTag;
            m_pendingDeleteTag.reset();
            if (confirmed && pending)
                m_viewModel->deleteTag(*pending);
        });
}

// Returns the accent push button as a plain QPushButton.
QPushButton *TagListView::pushButton() const
{
    return m_pushButton;
}
