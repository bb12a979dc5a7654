#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>
#include <QVector>

#include <functional>

// One picture of the screenshot tool: what to bring on screen and, where the
// picture shows a tinted icon, the item that shows it and its colour role
// (a property of AppColors). The tool takes each picture in both themes.
struct Shot {
    QString name;
    std::function<void()> show;
    QString probeItem;
    QString probeRole;
    // Taken in a debug build, where the side bar offers the developer frames.
    bool debugBuild = false;
    // Run after the picture, to undo what `show` set up (optional).
    std::function<void()> after = nullptr;
};

// Helpers for the entries. A step that does not reach its state says so
// through fail(): the tool then names the picture and ends with an error.
namespace Shots {
// Records why the current picture does not show what it is named (the first reason counts).
void fail(const QString &why);
// fail(why) unless `ok`; returns `ok`.
bool require(bool ok, const QString &why);
// The reason recorded since the last call, emptied.
QString takeFailure();
// Shows a frame by the side-bar button that leads to it (or, for the frames
// whose button is hidden in this build, by its index); fails when another
// frame shows or a shared popup is in the way.
void showFrame(const QString &sideButton, int frameIndex);
// Sets the fields of a shared popup and opens it.
void openPopup(const QString &singleton, const QVariantMap &fields);
// Sets a property of AppGlobalVaribles (release notes, ...).
void setGlobal(const char *name, const QVariant &value);
// The emulated G1 Four plugged in (once), chosen with the model chooser and imported, its
// list left unsaved where the import asks: the state most pictures start from.
void withTheG1Four();
// Chooses a model in the top tool bar.
void chooseModel(int model);
// Clicks the named controls one after another.
void click(const QStringList &objectNames);
// Types a text over a text field's own.
void type(const QString &objectName, const QString &text);
// The bus handle of that pedal (-1 before it is plugged).
int connectedPedalHandle();
// For a picture that only exists in the middle of what `show` runs to its
// end (a pedal job with its progress window): taken meanwhile, it stands in
// for the picture taken after `show`.
void keepPicture(const QImage &picture);
QImage takeKeptPicture();
// Sets properties of a QML singleton ("AppSettings", ...) or of a named object of the window.
void setProperties(const QString &singletonOrObjectName, const QVariantMap &values);
// Scrolls the frame that holds the named item until the item is in view.
void scrollTo(const QString &objectName);
// Processes events until the state is reached; fails with `what` when the time is up.
bool waitUntil(const std::function<bool()> &done, const QString &what, int timeoutMs = 20000);
// Waits until the shared popup is open and shows `message` (its start, where
// the popup adds details after it).
bool waitForMessage(const QString &popup, const QString &message);
// Whether the shared popup of that singleton name exists and is shown.
bool popupVisible(const QString &singleton);

// The table of pictures (shots.cpp), and the effects tool bar's (effectsshots.cpp).
QVector<Shot> all();
QVector<Shot> effectsActions();
} // namespace Shots
