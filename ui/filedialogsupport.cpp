#include "filedialogsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QtQml>

void FileDialogSupport::registerType()
{
    qmlRegisterSingletonType<FileDialogSupport>("FileDialogSupport", 1, 0, "FileDialogSupport",
                                                [](QQmlEngine *, QJSEngine *) -> QObject * {
                                                    return new FileDialogSupport;
                                                });
}

bool FileDialogSupport::isPlatformDialog(QObject *dialog) const
{
    // Qt Quick Dialogs 1.3 builds its FileDialog on this class only where the
    // platform theme offers file dialogs; its QML dialog is then the fallback
    // for a theme that fails to make one.
    return dialog && dialog->inherits("QQuickPlatformFileDialog1");
}

QString FileDialogSupport::kindOf(const QUrl &url) const
{
    const QFileInfo info(url.toLocalFile());
    if (!info.exists())
        return QString();
    return info.isDir() ? QStringLiteral("folder") : QStringLiteral("file");
}

QUrl FileDialogSupport::resolve(const QUrl &folder, const QString &name) const
{
    return QUrl::fromLocalFile(QDir::cleanPath(QDir(folder.toLocalFile()).absoluteFilePath(name)));
}

QString FileDialogSupport::pathOf(const QUrl &url) const
{
    return QDir::toNativeSeparators(url.toLocalFile());
}
