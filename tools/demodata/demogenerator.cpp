/*
 * Turns the description file, the device list and the drum list into bundle files and four catalog
 * documents. run() reads the description and builds both catalogs with one CatalogBuilder. It then
 * makes the effect files, common files, device files and drum samples through m_bundles, writes
 * the catalog JSON under catalogDir and writes the bundle collections last. Every step returns
 * "ok" or an error message, and run() stops at the first failure it checks. All file contents come
 * from the description's seed mixed with each file's path, so the same inputs give the same bytes.
 */
#include "demogenerator.h"
#include "demorandom.h"
#include "effectfilewriter.h"
#include "picturepainter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

// XORs the global seed with the path's hash, so each file's bytes depend only on the seed and its
// path, not on the order in which files are made.
quint64 fileSeed(quint64 seed, const QString &path)
{
    return seed ^ DemoRandom::hashText(path);
}

QString tooSmall(const QString &path)
{
    return path + ": the size leaves no room for the file's layout";
}

} // namespace

DemoGenerator::DemoGenerator(const Options &options) : m_options(options), m_bundles(options.outDir) {}

// Writes *error only on failure, so the caller must pass an empty string and test it afterwards. A
// file that cannot be opened gives a null document. A parse error still returns whatever fromJson
// produced.
QJsonDocument DemoGenerator::readJson(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = "cannot read " + path;
        return {};
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError)
        *error = QString("%1: %2").arg(path, parse.errorString());
    return doc;
}

QString DemoGenerator::run()
{
    QString error;
    m_set = readJson(m_options.demosetPath, &error).object();
    if (!error.isEmpty())
        return error;
    // A missing seed gives 0. The value passes through a double, so only seeds up to 2^53 come
    // through exactly.
    m_seed = quint64(m_set.value("seed").toDouble());
    if (!m_bundles.prepare())
        return m_bundles.error();

    CatalogBuilder builder(m_set, m_options.fullSize);
    const QVector<DemoEffectSpec> zdl = builder.build(1);
    // The same builder serves both generations, and its error is checked once after both builds.
    const QVector<DemoEffectSpec> zd2 = builder.build(2);
    if (!builder.error().isEmpty())
        return builder.error();

    QJsonArray dependencies, common;
    // Every call in the braced list runs, left to right, before the loop looks at any result. The
    // loop then returns the first message that is not "ok". makeCommonFiles fills dependencies and
    // common here, before the catalogs below use them.
    for (const QString &step : {makeEffects(zdl), makeEffects(zd2), makeCommonFiles(dependencies, common),
                                makeDeviceFiles(), makeDrumSamples()})
        if (step != "ok")
            return step;
    // The catalogs go to catalogDir, outside the bundle tree, and are written only once every file
    // step has succeeded.
    for (const QString &step : {writeCatalog("effects_zdl/effects_zdl.json", CatalogBuilder::catalogJson(zdl)),
                                writeCatalog("effects_zdl/dependencies_zdl.json", dependencies),
                                writeCatalog("effects_zd2/effects_zd2.json", CatalogBuilder::catalogJson(zd2)),
                                writeCatalog("effects_zd2/common_zd2.json", common)})
        if (step != "ok")
            return step;
    if (!m_bundles.writeCollections())
        return m_bundles.error();

    int zdlFiles = 0, zd2Files = 0;
    for (const DemoEffectSpec &e : zdl)
        zdlFiles += e.files.size();
    for (const DemoEffectSpec &e : zd2)
        zd2Files += e.files.size();
    m_summary = QString("%1 first-generation effects (%2 files), %3 second-generation effects (%4 files), "
                        "%5 bundle files")
                    .arg(zdl.size()).arg(zdlFiles).arg(zd2.size()).arg(zd2Files).arg(m_bundles.fileCount());
    return "ok";
}

