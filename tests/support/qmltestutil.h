#pragma once

#include "appglobalvaribles.h"
#include "appscreeninfo.h"
#include "customeffectmanager.h"
#include "devicemanager.h"
#include "drummanager.h"
#include "effectlistowner.h"
#include "effectmanager.h"
#include "filedialogsupport.h"
#include "followingmodel.h"
#include "pedalconnection.h"
#include "radialbar.h"
#include "quitguard.h"
#include "threadmanager.h"
#include "translator.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QtQml>

namespace QmlTest {

// A settings element writes a change about 0.5 s after it, on a timer of its own.
inline bool settingsWritePending(QObject *object)
{
    return object->inherits("QQmlSettings") && !QAbstractEventDispatcher::instance()->registeredTimers(object).isEmpty();
}

// The settings elements of `root` and its children that have a write pending.
inline int pendingSettingsWrites(QObject *root)
{
    int pending = 0;
    if (root == nullptr)
        return pending;
    for (QObject *object : root->findChildren<QObject *>() + QList<QObject *>{root})
        pending += settingsWritePending(object) ? 1 : 0;
    return pending;
}

// The native singletons for tests that create several QML engines in one
// process (the program registers them as instances, which allows one engine).
template <typename T>
void registerShared(const char *name, T *instance)
{
    qmlRegisterSingletonType<T>(name, 1, 0, name, [instance](QQmlEngine *, QJSEngine *) -> QObject * {
        QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
        return instance;
    });
}

inline void registerNativeSingletonsForManyEngines()
{
    registerShared("AppGlobalVaribles", AppGlobalVaribles::Instance());
    registerShared("DeviceManager", DeviceManager::Instance());
    registerShared("EffectManager", EffectManager::Instance());
    registerShared("DrumManager", DrumManager::Instance());
    registerShared("CustomEffectManager", CustomEffectManager::Instance());
    registerShared("ThreadManager", ThreadManager::Instance());
    registerShared("QuitGuard", QuitGuard::Instance());
    registerShared("PedalConnection", PedalConnection::Instance());
    registerShared("EffectListOwner", EffectListOwner::Instance());
    registerShared("Translator", Translator::Instance());
}

// The native items as the program registers them; the screen information
// lives until the process ends.
inline void registerUiItemsForManyEngines()
{
    static AppScreenInfo *screenInfo = new AppScreenInfo(qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
    registerShared("AppScreenInfo", screenInfo);
    qmlRegisterType<RadialBar>("RadialBar", 1, 0, "RadialBar");
    FileDialogSupport::registerType();
    FollowingModel::registerType();
}

} // namespace QmlTest
