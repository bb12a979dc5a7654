/*
 * Holds one filter switch's name, group number and checked state. Each setter signals only on a
 * real change.
 */
#include "filter.h"

Filter::Filter(QObject *parent)
    : QObject(parent)
    , m_name(QStringLiteral("Filter"))
{
}

Filter::Filter(QString name)
    : QObject(nullptr)
    , m_name(std::move(name))
{
}

// These constructors leave the filter without a parent; FilterModel::addFilter gives it one.
Filter::Filter(QString name, int number)
    : QObject(nullptr)
    , m_name(std::move(name))
    , m_number(number)
{
}

Filter::~Filter() = default;

void Filter::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged();
}

void Filter::setNumber(int number)
{
    if (m_number == number)
        return;
    m_number = number;
    emit numberChanged();
}

void Filter::setChecked(bool checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    emit checkedChanged();
}
