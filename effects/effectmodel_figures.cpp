/*
 * Works out how full the current pedal would be with the chosen effects and how many files it
 * would hold, for the memory gauge and the write checks. Normal mode uses the online page and file
 * figures; other modes use the offline ones plus the pedal's metadata files and, when drums are
 * written, its drumset files.
 */
#include "effectmodel.h"

#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "drummanager.h"

#include <cmath>

QVariantMap EffectModel::writeFigures() const
{
    const AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    const DeviceManager *devices = DeviceManager::Instance();
    const bool normalMode = globals->isNormalMode();
    const qint64 pages = normalMode ? m_checkedEffectsPageSizeOnline : m_checkedEffectsPageSize;
    const qint64 capacity = normalMode ? devices->currentFsPageSizeOnline() : devices->currentFsPageSize();
    // A pedal without pages is out of room only once pages are chosen. The fill for 150 pages of
    // 2000 is round(75.0) / 10 = 7.5.
    const bool noRoom = capacity <= 0 && pages > 0;
    // The fill is shown rounded; the check compares the pages themselves, as
    // one page too many rounds to 100.0 on a pedal of more than 2000 pages.
    const double fill = capacity > 0 ? std::round(1000.0 * double(pages) / double(capacity)) / 10 : 0.0;

    // Widened to 64 bits before the unsigned counts are added.
    qint64 files = qint64(m_checkedEffectsCount) + m_dependenciesFilesCount;
    if (normalMode) {
        files += m_otherFilesInFsCountOnline;
    } else {
        files += devices->currentDeviceMetadataFilesCount();
        if (globals->writeDrums())
            files += DrumManager::Instance()->drumsetFileCount(devices->currentDeviceDrumsetName());
    }
    // The file limit is strict: a count equal to the pedal's maximum still passes.
    return {{QStringLiteral("fill"), fill},
            {QStringLiteral("noRoom"), noRoom},
            {QStringLiteral("memoryExceeded"), noRoom || (capacity > 0 && pages > capacity)},
            {QStringLiteral("files"), files},
            {QStringLiteral("fileLimitExceeded"), files > qint64(devices->currentDeviceMaxFilesInFs())}};
}
