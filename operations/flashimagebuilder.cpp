/*
 * Assembles the pedal's flash file-system image in memory, for either generation. buildGen1 and
 * buildGen2 first check their inputs, then write the fixed header and the address block of file
 * entries, and finally page each file's bytes from the reader into 4096-byte page chains. Entries
 * and pages are walked in the same order (fixed files, drums, dependencies, effects), so each
 * entry's address names its file's first page. Entry addresses come from each record's page count,
 * which readRecordedFile makes the read bytes agree with. Every refusal is returned as text and
 * ends the build at that point.
 */
#include "flashimagebuilder.h"

#include "midi.h"
#include "pedallistfile.h"
#include "regularfile.h"

#include <QCoreApplication>
#include <QHash>

namespace {

// The success text that every check and build step returns; callers compare against it.
const QString resultOk = QStringLiteral("ok");

// The fixed files at the start of every image: name, first page, byte size.
struct FixedFile
{
    const char *name;
    uint firstPage;
    uint byteSize;
};
const FixedFile zdtFile = {"FLST_SEQ.ZDT", 1, uint(PedalListFile::zdtFileSize)};
const FixedFile zt2File = {"FLST_SEQ.ZT2", 1, uint(PedalListFile::wholeSize)};
const FixedFile guardFile = {"GUARDZDL.ZT2", 4, 0x0410};
const FixedFile bassOutEqFile = {"B_OUT_EQ.BDL", 5, 0x58D3};
const FixedFile guitarOutEqFile = {"G_OUT_EQ.BDL", 5, 0x5935};

// Turns the first page index back into an address, e.g. GUARDZDL.ZT2: 0xA000 + 4 × 4096 = 0xE000,
// which fileEntry maps back to index 4.
QByteArray entryOfFixed(const FixedFile &file)
{
    return FlashImageBuilder::fileEntry(FlashImageBuilder::pageIndexBase
                                            + file.firstPage * FlashImageBuilder::pageByteSize,
                                        file.byteSize, QString::fromLatin1(file.name));
}

// Fixed files after the list file: none for the first generation or non-Four models, otherwise the
// guard file, then one OUT_EQ file chosen by bass or guitar. buildGen2 expects commonFiles to
// match this order.
QVector<FixedFile> fixedCommonFiles(const FlashImageBuilder::Geometry &geometry)
{
    if (geometry.generation == 1 || !geometry.isFour)
        return {};
    return {guardFile, geometry.isBassFour ? bassOutEqFile : guitarOutEqFile};
}

// Writes size bytes of value, lowest first; bits beyond size are dropped, e.g. 0x012345 with size
// 2 gives 45 23.
void putLittleEndian(char *target, uint value, int size)
{
    for (int i = 0; i < size; ++i)
        target[i] = char((value >> (8 * i)) & 0xFF);
}

// realSize is what was read; byteSize and pageSize are the record's.
QString sizeMismatch(const QString &fileName, int realSize, uint byteSize, uint pageSize)
{
    // One count to a text, so that each takes its own plural form.
    const auto bytes = [](int n) { return QCoreApplication::translate("EffectsWriter", "%n bytes", nullptr, n); };
    return QCoreApplication::translate("EffectsWriter",
                                       "File %1 has %2, but its catalog record gives %3 in %4; "
                                       "it is not written to the pedal.")
        .arg(fileName, bytes(realSize), bytes(int(byteSize)),
             QCoreApplication::translate("EffectsWriter", "%n pages", "in how many pages", int(pageSize)));
}

QString layoutMismatch(uint filesAddress, uint expected)
{
    return QCoreApplication::translate("EffectsWriter",
                                       "The file-system layout of the current model does not match its catalog "
                                       "entry: the files start at 0x%1 instead of 0x%2.")
        .arg(filesAddress, 0, 16).arg(expected, 0, 16);
}

uint totalPages(const QVector<FlashImageBuilder::File> &files)
{
    uint pages = 0;
    for (const auto &file : files)
        pages += file.pageSize;
    return pages;
}

} // namespace

// Any status other than Ok gives false, which readRecordedFile reports as a file it cannot open.
bool FlashImageBuilder::readWholeFile(const QString &path, QByteArray &data)
{
    // A folder effect's file may have been replaced by anything since start-up.
    return RegularFile::read(path, Midi::maxImageByteSize, data) == RegularFile::Ok;
}

