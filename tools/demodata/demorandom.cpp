/*
 * Produces every pseudo-random value from one 64-bit state that next() advances by a fixed step
 * and then mixes. range, chance and fill all draw from next(), so the order of calls fixes the
 * output. The salted constructor XORs the seed with the text's hash, giving each salt its own
 * stream.
 */
#include "demorandom.h"

DemoRandom::DemoRandom(quint64 seed) : m_state(seed) {}

DemoRandom::DemoRandom(quint64 seed, const QString &salt) : m_state(seed ^ hashText(salt)) {}

quint64 DemoRandom::next()
{
    quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int DemoRandom::range(int low, int high)
{
    // An empty or reversed range returns low without advancing the state.
    if (high <= low)
        return low;
    return low + int(next() % quint64(high - low + 1));
}

bool DemoRandom::chance(int percent)
{
    return range(0, 99) < percent;
}

void DemoRandom::fill(char *data, int count)
{
    int i = 0;
    while (i < count) {
        quint64 v = next();
        for (int k = 0; k < 8 && i < count; ++k, ++i) {
            data[i] = char(v & 0xFF);
            v >>= 8;
        }
    }
}

quint64 DemoRandom::hashText(const QString &text)
{
    quint64 h = 0xCBF29CE484222325ULL;
    const QByteArray bytes = text.toUtf8();
    for (char c : bytes) {
        h ^= quint64(uchar(c));
        h *= 0x100000001B3ULL;
    }
    return h;
}
