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

// Helpers for the entries.
namespace Shots {
// Shows a frame by the side-bar button that leads to it (or, for the frames
// whose button is hidden in this build, by its index).
void showFrame(const QString &sideButton, int frameIndex);
// Sets the fields of a shared popup and opens it.
void openPopup(const QString &singleton, const QVariantMap &fields);
// Sets a property of AppGlobalVaribles (the model chosen, release notes, ...).
void setGlobal(const char *name, const QVariant &value);
// Plugs an emulated pedal in (once) and waits until the window shows it
// connected and its effects have been imported.
void connectPedal(int model);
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
// Processes events until the state is reached (or the time is up: the
// picture then shows what was reached).
void waitUntil(const std::function<bool()> &done, int timeoutMs = 20000);

// The table of pictures (shots.cpp), and the effects tool bar's (effectsshots.cpp).
QVector<Shot> all();
QVector<Shot> effectsActions();
} // namespace Shots
