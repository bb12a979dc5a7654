/*
 * The decoder turns ZDL and ZD2 effect modules read from disk into an Effect and its EffectFile.
 * Each public entry reads at most one byte more than maxFileSize, checks the start label and the
 * size, then reads fields at fixed offsets into a DecodedFields value. Next it looks for companion
 * files beside the module: a PNG icon for ZDL, and ZIC and ZIR files for ZD2. Only after every
 * check has passed does fillRecords copy the fields into the records, so a decode that returns
 * false leaves both records untouched. Every byte reader is bounds-checked and yields 0 or empty
 * text outside the data, and icons end up as base64 PNG data URLs.
 */
#include "effectfiledecoder.h"

#include "devicemanager.h"
#include "effect.h"
#include "effectfile.h"
#include "logger.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>

namespace {

// The ZDL label is matched at offset 28 and the ZD2 label at offset 0.
const QByteArray zdlLabel = QByteArrayLiteral("ZOOM EFFECT DLL SYSTEM VER 1.00");
const QByteArray zd2Label = QByteArrayLiteral("ZDLFx");
// Written as the whole devicesContain list of each effect decoded from disk.
const QString fromFolder = QStringLiteral("From folder");
const QString zdlDefaultIcon = QStringLiteral("effects_zdl/icons/default.png");
const QString zd2DefaultIcon = QStringLiteral("effects_zd2/icons/default.png");
// A Qt resource path, used with the caller's defaultZicByteSize when a ZD2 module has no ZIC
// beside it.
const QString zd2DefaultZic = QStringLiteral(":/effects_zd2/zic/default.ZIC");
const QString pngUrlPrefix = QStringLiteral("data:image/png;base64,");

// All eight case spellings are listed so a case-sensitive file system still finds the companion;
// they are tried in this order and the first regular file wins.
const char *const zicSuffixes[] = {".zic", ".Zic", ".zIc", ".ziC", ".ZIc", ".ZiC", ".zIC", ".ZIC"};
const char *const zirSuffixes[] = {".zir", ".Zir", ".zIr", ".ziR", ".ZIr", ".ZiR", ".zIR", ".ZIR"};

// Icons are small; a header claiming more is refused before any pixel buffer
// is made for it (the image reader would allocate from the header alone).
constexpr int maxBmpSide = 1024;
// Limit on the width after scaling to iconHeight, checked before any pixels are read.
constexpr int maxScaledWidth = 4096;
constexpr int iconHeight = 96;

// What a decoder found, kept apart from the records until every check passed.
struct DecodedFields
{
    QString name;
    QString type;
    int typeNumber = 0;
    uint effectIndex = 0;
    QString version;
    QString inDeviceFileName;
    QString path;
    uint byteSize = 0;
    QString iconFile;
    QString iconFileUrl;
    QString descriptionEng;
    QString zicFile;
    uint zicByteSize = 0;
    bool needZir = false;
    QString zirFile;
    uint zirByteSize = 0;
    int firstModel = 0;
    int lastModel = 0;
};

// Page sizes come from pageSizeOf: a 4090-byte module gives 1 page and a 4091-byte one gives 2.
void fillRecords(const DecodedFields &f, Effect *effect, EffectFile *file)
{
    file->setInDeviceFileName(f.inDeviceFileName);
    file->setEffectIndex(f.effectIndex);
    file->setEffectIndexHex(EffectFileDecoder::effectIndexHexFromUInt(f.effectIndex));
    file->setFileName(f.path);
    file->setVersion(f.version);
    file->setShrinked(false);
    const uint byteSize = f.byteSize;
    const uint pageSize = EffectFileDecoder::pageSizeOf(f.byteSize);
    file->setByteSize(byteSize);
    file->setPageSize(pageSize);
    file->setIconFile(f.iconFile);
    // ZIC and ZIR fields are written only when a ZIC name exists; the ZDL path never sets one, so
    // a ZDL file keeps its default ZIC and ZIR values.
    if (!f.zicFile.isEmpty()) {
        file->setZicFile(f.zicFile);
        file->setZicByteSize(f.zicByteSize);
        file->setZicPageSize(EffectFileDecoder::pageSizeOf(f.zicByteSize));
        file->setNeedZir(f.needZir);
        file->setZirFile(f.zirFile);
        file->setZirByteSize(f.zirByteSize);
        file->setZirPageSize(EffectFileDecoder::pageSizeOf(f.zirByteSize));
    }
    // Both ends are inclusive: ZDL's range 0 to 8 adds nine models and ZD2's range 9 to 22 adds
    // fourteen, each with rank 1.
    for (int model = f.firstModel; model <= f.lastModel; ++model)
        file->appendSupportedDevices(static_cast<DeviceManager::DeviceNumber>(model), 1);
    file->setSpecialTypeIndex(4294967295u);
    file->setSpecialTypeNumber(255);
    file->setSpecialDescriptionEng(QString());
    file->setSpecialDescriptionRus(QString());
    file->setSpecialDescriptionChs(QString());

    // Keeps the low byte, so a signed byte read as -1 is stored as 255.
    const uchar typeNumber = uchar(f.typeNumber & 0xFF);
    effect->setName(f.name);
    effect->setType(f.type);
    effect->setTypeNumber(typeNumber);
    effect->setIconFileUrl(f.iconFileUrl);
    effect->setDescriptionEng(f.descriptionEng);
    effect->setDevicesContain({fromFolder});
    effect->setIsFromResource(false);
    effect->setChecked(false);
    effect->setLocked(false);
    // Appending makes the file index 0 in a new effect, which is why the current number is set to
    // 0 next; a parentless file becomes the effect's child here.
    effect->appendEffectFile(file);
    effect->setCurrentEffectFileNumber(0);
    effect->setVersionInDevice(QString());
    effect->setByteSizeInDevice(0);
    effect->setPageSizeInDevice(0);
    effect->setVersionUpdateAvailable(false);
    effect->setSmallSizeUpdateAvailable(false);
    effect->setDefaultTypeNumber(typeNumber);
    // The decoder sets only the English description, so the Russian and Chinese defaults copy
    // whatever those fields already hold.
    effect->setDefaultDescriptionEng(effect->descriptionEng());
    effect->setDefaultDescriptionRus(effect->descriptionRus());
    effect->setDefaultDescriptionChs(effect->descriptionChs());
}

// Latin-1 text from offset up to the first NUL byte; an offset outside the data or a missing NUL
// gives an empty string.
QString textAt(const QByteArray &data, int offset)
{
    return QString::fromLatin1(EffectFileDecoder::readUntilChar(data, offset, 0));
}

// Reads the byte as signed, so 0xFF becomes -1; an offset outside the data gives 0.
int signedByteAt(const QByteArray &data, int offset)
{
    return offset >= 0 && offset < data.size() ? int(qint8(data.at(offset))) : 0;
}

// Takes up to four bytes as a little-endian uint; near the end, fewer bytes leave the high bytes
// zero.
uint uintAt(const QByteArray &data, int offset)
{
    return EffectFileDecoder::uintFromBArray(data.mid(offset, 4));
}

// The path with its last four characters (".zdl", ".zd2") replaced.
QString companionBase(const QString &path)
{
    // "fx/Comp.zd2" gives "fx/Comp"; the suffix is not checked, and a path shorter than four
    // characters gives an empty base.
    return path.left(qMax(0, path.size() - 4));
}

// The page size is computed here only for the log; fillRecords computes it again for the record.
void logSizes(const DecodedFields &f, void (*log)(const QString &))
{
    log(QStringLiteral("In device file name: ") + f.inDeviceFileName);
    log(QStringLiteral("Byte size: ") + QString::number(f.byteSize));
    log(QStringLiteral("Page size: ") + QString::number(EffectFileDecoder::pageSizeOf(f.byteSize)));
}

} // namespace