// Each effect first gets its PNG icon. A first-generation effect gets one ZDL per file. Any other
// generation gets one ZD2 and one ZIC per file.
QString DemoGenerator::makeEffects(const QVector<DemoEffectSpec> &effects)
{
    for (const DemoEffectSpec &e : effects) {
        if (!m_bundles.add(e.iconFile, PicturePainter::png(PicturePainter::effectIcon(e.type, e.seed))))
            return m_bundles.error();
        if (e.generation == 1) {
            // The run-length icon is made once per effect and shared by all of its versions.
            const QByteArray rle = PicturePainter::runLength(
                PicturePainter::pageBytes(PicturePainter::monoIcon(128, 64, e.type, e.seed)));
            for (const DemoFileSpec &f : e.files) {
                const QByteArray bytes = EffectFileWriter::zdl(e.typeNumber, f.effectIndex, f.version, f.byteSize,
                                                               rle, fileSeed(m_seed, f.fileName));
                if (bytes.isEmpty())
                    return tooSmall(f.fileName);
                if (!m_bundles.add(f.fileName, bytes))
                    return m_bundles.error();
            }
            continue;
        }
        // The same 48×32 image feeds both the BMP in the ICON chunk and the ZIC pages.
        const QImage mono = PicturePainter::monoIcon(48, 32, e.type, e.seed);
        EffectFileWriter::Zd2Fields fields;
        fields.name = e.name;
        fields.typeText = e.typeText;
        fields.typeNumber = e.typeNumber;
        fields.fieldAt0x0C = e.fieldAt0x0C;
        fields.iconBmp = PicturePainter::bmp(mono);
        // A raw small bitmap as well, for the developer's pattern search.
        fields.rawIcon = PicturePainter::pageBytes(PicturePainter::monoIcon(23, 32, e.type, e.seed));
        // The first four bytes of the raw bitmap are overwritten with fixed bytes. The writer
        // places this at the head of the DATA chunk.
        fields.rawIcon.replace(0, 4, QByteArray::fromHex("FE030313"));
        // fields is reused across files. Only version, index and description change from one file
        // to the next.
        for (const DemoFileSpec &f : e.files) {
            fields.version = f.version;
            fields.effectIndex = f.effectIndex;
            // If the file has no "descriptionEng", the first description is used. If there are no
            // descriptions, the text is empty.
            fields.description = f.special.value("descriptionEng").toString(e.descriptions.value(0));
            const QByteArray bytes = EffectFileWriter::zd2(fields, f.byteSize, fileSeed(m_seed, f.fileName));
            if (bytes.isEmpty())
                return tooSmall(f.fileName);
            if (!m_bundles.add(f.fileName, bytes))
                return m_bundles.error();
            // The name is taken from the in-device name's complete base name: "ABC.ZD2" becomes
            // "effects_zd2/zic/ABC.ZIC".
            const QString zic = "effects_zd2/zic/" + QFileInfo(f.inDeviceFileName).completeBaseName() + ".ZIC";
            const QByteArray pages = PicturePainter::pageBytes(mono);
            if (!m_bundles.add(zic, EffectFileWriter::zic(mono.width(), mono.height(), pages, 32 + pages.size())))
                return m_bundles.error();
        }
    }
    return "ok";
}

// Each description entry is a [name, size] pair. ZDL dependencies get a real ZDL layout (type 0,
// index 0, version "1.00", no icon). ZD2 common files are plain filler headed by their name. Both
// kinds add a catalog entry whose pageSize is rounded up over 4090-byte pages, so size 5000 gives
// 2.
QString DemoGenerator::makeCommonFiles(QJsonArray &dependencies, QJsonArray &common)
{
    for (const QJsonValue &v : m_set.value("dependenciesZdl").toArray()) {
        const QString name = v.toArray().at(0).toString();
        const int size = v.toArray().at(1).toInt();
        const QString path = "effects_zdl/dependencies/" + name;
        const QByteArray bytes = EffectFileWriter::zdl(0, 0, "1.00", size, QByteArray(), fileSeed(m_seed, path));
        if (bytes.isEmpty())
            return tooSmall(path);
        if (!m_bundles.add(path, bytes))
            return m_bundles.error();
        dependencies << QJsonObject{{"fileName", path}, {"inDeviceFileName", name}, {"byteSize", size},
                                    {"pageSize", CatalogBuilder::pages(size)}};
    }
    for (const QJsonValue &v : m_set.value("commonZd2").toArray()) {
        const QString name = v.toArray().at(0).toString();
        const int size = v.toArray().at(1).toInt();
        const QString path = "effects_zd2/common/" + name;
        if (!m_bundles.add(path, EffectFileWriter::filler("PVCOMMON " + name.toLatin1(), size, fileSeed(m_seed, path))))
            return m_bundles.error();
        common << QJsonObject{{"fileName", path}, {"inDeviceFileName", name}, {"byteSize", size},
                              {"pageSize", CatalogBuilder::pages(size)}};
    }
    // Fallbacks the program uses for effects from the user's folders.
    const int zicSize = m_set.value("defaultZicByteSize").toInt(2600);
    // With the default 2600 bytes: (2600 − 32) / 12 = 214 pixels wide.
    const int zicWidth = (zicSize - 32) / 12;
    const QImage mono = PicturePainter::monoIcon(zicWidth, 96, QString(), m_seed);
    // The || chain stops at the first failing add, and the later defaults are then not added.
    if (!m_bundles.add("effects_zd2/zic/default.ZIC",
                       EffectFileWriter::zic(zicWidth, 96, PicturePainter::pageBytes(mono), zicSize))
        || !m_bundles.add("effects_zdl/icons/default.png", PicturePainter::png(PicturePainter::effectIcon(QString(), 1)))
        || !m_bundles.add("effects_zd2/icons/default.png", PicturePainter::png(PicturePainter::effectIcon(QString(), 2)))
        || !m_bundles.add("icons_zdl/icons/_no-icon.png", PicturePainter::png(PicturePainter::noIcon())))
        return m_bundles.error();
    return "ok";
}

