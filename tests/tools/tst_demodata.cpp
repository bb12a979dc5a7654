// Checks the generated demonstration data: every file the catalogs name is in
// the mounted bundles with its recorded size, the effect files are laid out as
// the pedals' files are (fields, chunks, checksum), and the demonstration set
// covers what the program's views rely on.
#include "midi.h"
#include "picturepainter.h"

#include <QtTest>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QResource>

// Registers the vector type with the meta-type system so that addColumn and QFETCH can use it as a
// column type.
Q_DECLARE_METATYPE(QVector<PicturePainter::Control>)

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yields an empty array, so a missing resource shows up as a
    // failed size or layout check rather than as an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonDocument readJson(const QString &path)
{
    // Missing or unparsable input gives a null document, and its array() or object() is empty.
    // deviceFiles and drumSamples skip on that.
    return QJsonDocument::fromJson(readAll(path));
}

// Pixels of a picture, drawn (alpha above half) within a distance of a point.
int drawnNear(const QImage &image, const QPointF &centre, qreal distance)
{
    int count = 0;
    // Scans only the square around the centre, clipped to the image, then keeps the pixels inside
    // the circle. For example, centre (10,10) and distance 3 visit x and y from 7 to 13.
    for (int y = qMax(0, int(centre.y() - distance)); y <= qMin(image.height() - 1, int(centre.y() + distance)); ++y)
        for (int x = qMax(0, int(centre.x() - distance)); x <= qMin(image.width() - 1, int(centre.x() + distance)); ++x)
            if (qAlpha(image.pixel(x, y)) > 128 && QLineF(centre, QPointF(x, y)).length() <= distance)
                ++count;
    return count;
}

QJsonArray catalog(const QString &name)
{
    // Catalogs are read from the resource root that initTestCase mounts the bundles at. A document
    // that is not an array gives an empty one.
    return readJson(":/" + name).array();
}

uint u32(const QByteArray &d, int at)
{
    // Little-endian: the bytes 01 00 00 00 at at give 1.
    uint v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint(uchar(d.at(at + i))) << (8 * i);
    return v;
}

QString textAt(const QByteArray &d, int at)
{
    // Reads up to the next zero byte, or to the end of the data when there is none.
    const int end = d.indexOf('\0', at);
    return QString::fromLatin1(d.mid(at, end < 0 ? -1 : end - at));
}

// The ZD2 checksum: CRC-32 of bytes 12 to size - 16, without the final
// inversion, the same as the pedal's part checksum.
quint32 zd2Checksum(const QByteArray &d)
{
    // The range is bytes 12 to size - 17. In a 1024-byte file, that is the 996 bytes from 12 to
    // 1007.
    return Midi::calculateCheckSum(d.mid(12, d.size() - 16 - 12));
}

// tag is the four tag bytes, at is the offset of the tag, and length is the payload length that
// follows the 8-byte tag and length header.
struct Chunk {
    QByteArray tag;
    int at = 0;
    int length = 0;
};

// The chunks after the 128-byte header; false when they do not end exactly
// at the 16 closing bytes.
bool zd2Chunks(const QByteArray &d, QVector<Chunk> *chunks)
{
    const int end = d.size() - 16;
    int at = 128;
    // Walks chunk by chunk while a whole 8-byte header still fits. A length above the int range
    // turns negative here and is rejected, like any chunk that runs past end.
    while (at + 8 <= end) {
        const Chunk c{d.mid(at, 4), at, int(u32(d, at + 4))};
        if (c.length < 0 || at + 8 + c.length > end)
            return false;
        chunks->append(c);
        at += 8 + c.length;
    }
    // Only a walk that lands exactly on end passes. For example, in a 1000-byte file, end is 984,
    // so the chunks must fill exactly 856 bytes.
    return at == end;
}

// Tags in file order: the four every file has, then the optional ones in theirs.
bool zd2TagOrder(const QVector<Chunk> &chunks)
{
    static const QList<QByteArray> required = {"ICON", "TXJ1", "TXE1", "INFO"};
    static const QList<QByteArray> optional = {"DATA", "INF2", "CCOE", "PRMJ", "PRME"};
    if (chunks.size() < required.size())
        return false;
    int next = 0;
    for (int i = 0; i < chunks.size(); ++i) {
        if (i < required.size()) {
            if (chunks[i].tag != required[i])
                return false;
            continue;
        }
        // A tag missing from optional gives -1, which is below next. A repeated or backward tag
        // gives an index below next too, so both fail: INFO then PRMJ then DATA fails at DATA.
        const int k = optional.indexOf(chunks[i].tag);
        if (k < next)
            return false;
        next = k + 1;
    }
    return true;
}

