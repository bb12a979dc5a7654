#pragma once

#include "bundlewriter.h"
#include "catalogbuilder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// Makes every demonstration file, the four catalog documents and the bundle collections.
class DemoGenerator
{
public:
    struct Options {
        QString demosetPath;
        QString devicesPath;
        QString drumsPath;
        QString outDir;     // bundle trees and collection files
        QString catalogDir; // the four catalog documents
        bool fullSize = false;
    };

    explicit DemoGenerator(const Options &options);

    // "ok" or what went wrong.
    QString run();
    QString summary() const { return m_summary; }

private:
    QString makeEffects(const QVector<DemoEffectSpec> &effects);
    QString makeCommonFiles(QJsonArray &dependencies, QJsonArray &common);
    QString makeDeviceFiles();
    QString makeDrumSamples();
    QString writeCatalog(const QString &relativePath, const QJsonArray &array);
    QString addPicture(const QString &resourcePath);
    static QJsonDocument readJson(const QString &path, QString *error);

    Options m_options;
    QJsonObject m_set;
    quint64 m_seed = 0;
    BundleWriter m_bundles;
    QString m_summary;
};
