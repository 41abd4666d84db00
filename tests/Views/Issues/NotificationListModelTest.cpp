/*
 * Checks how the notification list model turns provider notifications into rows. setNotifications
 * takes the whole list together with a filter, and it replaces the rows with the matching
 * notifications in input order, each keyed by its id. Each filter keeps certain notification
 * kinds, and the filter labels are checked in the order `NotificationFilters::all()` gives them. A
 * row's detail line joins the repository path and the reason, and its display text is the raw
 * title. Its tool tip is rich text, so the host's title must show there as it was typed.
 */
#include "Views/Issues/NotificationListModel.h"

#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Builds a notification with a fixed reason and repository, titled "Title " plus its id, so only
// kind and unread state vary.
ProviderNotification notification(const QString &id, ProviderNotificationKind kind, bool unread)
{
    ProviderNotification n;
    n.id = id;
    n.kind = kind;
    n.isUnread = unread;
    n.title = QStringLiteral("Title ") + id;
    n.reason = QStringLiteral("mention");
    n.repositoryPath = QStringLiteral("octo/app");
    return n;
}

} // namespace

TEST(NotificationListModelTest, EachFilterShowsItsKinds)
{
    using K = ProviderNotificationKind;
    using F = NotificationFilter;
    // The "other" kind appears only under "all", and under "unread" when it is unread.
    const QList<ProviderNotification> all = {
        notification("issue", K::issue, false),
        notification("request", K::changeRequest, true),
        notification("mention", K::mention, false),
        notification("assignment", K::assignment, true),
        notification("ci", K::ci, false),
        notification("other", K::other, false),
        notification("other-unread", K::other, true),
    };
    const std::pair<F, QStringList> table[] = {
        {F::all, {"issue", "request", "mention", "assignment", "ci", "other", "other-unread"}},
        {F::unread, {"request", "assignment", "other-unread"}},
        {F::reviews, {"request"}},
        {F::issues, {"issue", "assignment"}},
        {F::mentions, {"mention"}},
        {F::ci, {"ci"}},
    };
    NotificationListModel model;
    for (const auto &[filter, expected] : table) {
        SCOPED_TRACE(NotificationFilters::label(filter).toStdString());
        // The same model is reused for every filter, so each call must replace the previous rows
        // and not add to them.
        model.setNotifications(all, filter);
        QStringList shown;
        for (const NotificationRow &row : model.rows())
            shown << row.key();
        EXPECT_EQ(shown, expected);
    }
    // The table has one entry per filter that `all()` lists, so every filter is covered.
    EXPECT_EQ(NotificationFilters::all().size(), std::size(table));
    QStringList labels;
    for (F filter : NotificationFilters::all())
        labels << NotificationFilters::label(filter);
    EXPECT_EQ(labels, (QStringList{"全部", "未读", "PR/MR", "Issue", "@提及", "CI"}));
}

TEST(NotificationListModelTest, ARowReadsPathAndReasonAndKeepsHostTextPlain)
{
    ProviderNotification n = notification("7", ProviderNotificationKind::mention, true);
    // Markup, a %1 placeholder and an entity together check that the title is neither substituted
    // nor unescaped.
    n.title = QStringLiteral("<b>bold</b> %1 &amp;");
    n.reason = QStringLiteral("review_requested");
    n.repositoryPath = QStringLiteral("group/proj");
    NotificationListModel model;
    model.setNotifications({n}, NotificationFilter::all);
    ASSERT_EQ(model.rowCount(), 1);
    // The detail is the path and the reason joined by " · ".
    EXPECT_EQ(model.rowAt(0)->detail, "group/proj · review_requested");
    EXPECT_EQ(model.index(0).data(Qt::DisplayRole).toString(), "<b>bold</b> %1 &amp;");
    // A tool tip shows the markup as typed, not bold.
    const QString tip = model.index(0).data(Qt::ToolTipRole).toString();
    // The tool tip is read as rich text, so the title must be escaped. Rendering it gives back the
    // title as typed, a newline, then the detail.
    ASSERT_TRUE(Qt::mightBeRichText(tip));
    QTextDocument shown;
    shown.setHtml(tip);
    EXPECT_EQ(shown.toPlainText(), "<b>bold</b> %1 &amp;\ngroup/proj · review_requested");
}