void EffectFileDecoder::log(const QString &text)
{
    Logger::Instance()->writeDebugLog(text);
}

QByteArray EffectFileDecoder::readLimited(QFile &file)
{
    // Reading one byte past maxFileSize lets checkLabelAndSize tell an oversized file from one of
    // exactly the maximum size without reading the whole file.
    return file.read(qint64(maxFileSize) + 1);
}

bool EffectFileDecoder::checkLabelAndSize(const QByteArray &data, int labelOffset, const QByteArray &label)
{
    // mid returns fewer bytes when the data is short, so truncated data fails the label test
    // before the size tests run.
    if (data.mid(labelOffset, label.size()) != label) {
        log(QStringLiteral("Error: start label \"") + QString::fromLatin1(label) + QStringLiteral("\" not found"));
        return false;
    }
    if (data.size() < minFileSize) {
        log(QStringLiteral("Error: too small file size"));
        return false;
    }
    if (data.size() > maxFileSize) {
        log(QStringLiteral("Error: too big file size"));
        return false;
    }
    return true;
}

bool EffectFileDecoder::decodeEffectZdl(QFile &file, Effect *effect, EffectFile *effectFile)
{
    return decodeZdlData(readLimited(file), file.fileName(), effect, effectFile);
}

bool EffectFileDecoder::decodeEffectZd2(QFile &file, const QHash<QString, QString> &zd2TypeNames,
                                        uint defaultZicByteSize, Effect *effect, EffectFile *effectFile)
{
    return decodeZd2Data(readLimited(file), file.fileName(), zd2TypeNames, defaultZicByteSize,
                         effect, effectFile);
}

