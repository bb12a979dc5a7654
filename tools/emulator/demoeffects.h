#pragma once

#include <QString>

class EmulatedPedal;

// A few demonstration effects of the pedal's model put into an emulated
// pedal as the program would have written them, so that a first look at the
// program shows installed effects: their files from the data bundles (which
// must be mounted), half of them (as far as the catalog has older versions)
// at an older version than the newest, so that the program offers the
// update, and for a second-generation pedal their records in its effect list
// FLST_SEQ.ZT2. A first-generation pedal holds them as installed effects.
class DemoEffects
{
public:
    static constexpr int defaultCount = 8;

    // Mounts the data bundles of the folder; "ok" or the bundles that failed.
    static QString mountBundles(const QString &folder);
    // "ok", or why nothing was put in.
    static QString install(EmulatedPedal &pedal, int count = defaultCount);
};
