#include "appglobalvaribles.h"
#include "customeffectmanager.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "uitest.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>

// The custom-effects frame in the real window: an icon found in a demo
// effect file, edited with the mouse and saved as PNG and "icon.hex", and
// the pixel cells of both generations.
class UiCustomEffects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstGenerationIconEditedAndSaved();
    void secondGenerationCellsAndPatternSearch();
    void iconWithoutPictureResolves();
    void lastCellIsReachedByScrolling();
    void startedCleanly();

private:
    static EffectIconModel *icon() { return CustomEffectManager::Instance()->effectIconModel(); }
    static QString text(const QString &objectName) { return UiTest::find(objectName)->property("text").toString(); }
    static QQuickItem *cell(int column, int row)
    {
        return UiTest::item(QStringLiteral("iconCell_%1_%2").arg(column).arg(row));
    }
    static QColor cellColour(int column, int row);
    static void chooseCard(int row);
    // The stored form read back as a pedal reads it: pairs followed by a
    // signed count of further repeats.
    static QByteArray runLengthDecode(const QByteArray &encoded, int size);
};

QColor UiCustomEffects::cellColour(int column, int row)
{
    QQuickItem *c = cell(column, row);
    if (c == nullptr || c->childItems().isEmpty())
        return QColor();
    return c->childItems().first()->property("color").value<QColor>();
}

void UiCustomEffects::chooseCard(int row)
{
    QQuickItem *card = UiTest::waitForItem(QStringLiteral("customEffectCard%1").arg(row));
    QVERIFY(card);
    QVERIFY(UiTest::click(card));
    QTRY_COMPARE(UiTest::item("customEffectsFrame")->property("currentEffectIndex").toInt(), row);
}

QByteArray UiCustomEffects::runLengthDecode(const QByteArray &encoded, int size)
{
    QByteArray out;
    int pos = 0;
    while (pos < encoded.size() && out.size() < size) {
        const char b = encoded.at(pos);
        if (pos + 2 < encoded.size() && encoded.at(pos + 1) == b) {
            const int count = qint8(encoded.at(pos + 2));
            const int repeat = count >= 0 ? count + 2 : (count == -1 ? 1 : 0);
            out.append(QByteArray(qMin(repeat, size - int(out.size())), b));
            pos += 3;
        } else {
            out.append(b);
            ++pos;
        }
    }
    return out;
}

void UiCustomEffects::initTestCase()
{
    UiTest::StartOptions options;
    options.isDebug = true;
    QVERIFY(UiTest::start(options));
    QVERIFY(UiTest::click("sideButtonCustomEffects"));
    QTRY_COMPARE(UiTest::item("frames")->property("currentIndex").toInt(), 3);
}

