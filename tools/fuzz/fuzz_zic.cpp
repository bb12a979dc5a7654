// libFuzzer target: the ZIC icon decoder.
#include "fuzzcommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString url;
    EffectFileDecoder::getIconUrlBase64FromZicBa(fuzzBytes(data, size), url);
    return 0;
}
