#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class Drumset;

// The drum kits of the compiled-in drum catalog, by kit name. Built once, never changed.
class DrumManager : public QObject
{
    Q_OBJECT

public:
    static DrumManager *Instance();

    // Reads the catalog at `catalogPath`; the singleton reads the compiled-in one.
    explicit DrumManager(const QString &catalogPath, QObject *parent = nullptr);
    ~DrumManager() override;

    // Null when the catalog has no kit of that name.
    Drumset *drumset(const QString &name) const;
    int drumsetCount() const { return m_drumsets.size(); }

    Q_INVOKABLE uint drumsetPageSize(const QString &drumsetName) const;
    Q_INVOKABLE uint drumsetFileCount(const QString &drumsetName) const;

private:
    void readJsonDrums(const QString &catalogPath);

    QHash<QString, Drumset *> m_drumsets; // owned; their files are the manager's children
};