void UiCustomEffects::firstGenerationIconEditedAndSaved()
{
    QVERIFY(UiTest::chooseModel(DeviceManager::G1on));
    QCOMPARE(int(AppGlobalVaribles::Instance()->currentEffectGeneration()), 1);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Pedalvault";
    QDir(documents).removeRecursively();

    // Cells of 8 x 10 pixels; the table is sized for 128 x 64 of them.
    QQuickItem *table = UiTest::item("customPixelTable");
    QCOMPARE(table->width(), 128.0 * 8 + 142);
    QCOMPARE(table->height(), 64.0 * 10 + 70);
    QCOMPARE(table->mapToItem(UiTest::item("customEffectsFrame"), QPointF(0, 0)), QPointF(200, 10));
    QTRY_VERIFY(cell(0, 0));
    QCOMPARE(cell(0, 0)->childItems().first()->width(), 8.0);
    QCOMPARE(cell(0, 0)->childItems().first()->height(), 10.0);
    // 1 pixel between cells, one more after every eighth.
    QCOMPARE(cell(1, 1)->x() - cell(0, 0)->x(), 9.0);
    QCOMPARE(cell(8, 8)->x() - cell(7, 7)->x(), 10.0);
    QCOMPARE(cell(8, 8)->y() - cell(7, 7)->y(), 12.0);

    const int row = 1;
    chooseCard(row);
    const QModelIndex index = EffectManager::Instance()->effectModel()->index(row, 0);
    const QString iconFile = index.data(EffectModel::IconFileRole).toString();
    QVERIFY(!iconFile.isEmpty());

    QVERIFY(UiTest::click("customStartButton"));
    QVERIFY(CustomEffectManager::Instance()->iconLength() > 0);
    // The demo files keep their icon at 144.
    QVERIFY(UiTest::replaceText("customOffsetInput", "0x90"));
    QVERIFY(UiTest::click("customSetButton"));
    CustomEffectManager *manager = CustomEffectManager::Instance();
    QVERIFY(manager->iconOffset() >= 144);
    QCOMPARE(text("customOffsetLabel"),
             QString("Offset: %1, hex: %2").arg(manager->iconOffset()).arg(manager->iconOffset(), 0, 16));
    QCOMPARE(text("customLengthLabel"),
             QString("Length: %1, hex: %2").arg(manager->iconLength()).arg(manager->iconLength(), 0, 16));
    // The icon's frame shows all round.
    for (int c = 0; c < 128; ++c)
        QVERIFY2(icon()->pixel(0, c) == 1 && icon()->pixel(63, c) == 1, qPrintable(QString::number(c)));
    for (int r = 0; r < 64; ++r)
        QVERIFY2(icon()->pixel(r, 0) == 1 && icon()->pixel(r, 127) == 1, qPrintable(QString::number(r)));
    QObject *colours = UiTest::singleton("AppColors");
    // The table shows them once it has reloaded.
    QTRY_COMPARE(cellColour(0, 0), colours->property("onSurface").value<QColor>());
    QTRY_COMPARE(cellColour(3, 1), colours->property(icon()->pixel(1, 3) ? "onSurface" : "surface").value<QColor>());

    // A press flips one pixel.
    const int before = icon()->pixel(5, 9);
    QVERIFY(UiTest::click(cell(9, 5)));
    QCOMPARE(icon()->pixel(5, 9), 1 - before);
    QTRY_COMPARE(cellColour(9, 5), colours->property(before ? "surface" : "onSurface").value<QColor>());
    QVector<int> edited;
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 128; ++c)
            edited << icon()->pixel(r, c);

    QVERIFY(UiTest::click("customCalcSizeHexButton"));
    const int hexLength = manager->iconLengthHex();
    QVERIFY(hexLength > 0);
    QCOMPARE(text("customLengthHexLabel"), QString("Length hex: %1, hex: %2").arg(hexLength).arg(hexLength, 0, 16));
    QVERIFY(UiTest::click("customSaveIconButton"));
    QVERIFY(UiTest::click("customSaveHexButton"));

    const QImage png(documents + "/" + iconFile);
    QVERIFY2(!png.isNull(), qPrintable(documents + "/" + iconFile));
    QCOMPARE(png.size(), QSize(128, 64));
    QFile hexFile(documents + "/icon.hex");
    QVERIFY(hexFile.open(QIODevice::ReadOnly));
    const QByteArray hex = hexFile.readAll();
    QCOMPARE(hex.size(), hexLength);
    const QByteArray pages = runLengthDecode(hex, 128 * 64 / 8);
    QCOMPARE(pages.size(), 128 * 64 / 8);
    for (int r = 0; r < 64; ++r) {
        for (int c = 0; c < 128; ++c) {
            const int want = edited.at(r * 128 + c);
            QVERIFY2((qGray(png.pixel(c, r)) < 128) == (want == 1), qPrintable(QString("png %1,%2").arg(c).arg(r)));
            const int bit = (uchar(pages.at((r / 8) * 128 + c)) >> (r % 8)) & 1;
            QVERIFY2(bit == want, qPrintable(QString("hex %1,%2").arg(c).arg(r)));
        }
    }
}

void UiCustomEffects::secondGenerationCellsAndPatternSearch()
{
    QVERIFY(UiTest::chooseModel(DeviceManager::G1_Four));
    QCOMPARE(int(AppGlobalVaribles::Instance()->currentEffectGeneration()), 2);
    QQuickItem *table = UiTest::item("customPixelTable");
    QCOMPARE(table->width(), 128.0 * 8 + 142);
    QCOMPARE(table->height(), 64.0 * 8 + 70);
    QTRY_VERIFY(cell(0, 0));
    QCOMPARE(cell(0, 0)->childItems().first()->width(), 8.0);
    QCOMPARE(cell(0, 0)->childItems().first()->height(), 8.0);
    QCOMPARE(cell(8, 8)->y() - cell(7, 7)->y(), 10.0);

    // The demo files carry a raw 23 x 32 icon with a known beginning.
    chooseCard(0);
    QVERIFY(UiTest::click("customFind23x32Button"));
    QCOMPARE(icon()->width(), 23);
    QCOMPARE(icon()->height(), 32);
    QTRY_VERIFY(cell(22, 31));
    QVERIFY(!cell(23, 0));
    for (int r = 0; r < 32; ++r)
        QVERIFY2(icon()->pixel(r, 22) == 1, qPrintable(QString::number(r)));
    QTRY_COMPARE(cellColour(22, 31), UiTest::singleton("AppColors")->property("onSurface").value<QColor>());
}

