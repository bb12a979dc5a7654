/*
 * Reads a JSON catalog of drum kits once, at construction, into a map from kit name to Drumset,
 * each with its page size and one BaseFile per sample. Queries by kit name return 0 for a name not
 * in the catalog. Instance() builds the manager from the catalog in the resources on its first
 * call and returns that same object ever after.
 */
#include "drummanager.h"

#include "basefile.h"
#include "drumset.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

DrumManager *DrumManager::Instance()
{
    static DrumManager *instance = new DrumManager(QStringLiteral(":/drums/drums.json"));
    return instance;
}

DrumManager::DrumManager(const QString &catalogPath, QObject *parent)
    : QObject(parent)
{
    readJsonDrums(catalogPath);
}

// The program-wide catalog lives for the whole run; another one takes its
// kits along, and its files as its children.
DrumManager::~DrumManager()
{
    qDeleteAll(m_drumsets);
}

Drumset *DrumManager::drumset(const QString &name) const
{
    // A name not in the catalog gives nullptr, which the size and count queries turn into 0.
    return m_drumsets.value(name, nullptr);
}

uint DrumManager::drumsetPageSize(const QString &drumsetName) const
{
    const Drumset *kit = drumset(drumsetName);
    return kit ? kit->drumsetPageSize() : 0;
}

uint DrumManager::drumsetFileCount(const QString &drumsetName) const
{
    const Drumset *kit = drumset(drumsetName);
    return kit ? kit->drumsetFileCount() : 0;
}

// A missing or malformed catalog leaves no kits: the figures are then computed without drums.
void DrumManager::readJsonDrums(const QString &catalogPath)
{
    QFile file(catalogPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // Invalid JSON or a top-level array yields an empty object, so the loop runs zero times.
    const QJsonObject kits = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = kits.constBegin(); it != kits.constEnd(); ++it) {
        const QJsonObject kitObject = it.value().toObject();
        const QJsonArray samples = kitObject.value(QStringLiteral("sampleFiles")).toArray();
        auto *kit = new Drumset;
        // toInt() gives 0 for a missing or non-numeric field, so such a kit adds no pages.
        kit->setDrumsetPageSize(uint(kitObject.value(QStringLiteral("drumSetPageSize")).toInt()));
        // Counts every array element, even one that is not an object.
        kit->setDrumsetFileCount(uint(samples.size()));
        for (const QJsonValue &value : samples) {
            const QJsonObject sample = value.toObject();
            // Parented to the manager so it goes when the manager does; the kit only lists it.
            auto *baseFile = new BaseFile(this);
            baseFile->setFileName(sample.value(QStringLiteral("fileName")).toString());
            baseFile->setInDeviceFileName(sample.value(QStringLiteral("inDeviceFileName")).toString());
            baseFile->setByteSize(uint(sample.value(QStringLiteral("byteSize")).toInt()));
            // Sample fields that are missing read as empty names and 0 sizes, as for the kit.
            baseFile->setPageSize(uint(sample.value(QStringLiteral("pageSize")).toInt()));
            kit->sampleFiles().append(baseFile);
        }
        m_drumsets.insert(it.key(), kit);
    }
}
