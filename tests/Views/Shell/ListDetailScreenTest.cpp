// The list-and-detail frame on rows that are not git references: where the selection goes
// when rows change, and what the window's sidebar is told.
#include "Views/Common/EmptyStateView.h"
#include "Views/Common/KeyedListModel.h"
#include "Views/Shell/ListDetailScreen.h"

#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct NoteRow
{
    QString id;
    QString key() const { return id; }
    bool operator==(const NoteRow &) const = default;
};

class NoteModel : public KeyedListModel<NoteRow>
{
protected:
    QVariant rowData(const NoteRow &row, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(row.id) : QVariant();
    }
};

class NotePane : public KeyedListPane
{
public:
    explicit NotePane(QWidget *parent)
        : KeyedListPane(100, 200, 300, parent)
    {
        setModel(&model, new QStyledItemDelegate(listView()));
    }
    NoteModel model;
};

// A screen of notes named by their text; a stash kind stands in for the sidebar's items.
class NoteScreen : public ListDetailScreen<QString>
{
public:
    NoteScreen(const std::optional<QString> &initial)
        : ListDetailScreen(SidebarItem::Kind::stash, initial)
        , pane(new NotePane(this))
        , detail(new QLabel(this))
    {
        setUpFrame(pane, detail, QStringLiteral("archivebox"));
    }
    QString title() const override { return QStringLiteral("Notes"); }
    void list(const QStringList &notes)
    {
        m_notes = notes;
        QList<NoteRow> rows;
        for (const QString &note : notes)
            rows.append({note});
        showRows(&pane->model, rows);
    }
    NotePane *pane;
    QLabel *detail;

protected:
    QList<QString> items() const override { return m_notes; }
    QString keyOf(const QString &note) const override { return note; }
    bool fillDetail() override
    {
        const std::optional<QString> note = selectedItem();
        detail->setText(note.value_or(QString()));
        return note.has_value();
    }

private:
    QStringList m_notes;
};

} // namespace

TEST(ListDetailScreenTest, TheSelectionFollowsARenameAndADeletionAndTheSidebarIsTold)
{
    const struct
    {
        const char *name;
        QStringList before;
        QString selected;
        QStringList after;
        std::optional<QString> expected;
        bool told; // the sidebar hears of the new item
    } cases[] = {
        {"renamed in place", {"a", "b", "c"}, "b", {"a", "x", "c"}, "x", true},
        {"renamed and moved", {"a", "b", "c"}, "b", {"a", "c", "z"}, "z", true},
        {"deleted: the next row", {"a", "b", "c"}, "b", {"a", "c"}, "c", true},
        {"deleted last: the previous row", {"a", "b", "c"}, "c", {"a", "b"}, "b", true},
        {"two gone and one new is no rename", {"a", "b", "c"}, "b", {"a", "y"}, "a", true},
        {"the only row deleted", {"a"}, "a", {}, std::nullopt, false},
        {"other rows change", {"a", "b"}, "a", {"n", "a"}, "a", false},
        {"a key no row had stays", {"a"}, "z", {"a", "b"}, "z", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NoteScreen screen(std::nullopt);
        screen.list(c.before);
        screen.setSelectedKey(c.selected);
        QSignalSpy told(&screen, &ScreenPage::itemChosen);
        screen.list(c.after);
        EXPECT_EQ(screen.selectedKey(), c.expected);
        EXPECT_EQ(screen.keyedList()->selectedRowKey(),
                  c.expected && c.after.contains(*c.expected) ? c.expected : std::nullopt);
        EXPECT_EQ(screen.detailPage(), c.expected && c.after.contains(*c.expected) ? 1 : 0);
        ASSERT_EQ(told.size(), c.told ? 1 : 0);
        if (c.told)
            EXPECT_EQ(told.first().first().value<SidebarItem>(), SidebarItem::stash(*c.expected));
    }
}

// Coming on screen selects the item it was opened at, else the first row; the sidebar picks
// by showItem; a row chosen in the list is told to the sidebar, a selection from the window
// is not.
TEST(ListDetailScreenTest, InitialSelectionShowItemAndTheUsersChoice)
{
    NoteScreen opened(QStringLiteral("b"));
    opened.list({"a", "b", "c"});
    opened.show();
    EXPECT_EQ(opened.selectedKey(), std::optional<QString>("b"));

    NoteScreen screen(std::nullopt);
    screen.list({"a", "b", "c"});
    QSignalSpy told(&screen, &ScreenPage::itemChosen);
    screen.show();
    EXPECT_EQ(screen.selectedKey(), std::optional<QString>("a"));
    EXPECT_EQ(screen.detail->text(), "a");

    screen.showItem(SidebarItem::stash("c"));
    EXPECT_EQ(screen.keyedList()->selectedRowKey(), std::optional<QString>("c"));
    screen.showItem(SidebarItem::tag("a")); // another kind's item is not this screen's
    EXPECT_EQ(screen.selectedKey(), std::optional<QString>("c"));
    EXPECT_TRUE(told.isEmpty());

    QListView *list = screen.keyedList()->listView();
    list->setCurrentIndex(screen.pane->model.indexOfKey("b"));
    EXPECT_EQ(screen.selectedKey(), std::optional<QString>("b"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first().first().value<SidebarItem>(), SidebarItem::stash("b"));

    // Nothing selected: the placeholder.
    screen.setSelectedKey(std::nullopt);
    EXPECT_EQ(screen.detailPage(), 0);
}
