#pragma once

#include <QObject>
#include <QUrl>

// What the QML file dialogs need to know beyond Qt Quick Dialogs: whether a
// dialog of that module is the platform's own, and what a chosen path is.
// Stateless; each engine gets an instance of its own.
class FileDialogSupport : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Registers the singleton "FileDialogSupport" 1.0.
    static void registerType();

    // True for a Qt Quick Dialogs FileDialog that shows the platform's dialog,
    // false for one that shows Qt Quick's own (no platform theme offers one).
    Q_INVOKABLE bool isPlatformDialog(QObject *dialog) const;
    // "folder", "file" (anything else that exists) or "" for a file URL.
    Q_INVOKABLE QString kindOf(const QUrl &url) const;
    // A name typed in a folder: the file of that name there, or the path
    // itself where the name is a whole path.
    Q_INVOKABLE QUrl resolve(const QUrl &folder, const QString &name) const;
    // A file URL as the system writes paths.
    Q_INVOKABLE QString pathOf(const QUrl &url) const;
};
