#pragma once

#include <QByteArray>
#include <QString>

// What an emulated pedal is: how it identifies itself and how large its
// memories are. Catalog models come from DeviceManager; anything else
// (unknown or reserved models, wrong identities) is given directly.
class PedalProfile
{
public:
    QString name;
    int number = -1; // DeviceManager::DeviceNumber, -1 for a pedal the catalog does not know
    unsigned char id = 0;
    unsigned char subId = 0;
    int generation = 2;
    QByteArray revision = QByteArrayLiteral("2.00"); // four characters, identity reply bytes 10-13
    unsigned numberPatches = 50;
    unsigned numberEffectsInPatch = 4;
    unsigned maxFilesInFs = 255;
    unsigned flashSize = 0x400000;
    unsigned fsOffset = 0;    // flash address of the file-system partition
    unsigned fsPageCount = 0; // size of the partition in 4096-byte pages

    static constexpr unsigned flashPageSize = 4096;
    // Header area and address block of the file-system image: 0xB000 bytes.
    static constexpr unsigned fsMetadataPages = 11;

    // A catalog model by its DeviceManager::DeviceNumber; an empty profile
    // (isValid() false) when the catalog has no such row.
    static PedalProfile fromCatalog(int deviceNumber);
    // A catalog model by its display name ("G1 Four"), case-insensitive.
    static PedalProfile fromCatalogName(const QString &name);
    static QStringList catalogNames();
    // A pedal the catalog does not describe.
    static PedalProfile custom(const QString &name, unsigned char id, unsigned char subId, int generation);
    // One of the four reserved MS Plus models (0 to 3); their identity is our own
    // synthetic choice, a second-generation id with a sub id no catalog row has.
    static PedalProfile msPlus(int which);

    bool isValid() const { return !name.isEmpty(); }
    // Pages of file data the pedal's file system offers (the partition less its metadata).
    unsigned fileSystemPages() const;
    // "ZOOM " + model name: what the program looks for.
    QString defaultPortName() const;
};