// Ten bytes: eight fixed ones, whose seventh becomes 0xFF beyond the first generation, then
// fsPageSize as two little-endian bytes; bits above 16 are dropped.
QByteArray FlashImageBuilder::fsHeader(quint8 generation, uint fsPageSize)
{
    QByteArray header("\x55\xAA\x00\x01\x04\x00\xC8\x00", 8);
    if (generation != 1)
        header[6] = char(0xFF);
    header.append(char(fsPageSize & 0xFF));
    header.append(char((fsPageSize >> 8) & 0xFF));
    return header;
}

QByteArray FlashImageBuilder::addressBlockHeader(quint8 generation)
{
    // Eight bytes that open the address block; the two generations differ only in the third byte.
    return QByteArray(generation == 1 ? "\x01\xA5\x02\x00\xFF\xFF\xFF\xFF" : "\x01\xA5\x03\x00\xFF\xFF\xFF\xFF", 8);
}

// Layout: bytes 0–1 the first page index, 2–3 fixed bytes, 4–6 the byte size in 24 bits, 7 zero,
// 8–19 the Latin-1 name cut to 12 characters and zero-padded, 20–31 0xFF. Sizes from 16 MiB up
// lose their high bits.
QByteArray FlashImageBuilder::fileEntry(uint address, uint byteSize, const QString &inDeviceFileName)
{
    QByteArray entry(int(entrySize), '\0');
    putLittleEndian(entry.data(), pageIndex(address), 2);
    entry[2] = char(0x01);
    entry[3] = char(0xFF);
    putLittleEndian(entry.data() + 4, byteSize, 3);
    const QByteArray name = inDeviceFileName.toLatin1().left(12);
    entry.replace(8, name.size(), name);
    entry.replace(20, 12, QByteArray(12, char(0xFF)));
    return entry;
}

QByteArray FlashImageBuilder::fixedEntry(const QString &inDeviceFileName)
{
    // Looks the name up among all five fixed files, whatever the model; an unknown name gives an
    // empty array.
    for (const FixedFile &file : {zdtFile, zt2File, guardFile, bassOutEqFile, guitarOutEqFile})
        if (inDeviceFileName == QLatin1String(file.name))
            return entryOfFixed(file);
    return QByteArray();
}

QByteArray FlashImageBuilder::fixedEntries(const Geometry &geometry)
{
    // The list file comes first: FLST_SEQ.ZDT in the first generation, FLST_SEQ.ZT2 otherwise,
    // both at page 1.
    QByteArray entries = entryOfFixed(geometry.generation == 1 ? zdtFile : zt2File);
    for (const FixedFile &file : fixedCommonFiles(geometry))
        entries += entryOfFixed(file);
    return entries;
}

// Splits data into 4090-byte pieces, each behind a six-byte header: previous page index, next page
// index and data length, with 0xFFFF ending the chain either way. The last page is padded with
// 0xFF. Empty data appends nothing and leaves address unchanged.
void FlashImageBuilder::appendPages(QByteArray &image, const QByteArray &data, uint &address)
{
    const uint size = uint(data.size());
    const uint pages = pagesFor(size);
    const uint firstIndex = pageIndex(address);
    int start = image.size();
    image.resize(start + int(pages * pageByteSize));
    char *page = image.data() + start;
    for (uint i = 0; i < pages; ++i, page += pageByteSize) {
        const bool last = i + 1 == pages;
        // Example: 10000 bytes at 0xB000 (index 1) take 3 pages linked FFFF→2, 1→3, 2→FFFF. The
        // last page holds 10000 − 2 × 4090 = 1820 bytes plus 2270 bytes of padding, and address
        // ends at 0xE000.
        const uint length = last ? size - pageDataSize * (pages - 1) : pageDataSize;
        putLittleEndian(page, i == 0 ? 0xFFFF : firstIndex + i - 1, 2);
        putLittleEndian(page + 2, last ? 0xFFFF : firstIndex + i + 1, 2);
        putLittleEndian(page + 4, length, 2);
        memcpy(page + pageHeaderSize, data.constData() + i * pageDataSize, length);
        memset(page + pageHeaderSize + length, 0xFF, pageDataSize - length);
    }
    address += pages * pageByteSize;
}

void FlashImageBuilder::patchTypeNumber(QByteArray &data, int offset, quint8 typeNumber)
{
    // A patch that falls past the data's end is skipped, so a short file is left as it is.
    if (offset < data.size())
        data[offset] = char(typeNumber);
}

