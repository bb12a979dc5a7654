/*
 * Stages generated data files on disk, one subfolder per bundle under <outDir>/tree, then writes
 * one rcc collection file per bundle under <outDir>/qrc that lists them. The expected order is
 * prepare, which empties the tree, then add for each file, which picks the bundle from the
 * resource path's prefix, then writeCollections. m_sizes records every added path with its size,
 * and m_files the paths per bundle in the order added; on failure a method returns false and
 * leaves the reason in m_error.
 */
#include "bundlewriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

BundleWriter::BundleWriter(const QString &outDir) : m_outDir(outDir) {}

QStringList BundleWriter::bundleNames()
{
    return {"effects_zdl", "icons_zdl", "dependencies_zdl", "common_zd2", "effects_zd2",
            "icons_zd2", "zic", "drums", "firmware", "icons_devices"};
}

QString BundleWriter::bundleOf(const QString &path)
{
    // Checked in order, and the first matching prefix wins; effects_zdl/icons/ goes to icons_zdl,
    // not effects_zdl. A path with no listed prefix gives an empty string, which add treats as an
    // error.
    static const QVector<QPair<QString, QString>> prefixes = {
        {"effects_zdl/original_effects/", "effects_zdl"}, {"effects_zdl/shrinked_effects/", "effects_zdl"},
        {"effects_zdl/icons/", "icons_zdl"},              {"icons_zdl/icons/", "icons_zdl"},
        {"effects_zdl/dependencies/", "dependencies_zdl"},
        {"effects_zd2/common/", "common_zd2"},            {"effects_zd2/original_effects/", "effects_zd2"},
        {"effects_zd2/shrinked_effects/", "effects_zd2"}, {"effects_zd2/icons/", "icons_zd2"},
        {"effects_zd2/zic/", "zic"},                      {"drums/samples/", "drums"},
        {"devices/firmware/", "firmware"},                {"devices/icons/", "icons_devices"}};
    for (const auto &p : prefixes)
        if (path.startsWith(p.first))
            return p.second;
    return QString();
}

bool BundleWriter::prepare()
{
    QDir tree(m_outDir + "/tree");
    if (tree.exists() && !tree.removeRecursively()) {
        m_error = "cannot clear " + tree.path();
        return false;
    }
    // Only the tree is cleared; an existing qrc folder is kept, and its collections are
    // overwritten per bundle later.
    return QDir().mkpath(m_outDir + "/tree") && QDir().mkpath(m_outDir + "/qrc");
}

bool BundleWriter::add(const QString &resourcePath, const QByteArray &bytes)
{
    const QString bundle = bundleOf(resourcePath);
    // Paths containing .. are rejected so that no file is written outside its bundle folder.
    if (bundle.isEmpty() || resourcePath.contains("..")) {
        m_error = "no bundle for " + resourcePath;
        return false;
    }
    // A repeated path is accepted without writing again when its size matches: 4096 then 4096
    // bytes passes, 4096 then 4000 fails. The bytes themselves are not compared.
    if (m_sizes.contains(resourcePath)) {
        if (m_sizes.value(resourcePath) == bytes.size())
            return true;
        m_error = "two sizes for " + resourcePath;
        return false;
    }
    const QString path = m_outDir + "/tree/" + bundle + "/" + resourcePath;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        m_error = "cannot write " + path;
        return false;
    }
    m_sizes.insert(resourcePath, bytes.size());
    m_files[bundle] << resourcePath;
    return true;
}

bool BundleWriter::writeCollections()
{
    for (const QString &bundle : bundleNames()) {
        // Every bundle name gets a collection, even one with no files, which then holds an empty
        // qresource.
        QByteArray text = "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
        for (const QString &resourcePath : m_files.value(bundle)) {
            const QString path = m_outDir + "/tree/" + bundle + "/" + resourcePath;
            // The alias is the resource path, so the file appears under that path in the resource
            // system while the entry points to its staged copy; both are HTML-escaped for the XML.
            text += "  <file alias=\"" + resourcePath.toHtmlEscaped().toUtf8() + "\">"
                    + path.toHtmlEscaped().toUtf8() + "</file>\n";
        }
        text += "</qresource>\n</RCC>\n";
        QSaveFile file(m_outDir + "/qrc/" + bundle + ".qrc");
        // QSaveFile replaces the old collection only on commit, so a failed write leaves the
        // previous file in place.
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
            m_error = "cannot write the collection of " + bundle;
            return false;
        }
    }
    return true;
}