bool EffectFileDecoder::decodeZdlData(const QByteArray &data, const QString &path,
                                      Effect *effect, EffectFile *effectFile)
{
    if (!checkLabelAndSize(data, 28, zdlLabel))
        return false;
    DecodedFields f;
    f.path = path;
    // QFileInfo::baseName stops at the first dot, so "Comp.v2.zdl" gives the name "Comp".
    f.name = QFileInfo(path).baseName().left(maxNameLength);
    log(QStringLiteral("Name: ") + f.name);

    f.effectIndex = uintAt(data, 64);
    log(QStringLiteral("Effect index: ") + QString::number(f.effectIndex));
    log(QStringLiteral("Effect IndexHex: ") + effectIndexHexFromUInt(f.effectIndex));

    // The type number is the signed byte at offset 60; a number with no name in
    // getTypeNameByTypeNumber rejects the whole file.
    f.typeNumber = signedByteAt(data, 60);
    log(QStringLiteral("Type Number: ") + QString::number(f.typeNumber));
    f.type = getTypeNameByTypeNumber(f.typeNumber);
    if (f.type.isEmpty()) {
        log(QStringLiteral("Unknown type"));
        return false;
    }
    log(QStringLiteral("Type: ") + f.type);

    f.version = textAt(data, 68);
    log(QStringLiteral("Version: ") + f.version);

    f.inDeviceFileName = getShortEffectFileName(path);
    // Size of the bytes actually read, which the size check has already held to maxFileSize or
    // less.
    f.byteSize = uint(data.size());
    logSizes(f, &EffectFileDecoder::log);

    // A later match replaces an earlier one (both exist on a case-blind file system).
    for (const QString &candidate : {companionBase(path) + QStringLiteral(".png"),
                                     companionBase(path) + QStringLiteral(".PNG")}) {
        // canOpenPicture sets found even when it refuses the file, which is how this loop tells
        // "present but unreadable" apart from "absent".
        bool found = false;
        if (canOpenPicture(candidate, &found))
            f.iconFile = candidate;
        else if (found)
            log(QStringLiteral("Icon file found, no cant read"));
    }
    if (f.iconFile.isEmpty()) {
        f.iconFile = zdlDefaultIcon;
        log(QStringLiteral("Icon file not found"));
    } else {
        log(QStringLiteral("Icon file: ") + f.iconFile);
    }

    // ZDL modules are marked for device models 0 to 8.
    f.firstModel = 0;
    f.lastModel = 8;
    fillRecords(f, effect, effectFile);
    return true;
}