// Empty paths and paths already in the bundle are skipped, so the same picture can be named by
// several devices. The stem's suffix picks the overlay: "devices/icons/X_factoryReset.png" draws
// model "X" with FactoryResetOverlay, and the stem "empty" gives the empty picture.
QString DemoGenerator::addPicture(const QString &resourcePath)
{
    if (resourcePath.isEmpty() || m_bundles.contains(resourcePath))
        return "ok";
    QString stem = QFileInfo(resourcePath).completeBaseName();
    QImage image;
    if (stem == "empty") {
        image = PicturePainter::emptyPicture();
    } else if (stem.endsWith("_firmwareChange")) {
        stem.chop(QString("_firmwareChange").size());
        image = PicturePainter::modelPicture(stem, PicturePainter::FirmwareChangeOverlay);
    } else if (stem.endsWith("_factoryReset")) {
        stem.chop(QString("_factoryReset").size());
        image = PicturePainter::modelPicture(stem, PicturePainter::FactoryResetOverlay);
    } else {
        image = PicturePainter::modelPicture(stem, PicturePainter::NoOverlay);
    }
    return m_bundles.add(resourcePath, PicturePainter::png(image)) ? QString("ok") : m_bundles.error();
}

// Collects three picture paths per device and each firmware part that names a file. Empty picture
// paths are then dropped by addPicture.
QString DemoGenerator::makeDeviceFiles()
{
    QString error;
    const QJsonArray devices = readJson(m_options.devicesPath, &error).array();
    if (!error.isEmpty())
        return error;
    QVector<QPair<QString, int>> firmware;
    QStringList pictures;
    for (const QJsonValue &v : devices) {
        const QJsonObject d = v.toObject();
        pictures << d.value("icon").toString() << d.value("iconFirmwareChange").toString()
                 << d.value("iconFactoryReset").toString();
        const QJsonObject fw = d.value("firmware").toObject();
        for (const QString &part : {"main", "main_info", "preset", "fs"}) {
            const QJsonObject p = fw.value(part).toObject();
            if (!p.value("file").toString().isEmpty())
                firmware << qMakePair(p.value("file").toString(), p.value("byteSize").toInt());
        }
    }
    // Also taken when the devices file holds an object instead of an array, since array() then
    // comes back empty.
    if (devices.isEmpty()) {
        // The model catalog is not filled in yet: make the files its tables name.
        const QJsonObject fallback = m_set.value("fallback").toObject();
        for (const QJsonValue &v : fallback.value("firmware").toArray())
            firmware << qMakePair(v.toArray().at(0).toString(), v.toArray().at(1).toInt());
        for (const QJsonValue &v : fallback.value("iconStems").toArray())
            for (const QString &suffix : {"", "_firmwareChange", "_factoryReset"})
                pictures << "devices/icons/" + v.toString() + suffix + ".png";
        for (const QJsonValue &v : fallback.value("icons").toArray())
            pictures << v.toString();
    }
    for (const QString &picture : pictures) {
        const QString result = addPicture(picture);
        if (result != "ok")
            return result;
    }
    for (const auto &part : firmware) {
        // Each firmware part is filler whose first bytes hold this text and the part's path.
        const QByteArray head = "PVFIRMWARE " + part.first.toLatin1();
        if (!m_bundles.add(part.first, EffectFileWriter::filler(head, part.second, fileSeed(m_seed, part.first))))
            return m_bundles.error();
    }
    return "ok";
}

QString DemoGenerator::makeDrumSamples()
{
    QString error;
    const QJsonObject kits = readJson(m_options.drumsPath, &error).object();
    if (!error.isEmpty())
        return error;
    QVector<QPair<QString, int>> samples;
    for (const QString &kit : kits.keys())
        for (const QJsonValue &v : kits.value(kit).toObject().value("sampleFiles").toArray())
            samples << qMakePair(v.toObject().value("fileName").toString(), v.toObject().value("byteSize").toInt());
    // Files of a kit share its page total as evenly as possible: 10 pages over 3 files gives 4, 3
    // and 3.
    if (samples.isEmpty()) {
        // No drum catalog yet: spread each kit's page total over its files.
        const QJsonObject fallback = m_set.value("fallback").toObject().value("drums").toObject();
        for (const QString &kit : fallback.keys()) {
            const QJsonObject k = fallback.value(kit).toObject();
            const QJsonArray files = k.value("files").toArray();
            const int total = k.value("pages").toInt();
            // Salting with the kit name keeps one kit's sizes independent of the other kits.
            DemoRandom rnd(m_seed, "drums/" + kit);
            for (int i = 0; i < files.size(); ++i) {
                const int pages = total / files.size() + (i < total % files.size() ? 1 : 0);
                samples << qMakePair(QString("drums/samples/original/%1/%2").arg(kit, files[i].toString()),
                                     (pages - 1) * 4090 + rnd.range(1, 4090));
            }
        }
    }
    for (const auto &s : samples)
        if (!m_bundles.add(s.first, EffectFileWriter::drumSample(s.second, fileSeed(m_seed, s.first))))
            return m_bundles.error();
    return "ok";
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
// leaves any earlier catalog in place. The result of mkpath is not checked, and a missing folder
// shows up as an open failure.
QString DemoGenerator::writeCatalog(const QString &relativePath, const QJsonArray &array)
{
    const QString path = m_options.catalogDir + "/" + relativePath;
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    const QByteArray bytes = QJsonDocument(array).toJson(QJsonDocument::Indented);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return "cannot write " + path;
    return "ok";
}
