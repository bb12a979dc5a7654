/*
 * Tests FollowingModel, a model whose source is switched with setSource. Each test builds
 * QStandardItemModel sources with the source helper, attaches them, then watches the model's
 * signals with QSignalSpy and checks their counts and arguments. A switch between sources with the
 * same columns and role names must arrive as one tail removal or insertion plus one dataChanged
 * over the shared rows. Other shapes, a null source, a sort inside the source and a destroyed
 * source must arrive as resets. Each test makes its own sources and model, so no state passes
 * between tests.
 */
#include "followingmodel.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

// A view's model that follows another source: to a source of the same shape
// it tells only what differs (rows removed or added, data changed), so that a
// view keeps its delegates; otherwise, and for changes it cannot pass on row
// by row, it resets.
class TestFollowingModel : public QObject
{
    Q_OBJECT

private slots:
    void sameShapeSwitchTellsOnlyTheDifference_data();
    void sameShapeSwitchTellsOnlyTheDifference();
    void otherShapeResets_data();
    void otherShapeResets();
    void passesOnTheCurrentSourcesChanges();
    void sourceDestroyedLeavesNoRows();

private:
    // The one role each helper source names; Qt::UserRole + 1 keeps it clear of Qt's built-in
    // roles.
    static constexpr int NameRole = Qt::UserRole + 1;
    // `rows` rows of `columns` columns; each cell's name is prefix, row and column.
    static std::unique_ptr<QStandardItemModel> source(const QString &prefix, int rows, int columns = 2,
                                                      const QByteArray &role = "name");
};

// Each cell gets "prefix row.column" under NameRole, so source("a", 3) holds a0.0 through a2.1 and
// any read shows which source and which cell answered. The role argument renames only NameRole,
// which lets a test make a source of another shape with the same data.
std::unique_ptr<QStandardItemModel> TestFollowingModel::source(const QString &prefix, int rows, int columns,
                                                               const QByteArray &role)
{
    auto model = std::make_unique<QStandardItemModel>(rows, columns);
    model->setItemRoleNames({{NameRole, role}});
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            model->setData(model->index(row, column), QStringLiteral("%1%2.%3").arg(prefix).arg(row).arg(column),
                           NameRole);
    return model;
}

// Old and new row counts for two-column sources: growth, shrinkage, equal size and both empty
// ends.
void TestFollowingModel::sameShapeSwitchTellsOnlyTheDifference_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("more rows") << 3 << 5;
    QTest::newRow("fewer rows") << 5 << 2;
    QTest::newRow("as many rows") << 4 << 4;
    QTest::newRow("from none") << 0 << 3;
    QTest::newRow("to none") << 3 << 0;
}

void TestFollowingModel::sameShapeSwitchTellsOnlyTheDifference()
{
    QFETCH(int, before);
    QFETCH(int, after);
    const auto first = source("a", before);
    const auto second = source("b", after);
    FollowingModel model;
    model.setSource(first.get());

    // The spies are made after the first setSource, so they record only the switch.
    QSignalSpy reset(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // A view reads the rows that go while they go: the old source still answers for them.
    QStringList leaving;
    // Reading inside rowsAboutToBeRemoved proves the leaving rows still answer from the old
    // source. For 5 to 2, rows 2 to 4 leave and the first name read is "a2.0".
    connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [&](const QModelIndex &, int from, int to) {
        for (int row = from; row <= to; ++row)
            leaving << model.index(row, 0).data(NameRole).toString();
    });
    QSignalSpy sourceChanged(&model, &FollowingModel::sourceChanged);
    model.setSource(second.get());

    QCOMPARE(reset.count(), 0);
    QCOMPARE(sourceChanged.count(), 1);
    QCOMPARE(model.rowCount(), after);
    QCOMPARE(model.columnCount(), 2);
    // Rows below common exist in both sources and only change content, so they arrive as one
    // dataChanged from (0,0) to (common-1,1). For 3 to 5, common is 3, rows 3 and 4 are inserted
    // and dataChanged spans (0,0) to (2,1).
    const int common = qMin(before, after);
    if (after < before) {
        QCOMPARE(removed.count(), 1);
        // rowsRemoved carries parent, first and last; a shrink removes the tail, rows after
        // through before-1.
        QCOMPARE(removed.at(0).at(1).toInt(), after);
        QCOMPARE(removed.at(0).at(2).toInt(), before - 1);
        QCOMPARE(leaving.first(), QStringLiteral("a%1.0").arg(after));
        QCOMPARE(leaving.size(), before - after);
    } else {
        QCOMPARE(removed.count(), 0);
    }
    if (after > before) {
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), before);
        QCOMPARE(inserted.at(0).at(2).toInt(), after - 1);
    } else {
        QCOMPARE(inserted.count(), 0);
    }
    if (common > 0) {
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex(), model.index(0, 0));
        QCOMPARE(changed.at(0).at(1).toModelIndex(), model.index(common - 1, 1));
    } else {
        QCOMPARE(changed.count(), 0);
    }
    // Every row must now read from the new source, column 1 holding "b<row>.1".
    for (int row = 0; row < after; ++row)
        QCOMPARE(model.index(row, 1).data(NameRole).toString(), QStringLiteral("b%1.1").arg(row));
    // A same-shape switch leaves the role names as they were.
    QCOMPARE(model.roleNames().value(NameRole), QByteArray("name"));
}

