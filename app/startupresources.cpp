#include "startupresources.h"

#include "appglobalvaribles.h"
#include "bundleguard.h"
#include "regularfile.h"
#include "resourcebundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QObject>
#include <QQmlApplicationEngine>
#include <QResource>
#include <QVector>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

QStringList StartupResources::fontFiles()
{
    return {QStringLiteral(":/fonts/OpenSans-Regular.ttf"),  QStringLiteral(":/fonts/OpenSans-Semibold.ttf"),
            QStringLiteral(":/fonts/OpenSans-Light.ttf"),    QStringLiteral(":/fonts/OpenSans-Italic.ttf"),
            QStringLiteral(":/fonts/OpenSans-BoldItalic.ttf"), QStringLiteral(":/fonts/OpenSans-Bold.ttf")};
}

QString StartupResources::registerFonts()
{
    int lastId = -1;
    for (const QString &file : fontFiles())
        lastId = QFontDatabase::addApplicationFont(file);
    if (lastId < 0)
        return QString();
    const QStringList families = QFontDatabase::applicationFontFamilies(lastId);
    return families.isEmpty() ? QString() : families.first();
}

QStringList StartupResources::bundleFileNames()
{
    return {QStringLiteral("effects_zdl.dat"), QStringLiteral("icons_zdl.dat"),
            QStringLiteral("dependencies_zdl.dat"), QStringLiteral("common_zd2.dat"),
            QStringLiteral("effects_zd2.dat"), QStringLiteral("icons_zd2.dat"),
            QStringLiteral("zic.dat"), QStringLiteral("drums.dat"),
            QStringLiteral("firmware.dat"), QStringLiteral("icons_devices.dat")};
}

QString StartupResources::missingBundleText(const QString &fileName, const QString &folder)
{
    // The folder is relative to where the program was started: naming it in
    // full tells a user started from elsewhere where the bundles belong.
    return QObject::tr("File \"%1\" not found, reinstall application").arg(fileName) + QLatin1Char('\n')
        + tr("Looked for it in the folder \"%1\"").arg(QDir::toNativeSeparators(QDir(folder).absolutePath()));
}

namespace {

// The bytes of a bundle, mapped where the file system allows it. The file
// stays open as long as the bytes are used.
struct BundleBytes
{
    QFile file;
    QByteArray copy;
    const uchar *data = nullptr;
    qint64 size = 0;

    bool load(const QString &path)
    {
        // Only a regular file is opened: a FIFO or a device named like a
        // bundle would block the start or be read without end.
        if (RegularFile::openForReading(file, path, StartupResources::maxBundleSize) != RegularFile::Ok)
            return false;
        size = file.size();
        data = size > 0 ? file.map(0, size) : nullptr;
        if (data == nullptr) {
            copy = file.readAll();
            data = reinterpret_cast<const uchar *>(copy.constData());
            size = copy.size();
        }
        return true;
    }

    // The check read the index of the mapping; its pages need not stay in
    // memory until a file of the bundle is opened (they are read again from the file).
    void releasePages()
    {
#ifdef Q_OS_UNIX
        if (copy.isEmpty() && data != nullptr && size > 0)
            madvise(const_cast<uchar *>(data), size_t(size), MADV_DONTNEED);
#endif
    }
};

} // namespace

bool StartupResources::isWellFormedBundle(const QString &path)
{
    BundleBytes bytes;
    return bytes.load(path) && isWellFormedBundle(bytes.data, bytes.size);
}

bool StartupResources::isWellFormedBundle(const uchar *data, qint64 size)
{
    return ResourceBundle::isWellFormedIndex(data, size) && ResourceBundle::areBlocksWellFormed(data, size);
}

QStringList StartupResources::registerDataBundles(AppGlobalVaribles *globals, const QString &folder)
{
    // Checked and mounted from the same bytes, which stay for the program's
    // life (bundles are never unregistered): held here, not let go, by a
    // list that is itself never destroyed (Qt may read them to the end).
    static auto *mounted = new QVector<BundleBytes *>;
    QStringList failed;
    for (const QString &name : bundleFileNames()) {
        auto *bytes = new BundleBytes;
        // Only the index is read now; the data when a file of the bundle is.
        if (bytes->load(folder + name) && ResourceBundle::isWellFormedIndex(bytes->data, bytes->size)
            && QResource::registerResource(bytes->data)) {
            bytes->releasePages();
            BundleGuard::watch(name, bytes->data, bytes->size);
            mounted->append(bytes);
            continue;
        }
        delete bytes;
        failed.append(name);
        globals->setIsFatalError(true);
        globals->setFatalErrorText(missingBundleText(name, folder));
    }
    return failed;
}

void StartupResources::loadRootDocument(QQmlApplicationEngine *engine, const QUrl &url)
{
    QObject::connect(
        engine, &QQmlApplicationEngine::objectCreated, QCoreApplication::instance(),
        [url](QObject *object, const QUrl &objectUrl) {
            if (object == nullptr && url == objectUrl)
                QCoreApplication::exit(-1);
        },
        Qt::QueuedConnection);
    engine->load(url);
}
