#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>

// The pedal's flash file-system image for firmware-update mode, built from
// plain inputs (geometry of the model, the files in their order) so that it can
// be checked without the catalogs. Layout: a header area, an address block of
// 32-byte file entries at 0x3000 and, from 0xB000, every file as a chain of
// 4096-byte pages (6-byte page header, 4090 data bytes). Builders return "ok"
// or a refusal, translated in the context "EffectsWriter": the user meets it as
// the writer's result, beside the writer's own texts.
class FlashImageBuilder
{
public:
    // Which index values the first-page index correction replaces.
    enum IndexRule { NoIndexRule, FourIndexRule, GB3nG5nIndexRule };

    struct Geometry
    {
        quint8 generation = 2;
        uint fsPageSize = 0;
        uint metadataPagesNumber = 0;
        uint startingAddressFilesInFs = 0;
        bool isMs = false;
        bool isFour = false;
        bool isBassFour = false;
        IndexRule indexRule = NoIndexRule;
    };

    // One file to be paged: its catalog record and where its bytes are read.
    struct File
    {
        QString inDeviceFileName;
        QString fileName;   // as named in messages
        QString sourcePath; // as opened (":/" + resource path, or a disk path)
        uint byteSize = 0;
        uint pageSize = 0;
    };

    // One chosen effect with what its first page needs.
    struct Effect
    {
        File file;
        QString effectIndexHex;
        quint8 typeNumber = 0;
        bool replaceTypeNumber = false;
        quint8 typeNumberByName = 0;
        bool correctIndex = false;
    };

    // Everything an image holds besides the fixed parts.
    struct Contents
    {
        QByteArray zt2;              // second generation: FLST_SEQ.ZT2
        QByteArray zdtFirstPage;     // first generation: 4096 bytes for 0xB000
        QVector<File> commonFiles;   // Four models: GUARDZDL.ZT2, then the OUT_EQ file
        QVector<File> drums;
        QVector<File> dependencies;
        QVector<Effect> effects;
    };

    using FileReader = std::function<bool(const QString &path, QByteArray &data)>;

    static constexpr uint pageByteSize = 4096;
    static constexpr uint pageDataSize = 4090;
    static constexpr uint pageHeaderSize = 6;
    static constexpr uint headerAreaSize = 0x3000;
    static constexpr uint addressBlockOffset = 0x3000;
    static constexpr uint addressBlockSize = 0x8000;
    static constexpr uint filesOffset = 0xB000;
    static constexpr uint pageIndexBase = 0xA000;
    static constexpr uint entrySize = 32;
    static constexpr uint entryCapacity = (addressBlockSize - 8) / entrySize;
    static constexpr uint zdtSecondPageOffset = 0xC000;

    // Reads a whole file with QFile (resources and disk paths alike).
    static bool readWholeFile(const QString &path, QByteArray &data);

    static QString buildGen1(const Geometry &geometry, const Contents &contents, QByteArray &image,
                             const FileReader &reader = readWholeFile);
    static QString buildGen2(const Geometry &geometry, const Contents &contents, QByteArray &image,
                             const FileReader &reader = readWholeFile);

    // The two checks of a finished image against the partition, in order.
    static QString checkImage(const QByteArray &image, uint fsPageSize);

    static QByteArray fsHeader(quint8 generation, uint fsPageSize);
    static QByteArray addressBlockHeader(quint8 generation);
    // The 32-byte entry of a file whose first page is at address.
    static QByteArray fileEntry(uint address, uint byteSize, const QString &inDeviceFileName);
    // The fixed entries of the generation and model, in address-block order.
    static QByteArray fixedEntries(const Geometry &geometry);

    static uint pageIndex(uint address) { return (address - pageIndexBase) / pageByteSize; }
    static uint pagesFor(uint byteSize) { return (byteSize + pageDataSize - 1) / pageDataSize; }

    // Appends data as a page chain at address and advances it by 4096 per page.
    static void appendPages(QByteArray &image, const QByteArray &data, uint &address);

    // The ZD2 patches: type byte and index field at the given offsets of data.
    static void patchTypeNumber(QByteArray &data, int offset, quint8 typeNumber);
    static void correct0xCIndex(QByteArray &data, int offset, quint8 typeNumber, IndexRule rule);
    // The same patches over a whole ZD2 file (normal-mode upload).
    static void patchZd2File(QByteArray &file, const Effect &effect, IndexRule rule);

    static constexpr int zdlTypeOffset = 0x3C;
    static constexpr int zd2TypeOffset = 0x5F;
    static constexpr int zd2IndexOffset = 0x0C;

    // Pieces of the builds, also used one by one: entries from fileAddress on,
    // one file paged (its bytes must agree with its record), one effect paged
    // with its first-page patches, and the drums, dependencies and effects
    // paged from the model's starting address.
    // Reads a whole file into data and checks its size against its record:
    // "ok", or the refusal of a file that cannot be opened or has changed.
    static QString readRecordedFile(const File &file, QByteArray &data, const FileReader &reader = readWholeFile);
    static void writeEntries(QByteArray &block, uint &writePosition, const QVector<File> &files,
                             uint &fileAddress);
    static QString addFile(QByteArray &image, const File &file, uint &address,
                           const FileReader &reader = readWholeFile, int *firstPageOffset = nullptr);
    static QString addEffectFile(QByteArray &image, const Geometry &geometry, const Effect &effect, uint &address,
                                 const FileReader &reader = readWholeFile);
    static QString appendFiles(QByteArray &image, const Geometry &geometry, const Contents &contents,
                               uint &address, const FileReader &reader = readWholeFile);
    // The fixed entry of FLST_SEQ.ZDT, FLST_SEQ.ZT2, GUARDZDL.ZT2, B_OUT_EQ.BDL or G_OUT_EQ.BDL.
    static QByteArray fixedEntry(const QString &inDeviceFileName);

private:
    static QString checkEntries(const Geometry &geometry, const Contents &contents);
    static QString addEffects(QByteArray &image, const Geometry &geometry, const QVector<Effect> &effects,
                              uint &address, const FileReader &reader);
};