void UiCustomEffects::iconWithoutPictureResolves()
{
    QObject *frame = UiTest::find("customEffectsFrame");
    QVariant source;
    QVERIFY(QMetaObject::invokeMethod(frame, "iconSource", Q_RETURN_ARG(QVariant, source), Q_ARG(QVariant, false),
                                      Q_ARG(QVariant, QStringLiteral("_no-icon.png"))));
    QCOMPARE(source.toString(), QStringLiteral("qrc:/icons_zdl/icons/_no-icon.png"));
    QVERIFY(!QImage(QStringLiteral(":/icons_zdl/icons/_no-icon.png")).isNull());
    // A card shows its effect's icon from the data bundles.
    QQuickItem *cardIcon = UiTest::item("customEffectCardIcon0");
    const QString iconFile =
        EffectManager::Instance()->effectModel()->index(0, 0).data(EffectModel::IconFileRole).toString();
    QCOMPARE(cardIcon->property("source").toUrl(), QUrl("qrc:/" + iconFile));
    QVERIFY(cardIcon->width() > 0);
}

// The editor is larger than the frame of this window: its bars and the
// wheel bring the last cell into view, a press there edits it, and pressing
// and moving over the cells never drags the editor.
void UiCustomEffects::lastCellIsReachedByScrolling()
{
    QVERIFY(UiTest::chooseModel(DeviceManager::G1on));
    chooseCard(1);
    QVERIFY(UiTest::click("customStartButton"));
    QQuickItem *editor = UiTest::item("customPixelEditor");
    QVERIFY2(editor, "no scrolling area holds the editor");
    QQuickItem *frame = UiTest::item("customEffectsFrame");
    QTRY_VERIFY(cell(127, 63));
    const auto visibleArea = [editor]() { return editor->mapRectToScene(QRectF(0, 0, editor->width(), editor->height())); };
    // The cell's own square, without the block line after it.
    const auto lastCell = [this]() {
        QQuickItem *square = cell(127, 63)->childItems().first();
        return square->mapRectToScene(QRectF(0, 0, square->width(), square->height()));
    };
    // The editor stays inside the frame, and its last cell lies beyond it.
    QVERIFY(frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height())).contains(visibleArea()));
    QVERIFY(!visibleArea().intersects(lastCell()));

    // The wheel scrolls it down to its end.
    const QPoint overEditor = visibleArea().center().toPoint();
    for (int notch = 0; notch < 40 && !editor->property("atYEnd").toBool(); ++notch) {
        UiTest::wheel(overEditor, -120);
        UiTest::waitForFrame();
    }
    // A wheel turn flicks: the editor comes to rest at its end.
    QTRY_VERIFY(editor->property("atYEnd").toBool() && !editor->property("moving").toBool());
    // The horizontal bar's handle dragged to the right end.
    auto *bar = editor->findChild<QQuickItem *>("customPixelEditorHorizontalBar");
    QVERIFY(bar && bar->isVisible());
    auto *handle = bar->property("contentItem").value<QQuickItem *>();
    const QPoint from = UiTest::window()->mapToGlobal(UiTest::sceneCentre(handle));
    const QRectF barRect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
    const QPoint to = UiTest::window()->mapToGlobal(QPoint(int(barRect.right()) + 20, UiTest::sceneCentre(handle).y()));
    UiTest::drag(from, {QPoint((from.x() + to.x()) / 2, from.y()), QPoint(to.x(), from.y())});
    QTRY_VERIFY(editor->property("atXEnd").toBool() && !editor->property("moving").toBool());

    // Now in view, clear of both bars, and a press flips it.
    auto *verticalBar = editor->findChild<QQuickItem *>("customPixelEditorVerticalBar");
    const QRectF shown = visibleArea().adjusted(0, 0, -verticalBar->width(), -bar->height());
    QVERIFY2(shown.contains(lastCell()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                       .arg(lastCell().x()).arg(lastCell().y())
                                                       .arg(lastCell().width()).arg(lastCell().height())));
    const int before = icon()->pixel(63, 127);
    QTest::mouseClick(UiTest::window(), Qt::LeftButton, Qt::NoModifier, lastCell().center().toPoint());
    QCOMPARE(icon()->pixel(63, 127), 1 - before);

    // A press moved across the cells edits and leaves the editor where it was.
    const QPointF scrolled(editor->property("contentX").toReal(), editor->property("contentY").toReal());
    const QPoint start = lastCell().center().toPoint() - QPoint(200, 200);
    QTest::mousePress(UiTest::window(), Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= 10; ++step) {
        QTest::mouseMove(UiTest::window(), start + QPoint(step * 15, step * 15));
        UiTest::waitForFrame(100);
    }
    QTest::mouseRelease(UiTest::window(), Qt::LeftButton, Qt::NoModifier, start + QPoint(150, 150));
    UiTest::waitForFrame();
    QCOMPARE(QPointF(editor->property("contentX").toReal(), editor->property("contentY").toReal()), scrolled);
}

void UiCustomEffects::startedCleanly()
{
    QCOMPARE(UiTest::qmlWarnings(), QStringList());
}

PV_UI_TEST_MAIN(UiCustomEffects)
#include "ui_customeffects.moc"