void FlashImageBuilder::correct0xCIndex(QByteArray &data, int offset, quint8 typeNumber, IndexRule rule)
{
    // Nothing changes for a zero type number, no rule, or a four-byte field that would run past
    // the data.
    if (typeNumber == 0 || rule == NoIndexRule || offset + 4 > data.size())
        return;
    const uchar *field = reinterpret_cast<const uchar *>(data.constData() + offset);
    const quint32 value = quint32(field[0]) | quint32(field[1]) << 8 | quint32(field[2]) << 16
        | quint32(field[3]) << 24;
    // The field is read little-endian. Only the values listed for the rule become 0x07, e.g. 0x05
    // under the Four rule but not under the GB3n/G5n rule, which lists 0x02 and 0x06 instead.
    static const QVector<quint32> fourValues = {0x90, 0x08, 0x05, 0x04, 0x01};
    static const QVector<quint32> gb3nValues = {0x90, 0x08, 0x02, 0x04, 0x06};
    if ((rule == FourIndexRule ? fourValues : gb3nValues).contains(value))
        putLittleEndian(data.data() + offset, 0x07, 4);
}

// Offsets here are file offsets; addEffectFile applies the same two patches to a paged first page
// instead.
void FlashImageBuilder::patchZd2File(QByteArray &file, const Effect &effect, IndexRule rule)
{
    if (effect.replaceTypeNumber)
        patchTypeNumber(file, zd2TypeOffset, effect.typeNumberByName);
    if (effect.correctIndex)
        correct0xCIndex(file, zd2IndexOffset, effect.typeNumber, rule);
}

QString FlashImageBuilder::checkImage(const QByteArray &image, uint fsPageSize)
{
    // The page check comes first and rounds down, so fsPageSize × 4096 + 100 bytes passes it and
    // then fails the multiple-of-4096 check.
    if (uint(image.size()) / pageByteSize > fsPageSize)
        return QCoreApplication::translate("EffectsWriter", "FS.bin size is greater than the maximum");
    if (uint(image.size()) % pageByteSize != 0)
        return QCoreApplication::translate("EffectsWriter", "FS.bin size mismatch");
    return resultOk;
}

QString FlashImageBuilder::checkEntries(const Geometry &geometry, const Contents &contents)
{
    // One entry for the list file plus the model's fixed common files; entryCapacity is (0x8000 −
    // 8) / 32 = 1023 entries.
    const uint fixedCount = uint(fixedCommonFiles(geometry).size()) + 1;
    const uint count = fixedCount + uint(contents.drums.size() + contents.dependencies.size()
                                         + contents.effects.size());
    if (count > entryCapacity)
        return QCoreApplication::translate("EffectsWriter",
                                           "The file-system image holds at most %n files, but this choice needs %1. "
                                           "Choose fewer effects.", nullptr, int(entryCapacity))
            .arg(count);
    QVector<const File *> files;
    for (const auto *list : {&contents.drums, &contents.dependencies})
        for (const File &file : *list)
            files.append(&file);
    for (const Effect &effect : contents.effects)
        files.append(&effect.file);
    // Names are checked in address-block order, and the first refusal is returned.
    for (const File *file : files) {
        const QString nameError = PedalListFile::checkName(file->inDeviceFileName);
        if (!nameError.isEmpty())
            return nameError;
    }
    return resultOk;
}

void FlashImageBuilder::writeEntries(QByteArray &image, uint &writePosition, const QVector<File> &files,
                                     uint &fileAddress)
{
    // Each entry's address advances by the record's page count. appendFiles must page the same
    // lists in the same order, or the entries point at other files' pages.
    for (const File &file : files) {
        image.replace(int(writePosition), int(entrySize),
                      fileEntry(fileAddress, file.byteSize, file.inDeviceFileName));
        writePosition += entrySize;
        fileAddress += pageByteSize * file.pageSize;
    }
}

QString FlashImageBuilder::readRecordedFile(const File &file, QByteArray &data, const FileReader &reader)
{
    data.clear();
    if (!reader(file.sourcePath, data))
        return QCoreApplication::translate("EffectsWriter", "Cannot open file: %1").arg(file.fileName);
    // What the pedal is told (file table, effect list, free pages) comes from the
    // record, so the bytes must agree with it.
    if (uint(data.size()) != file.byteSize || pagesFor(file.byteSize) != file.pageSize)
        return sizeMismatch(file.fileName, data.size(), file.byteSize, file.pageSize);
    return resultOk;
}

