/*
 * Tests EffectIconModel, a grid of one-bit pixels exposed as a Qt item model, along with its
 * static run-length encoder. Pixels are set one at a time through PixelRole or eight at a time
 * through ColumnPixelsRole, where the row index names a page of eight pixel rows. The grid is read
 * back as page bytes, row bytes, an encoded byte string, a PNG or a hex file in the documents
 * folder. The data-driven cases fix the encoding: a lone byte stays literal, while two or more
 * equal bytes become that byte twice followed by a count of the further repeats.
 */
#include "effecticonmodel.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

// The pixel grid of the icon tools and its run-length encoder.
class TestCustomEffectIcon : public QObject
{
    Q_OBJECT

private slots:
    void runLengthEncode_data();
    void runLengthEncode();
    void columnPixelsSpreadsBitsOverOnePage();
    void pixelRoleAnnouncesOneCell();
    void readOnlyRolesAndInvalidIndex();
    void packingOfPagesAndRows();
    void calcIconSizeHexOfClearIcon();
    void saveIconImageWritesBlackPixels();
    void saveIconHexWritesEncodedBytes();
};

void TestCustomEffectIcon::runLengthEncode_data()
{
    // Each row gives the raw bytes and the exact encoding expected.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("single byte") << QByteArray::fromHex("5a") << QByteArray::fromHex("5a");
    QTest::newRow("no repeats") << QByteArray::fromHex("010203") << QByteArray::fromHex("010203");
    // Exactly two equal bytes still get a count, here 0.
    QTest::newRow("pair then other") << QByteArray::fromHex("abab cd") << QByteArray::fromHex("abab00cd");
    // Four zeros: the pair plus a count of 2 for the two beyond it.
    QTest::newRow("run of four then literals")
        << QByteArray::fromHex("00000000 0708") << QByteArray::fromHex("000002 0708");
    QTest::newRow("run at the end") << QByteArray::fromHex("01 777777") << QByteArray::fromHex("01 777701");
    QTest::newRow("two runs") << QByteArray::fromHex("1111 2222 22")
                              << QByteArray::fromHex("111100 222201");
    // A run longer than the pair and 127 repeats goes on as a new pair, so the
    // signed count the pedal reads never wraps: 1024 zeros are 7 full runs and one of 121.
    QTest::newRow("1024 zeros") << QByteArray(1024, '\0')
                                << QByteArray::fromHex("00007f").repeated(7) + QByteArray::fromHex("000077");
    // 130 bytes: the first 129 fill a pair with count 127, and the single byte left over is
    // written as a literal.
    QTest::newRow("130 equal bytes") << QByteArray(130, '\x11') << QByteArray::fromHex("11117f11");
    // 131 bytes: 129 as a full run, then the last two start a new pair with count 0.
    QTest::newRow("131 equal bytes") << QByteArray(131, '\x11') << QByteArray::fromHex("11117f111100");
}

void TestCustomEffectIcon::runLengthEncode()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    // Compared as hex so a failure prints readable bytes.
    QCOMPARE(EffectIconModel::runLengthEncode(input).toHex(), expected.toHex());
}

void TestCustomEffectIcon::columnPixelsSpreadsBitsOverOnePage()
{
    // 23 columns by 32 rows, that is four pages of eight rows.
    EffectIconModel model(23, 32);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // Page 1, column 4: rows 8..15; 0x81 sets rows 8 and 15.
    QVERIFY(model.setData(model.index(1, 4), 0x181, EffectIconModel::ColumnPixelsRole));
    // A column write resets the whole model once rather than announcing single cells.
    QCOMPARE(resets.count(), 1);
    for (int row = 0; row < 32; ++row) {
        for (int column = 0; column < 23; ++column) {
            const int expected = (column == 4 && (row == 8 || row == 15)) ? 1 : 0;
            QCOMPARE(model.data(model.index(row, column), EffectIconModel::PixelRole).toInt(), expected);
        }
    }
    // Writing the page again clears the bits that are now 0.
    QVERIFY(model.setData(model.index(1, 4), 0x01, EffectIconModel::ColumnPixelsRole));
    // pixel takes the row first, then the column.
    QCOMPARE(model.pixel(15, 4), 0);
    QCOMPARE(model.pixel(8, 4), 1);
}

void TestCustomEffectIcon::pixelRoleAnnouncesOneCell()
{
    EffectIconModel model(24, 32);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    // Bottom-right cell of a 24x32 grid.
    QVERIFY(model.setData(model.index(31, 23), 1, EffectIconModel::PixelRole));
    QCOMPARE(changes.count(), 1);
    // The change covers exactly the one cell, as both its top-left and bottom-right index, and
    // names only PixelRole.
    QCOMPARE(changes.at(0).at(0).toModelIndex(), model.index(31, 23));
    QCOMPARE(changes.at(0).at(1).toModelIndex(), model.index(31, 23));
    QCOMPARE(changes.at(0).at(2).value<QVector<int>>(), QVector<int>{EffectIconModel::PixelRole});
    QCOMPARE(model.pixel(31, 23), 1);
}