const Chunk *chunkOf(const QVector<Chunk> &chunks, const QByteArray &tag)
{
    // Returns the first chunk with the tag, as a pointer into chunks that stays valid while the
    // vector is unchanged, or nullptr when no chunk has it.
    for (const Chunk &c : chunks)
        if (c.tag == tag)
            return &c;
    return nullptr;
}

int pagesOf(int bytes)
{
    // Rounds up to pages of 4090 data bytes: 14166 bytes give 4, and 0 bytes give 0.
    return (bytes + 4089) / 4090;
}

// The pedal's name for a file path, as the folder readers form it.
QString shortName(const QString &path)
{
    const QString file = path.section('/', -1);
    QString base = file.section('.', 0, -2), ext = file.section('.', -1);
    // The _SH forms are removed before their plain forms, which would otherwise leave _SH behind.
    // For example, 160_COMP-v1.01.ZDL loses -v1.01 and becomes 160_COMP.ZDL.
    for (const char *re : {"-v\\d\\.\\d{2}_SH", "-v\\d\\.\\d{2}", "_\\d{3}", "-\\d\\.\\d{2}_SH", "-\\d\\.\\d{2}"})
        base.remove(QRegularExpression(re));
    // Keeps the part before the first '^', cuts it to 8 characters and upper-cases both parts.
    return base.section('^', 0, 0).left(8).toUpper() + "." + ext.toUpper();
}

// Each name is loaded from PV_DATA_DIR/<name>.dat.
const QStringList kBundles = {"effects_zdl", "icons_zdl", "dependencies_zdl", "common_zd2", "effects_zd2",
                              "icons_zd2", "zic", "drums", "firmware", "icons_devices"};

// typesCovered counts the entries whose devicesContain names none of these models.
const QStringList kModels = {"MS-50G", "MS-60B", "MS-70CDR", "G1on", "G1Xon", "B1on", "B1Xon", "G1on-AK",
                             "G1Xon-K", "G1 Four", "G1X Four", "B1 Four", "B1X Four", "A1 Four", "A1X Four",
                             "G3n", "G3Xn", "B3n", "G5n", "MS-50G+", "MS-60B+", "MS-70CDR+", "MS-200D+"};

} // namespace

