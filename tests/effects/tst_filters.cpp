/*
 * Unit tests for the filter list model, its checked-only proxy, and the effect proxies that hide
 * effect rows whose text or text-list role matches no checked filter. Effect proxies can be
 * chained, each taking the previous proxy as its source. Each proxy reads its filter model live,
 * so toggling a filter's checked state changes the rows shown at the next count. Each test builds
 * its own models, and init resets the globals before every test function.
 */
#include <QSignalSpy>
#include <QtTest>

#include "effectfixture.h"
#include "effectmodel.h"
#include "effectproxymodel.h"
#include "effectproxytablemodel.h"
#include "filtermodel.h"
#include "filterproxymodel.h"

using namespace fixture;

class TstFilters : public QObject
{
    Q_OBJECT

private slots:
    void init() { resetGlobals(); }

    void filterModelBasics();
    void containsRules_data();
    void containsRules();
    void effectProxyFiltering();
    void tableProxy();
    void checkedFilterProxy();
};

void TstFilters::filterModelBasics()
{
    Filter plain(static_cast<QObject *>(nullptr));
    QCOMPARE(plain.name(), QString("Filter"));
    QVERIFY(plain.checked());

    FilterModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Each addFilter is expected to emit both rowsInserted and dataChanged, so two calls give two
    // of each.
    model.addFilter("Dynamics", 0);
    model.addFilter("Filter", 1);
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(model.data(model.index(1), FilterModel::NameRole).toString(), QString("Filter"));
    QCOMPARE(model.data(model.index(1), FilterModel::NumberRole).toInt(), 1);
    QCOMPARE(model.data(model.index(1), FilterModel::CheckedRole).toBool(), true);
    // Row 2 lies past the two filters and role 260 is one the model does not answer, so both reads
    // give an invalid QVariant.
    QVERIFY(!model.data(model.index(2), FilterModel::NameRole).isValid());
    QVERIFY(!model.data(model.index(0), 260).isValid());
    QCOMPARE(model.roleNames().value(259), QByteArray("checked"));

    changed.clear();
    // setData returns true only when it changes the checked state. An equal value or the name role
    // returns false and emits nothing, so the single emission counted below comes from the third
    // call and carries only role 259.
    QVERIFY(!model.setData(model.index(0), true, FilterModel::CheckedRole)); // unchanged
    QVERIFY(!model.setData(model.index(0), "x", FilterModel::NameRole));
    QVERIFY(model.setData(model.index(0), false, FilterModel::CheckedRole));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{259});

    changed.clear();
    // The whole batch is announced by one dataChanged spanning rows 0 to 1, not by one signal per
    // filter.
    model.setAllFilters(false);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
    QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 1);
    QVERIFY(!model.filters().at(1)->checked());
}

void TstFilters::containsRules_data()
{
    // Rows run against G3n checked and G5n unchecked. A list is found when any of its names equals
    // a checked filter's name with case kept, so g3n misses and an empty list is never found.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("found");
    // Filters: "G3n" on, "G5n" off.
    QTest::newRow("checked name") << QStringList{"G3n"} << true;
    QTest::newRow("unchecked name") << QStringList{"G5n"} << false;
    QTest::newRow("other case") << QStringList{"g3n"} << false;
    QTest::newRow("any of a list") << QStringList{"G5n", "B3n", "G3n"} << true;
    QTest::newRow("empty list") << QStringList{} << false;
}

void TstFilters::containsRules()
{
    QFETCH(QStringList, names);
    QFETCH(bool, found);
    FilterModel model;
    model.addFilter("G3n");
    model.addFilter("G5n");
    model.setData(model.index(1), false, FilterModel::CheckedRole);
    // The list overload is called through a QList<QString>. One-name rows also call the
    // single-string overload, which must agree.
    QList<QString> list = names;
    QCOMPARE(model.contains(list), found);
    if (names.size() == 1)
        QCOMPARE(model.contains(names.first()), found);
}

