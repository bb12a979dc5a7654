#include "bundleguard.h"

#include "logger.h"
#include "resourcebundle.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QResource>
#include <QStringList>
#include <QVector>

#include <private/qabstractfileengine_p.h>

namespace {

struct Watched
{
    QString fileName;
    const uchar *data = nullptr;
    qint64 size = 0;
    QStringList topPaths;
    bool checked = false;
    bool damaged = false;
};

// Never destroyed: a file may still be opened while the program ends.
QMutex *watchedMutex = new QMutex;
QVector<Watched> *watched = new QVector<Watched>;
QAtomicInt unchecked(0);

bool holds(const Watched &bundle, QStringView path)
{
    for (const QString &top : bundle.topPaths) {
        if (path.startsWith(top) && (path.size() == top.size() || path.at(top.size()) == QLatin1Char('/')))
            return true;
    }
    return false;
}

// Asked by Qt before every file it opens or looks at; never makes an engine.
class OpeningCheck : public QAbstractFileEngineHandler
{
public:
    QAbstractFileEngine *create(const QString &fileName) const override
    {
        if (unchecked.loadAcquire() > 0 && fileName.startsWith(QLatin1Char(':')))
            BundleGuard::checkBeforeReading(fileName);
        return nullptr;
    }
};

OpeningCheck *openingCheck = nullptr;

// With the application object: Qt's own list of these hooks is gone by the
// time the last static objects (a temporary folder) look at their files.
void endOpeningCheck()
{
    QMutexLocker lock(watchedMutex);
    delete openingCheck;
    openingCheck = nullptr;
}

} // namespace

void BundleGuard::watch(const QString &fileName, const uchar *data, qint64 size)
{
    QMutexLocker lock(watchedMutex);
    // Made with the first bundle, before any file of one can be opened.
    if (openingCheck == nullptr) {
        openingCheck = new OpeningCheck;
        qAddPostRoutine(endOpeningCheck);
    }
    watched->append({fileName, data, size, ResourceBundle::topPaths(data, size), false, false});
    unchecked.ref();
}

bool BundleGuard::checkBeforeReading(const QString &path)
{
    QStringView relative = QStringView(path).mid(1);
    if (relative.startsWith(QLatin1Char('/')))
        relative = relative.mid(1);
    QStringList takenDown;
    bool sound = true;
    {
        QMutexLocker lock(watchedMutex);
        for (Watched &bundle : *watched) {
            if (!holds(bundle, relative))
                continue;
            if (!bundle.checked) {
                bundle.checked = true;
                unchecked.deref();
                bundle.damaged = !ResourceBundle::areBlocksWellFormed(bundle.data, bundle.size);
                if (bundle.damaged) {
                    QResource::unregisterResource(bundle.data);
                    takenDown.append(bundle.fileName);
                }
            }
            sound = sound && !bundle.damaged;
        }
    }
    // Outside the lock: the log opens a file of its own.
    for (const QString &fileName : takenDown)
        Logger::Instance()->writeDebugLog(
            QStringLiteral("Data bundle %1 is damaged: none of its files is read").arg(fileName));
    return sound;
}
