#include "startupresources.h"

#include "appglobalvaribles.h"
#include "regularfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QObject>
#include <QQmlApplicationEngine>
#include <QResource>
#include <QVector>

#include <cstring>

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

quint32 read32(const uchar *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

quint16 read16(const uchar *p)
{
    return quint16((p[0] << 8) | p[1]);
}

bool inside(qint64 offset, qint64 length, qint64 size)
{
    return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
}

} // namespace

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

    // The check read the whole mapping; its pages need not stay in memory
    // until a file of the bundle is opened (they are read again from the file).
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

// Layout of Qt's binary resource format: a header ("qres", version, offsets of
// the tree, data and name sections), then tree nodes of 14 bytes (22 from
// version 2 on), names as length, hash and UTF-16 text, data as size and bytes.
bool StartupResources::isWellFormedBundle(const uchar *data, qint64 size)
{
    if (data == nullptr || size < 20 || memcmp(data, "qres", 4) != 0)
        return false;
    const quint32 version = read32(data + 4);
    if (version < 1 || version > 3 || (version >= 3 && size < 24))
        return false;
    const qint64 treeOffset = read32(data + 8);
    const qint64 dataOffset = read32(data + 12);
    const qint64 nameOffset = read32(data + 16);
    const qint64 nodeSize = version >= 2 ? 22 : 14;
    if (!inside(treeOffset, nodeSize, size))
        return false;
    const qint64 nodeCount = (size - treeOffset) / nodeSize;

    // Every node is reached from the root; children always come after their parent.
    QVector<qint64> pending{0};
    qint64 visited = 0;
    while (!pending.isEmpty()) {
        const qint64 index = pending.takeLast();
        if (index >= nodeCount || ++visited > nodeCount)
            return false;
        const uchar *node = data + treeOffset + index * nodeSize;
        const qint64 name = nameOffset + read32(node);
        const quint16 flags = read16(node + 4);
        if (index != 0) {
            if (!inside(name, 6, size) || !inside(name + 6, qint64(read16(data + name)) * 2, size))
                return false;
        }
        if (flags & 0x02) { // directory
            const qint64 count = read32(node + 6);
            const qint64 first = read32(node + 10);
            if (first <= index || count > nodeCount || first + count > nodeCount)
                return false;
            for (qint64 child = first; child < first + count; ++child)
                pending.append(child);
        } else {
            const qint64 block = dataOffset + read32(node + 10);
            if (!inside(block, 4, size) || !inside(block + 4, read32(data + block), size))
                return false;
        }
    }
    return true;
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
        if (bytes->load(folder + name) && isWellFormedBundle(bytes->data, bytes->size)
            && QResource::registerResource(bytes->data)) {
            bytes->releasePages();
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
