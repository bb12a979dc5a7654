#pragma once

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
// Plugs an emulated pedal in (once) and waits until the window shows it connected.
void connectPedal(int model);
// Chooses a model in the top tool bar.
void chooseModel(int model);
// Clicks the named controls one after another.
void click(const QStringList &objectNames);
// Types a text over a text field's own.
void type(const QString &objectName, const QString &text);
// Sets properties of a QML singleton ("AppSettings", ...) or of a named object of the window.
void setProperties(const QString &singletonOrObjectName, const QVariantMap &values);
// Scrolls the frame that holds the named item until the item is in view.
void scrollTo(const QString &objectName);

// The table of pictures (shots.cpp).
QVector<Shot> all();
} // namespace Shots
