#pragma once

#include <QObject>
#include <QString>
#include <QTranslator>

// Switches the UI language between the English source texts and Russian.
// Every QML text appends emptyString, so a change of language re-evaluates
// all bindings at once through translatorChanged.
class Translator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString emptyString READ emptyString NOTIFY translatorChanged)

public:
    static Translator *Instance();

    QString emptyString() const { return QString(); }

    Q_INVOKABLE void setTranslation(const QString &translation);
    Q_INVOKABLE QString getSystemLocale() const;

    // Language code for a locale name: "ru_RU" only for exactly that name.
    static QString localeCode(const QString &localeName);

signals:
    void translatorChanged();

private:
    Translator();

    QTranslator m_translator;
};
