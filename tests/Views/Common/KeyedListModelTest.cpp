/*
 * Tests KeyedListModel, which matches rows by key. setRows turns a new list into removals, moves,
 * inserts and data changes, so persistent indexes follow their rows. resetRows resets the whole
 * model instead. A fatal model tester watches every signal for consistency.
 */
#include "Views/Common/KeyedListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <random>

namespace {

// key() identifies the row for matching; the defaulted equality also compares version, so a row
// with a new version counts as changed.
struct NamedRow
{
    QString name;
    int version = 0;
    QString key() const { return name; }
    bool operator==(const NamedRow &) const = default;
};

class NamedModel : public KeyedListModel<NamedRow>
{
protected:
    // Only the display role is answered, with the name.
    QVariant rowData(const NamedRow &row, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(row.name) : QVariant();
    }
};

QList<NamedRow> namedRows(const QStringList &names, int version = 0)
{
    QList<NamedRow> rows;
    for (const QString &name : names)
        rows.append({name, version});
    return rows;
}

QStringList shownNames(const NamedModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row).data().toString();
    return out;
}

} // namespace

TEST(KeyedListModelTest, UpdatesMoveRowsInPlaceAndResetOnlyWhenAsked)
{
    NamedModel model;
    // Fatal mode aborts on the first inconsistent signal or index.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows(namedRows({"a", "b", "c", "d"}));
    const QPersistentModelIndex c(model.indexOfKey("c"));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // "b" leaves, "c" moves to the front with new content, "e" arrives between.
    QList<NamedRow> next = namedRows({"c", "a", "e", "d"});
    next[0].version = 1;
    model.setRows(next);

    EXPECT_EQ(shownNames(model), (QStringList{"c", "a", "e", "d"}));
    EXPECT_EQ(model.rows(), next);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    // The update costs one removal, one move, one insert and no reset, plus a single dataChanged
    // for c's new version at its new row 0.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().value<QModelIndex>().row(), 0);
    // The persistent index followed its row.
    EXPECT_EQ(c.row(), 0);
    EXPECT_EQ(model.rowAt(c)->version, 1);

    // The same rows again: nothing is announced.
    changed.clear();
    // Identical rows give no signals.
    model.setRows(next);
    EXPECT_EQ(changed.count(), 0);

    // resetRows resets instead of diffing, which invalidates persistent indexes.
    model.resetRows(namedRows({"x"}));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_FALSE(c.isValid());
    EXPECT_EQ(shownNames(model), QStringList{"x"});
}

TEST(KeyedListModelTest, TypedLookupsAnswerOnlyForTheirOwnRows)
{
    NamedModel model;
    NamedModel other;
    model.setRows(namedRows({"a", "b"}));
    other.setRows(namedRows({"a"}));
    EXPECT_EQ(model.indexOfKey("b").row(), 1);
    EXPECT_FALSE(model.indexOfKey("z").isValid());
    EXPECT_EQ(model.rowAt(model.index(1))->name, "b");
    // An index from another model gives null, even though a row 0 exists here.
    EXPECT_EQ(model.rowAt(other.index(0)), nullptr);
    EXPECT_EQ(model.rowAt(5), nullptr);
    EXPECT_EQ(model.rowAt(-1), nullptr);
}

TEST(KeyedListModelTest, RandomRefreshesKeepTheModelConsistent)
{
    NamedModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The fixed seed makes a failing round repeat.
    std::mt19937 random(17);
    QStringList pool;
    for (int i = 0; i < 30; ++i)
        pool << QStringLiteral("row%1").arg(i);
    for (int round = 0; round < 300; ++round) {
        QStringList names = pool;
        std::shuffle(names.begin(), names.end(), random);
        // Each round keeps between 0 and 30 shuffled names and gives them one version from 0 to 2,
        // covering empty lists, reorders and content changes.
        names = names.mid(0, int(random() % 31));
        QList<NamedRow> rows = namedRows(names, int(random() % 3));
        model.setRows(rows);
        ASSERT_EQ(model.rows(), rows) << "round " << round;
    }
}
