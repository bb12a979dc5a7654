#pragma once

#include <QString>
#include <QtGlobal>

// The data bundles are mounted once their index is checked; the lengths of
// their data blocks are checked the first time a file of the bundle is
// opened, from whatever thread opens it. A bundle found damaged then is taken
// down before anything reads it, so its files are missing, never read past
// the bundle's end.
class BundleGuard
{
public:
    // A bundle mounted from data (size bytes, a well-formed index). The bytes
    // stay for the program's life.
    static void watch(const QString &fileName, const uchar *data, qint64 size);
    // Checks, if not done yet, the bundle that holds path (":/..." or
    // ":..."). False when that bundle is damaged (and now taken down).
    static bool checkBeforeReading(const QString &path);
};