class TestDemoData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Mounts every bundle at the resource root, which the paths ":/…" in the later tests rely
        // on. A failure names the bundle.
        for (const QString &bundle : kBundles)
            QVERIFY2(QResource::registerResource(QString(PV_DATA_DIR "/%1.dat").arg(bundle)), qPrintable(bundle));
    }

    // Each bundle, mounted alone under a root of its own, holds its folders.
    void bundleFolders_data()
    {
        QTest::addColumn<QString>("bundle");
        QTest::addColumn<QStringList>("folders");
        QTest::newRow("effects_zdl") << "effects_zdl"
                                     << QStringList{"effects_zdl/original_effects", "effects_zdl/shrinked_effects"};
        // The custom-effects frame shows icons_zdl/icons/_no-icon.png for an effect without icon.
        QTest::newRow("icons_zdl") << "icons_zdl" << QStringList{"effects_zdl/icons", "icons_zdl/icons"};
        QTest::newRow("dependencies_zdl") << "dependencies_zdl" << QStringList{"effects_zdl/dependencies"};
        QTest::newRow("common_zd2") << "common_zd2" << QStringList{"effects_zd2/common"};
        QTest::newRow("effects_zd2") << "effects_zd2"
                                     << QStringList{"effects_zd2/original_effects", "effects_zd2/shrinked_effects"};
        QTest::newRow("icons_zd2") << "icons_zd2" << QStringList{"effects_zd2/icons"};
        QTest::newRow("zic") << "zic" << QStringList{"effects_zd2/zic"};
        QTest::newRow("drums") << "drums" << QStringList{"drums/samples"};
        QTest::newRow("firmware") << "firmware" << QStringList{"devices/firmware"};
        QTest::newRow("icons_devices") << "icons_devices" << QStringList{"devices/icons"};
    }
    void bundleFolders()
    {
        QFETCH(QString, bundle);
        QFETCH(QStringList, folders);
        // A second mount under its own root lists only this bundle's top entries, apart from the
        // mounts at the root.
        const QString root = "/probe_" + bundle;
        QVERIFY(QResource::registerResource(QString(PV_DATA_DIR "/%1.dat").arg(bundle), root));
        QStringList top = QDir(":" + root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QStringList expectedTop;
        for (const QString &folder : folders) {
            QVERIFY2(QDir(":" + root + "/" + folder).exists(), qPrintable(folder));
            // Collects the distinct first path parts. For example, the icons_zdl row expects
            // effects_zdl and icons_zdl at the top.
            if (!expectedTop.contains(folder.section('/', 0, 0)))
                expectedTop << folder.section('/', 0, 0);
        }
        expectedTop.sort();
        // The top level must hold exactly these folders, with no extra entries.
        QCOMPARE(top, expectedTop);
        // Unmounting here leaves the next row's probe root empty.
        QVERIFY(QResource::unregisterResource(QString(PV_DATA_DIR "/%1.dat").arg(bundle), root));
    }

    void catalogFilesInBundles_data()
    {
        QTest::addColumn<QString>("document");
        QTest::newRow("first generation") << "effects_zdl/effects_zdl.json";
        QTest::newRow("second generation") << "effects_zd2/effects_zd2.json";
    }
    void catalogFilesInBundles()
    {
        QFETCH(QString, document);
        const QJsonArray effects = catalog(document);
        QVERIFY(!effects.isEmpty());
        QHash<QString, int> ownerOfName, ownerOfIndex;
        for (int row = 0; row < effects.size(); ++row) {
            const QJsonObject e = effects[row].toObject();
            const QJsonArray files = e.value("effectFiles").toArray();
            // Files come in pairs of a full file and its shrinked twin, so an odd count or an
            // empty list fails and names the effect.
            QVERIFY2(!files.isEmpty() && files.size() % 2 == 0, qPrintable(e.value("name").toString()));
            for (int i = 0; i < files.size(); ++i) {
                const QJsonObject f = files[i].toObject();
                const QString path = f.value("fileName").toString();
                const int size = f.value("byteSize").toInt();
                // The size recorded in the catalog must equal the size of the file in the mounted
                // bundle.
                QCOMPARE(QFileInfo(":/" + path).size(), qint64(size));
                QCOMPARE(f.value("pageSize").toInt(), pagesOf(size));
                QVERIFY2(!QImage(":/" + f.value("iconFile").toString()).isNull(), qPrintable(path));
                QCOMPARE(f.value("inDeviceFileName").toString(), shortName(path));
                const uint index = uint(f.value("effectIndex").toDouble());
                QCOMPARE(f.value("effectIndexHex").toString(), QString("0x%1").arg(index, 8, 16, QChar('0')));
                // Neither the pedal's name nor the index belongs to two effects.
                QCOMPARE(ownerOfName.value(f.value("inDeviceFileName").toString(), row), row);
                QCOMPARE(ownerOfIndex.value(f.value("effectIndexHex").toString(), row), row);
                ownerOfName.insert(f.value("inDeviceFileName").toString(), row);
                ownerOfIndex.insert(f.value("effectIndexHex").toString(), row);
                // Each version: the full file, then its size-reduced twin.
                QCOMPARE(f.value("shrinked").toBool(), i % 2 == 1);
                if (i % 2 == 1) {
                    const QJsonObject full = files[i - 1].toObject();
                    for (const char *key : {"version", "inDeviceFileName", "effectIndex", "supportedDevices"})
                        QCOMPARE(f.value(key), full.value(key));
                    QVERIFY(size <= full.value("byteSize").toInt());
                }
            }
        }
    }

    void commonFilesExact_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("byteSize");
        QTest::addColumn<int>("pageSize");
        QTest::newRow("CMN_BASS") << "effects_zdl/dependencies_zdl.json" << "CMN_BASS.ZDL" << 14571 << 4;
        QTest::newRow("CMN_DRV") << "effects_zdl/dependencies_zdl.json" << "CMN_DRV.ZDL" << 22933 << 6;
        QTest::newRow("B_OUT_EQ") << "effects_zd2/common_zd2.json" << "B_OUT_EQ.BDL" << 22739 << 6;
        QTest::newRow("G_OUT_EQ") << "effects_zd2/common_zd2.json" << "G_OUT_EQ.BDL" << 22837 << 6;
        QTest::newRow("GUARDZDL") << "effects_zd2/common_zd2.json" << "GUARDZDL.ZT2" << 1040 << 1;
    }
    void commonFilesExact()
    {
        QFETCH(QString, document);
        QFETCH(QString, name);
        QFETCH(int, byteSize);
        QFETCH(int, pageSize);
        bool found = false;
        for (const QJsonValue &v : catalog(document)) {
            const QJsonObject o = v.toObject();
            if (o.value("inDeviceFileName").toString() != name)
                continue;
            found = true;
            // Expected path: the document's first folder, then dependencies for CMN names or
            // common otherwise, then the name. For example, CMN_BASS.ZDL gives
            // effects_zdl/dependencies/CMN_BASS.ZDL.
            QCOMPARE(o.value("fileName").toString(), QString(document.section('/', 0, 0) + "/%1/%2")
                                                         .arg(name.startsWith("CMN") ? "dependencies" : "common", name));
            QCOMPARE(o.value("byteSize").toInt(), byteSize);
            // The page counts listed above agree with pagesOf: 14571 bytes give 4, and 1040 bytes
            // give 1.
            QCOMPARE(o.value("pageSize").toInt(), pageSize);
            QCOMPARE(QFileInfo(":/" + o.value("fileName").toString()).size(), qint64(byteSize));
        }
        // Every entry with the name is checked, and at least one has to exist.
        QVERIFY(found);
    }

    void fallbackFiles()
    {
        QCOMPARE(QFileInfo(":/effects_zd2/zic/default.ZIC").size(), qint64(2600));
        const QByteArray zic = readAll(":/effects_zd2/zic/default.ZIC");
        const int w = uchar(zic.at(8)), h = uchar(zic.at(10));
        QVERIFY(zic.at(12) && zic.at(14));
        // The image data begins at byte 32 and takes (h + 7) / 8 bytes per column for w columns.
        // For example, w = 64 and h = 12 need 32 + 128 = 160 bytes.
        QVERIFY(32 + (h + 7) / 8 * w <= zic.size());
        QVERIFY(!QImage(":/effects_zdl/icons/default.png").isNull());
        QVERIFY(!QImage(":/effects_zd2/icons/default.png").isNull());
        const QImage noIcon(":/icons_zdl/icons/_no-icon.png");
        QVERIFY(!noIcon.isNull());
        // Drawn to be tinted: transparent around the drawing.
        QVERIFY(noIcon.hasAlphaChannel());
        QCOMPARE(qAlpha(noIcon.pixel(0, 0)), 0);
    }

    void deviceFiles()
    {
        const QJsonArray devices = readJson(":/devices/devices.json").array();
        if (devices.isEmpty())
            QSKIP("the model catalog has no entries yet");
        for (const QJsonValue &v : devices) {
            const QJsonObject d = v.toObject();
            for (const char *key : {"icon", "iconFirmwareChange", "iconFactoryReset"})
                QVERIFY2(!QImage(":/" + d.value(key).toString()).isNull(), qPrintable(d.value(key).toString()));
            const QJsonObject fw = d.value("firmware").toObject();
            for (const char *part : {"main", "main_info", "preset", "fs"}) {
                const QString file = fw.value(part).toObject().value("file").toString();
                // Firmware parts without a file name are not checked.
                if (!file.isEmpty())
                    QCOMPARE(QFileInfo(":/" + file).size(), qint64(fw.value(part).toObject().value("byteSize").toInt()));
            }
        }
    }

    // The firmware-update picture marks what the device-mode dialog tells
    // the family to hold or set, and nothing else the user could press:
    // up and down buttons for the MS, G1on and G1Xon families, both foot
    // switches for the Four families, FS1, FS2 and the POWER switch for the
    // G3n family. The model's picture shows each control its mark rings.
    void firmwareMarksWhatTheInstructionNames_data()
    {
        using P = PicturePainter;
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QVector<P::Control>>("marked");
        QTest::addColumn<QVector<P::Control>>("unmarked");
        QTest::newRow("MS") << "MS" << QVector<P::Control>{P::UpButton, P::DownButton}
                            << QVector<P::Control>{P::FirstFootswitch};
        QTest::newRow("G1on") << "GB1on" << QVector<P::Control>{P::UpButton, P::DownButton}
                              << QVector<P::Control>{P::FirstFootswitch, P::SecondFootswitch};
        QTest::newRow("G1Xon") << "GB1Xon" << QVector<P::Control>{P::UpButton, P::DownButton}
                               << QVector<P::Control>{P::FirstFootswitch, P::SecondFootswitch};
        QTest::newRow("G1 Four") << "GBA1_Four" << QVector<P::Control>{P::FirstFootswitch, P::SecondFootswitch}
                                 << QVector<P::Control>{};
        QTest::newRow("G1X Four") << "GBA1X_Four" << QVector<P::Control>{P::FirstFootswitch, P::SecondFootswitch}
                                  << QVector<P::Control>{};
        QTest::newRow("G3n") << "GB3n"
                             << QVector<P::Control>{P::FirstFootswitch, P::SecondFootswitch, P::PowerSwitch}
                             << QVector<P::Control>{P::ThirdFootswitch};
        QTest::newRow("G3Xn") << "G3Xn"
                              << QVector<P::Control>{P::FirstFootswitch, P::SecondFootswitch, P::PowerSwitch}
                              << QVector<P::Control>{P::ThirdFootswitch};
    }

    void firmwareMarksWhatTheInstructionNames()
    {
        QFETCH(QString, stem);
        QFETCH(QVector<PicturePainter::Control>, marked);
        QFETCH(QVector<PicturePainter::Control>, unmarked);
        const QImage picture(":/devices/icons/" + stem + ".png");
        const QImage marks(":/devices/icons/" + stem + "_firmwareChange.png");
        QVERIFY(!picture.isNull() && !marks.isNull());
        // The two pictures must match in size, because one control rectangle from controlRect is
        // used on both.
        QCOMPARE(marks.size(), picture.size());
        // A ring around a control takes a few hundred pixels; what strays near
        // an unmarked one from a neighbour's ring, a few dozen at most.
        auto markNear = [&](PicturePainter::Control control) {
            const QRectF rect = PicturePainter::controlRect(stem, control);
            // The radius is half the larger side of the control's rectangle plus 12. A 40 by 20
            // rectangle gives 32.
            return drawnNear(marks, rect.center(), qMax(rect.width(), rect.height()) / 2 + 12);
        };
        for (const PicturePainter::Control control : marked) {
            const QRectF rect = PicturePainter::controlRect(stem, control);
            QVERIFY2(!rect.isEmpty(), qPrintable(QString("control %1 missing").arg(control)));
            // The control itself must be drawn: at least 20 opaque pixels within half its larger
            // side.
            QVERIFY2(drawnNear(picture, rect.center(), qMax(rect.width(), rect.height()) / 2) >= 20,
                     qPrintable(QString("control %1 not drawn").arg(control)));
            QVERIFY2(markNear(control) >= 200, qPrintable(QString("control %1 not marked: %2").arg(control).arg(markNear(control))));
        }
        for (const PicturePainter::Control control : unmarked)
            QVERIFY2(markNear(control) < 50, qPrintable(QString("control %1 marked: %2").arg(control).arg(markNear(control))));
        // The cable to plug in, on every family's picture.
        QVERIFY(markNear(PicturePainter::UsbPlug) >= 200);
    }

    void drumSamples()
    {
        const QJsonObject kits = readJson(":/drums/drums.json").object();
        if (kits.isEmpty())
            QSKIP("the drum catalog has no kits yet");
        for (const QString &kit : kits.keys()) {
            int pages = 0;
            for (const QJsonValue &v : kits.value(kit).toObject().value("sampleFiles").toArray()) {
                const QJsonObject s = v.toObject();
                // Each sample must match its recorded size, and its page count must match pagesOf.
                QCOMPARE(QFileInfo(":/" + s.value("fileName").toString()).size(), qint64(s.value("byteSize").toInt()));
                QCOMPARE(s.value("pageSize").toInt(), pagesOf(s.value("byteSize").toInt()));
                pages += s.value("pageSize").toInt();
            }
            // The kit's page total is the sum of its samples' pages. For example, samples of 4090
            // and 4091 bytes give 1 + 2 = 3.
            QCOMPARE(pages, kits.value(kit).toObject().value("drumSetPageSize").toInt());
        }
    }

    void zdlHeaders()
    {
        for (const QJsonValue &ev : catalog("effects_zdl/effects_zdl.json")) {
            const QJsonObject e = ev.toObject();
            for (const QJsonValue &fv : e.value("effectFiles").toArray()) {
                const QJsonObject f = fv.toObject();
                const QByteArray d = readAll(":/" + f.value("fileName").toString());
                // Every file must be between 1 KiB and 1 MiB.
                QVERIFY(d.size() >= 1024 && d.size() <= 1048576);
                QCOMPARE(d.mid(28, 31), QByteArray("ZOOM EFFECT DLL SYSTEM VER 1.00"));
                // Only the low byte of typeNumber is stored, so typeNumber 20 must appear as 0x14.
                QCOMPARE(int(uchar(d.at(60))), e.value("typeNumber").toInt() & 0xFF);
                QCOMPARE(u32(d, 64), uint(f.value("effectIndex").toDouble()));
                QCOMPARE(textAt(d, 68), f.value("version").toString());
            }
        }
    }

    // Size block, INFO header holding every field the readers take, then the
    // code part (an ELF image) up to the end; effects and common files alike.
    void zdlLayout()
    {
        QStringList paths;
        for (const QJsonValue &ev : catalog("effects_zdl/effects_zdl.json"))
            for (const QJsonValue &fv : ev.toObject().value("effectFiles").toArray())
                paths << fv.toObject().value("fileName").toString();
        for (const QJsonValue &v : catalog("effects_zdl/dependencies_zdl.json"))
            paths << v.toObject().value("fileName").toString();
        QVERIFY(!paths.isEmpty());
        for (const QString &path : qAsConst(paths)) {
            const QByteArray d = readAll(":/" + path);
            // Header: four zero bytes, SIZE, the value 8, then the INFO header's size at 12 and
            // the code size at 16.
            QCOMPARE(d.left(4), QByteArray(4, '\0'));
            QCOMPARE(d.mid(4, 4), QByteArray("SIZE"));
            QCOMPARE(u32(d, 8), 8u);
            const int headerSize = int(u32(d, 12));
            // The code starts after the 20 header bytes and the INFO header. A header size of 300
            // puts it at 320.
            const int code = 20 + headerSize;
            // The sum is taken in 64 bits so that it cannot wrap. The INFO header and the code
            // must end exactly at the end of the file.
            QCOMPARE(qint64(code) + u32(d, 16), qint64(d.size()));
            QCOMPARE(d.mid(20, 4), QByteArray("INFO"));
            // The version text and its zero byte end inside the header.
            QVERIFY2(d.indexOf('\0', 68) < code, qPrintable(path));
            // The literal is split after \x7f because E is a hex digit and would otherwise join
            // the escape.
            QCOMPARE(d.mid(code, 4), QByteArray("\x7f" "ELF"));
            QVERIFY(d.at(code + 4) == 1 || d.at(code + 4) == 2); // 32 or 64 bits
            QVERIFY(d.at(code + 5) == 1 || d.at(code + 5) == 2); // byte order
            QCOMPARE(int(d.at(code + 6)), 1);                    // ELF version
            // Bytes 9 to 15 of the ELF identification are padding and must be zero.
            QCOMPARE(d.mid(code + 9, 7), QByteArray(7, '\0'));
        }
    }

    void zd2Headers()
    {
        // Several type texts map to one catalog type: PREAMP to Drive, and BASS AMP to AMP
        // Simulator. An unknown text maps to an empty string and fails the comparison below.
        const QHash<QString, QString> typeOfText = {
            {"DYNAMICS", "Dynamics"}, {"FILTER", "Filter"}, {"DRIVE", "Drive"}, {"PREAMP", "Drive"},
            {"AMP", "AMP Simulator"}, {"BASS AMP", "AMP Simulator"}, {"CABINET", "Cabinet"},
            {"MODULATION", "Modulation"}, {"SFX", "SFX"}, {"DELAY", "Delay"}, {"REVERB", "Reverb"},
            {"PEDAL", "Pedal"}, {"AG MODEL", "Acoustic guitar"}};
        QSet<QString> textsSeen;
        for (const QJsonValue &ev : catalog("effects_zd2/effects_zd2.json")) {
            const QJsonObject e = ev.toObject();
            for (const QJsonValue &fv : e.value("effectFiles").toArray()) {
                const QJsonObject f = fv.toObject();
                const QByteArray d = readAll(":/" + f.value("fileName").toString());
                QVERIFY(d.size() >= 1024 && d.size() <= 1048576);
                QCOMPARE(d.left(5), QByteArray("ZDLFx"));
                QCOMPARE(textAt(d, 89), f.value("version").toString());
                QCOMPARE(int(uchar(d.at(95))), e.value("typeNumber").toInt() & 0xFF);
                // The effect index sits little-endian at 96, directly after the type byte at 95.
                QCOMPARE(u32(d, 96), uint(f.value("effectIndex").toDouble()));
                QCOMPARE(textAt(d, 100).left(11), e.value("name").toString().left(11));
                const QString typeText = textAt(d, 111);
                QCOMPARE(typeOfText.value(typeText), e.value("type").toString());
                textsSeen.insert(typeText);

                // lastIndexOf finds the chunk itself, because zd2Layout checks that no later bytes
                // spell the tag.
                const int txe = d.lastIndexOf("TXE1");
                QVERIFY(txe > 0);
                QString text = QString::fromLatin1(d.mid(txe + 8, int(u32(d, txe + 4))));
                text.remove('\r').remove('\n');
                // toString falls back to the effect's English description when the file has no
                // special object or when special lacks the key.
                const QString expected = f.value("special").toObject().value("descriptionEng")
                                             .toString(e.value("descriptionEng").toString());
                QCOMPARE(text, expected);
                const int icon = d.lastIndexOf("ICON");
                QVERIFY(icon > 0 && icon < txe); // the icon chunk comes first
                QVERIFY(!QImage::fromData(d.mid(icon + 8, int(u32(d, icon + 4))), "BMP").isNull());
            }
        }
        // Each type text in the table must appear in at least one file.
        QCOMPARE(textsSeen.size(), typeOfText.size());
    }

    void checksumIsThePedals()
    {
        // The check value of CRC-32 for "123456789" is 0xCBF43926; uninverted:
        QCOMPARE(Midi::calculateCheckSum("123456789"), 0x340BC6D9u);
    }

    // Header, chunks in the pedals' order up to the 16 closing bytes, the
    // checksum over what lies between, and the chunks the readers take are the
    // last of their tag.
    void zd2Layout()
    {
        int files = 0;
        for (const QJsonValue &ev : catalog("effects_zd2/effects_zd2.json")) {
            for (const QJsonValue &fv : ev.toObject().value("effectFiles").toArray()) {
                const QString path = fv.toObject().value("fileName").toString();
                const QByteArray d = readAll(":/" + path);
                ++files;
                QCOMPARE(d.left(4), QByteArray("ZDLF"));
                QCOMPARE(u32(d, 4), 0x78u);
                // The stored checksum at byte 8 must equal the one computed over bytes 12 to size
                // - 17.
                QCOMPARE(u32(d, 8), zd2Checksum(d));
                QVector<Chunk> chunks;
                QVERIFY2(zd2Chunks(d, &chunks), qPrintable(path));
                // After this check passes, ICON and TXE1 are both present, so chunkOf below does
                // not return nullptr. A failed QVERIFY2 returns before any dereference.
                QVERIFY2(zd2TagOrder(chunks), qPrintable(path));
                // A match means no later bytes spell the tag, which zd2Headers relies on when it
                // searches with lastIndexOf.
                QCOMPARE(d.lastIndexOf("ICON"), chunkOf(chunks, "ICON")->at);
                QCOMPARE(d.lastIndexOf("TXE1"), chunkOf(chunks, "TXE1")->at);
                // chunks[0] is ICON, as the tag order guarantees.
                QVERIFY(!QImage::fromData(d.mid(chunks[0].at + 8, chunks[0].length), "BMP").isNull());
            }
        }
        QVERIFY(files > 0);
    }

    void typesCovered_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("pairs");
        QTest::newRow("first generation")
            << "effects_zdl/effects_zdl.json"
            << QStringList{"Dynamics=1", "Filter=2", "Drive=3", "AMP Simulator=4", "Bass AMP Simulator=5",
                           "Modulation=6", "SFX=7", "Delay=8", "Reverb=9", "Pedal=11", "Bass Drive=20",
                           "Bass Drive=22"};
        QTest::newRow("second generation")
            << "effects_zd2/effects_zd2.json"
            << QStringList{"Dynamics=1", "Filter=2", "Drive=3", "AMP Simulator=4", "Cabinet=5", "Modulation=6",
                           "SFX=7", "Delay=8", "Reverb=9", "Pedal=11", "Acoustic guitar=20",
                           // the four entries whose number differs from their type's
                           "AMP Simulator=5", "Modulation=7", "SFX=8"};
    }
    void typesCovered()
    {
        QFETCH(QString, document);
        QFETCH(QStringList, pairs);
        QSet<QString> seen;
        int others = 0;
        for (const QJsonValue &v : catalog(document)) {
            const QJsonObject e = v.toObject();
            // Each entry adds one "type=number" pair. For example, type Dynamics with typeNumber 1
            // gives Dynamics=1.
            seen.insert(QString("%1=%2").arg(e.value("type").toString()).arg(e.value("typeNumber").toInt()));
            QVERIFY(!e.value("descriptionEng").toString().isEmpty());
            QVERIFY(!e.value("descriptionRus").toString().isEmpty());
            QVERIFY(!e.value("descriptionChs").toString().isEmpty());
            bool known = false;
            for (const QJsonValue &m : e.value("devicesContain").toArray())
                known |= kModels.contains(m.toString());
            // Counts the entries whose devicesContain names none of kModels.
            others += known ? 0 : 1;
        }
        for (const QString &pair : pairs)
            QVERIFY2(seen.contains(pair), qPrintable(pair));
        // Each listed pair is in seen, so equal sizes mean seen holds no other pair.
        QVERIFY2(seen.size() == pairs.size(), "a type with an unexpected number");
        QVERIFY2(others >= 1, "no entry shown only under \"Other\"");
    }

    void sizes()
    {
        const QJsonArray zdl = catalog("effects_zdl/effects_zdl.json");
        const QJsonArray zd2 = catalog("effects_zd2/effects_zd2.json");
        int zdlFiles = 0, zd2Files = 0, special = 0;
        for (const QJsonValue &v : zdl)
            zdlFiles += v.toObject().value("effectFiles").toArray().size();
        for (const QJsonValue &v : zd2)
            for (const QJsonValue &f : v.toObject().value("effectFiles").toArray()) {
                ++zd2Files;
                // special counts the second-generation files that carry a special object.
                special += f.toObject().contains("special") ? 1 : 0;
            }
        QVERIFY(special > 0);
        // A smaller first-generation catalog only has to reach minimum counts. The exact counts
        // apply to the full catalogs.
        if (zdl.size() < 241) {
            QVERIFY(zdl.size() >= 40);
            QVERIFY(zd2.size() >= 50);
            return;
        }
        // full size
        QCOMPARE(zdl.size(), 241);
        QCOMPARE(zdlFiles, 900);
        QCOMPARE(zd2.size(), 326);
        QCOMPARE(zd2Files, 1870);
        QCOMPARE(special, 162);
    }

    void tellingRows()
    {
        // An effect that is not found leaves its object empty, so the first comparison on it
        // fails.
        QJsonObject comp, egFltr;
        for (const QJsonValue &v : catalog("effects_zdl/effects_zdl.json"))
            if (v.toObject().value("name").toString() == "160 Comp")
                comp = v.toObject();
        for (const QJsonValue &v : catalog("effects_zd2/effects_zd2.json"))
            if (v.toObject().value("name").toString() == "EG FLTR")
                egFltr = v.toObject();

        QCOMPARE(comp.value("type").toString(), QString("Dynamics"));
        QCOMPARE(comp.value("devicesContain").toVariant().toStringList(),
                 QStringList({"MS-60B", "MS-70CDR", "G1on", "G1Xon", "B1on", "B1Xon"}));
        const QJsonArray compFiles = comp.value("effectFiles").toArray();
        const QJsonObject first = compFiles.first().toObject();
        QCOMPARE(first.value("inDeviceFileName").toString(), QString("160_COMP.ZDL"));
        QCOMPARE(first.value("effectIndex").toInt(), 16777269);
        QCOMPARE(first.value("fileName").toString(), QString("effects_zdl/original_effects/Dynamics/160_COMP-v1.01.ZDL"));
        QCOMPARE(first.value("iconFile").toString(), QString("effects_zdl/icons/Dynamics/160_Comp.png"));
        QCOMPARE(first.value("byteSize").toInt(), 14166);
        QCOMPARE(first.value("pageSize").toInt(), 4);
        QCOMPARE(first.value("supportedDevices").toObject().size(), 9);
        for (const QJsonValue &rank : first.value("supportedDevices").toObject())
            QCOMPARE(rank.toInt(), 30);
        const QJsonObject last = compFiles.last().toObject();
        QCOMPARE(last.value("version").toString(), QString("1.00"));
        QCOMPARE(last.value("supportedDevices").toObject().value("G1Xon-K").toInt(), 20);
        QCOMPARE(last.value("supportedDevices").toObject().value("MS-50G").toInt(), 100);

        QCOMPARE(egFltr.value("type").toString(), QString("Filter"));
        QCOMPARE(egFltr.value("devicesContain").toArray().size(), 7);
        const QJsonArray egFiles = egFltr.value("effectFiles").toArray();
        QCOMPARE(egFiles.size(), 8);
        const QStringList names = {"EGFILTER.ZD2", "EGFILTER.ZD2", "EGFLTR1U.ZD2", "EGFLTR88.ZD2"};
        const QStringList versions = {"1.30", "1.20", "1.10", "1.00"};
        // The eight files form four version pairs: i / 2 picks the pair, so i = 5 expects
        // EGFLTR1U.ZD2 at version 1.10. Only the files from index 4 on carry special.
        for (int i = 0; i < 8; ++i) {
            const QJsonObject f = egFiles[i].toObject();
            QCOMPARE(f.value("inDeviceFileName").toString(), names[i / 2]);
            QCOMPARE(f.value("version").toString(), versions[i / 2]);
            QCOMPARE(f.contains("special"), i >= 4);
        }
        QCOMPARE(egFiles[0].toObject().value("supportedDevices").toObject().value("G3n").toInt(), 10);
        QCOMPARE(egFiles[0].toObject().value("supportedDevices").toObject().value("G1 Four").toInt(), 30);
        QCOMPARE(egFiles[7].toObject().value("supportedDevices").toObject().value("G5n").toInt(), 200);
    }
};

// Runs under a core application, without a GUI application.
QTEST_GUILESS_MAIN(TestDemoData)
#include "tst_demodata.moc"