void TestCustomEffectIcon::readOnlyRolesAndInvalidIndex()
{
    EffectIconModel model(47, 32);
    QCOMPARE(model.rowCount(), 32);
    QCOMPARE(model.columnCount(), 47);
    const QModelIndex cell = model.index(3, 5);
    QCOMPARE(model.data(cell, EffectIconModel::ColumnCountRole).toInt(), 47);
    QCOMPARE(model.data(cell, EffectIconModel::RowCountRole).toInt(), 32);
    // ColumnPixelsRole can be written but not read.
    QVERIFY(!model.data(cell, EffectIconModel::ColumnPixelsRole).isValid());
    // The size roles are read-only, and an invalid index is refused for both writing and reading.
    QVERIFY(!model.setData(cell, 1, EffectIconModel::ColumnCountRole));
    QVERIFY(!model.setData(QModelIndex(), 1, EffectIconModel::PixelRole));
    QVERIFY(!model.data(QModelIndex(), EffectIconModel::PixelRole).isValid());
    QCOMPARE(model.roleNames().value(EffectIconModel::ColumnPixelsRole), QByteArray("columnPixels"));
    // The custom roles start at 257, one above Qt::UserRole.
    QCOMPARE(int(EffectIconModel::PixelRole), 257);
}

void TestCustomEffectIcon::packingOfPagesAndRows()
{
    // 10 columns by 16 rows is two pages, so pageBytes holds 2 x 10 bytes, one byte per column per
    // page, page 0 first.
    EffectIconModel model(10, 16);
    model.setData(model.index(0, 0), 1, EffectIconModel::PixelRole);   // page 0 bit 0
    model.setData(model.index(15, 9), 1, EffectIconModel::PixelRole);  // page 1 bit 7, last column
    model.setData(model.index(2, 8), 1, EffectIconModel::PixelRole);   // row 2, second byte bit 0
    const QByteArray pages = model.pageBytes();
    QCOMPARE(pages.size(), 20);
    QCOMPARE(quint8(pages.at(0)), quint8(0x01));
    // Row 2 of column 8 is bit 2 of page 0's byte 8: 0x04.
    QCOMPARE(quint8(pages.at(8)), quint8(0x04));
    // Row 15 of the last column is bit 7 of byte 1 x 10 + 9 = 19.
    QCOMPARE(quint8(pages.at(19)), quint8(0x80));
    const QByteArray rows = model.rowBytes();
    // Row bytes take two bytes per row for 10 columns, and bit 0 of each byte is its leftmost
    // column, so column 9 is bit 1 of the second byte.
    QCOMPARE(rows.size(), 2 * 16);
    QCOMPARE(quint8(rows.at(0)), quint8(0x01));
    QCOMPARE(quint8(rows.at(2 * 2 + 1)), quint8(0x01));
    QCOMPARE(quint8(rows.at(15 * 2 + 1)), quint8(0x02));
}

void TestCustomEffectIcon::calcIconSizeHexOfClearIcon()
{
    // 1024 zero bytes: eight pairs whose counts the pedal's signed reading keeps.
    EffectIconModel model(128, 64);
    // Eight three-byte groups: 24 bytes.
    QCOMPARE(model.calcIconSizeHex(), 24);
    QCOMPARE(model.iconSizeHex().toHex(),
             (QByteArray::fromHex("00007f").repeated(7) + QByteArray::fromHex("000077")).toHex());
}

void TestCustomEffectIcon::saveIconImageWritesBlackPixels()
{
    EffectIconModel model(23, 32);
    model.setData(model.index(0, 0), 1, EffectIconModel::PixelRole);
    model.setData(model.index(31, 22), 1, EffectIconModel::PixelRole);
    // The path nests folders under the documents folder; only the file is removed first, so a
    // stale image cannot pass the checks.
    const QString target = EffectIconModel::documentsFolder()
                           + QStringLiteral("/effects_zdl/icons/Test/nested/one.png");
    QFile::remove(target);
    QVERIFY(model.saveIconImage(target));
    QImage image(target);
    QCOMPARE(image.size(), QSize(23, 32));
    // A set pixel is written black and a clear one white, at image coordinates (column, row).
    QCOMPARE(QColor(image.pixel(0, 0)), QColor(Qt::black));
    QCOMPARE(QColor(image.pixel(22, 31)), QColor(Qt::black));
    QCOMPARE(QColor(image.pixel(1, 0)), QColor(Qt::white));
    // Saving again replaces the file.
    model.setData(model.index(0, 0), 0, EffectIconModel::PixelRole);
    QVERIFY(model.saveIconImage(target));
    QCOMPARE(QColor(QImage(target).pixel(0, 0)), QColor(Qt::white));
}

void TestCustomEffectIcon::saveIconHexWritesEncodedBytes()
{
    EffectIconModel model(24, 32);
    model.setData(model.index(0, 0), 1, EffectIconModel::PixelRole);
    // 24 columns x 4 pages give 96 page bytes, which encode to four bytes.
    QCOMPARE(model.calcIconSizeHex(), 4);
    // saveIconHex writes straight into the documents folder, so that folder is made here first.
    QVERIFY(QDir().mkpath(EffectIconModel::documentsFolder()));
    QVERIFY(model.saveIconHex());
    QFile file(EffectIconModel::documentsFolder() + QStringLiteral("/icon.hex"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // 0x01, then 95 zero bytes: the pair and a count of 93.
    QCOMPARE(file.readAll().toHex(), QByteArray("0100005d"));
}

QTEST_GUILESS_MAIN(TestCustomEffectIcon)
#include "tst_customeffecticon.moc"