QString FlashImageBuilder::addFile(QByteArray &image, const File &file, uint &address, const FileReader &reader,
                                   int *firstPageOffset)
{
    QByteArray data;
    const QString read = readRecordedFile(file, data, reader);
    if (read != resultOk)
        return read;
    // The first page's offset in image is taken before appending, for the caller's patches.
    if (firstPageOffset)
        *firstPageOffset = image.size();
    appendPages(image, data, address);
    return resultOk;
}

QString FlashImageBuilder::addEffectFile(QByteArray &image, const Geometry &geometry, const Effect &effect,
                                         uint &address, const FileReader &reader)
{
    int firstPage = -1;
    const QString result = addFile(image, effect.file, address, reader, &firstPage);
    // A file with no pages has no first page to patch.
    if (result != resultOk || effect.file.pageSize == 0)
        return result;
    // Patched in place on the first page, whose offsets are file offsets + 6.
    const int page = firstPage + int(pageHeaderSize);
    if (geometry.generation == 1) {
        // The first generation patches only MS models: type 20 becomes ZDL type 0x0C and type 22
        // becomes 0x0D; all other effects keep their bytes.
        if (geometry.isMs && effect.typeNumber == 20)
            patchTypeNumber(image, page + zdlTypeOffset, 0x0C);
        else if (geometry.isMs && effect.typeNumber == 22)
            patchTypeNumber(image, page + zdlTypeOffset, 0x0D);
    } else {
        // Later generations apply patchZd2File's two patches, using the model's index rule.
        if (effect.replaceTypeNumber)
            patchTypeNumber(image, page + zd2TypeOffset, effect.typeNumberByName);
        if (effect.correctIndex)
            correct0xCIndex(image, page + zd2IndexOffset, effect.typeNumber, geometry.indexRule);
    }
    return resultOk;
}

QString FlashImageBuilder::addEffects(QByteArray &image, const Geometry &geometry, const QVector<Effect> &effects,
                                      uint &address, const FileReader &reader)
{
    // A repeated effect index is refused before the second file is paged; the effects before it
    // stay appended to image.
    QHash<QString, QString> fileNameByIndex;
    for (const Effect &effect : effects) {
        const QString index = effect.effectIndexHex;
        const auto previous = fileNameByIndex.constFind(index);
        if (previous != fileNameByIndex.cend())
            return QCoreApplication::translate("EffectsWriter", "Effect file %1 has a repeating index effect - %2\n\n"
                                                                "Current file: %3\n\nPrevious file: %4")
                .arg(effect.file.inDeviceFileName, index, effect.file.fileName, previous.value());
        fileNameByIndex.insert(index, effect.file.fileName);
        const QString result = addEffectFile(image, geometry, effect, address, reader);
        if (result != resultOk)
            return result;
    }
    return resultOk;
}

QString FlashImageBuilder::appendFiles(QByteArray &image, const Geometry &geometry, const Contents &contents,
                                         uint &address, const FileReader &reader)
{
    // The entries were addressed from startingAddressFilesInFs, so the pages must start there too,
    // or every entry would point at the wrong page.
    if (address != geometry.startingAddressFilesInFs)
        return layoutMismatch(address, geometry.startingAddressFilesInFs);
    for (const auto *list : {&contents.drums, &contents.dependencies})
        for (const File &file : *list) {
            const QString result = addFile(image, file, address, reader);
            if (result != resultOk)
                return result;
        }
    return addEffects(image, geometry, contents.effects, address, reader);
}

QString FlashImageBuilder::buildGen1(const Geometry &geometry, const Contents &contents, QByteArray &image,
                                     const FileReader &reader)
{
    // The metadata area must reach past the ZDT second page at 0xC000, so it needs at least 13
    // pages (0xD000 bytes).
    const uint metadataSize = geometry.metadataPagesNumber * pageByteSize;
    if (metadataSize < zdtSecondPageOffset + pageByteSize)
        return layoutMismatch(metadataSize, zdtSecondPageOffset + pageByteSize);
    if (contents.zdtFirstPage.size() != int(pageByteSize))
        return QCoreApplication::translate("EffectsWriter", "FLST_SEQ.ZDT was not built.");
    const QString entriesResult = checkEntries(geometry, contents);
    if (entriesResult != resultOk)
        return entriesResult;

    uint pages = totalPages(contents.drums) + totalPages(contents.dependencies);
    for (const Effect &effect : contents.effects)
        pages += effect.file.pageSize;
    image.reserve(int(metadataSize + pages * pageByteSize));
    // fill resizes the image to exactly the metadata area, all 0xFF, whatever it held before.
    image.fill(char(0xFF), int(metadataSize));
    image.replace(0, 10, fsHeader(1, geometry.fsPageSize));

    // The address block at 0x3000 holds its header and the fixed entries, then the drums,
    // dependencies and effects.
    uint position = addressBlockOffset;
    const QByteArray start = addressBlockHeader(1) + fixedEntries(geometry);
    image.replace(int(position), start.size(), start);
    position += uint(start.size());
    uint entryAddress = geometry.startingAddressFilesInFs;
    writeEntries(image, position, contents.drums, entryAddress);
    writeEntries(image, position, contents.dependencies, entryAddress);
    for (const Effect &effect : contents.effects)
        writeEntries(image, position, {effect.file}, entryAddress);

    // The prebuilt ZDT pages go at 0xB000 and 0xC000 inside the metadata area, matching the ZDT
    // entry's page 1.
    image.replace(int(filesOffset), int(pageByteSize), contents.zdtFirstPage);
    const QByteArray second = PedalListFile::zdtSecondPage();
    image.replace(int(zdtSecondPageOffset), second.size(), second);

    // Files follow the metadata. Their image offsets equal their addresses because the image
    // starts at 0.
    uint address = metadataSize;
    return appendFiles(image, geometry, contents, address, reader);
}