bool EffectFileDecoder::decodeZd2Data(const QByteArray &data, const QString &path,
                                      const QHash<QString, QString> &zd2TypeNames, uint defaultZicByteSize,
                                      Effect *effect, EffectFile *effectFile)
{
    if (!checkLabelAndSize(data, 0, zd2Label))
        return false;
    DecodedFields f;
    f.path = path;
    // The name is the NUL-terminated text at offset 100; an empty one rejects the file before any
    // other field is read.
    f.name = textAt(data, 100);
    if (f.name.isEmpty()) {
        log(QStringLiteral("Error: empty name"));
        return false;
    }
    f.name = f.name.left(maxNameLength);
    log(QStringLiteral("Name: ") + f.name);

    f.effectIndex = uintAt(data, 96);
    log(QStringLiteral("Effect index: ") + QString::number(f.effectIndex));
    log(QStringLiteral("IndexHex: ") + effectIndexHexFromUInt(f.effectIndex));

    // The type text at offset 111 must be a key of zd2TypeNames; its mapped value, not the raw
    // text, becomes the effect's type.
    const QString typeText = textAt(data, 111);
    if (typeText.isEmpty()) {
        log(QStringLiteral("Error: empty type"));
        return false;
    }
    if (!zd2TypeNames.contains(typeText)) {
        log(QStringLiteral("Error: unknown type - ") + typeText);
        return false;
    }
    f.type = zd2TypeNames.value(typeText);
    log(QStringLiteral("Type: ") + f.type);

    // Unlike in ZDL, the type number at offset 95 is not checked against the name table.
    f.typeNumber = signedByteAt(data, 95);
    log(QStringLiteral("Type Number: ") + QString::number(f.typeNumber));
    f.version = textAt(data, 89);
    log(QStringLiteral("Version: ") + f.version);

    bool hasDescription = false;
    // The description is the last TXE1 chunk; line breaks are removed and one trailing period is
    // dropped.
    const QByteArray description = lastChunk(data, QByteArrayLiteral("TXE1"), &hasDescription);
    if (!hasDescription) {
        log(QStringLiteral("Description label not found"));
    } else {
        f.descriptionEng = QString::fromLatin1(description);
        f.descriptionEng.remove(QLatin1Char('\n'));
        f.descriptionEng.remove(QLatin1Char('\r'));
        if (f.descriptionEng.endsWith(QLatin1Char('.')))
            f.descriptionEng.chop(1);
        log(QStringLiteral("Description: ") + f.descriptionEng);
    }

    f.inDeviceFileName = getShortEffectFileName(path);
    f.byteSize = uint(data.size());
    logSizes(f, &EffectFileDecoder::log);

    // With a ZIC present, the icon comes from the ZIC's bitmap; zicByteSize is set only when the
    // icon decodes, and otherwise stays 0 while zicFile still names the companion.
    f.zicFile = firstExistingCompanion(path, zicSuffixes, 8);
    if (!f.zicFile.isEmpty()) {
        log(QStringLiteral("found ZIC: ") + f.zicFile);
        QByteArray zicData;
        const RegularFile::Status status = RegularFile::read(f.zicFile, maxCompanionSize, zicData);
        if (status != RegularFile::Ok) {
            logSkipped(f.zicFile, status);
            log(QStringLiteral("ZIC file read error"));
        } else {
            const QString answer = getIconUrlBase64FromZicBa(zicData, f.iconFileUrl);
            if (answer == QLatin1String("ok")) {
                f.zicByteSize = uint(zicData.size());
                log(QStringLiteral("ZIC file successfully decoded"));
            } else {
                log(answer);
            }
        }
        // When the URL is empty the default icon path is used; when a URL was decoded, iconFile
        // stays empty for this ZD2 effect.
        if (f.iconFileUrl.isEmpty())
            f.iconFile = zd2DefaultIcon;
    } else {
        log(QStringLiteral("ZIC file not found"));
        // Without a ZIC, the icon is read from the module's own last ICON chunk as a BMP image.
        f.zicFile = zd2DefaultZic;
        f.zicByteSize = defaultZicByteSize;
        bool hasIcon = false;
        const QByteArray bmp = lastChunk(data, QByteArrayLiteral("ICON"), &hasIcon);
        if (!hasIcon) {
            log(QStringLiteral("Icon label not found"));
            f.iconFile = zd2DefaultIcon;
        } else {
            f.iconFileUrl = getIconUrlBase64FromRawData(bmp);
            if (f.iconFileUrl.isEmpty())
                f.iconFile = zd2DefaultIcon;
            log(QStringLiteral("Icon reading from file completed"));
        }
    }

    qint64 zirSize = 0;
    // inspect stores the companion's size through the pointer, so no second stat is needed for
    // zirByteSize.
    f.zirFile = firstExistingCompanion(path, zirSuffixes, 8, &zirSize);
    if (!f.zirFile.isEmpty()) {
        f.needZir = true;
        f.zirByteSize = uint(zirSize);
        log(QStringLiteral("ZIR: ") + f.zirFile);
    } else {
        log(QStringLiteral("ZIR file not found"));
    }

    f.firstModel = 9;
    f.lastModel = 22;
    fillRecords(f, effect, effectFile);
    return true;
}

QString EffectFileDecoder::firstExistingCompanion(const QString &path, const char *const *suffixes, int count,
                                                  qint64 *size)
{
    // Only a regular file of a companion's size counts: a folder or a FIFO
    // under the name is passed over, so its size is never taken for the file's.
    const QString base = companionBase(path);
    // Stops at the first candidate that passes; a missing file moves on quietly, while any other
    // refusal is logged before the next spelling is tried.
    for (int i = 0; i < count; ++i) {
        const QString candidate = base + QLatin1String(suffixes[i]);
        const RegularFile::Status status = RegularFile::inspect(candidate, maxCompanionSize, size);
        if (status == RegularFile::Ok)
            return candidate;
        if (status != RegularFile::Missing)
            logSkipped(candidate, status);
    }
    return QString();
}

