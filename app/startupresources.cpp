#include "startupresources.h"

#include "appglobalvaribles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QObject>
#include <QQmlApplicationEngine>
#include <QResource>
#include <QStandardPaths>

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

QString StartupResources::setupFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation)
           + QStringLiteral("/Pedalvault_2-setup.exe");
}

void StartupResources::removeLeftoverSetup()
{
    QFile::remove(setupFilePath());
}

QStringList StartupResources::bundleFileNames()
{
    return {QStringLiteral("effects_zdl.dat"), QStringLiteral("icons_zdl.dat"),
            QStringLiteral("dependencies_zdl.dat"), QStringLiteral("common_zd2.dat"),
            QStringLiteral("effects_zd2.dat"), QStringLiteral("icons_zd2.dat"),
            QStringLiteral("zic.dat"), QStringLiteral("drums.dat"),
            QStringLiteral("firmware.dat"), QStringLiteral("icons_devices.dat")};
}

QString StartupResources::missingBundleText(const QString &fileName)
{
    return QObject::tr("File \"%1\" not found, reinstall application").arg(fileName);
}

QStringList StartupResources::registerDataBundles(AppGlobalVaribles *globals, const QString &folder)
{
    QStringList failed;
    for (const QString &name : bundleFileNames()) {
        if (QResource::registerResource(folder + name))
            continue;
        failed.append(name);
        globals->setIsFatalError(true);
        globals->setFatalErrorText(missingBundleText(name));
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
