#pragma once

#include <QCoreApplication>
#include <QtGlobal>
#include <QString>
#include <QStringList>

class AppGlobalVaribles;
class QQmlApplicationEngine;
class QUrl;

// Start-up steps that touch files: the embedded fonts, the data bundles
// mounted at the resource root, and the root document.
class StartupResources
{
    Q_DECLARE_TR_FUNCTIONS(StartupResources)

public:
    // The embedded font files, in registration order.
    static QStringList fontFiles();
    // Registers the fonts; returns the first family of the last one, or an
    // empty string when it yields none.
    static QString registerFonts();

    // No bundle of ours comes near this; a larger file is refused unread.
    static constexpr qint64 maxBundleSize = qint64(1) << 30;

    // The ten bundles, in registration order.
    static QStringList bundleFileNames();
    // Mounts every bundle found in folder (default "./data/", relative to the
    // working directory) whose index is well formed; the rest of each is
    // checked when a file of it is first opened (BundleGuard). For each one
    // that cannot be mounted the fatal-error flag and text are set, so the
    // text names the last failing bundle. Returns the file names that failed.
    static QStringList registerDataBundles(AppGlobalVaribles *globals,
                                           const QString &folder = QStringLiteral("./data/"));
    // The fatal error for a bundle that cannot be mounted: its name, and on a
    // second line the folder it was looked for in, as an absolute path.
    static QString missingBundleText(const QString &fileName, const QString &folder);
    // True when the file is a compiled resource bundle whose every tree node,
    // name and data block lies inside the file. Qt trusts the offsets, so a
    // cut or damaged bundle would otherwise be read past its end.
    static bool isWellFormedBundle(const QString &path);
    static bool isWellFormedBundle(const uchar *data, qint64 size);

    // Loads the root document; when it yields no object the application
    // exits with -1 as soon as its event loop runs.
    static void loadRootDocument(QQmlApplicationEngine *engine, const QUrl &url);
};
