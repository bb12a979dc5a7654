#pragma once

#include <QObject>
#include <QString>

// One named switch of a filter list: a model name or an effect type with its
// group number. Every new filter is switched on.
class Filter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(int number READ number WRITE setNumber NOTIFY numberChanged)
    Q_PROPERTY(bool checked READ checked WRITE setChecked NOTIFY checkedChanged)

public:
    explicit Filter(QObject *parent);
    explicit Filter(QString name);
    Filter(QString name, int number);
    ~Filter() override;

    QString name() const { return m_name; }
    void setName(const QString &name);
    int number() const { return m_number; }
    void setNumber(int number);
    bool checked() const { return m_checked; }
    void setChecked(bool checked);

signals:
    void nameChanged();
    void numberChanged();
    void checkedChanged();

private:
    QString m_name;
    int m_number = 0;
    bool m_checked = true;
};
