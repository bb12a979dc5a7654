#pragma once

#include <QVector>

class BaseFile;

// One drum kit of the drum catalog: its page total, its file count and its sample files.
class Drumset
{
public:
    Drumset();
    ~Drumset();

    uint drumsetPageSize() const { return m_drumsetPageSize; }
    void setDrumsetPageSize(uint drumsetPageSize) { m_drumsetPageSize = drumsetPageSize; }

    uint drumsetFileCount() const { return m_drumsetFileCount; }
    void setDrumsetFileCount(uint drumsetFileCount) { m_drumsetFileCount = drumsetFileCount; }

    // Filled by the drum catalog; the kit does not own the files.
    QVector<BaseFile *> &sampleFiles() { return m_sampleFiles; }
    const QVector<BaseFile *> &sampleFiles() const { return m_sampleFiles; }

private:
    uint m_drumsetPageSize = 0;
    uint m_drumsetFileCount = 0;
    QVector<BaseFile *> m_sampleFiles;
};
