#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// Lays the generated files out under one folder per data bundle and writes the
// resource collection file from which rcc makes each bundle.
class BundleWriter
{
public:
    explicit BundleWriter(const QString &outDir);

    static QStringList bundleNames();
    static QString bundleOf(const QString &resourcePath);

    bool prepare();
    // Adds a file under its resource path; the same path twice must carry the same bytes' size.
    bool add(const QString &resourcePath, const QByteArray &bytes);
    bool contains(const QString &resourcePath) const { return m_sizes.contains(resourcePath); }
    bool writeCollections();
    QString error() const { return m_error; }
    int fileCount() const { return m_sizes.size(); }

private:
    QString m_outDir;
    QHash<QString, QStringList> m_files; // bundle -> resource paths in order
    QHash<QString, int> m_sizes;
    QString m_error;
};