QString FlashImageBuilder::buildGen2(const Geometry &geometry, const Contents &contents, QByteArray &image,
                                     const FileReader &reader)
{
    // Cleared first and filled only at the end, so a refusal leaves the image empty.
    image.clear();
    if (contents.zt2.size() != int(zt2File.byteSize))
        return QCoreApplication::translate("EffectsWriter", "FLST_SEQ.ZT2 was not built.");
    const QVector<FixedFile> fixedCommon = fixedCommonFiles(geometry);
    // commonFiles must open with the model's fixed files, in order and with their fixed byte
    // sizes; records after them are neither entered nor paged.
    for (int i = 0; i < fixedCommon.size(); ++i) {
        if (i >= contents.commonFiles.size()
            || contents.commonFiles.at(i).inDeviceFileName != QLatin1String(fixedCommon.at(i).name))
            return QCoreApplication::translate("EffectsWriter", "Common file %1 is missing from the catalog.")
                .arg(QLatin1String(fixedCommon.at(i).name));
        const File &file = contents.commonFiles.at(i);
        if (file.byteSize != fixedCommon.at(i).byteSize)
            return sizeMismatch(file.fileName, int(file.byteSize), fixedCommon.at(i).byteSize,
                                pagesFor(fixedCommon.at(i).byteSize));
    }
    const QString entriesResult = checkEntries(geometry, contents);
    if (entriesResult != resultOk)
        return entriesResult;

    // The header area and the address block are built in their own 0xFF-filled buffers of fixed
    // size, 0x3000 and 0x8000 bytes.
    QByteArray header(int(headerAreaSize), char(0xFF));
    header.replace(0, 10, fsHeader(2, geometry.fsPageSize));

    QByteArray block(int(addressBlockSize), char(0xFF));
    const QByteArray start = addressBlockHeader(2) + fixedEntries(geometry);
    block.replace(0, start.size(), start);
    uint position = uint(start.size());
    uint entryAddress = geometry.startingAddressFilesInFs;
    writeEntries(block, position, contents.drums, entryAddress);
    writeEntries(block, position, contents.dependencies, entryAddress);
    for (const Effect &effect : contents.effects)
        writeEntries(block, position, {effect.file}, entryAddress);

    uint pages = totalPages(contents.commonFiles.mid(0, fixedCommon.size())) + totalPages(contents.drums)
        + totalPages(contents.dependencies) + pagesFor(zt2File.byteSize);
    for (const Effect &effect : contents.effects)
        pages += effect.file.pageSize;
    // Files are paged from 0xB000, where the header area and block end: ZT2 from page 1, then the
    // common files, then the rest from the model's starting address.
    QByteArray files;
    files.reserve(int(pages * pageByteSize));
    uint address = filesOffset;
    appendPages(files, contents.zt2, address);
    for (int i = 0; i < fixedCommon.size(); ++i) {
        const QString result = addFile(files, contents.commonFiles.at(i), address, reader);
        if (result != resultOk)
            return result;
    }
    const QString result = appendFiles(files, geometry, contents, address, reader);
    if (result != resultOk)
        return result;

    // Joined only after every file was paged, giving header, block and files in address order.
    image.reserve(int(headerAreaSize + addressBlockSize) + files.size());
    image.append(header);
    image.append(block);
    image.append(files);
    return resultOk;
}
