/*
 * Holds one translator for the whole program, created on first use and never destroyed.
 * setTranslation installs it for Russian and removes it for any other language, then tells QML to
 * re-read its texts.
 */
#include "translator.h"

#include <QCoreApplication>
#include <QLocale>

Translator *Translator::Instance()
{
    static Translator *instance = new Translator();
    return instance;
}

Translator::Translator()
    : QObject(nullptr)
{
}

void Translator::setTranslation(const QString &translation)
{
    if (translation == QLatin1String("ru_RU")) {
        // A failed load leaves the translator empty, so the source texts show.
        if (m_translator.load(QStringLiteral(":/translations/ru_RU.qm")))
            QCoreApplication::installTranslator(&m_translator);
    } else {
        QCoreApplication::removeTranslator(&m_translator);
    }
    // Emitted even when the load failed, so bindings always re-read.
    emit translatorChanged();
}

QString Translator::getSystemLocale() const
{
    return localeCode(QLocale::system().name());
}

QString Translator::localeCode(const QString &localeName)
{
    // Any name other than exactly "ru_RU", such as "ru_BY", maps to English.
    return localeName == QLatin1String("ru_RU") ? QStringLiteral("ru_RU") : QStringLiteral("en_EN");
}
