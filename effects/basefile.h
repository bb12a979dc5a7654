#pragma once

#include <QObject>
#include <QString>

// One file that can be placed in the pedal's file system: its name there, where
// its data comes from and its size in bytes and in flash pages.
class BaseFile : public QObject
{
    Q_OBJECT

public:
    explicit BaseFile(QObject *parent = nullptr);
    ~BaseFile() override;

    QString inDeviceFileName() const { return m_inDeviceFileName; }
    void setInDeviceFileName(const QString &name);

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName);

    uint byteSize() const { return m_byteSize; }
    void setByteSize(const uint &byteSize);

    uint pageSize() const { return m_pageSize; }
    void setPageSize(const uint &pageSize);

    // Pages a file of byteSize bytes takes: one 4096-byte page holds 4090 data bytes.
    static uint pagesForBytes(quint64 byteSize);

signals:
    void inDeviceFileNameCganged();
    void fileChanged();
    void byteSizeChanged();
    void pageSizeChanged();

private:
    QString m_inDeviceFileName;
    QString m_fileName;
    uint m_byteSize = 0;
    uint m_pageSize = 0;
};