// Either a different column count or a different name for NameRole makes the second source another
// shape.
void TestFollowingModel::otherShapeResets_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QByteArray>("role");
    QTest::newRow("other columns") << 3 << QByteArray("name");
    QTest::newRow("other roles") << 2 << QByteArray("title");
}

void TestFollowingModel::otherShapeResets()
{
    QFETCH(int, columns);
    QFETCH(QByteArray, role);
    const auto first = source("a", 3);
    const auto second = source("b", 4, columns, role);
    FollowingModel model;
    // The spy starts before the first setSource, because attaching a source to an empty model also
    // counts as a reset.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setSource(first.get());
    QCOMPARE(reset.count(), 1);
    model.setSource(second.get());
    QCOMPARE(reset.count(), 2);
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.columnCount(), columns);
    QCOMPARE(model.roleNames().value(NameRole), role);
    // The last cell of the new shape reads from the new source, so the reset took the new column
    // count.
    QCOMPARE(model.index(3, columns - 1).data(NameRole).toString(), QStringLiteral("b3.%1").arg(columns - 1));
    model.setSource(nullptr);
    QCOMPARE(reset.count(), 3);
    QCOMPARE(model.rowCount(), 0);
}

// After a switch the new source's changes come through and the old one's not.
void TestFollowingModel::passesOnTheCurrentSourcesChanges()
{
    // Both sources stay alive, so the first one still emits signals after the switch; none of them
    // may reach the model.
    const auto first = source("a", 3);
    const auto second = source("b", 2);
    FollowingModel model;
    model.setSource(first.get());
    model.setSource(second.get());
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    first->setData(first->index(0, 0), "stale", NameRole);
    first->removeRow(0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(removed.count(), 0);

    // Inserting at row 1 shifts the old row 1 to row 2, which is why row 2 then reads "b1.0".
    second->insertRow(1);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.at(0).at(1).toInt(), 1);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.index(2, 0).data(NameRole).toString(), QStringLiteral("b1.0"));

    second->setData(second->index(2, 1), "renamed", NameRole);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), model.index(2, 1));
    // The third dataChanged argument is the role list, which must come through unchanged.
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{NameRole});
    QCOMPARE(model.index(2, 1).data(NameRole).toString(), QStringLiteral("renamed"));
    // An edit through the view reaches the source.
    QVERIFY(model.setData(model.index(0, 0), "edited", NameRole));
    QCOMPARE(second->index(0, 0).data(NameRole).toString(), QStringLiteral("edited"));

    // Removing rows 0 and 1 leaves the renamed row as the only row, at row 0.
    second->removeRows(0, 2);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 1).data(NameRole).toString(), QStringLiteral("renamed"));

    // A sort reorders rows without per-row signals, so the model passes it on as one reset and
    // keeps the row count.
    second->sort(0);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.rowCount(), 1);
}

void TestFollowingModel::sourceDestroyedLeavesNoRows()
{
    auto first = source("a", 3);
    FollowingModel model;
    model.setSource(first.get());
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy sourceChanged(&model, &FollowingModel::sourceChanged);
    // The source is destroyed while the model still follows it; the model must notice, reset to no
    // rows, report sourceChanged and return a null source.
    first.reset();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(sourceChanged.count(), 1);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.source(), nullptr);
    // No index may still point into the destroyed source.
    QVERIFY(!model.index(0, 0).isValid());
}

QTEST_GUILESS_MAIN(TestFollowingModel)
#include "tst_followingmodel.moc"
