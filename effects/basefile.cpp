/*
 * Keeps one pedal file's names and sizes, emitting each change signal only when the value really
 * changes.
 */
#include "basefile.h"

BaseFile::BaseFile(QObject *parent)
    : QObject(parent)
{
}

BaseFile::~BaseFile() = default;

void BaseFile::setInDeviceFileName(const QString &name)
{
    if (m_inDeviceFileName == name)
        return;
    m_inDeviceFileName = name;
    emit inDeviceFileNameCganged();
}

void BaseFile::setFileName(const QString &fileName)
{
    if (m_fileName == fileName)
        return;
    m_fileName = fileName;
    emit fileChanged();
}

void BaseFile::setByteSize(const uint &byteSize)
{
    if (m_byteSize == byteSize)
        return;
    m_byteSize = byteSize;
    emit byteSizeChanged();
}

void BaseFile::setPageSize(const uint &pageSize)
{
    if (m_pageSize == pageSize)
        return;
    m_pageSize = pageSize;
    emit pageSizeChanged();
}

uint BaseFile::pagesForBytes(quint64 byteSize)
{
    // Rounds up: 0 bytes take 0 pages, 4090 bytes take 1 and 4091 take 2.
    return static_cast<uint>((byteSize + 4089) / 4090);
}