// The QFile closes when it leaves scope; the call only checks that the picture can be opened
// within maxPictureSize.
bool EffectFileDecoder::canOpenPicture(const QString &path, bool *found)
{
    QFile picture;
    const RegularFile::Status status = RegularFile::openForReading(picture, path, maxPictureSize);
    if (found)
        *found = status != RegularFile::Missing;
    if (status != RegularFile::Ok && status != RegularFile::Missing)
        logSkipped(path, status);
    return status == RegularFile::Ok;
}

void EffectFileDecoder::logSkipped(const QString &path, RegularFile::Status status)
{
    log(QStringLiteral("Skipped ") + path + QStringLiteral(": ") + RegularFile::logText(status));
}

QByteArray EffectFileDecoder::lastChunk(const QByteArray &data, const QByteArray &tag, bool *found)
{
    // lastIndexOf takes the final occurrence, so an earlier copy of the tag bytes inside the data
    // is passed over.
    const int tagPos = data.lastIndexOf(tag);
    if (found)
        *found = tagPos >= 0;
    if (tagPos < 0)
        return QByteArray();
    // Layout: tag, then a 4-byte little-endian length, then the payload; for a tag at 100, the
    // length sits at 104 to 107 and the payload starts at 108.
    const qint64 start = qint64(tagPos) + tag.size() + 4;
    const qint64 length = uintAt(data, tagPos + tag.size());
    const qint64 available = qMax<qint64>(0, data.size() - start);
    if (available == 0)
        return QByteArray();
    // A length that runs past the end is cut to the bytes available; a length of 50 with 20 bytes
    // left returns those 20.
    return data.mid(int(start), int(qMin(length, available)));
}

QString EffectFileDecoder::pngDataUrl(const QImage &image)
{
    if (image.isNull())
        return QString();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QByteArray base64 = png.toBase64();
    // Empty PNG output gives an empty string rather than a bare prefix.
    return base64.isEmpty() ? QString() : pngUrlPrefix + QString::fromLatin1(base64);
}

QString EffectFileDecoder::getIconUrlBase64FromZicBa(const QByteArray &zic, QString &url)
{
    // Reads bytes as unsigned, and an index past the end reads as 0, so a short header gives zero
    // sizes instead of failing.
    auto byteAt = [&zic](int i) { return i < zic.size() ? int(quint8(zic.at(i))) : 0; };
    const int width = byteAt(8);
    const int height = byteAt(10);
    // Pixels start after a 32-byte header when the bytes at 12 and 14 are both nonzero, and after
    // 16 bytes otherwise.
    const int start = (byteAt(12) != 0 && byteAt(14) != 0) ? 32 : 16;
    // Each byte is an 8-pixel vertical strip, with width bytes per band of eight rows; width 64
    // and height 20 need 3 bands of 64, so 192 bytes.
    const int count = ((height + 7) / 8) * width;
    // Checking the size first means every zic.at in the pixel loop below stays in range.
    if (zic.size() < start + count)
        return QStringLiteral("ZIC file size mismatch");

    // A zero width or height gives a null image, which skips drawing and ends in the empty-icon
    // answer.
    QImage image(width, height, QImage::Format_ARGB32);
    if (!image.isNull()) {
        image.fill(Qt::transparent);
        for (int i = 0; i < count; ++i) {
            const int column = i % width;
            // Byte i covers column i % width and rows 8 * (i / width) to that plus 7, with bit 0
            // as the top row.
            const int topRow = 8 * (i / width);
            const quint8 bits = quint8(zic.at(start + i));
            for (int k = 0; k < 8; ++k) {
                // The rows of the last band that lie beyond the height are dropped.
                if ((bits >> k & 1) && topRow + k < height)
                    image.setPixel(column, topRow + k, qRgba(0, 0, 0, 255));
            }
        }
        // Heights from 90 to 100 are kept as they are; any other height is scaled to 96 while
        // keeping the aspect ratio.
        if (height < 90 || height > 100)
            image = image.scaledToHeight(iconHeight, Qt::FastTransformation);
    }
    url = pngDataUrl(image);
    return url.isEmpty() ? QStringLiteral("Decodet icon is empty") : QStringLiteral("ok");
}