void TstFilters::effectProxyFiltering()
{
    EffectModel effects;
    effects.addEffect(makeEffect("A", "Filter", {}, {"G3n", "G5n"}));
    effects.addEffect(makeEffect("B", "Drive", {}, {"G5n"}));
    effects.addEffect(makeEffect("C", "Filter", {}, {}));
    FilterModel devices;
    devices.addFilter("G3n");
    devices.addFilter("G5n");
    FilterModel types;
    types.addFilter("Filter", 1);
    types.addFilter("Drive", 2);

    // byType takes byDevice as its source, so a row reaches byType only if it passes both the
    // device and the type filters.
    EffectProxyModel byDevice;
    byDevice.setSourceModel(&effects);
    byDevice.setFilterModel(&devices, EffectModel::DevicesContainRole);
    EffectProxyModel byType;
    byType.setSourceModel(&byDevice);
    byType.setFilterModel(&types, EffectModel::TypeRole);
    auto shown = [](const QAbstractItemModel &proxy) {
        QStringList names;
        for (int row = 0; row < proxy.rowCount(); ++row)
            names << proxy.data(proxy.index(row, 0), EffectModel::NameRole).toString();
        return names;
    };
    // An empty model list is never shown.
    QCOMPARE(shown(byDevice), QStringList({"A", "B"}));
    QCOMPARE(shown(byType), QStringList({"A", "B"}));
    // Tracing the toggles: unchecking G5n drops B, whose only device is G5n, while A stays through
    // G3n. Re-checking G5n and unchecking Filter leaves only B, the Drive effect.
    // setAllFilters(true) then restores both.
    devices.setData(devices.index(1), false, FilterModel::CheckedRole);
    QCOMPARE(shown(byType), QStringList({"A"}));
    devices.setData(devices.index(1), true, FilterModel::CheckedRole);
    types.setData(types.index(0), false, FilterModel::CheckedRole);
    QCOMPARE(shown(byType), QStringList({"B"}));
    types.setAllFilters(true);
    QCOMPARE(shown(byType), QStringList({"A", "B"}));

    // A role whose value is neither text nor a text list lets nothing through.
    EffectProxyModel byNumber;
    byNumber.setSourceModel(&effects);
    byNumber.setFilterModel(&devices, EffectModel::TypeNumberRole);
    QCOMPARE(byNumber.rowCount(), 0);
    // Through the proxies, setData reaches the effect model.
    QVERIFY(byType.setData(byType.index(0, 0), true, EffectModel::LockedRole));
    QVERIFY(effects.effect(0)->locked());
}

void TstFilters::tableProxy()
{
    EffectModel effects;
    effects.addEffect(simpleEffect("A", 3));
    effects.addEffect(simpleEffect("B", 4));
    effects.updateEffectsParameters();
    EffectProxyTableModel table;
    table.setSourceModel(&effects);
    // The table proxy narrows the source's 40 columns to 7. Column 2 reads the effect name, and
    // column 5 reads the second simpleEffect argument, 4 for B.
    QCOMPARE(effects.columnCount(), 40);
    QCOMPARE(table.columnCount(), 7);
    QCOMPARE(table.data(table.index(1, 2), EffectModel::DisplayCellRole).toString(), QString("B"));
    QCOMPARE(table.data(table.index(1, 5), EffectModel::DisplayCellRole).toUInt(), 4u);

    QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);
    QSignalSpy completed(&table, &EffectProxyTableModel::updateRowDataCompleted);
    // Updating one cell announces the whole row: a single dataChanged from column 0 to column 6 of
    // row 1 with an empty role list, which means all roles, followed by one
    // updateRowDataCompleted.
    table.updateRowData(table.index(1, 3));
    QCOMPARE(changed.count(), 1);
    const QModelIndex first = changed.at(0).at(0).toModelIndex();
    const QModelIndex last = changed.at(0).at(1).toModelIndex();
    QCOMPARE(first.row(), 1);
    QCOMPARE(first.column(), 0);
    QCOMPARE(last.row(), 1);
    QCOMPARE(last.column(), 6);
    QVERIFY(changed.at(0).at(2).value<QVector<int>>().isEmpty());
    QCOMPARE(completed.count(), 1);
}

void TstFilters::checkedFilterProxy()
{
    FilterModel types;
    types.addFilter("Dynamics", 0);
    types.addFilter("Filter", 1);
    types.addFilter("Drive", 2);
    FilterProxyModel checkedTypes;
    checkedTypes.setSourceModel(&types);
    // The proxy keeps only checked filters. All three start checked, and once Filter is unchecked,
    // proxy row 1 maps to Drive, number 2.
    QCOMPARE(checkedTypes.rowCount(), 3);
    types.setData(types.index(1), false, FilterModel::CheckedRole);
    QCOMPARE(checkedTypes.rowCount(), 2);
    QCOMPARE(checkedTypes.data(checkedTypes.index(1, 0), FilterModel::NumberRole).toInt(), 2);
    // These setChecked calls change the Filter objects directly instead of going through setData,
    // and the test runs updateAllFilters before counting rows again.
    for (Filter *filter : types.filters())
        filter->setChecked(true); // the QML's own switches, then the refresh
    checkedTypes.updateAllFilters();
    QCOMPARE(checkedTypes.rowCount(), 3);
}

QTEST_GUILESS_MAIN(TstFilters)
#include "tst_filters.moc"
