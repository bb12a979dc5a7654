// libFuzzer target: the ZDL decoder on arbitrary bytes.
#include "fuzzcommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Effect effect;
    EffectFile file;
    EffectFileDecoder::decodeZdlData(fuzzBytes(data, size), fuzzPath("FUZZ-v1.00.ZDL"), &effect, &file);
    return 0;
}