QString EffectFileDecoder::getIconUrlBase64FromRawData(const QByteArray &bmp)
{
    QBuffer buffer;
    buffer.setData(bmp);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    // size() reads only the BMP header, so the limits below are applied before any pixel buffer
    // exists.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxBmpSide || size.height() > maxBmpSide)
        return QString();
    // The width after scaling to 96 rows: a 200 by 50 image gives 384. A 1024 by 1 image would
    // give 98304 and is refused.
    const qint64 scaledWidth = qint64(size.width()) * iconHeight / qMax(1, size.height());
    if (scaledWidth > maxScaledWidth)
        return QString();
    QImage image = reader.read();
    if (image.isNull())
        return QString();
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is ignored in the test: pure white becomes transparent, and every other colour
            // becomes opaque black.
            const bool white = (line[x] & 0x00FFFFFF) == 0x00FFFFFF;
            line[x] = white ? qRgba(255, 255, 255, 0) : qRgba(0, 0, 0, 255);
        }
    }
    return pngDataUrl(image.scaledToHeight(iconHeight, Qt::FastTransformation));
}

QString EffectFileDecoder::getShortEffectFileName(const QString &path)
{
    // Each pattern removes all of its matches; the _SH forms come before the plain ones, so
    // "Comp-v1.02_SH" loses its whole mark instead of leaving "_SH" behind.
    static const QRegularExpression versionMarks[] = {
        QRegularExpression(QStringLiteral("-v\\d\\.\\d{2}_SH")),
        QRegularExpression(QStringLiteral("-v\\d\\.\\d{2}")),
        QRegularExpression(QStringLiteral("_\\d{3}")),
        QRegularExpression(QStringLiteral("-\\d\\.\\d{2}_SH")),
        QRegularExpression(QStringLiteral("-\\d\\.\\d{2}"))};
    const QFileInfo info(path);
    // completeBaseName keeps inner dots and drops only the last suffix, such as "Comp-v1.02_SH"
    // from "Comp-v1.02_SH.zd2".
    QString base = info.completeBaseName();
    for (const QRegularExpression &mark : versionMarks)
        base.remove(mark);
    // Anything from the first caret on is cut off before the length limit applies.
    const int caret = base.indexOf(QLatin1Char('^'));
    if (caret >= 0)
        base.truncate(caret);
    // Eight characters at most: "LongEffectName.zdl" becomes "LONGEFFE.ZDL".
    base.truncate(8);
    return base.toUpper() + QLatin1Char('.') + info.suffix().toUpper();
}

QString EffectFileDecoder::getTypeNameByTypeNumber(int number)
{
    // Numbers 10, 12 to 19, and anything above 20 have no name and return empty text, which
    // decodeZdlData treats as an unknown type.
    switch (number) {
    case 1: return QStringLiteral("Dynamics");
    case 2: return QStringLiteral("Filter");
    case 3: return QStringLiteral("Drive");
    case 4: return QStringLiteral("AMP Simulator");
    case 5: return QStringLiteral("Bass AMP Simulator");
    case 6: return QStringLiteral("Modulation");
    case 7: return QStringLiteral("SFX");
    case 8: return QStringLiteral("Delay");
    case 9: return QStringLiteral("Reverb");
    case 11: return QStringLiteral("Pedal");
    case 20: return QStringLiteral("Bass Drive");
    default: return QString();
    }
}

QByteArray EffectFileDecoder::readUntilChar(const QByteArray &data, int from, uchar terminator)
{
    if (from < 0 || from >= data.size())
        return QByteArray();
    // Without a terminator the result is empty, not the rest of the data.
    const int end = data.indexOf(char(terminator), from);
    if (end < 0)
        return QByteArray();
    return data.mid(from, end - from);
}

uint EffectFileDecoder::uintFromBArray(const QByteArray &bytes)
{
    uint value = 0;
    // Little-endian: the bytes 01 02 00 00 give 0x201, which is 513.
    for (int i = 0; i < 4 && i < bytes.size(); ++i)
        value |= uint(quint8(bytes.at(i))) << (8 * i);
    return value;
}

QString EffectFileDecoder::effectIndexHexFromUInt(uint index)
{
    // Field width 8 in base 16 with zero fill gives the same lower-case text as
    // EffectFile::indexText.
    return QStringLiteral("0x%1").arg(index, 8, 16, QLatin1Char('0'));
}

uint EffectFileDecoder::pageSizeOf(qint64 byteSize)
{
    // Ceiling division by 4090: 0 bytes give 0 pages, 1 to 4090 give 1, and 4091 give 2.
    return uint((byteSize + 4089) / 4090);
}
