#pragma once

// How long a test waits for an emulator to say "ready". Every wait also ends
// as soon as the emulator exits, so this bound only matters for one that
// hangs: a loaded machine took over 10 s to mount the data bundles.
constexpr int kEmulatorReadyMs = 120000;
