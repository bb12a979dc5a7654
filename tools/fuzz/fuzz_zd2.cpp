// libFuzzer target: the ZD2 decoder (header fields, TXE1 and ICON chunks, BMP icon).
#include "fuzzcommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Effect effect;
    EffectFile file;
    EffectFileDecoder::decodeZd2Data(fuzzBytes(data, size), fuzzPath("FUZZ-1.00_SH.ZD2"), zd2TypeTable(), 2600,
                                     &effect, &file);
    return 0;
}
