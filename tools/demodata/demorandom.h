#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// Small deterministic generator (splitmix64), so that every build makes the same data.
class DemoRandom
{
public:
    explicit DemoRandom(quint64 seed);
    DemoRandom(quint64 seed, const QString &salt);

    quint64 next();
    // Uniform integer in [low, high], both included.
    int range(int low, int high);
    bool chance(int percent);
    void fill(char *data, int count);

    // FNV-1a of a text, to derive a stream per file from one global seed.
    static quint64 hashText(const QString &text);

private:
    quint64 m_state;
};
