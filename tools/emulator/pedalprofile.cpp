/*
 * Builds PedalProfile values in three ways: from the DeviceManager catalog when its headers are
 * present at build time, from an explicit identity for models the catalog lacks, and for the four
 * MS Plus models on top of custom(). Without the catalog headers, fromCatalog always returns an
 * empty profile and catalogNames an empty list, so fromCatalogName finds nothing.
 */
#include "pedalprofile.h"

#include <QStringList>

#if __has_include("devicemanager.h")
#include "devicemanager.h"
#include "device.h"
#include "devicemodel.h"
#define PV_EMULATOR_HAS_CATALOG 1
#endif

namespace {

// Smallest power of two, at least 4 MiB, that holds every part of the model.
unsigned flashSizeFor(unsigned end)
{
    // Doubles from 4 MiB until end fits, stopping at 1 GiB. For example, end 0x500000 gives
    // 0x800000, and an end above 1 GiB still yields 0x40000000.
    unsigned size = 0x400000;
    while (size < end && size < 0x40000000u)
        size <<= 1;
    return size;
}

} // namespace

PedalProfile PedalProfile::fromCatalog(int deviceNumber)
{
    PedalProfile p;
#ifdef PV_EMULATOR_HAS_CATALOG
    DeviceManager *manager = DeviceManager::Instance();
    // No manager, or a row outside the model, gives the default-constructed profile, whose empty
    // name makes isValid() false.
    if (manager == nullptr || deviceNumber < 0 || deviceNumber >= manager->deviceModel()->rowCount())
        return p;
    const Device *d = manager->getDeviceByNumber(static_cast<DeviceManager::DeviceNumber>(deviceNumber));
    if (d == nullptr)
        return p;
    p.name = d->name();
    p.number = deviceNumber;
    p.id = d->id();
    p.subId = d->subId();
    p.generation = d->effectGeneration();
    p.numberPatches = d->numberPatches();
    p.numberEffectsInPatch = d->numberEffectsInPatch();
    // A zero from the catalog is taken as 255 files.
    p.maxFilesInFs = d->maxFilesInFs() ? d->maxFilesInFs() : 255;
    p.fsOffset = unsigned(d->fwFsOffset());
    p.fsPageCount = unsigned(d->fwFsPageSize());
    // The flash must reach past the furthest of the four regions (file system, main firmware, main
    // info, presets), each ending at its offset plus its page count times 4096.
    unsigned end = p.fsOffset + p.fsPageCount * flashPageSize;
    end = qMax(end, unsigned(d->fwMainOffset() + d->fwMainPageSize() * int(flashPageSize)));
    end = qMax(end, unsigned(d->fwMainInfoOffset() + d->fwMainInfoPageSize() * int(flashPageSize)));
    end = qMax(end, unsigned(d->fwPresetOffset() + d->fwPresetPageSize() * int(flashPageSize)));
    p.flashSize = flashSizeFor(end);
#else
    Q_UNUSED(deviceNumber)
#endif
    return p;
}

PedalProfile PedalProfile::fromCatalogName(const QString &name)
{
    const QStringList names = catalogNames();
    for (int i = 0; i < names.size(); ++i) {
        // The list index is passed as the device number, which holds because catalogNames() lists
        // rows in order. The trimmed name is compared with case ignored, so " g1 four " matches
        // "G1 Four".
        if (names[i].compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return fromCatalog(i);
    }
    return PedalProfile();
}

QStringList PedalProfile::catalogNames()
{
    QStringList names;
#ifdef PV_EMULATOR_HAS_CATALOG
    DeviceManager *manager = DeviceManager::Instance();
    for (int i = 0; manager != nullptr && i < manager->deviceModel()->rowCount(); ++i)
        names << manager->deviceModel()->at(i)->name();
#endif
    return names;
}

PedalProfile PedalProfile::custom(const QString &name, unsigned char id, unsigned char subId, int generation)
{
    PedalProfile p;
    p.name = name;
    p.id = id;
    // Only generation 2 keeps the given sub id; any other generation stores 0.
    p.subId = generation == 2 ? subId : 0;
    p.generation = generation;
    // Generation 1 gets 50 patches of 6 effects; any other generation gets 100 patches of 4.
    p.numberPatches = generation == 1 ? 50 : 100;
    p.numberEffectsInPatch = generation == 1 ? 6 : 4;
    // A small partition at the Four models' place, enough for tests.
    p.fsOffset = 0x102000;
    p.fsPageCount = 766;
    p.flashSize = 0x400000;
    return p;
}

PedalProfile PedalProfile::msPlus(int which)
{
    static const char *const names[] = {"MS-50G+", "MS-60B+", "MS-70CDR+", "MS-200D+"};
    // An out-of-range which is clamped, so -1 gives the first model and 7 the fourth. The four
    // share id 110 and take sub ids 0x20 to 0x23 and numbers 19 to 22.
    const int i = qBound(0, which, 3);
    PedalProfile p = custom(QString::fromLatin1(names[i]), 110, static_cast<unsigned char>(0x20 + i), 2);
    p.number = 19 + i;
    return p;
}

unsigned PedalProfile::fileSystemPages() const
{
    // A partition of 11 pages or fewer gives 0 rather than wrapping round; the 766-page custom
    // partition offers 755.
    return fsPageCount > fsMetadataPages ? fsPageCount - fsMetadataPages : 0;
}

QString PedalProfile::defaultPortName() const
{
    return QStringLiteral("ZOOM ") + name;
}
