// One libFuzzer program per target: QUILLON_FUZZ_ENTRY names its entry function (FuzzTargets.h).
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return fuzz::QUILLON_FUZZ_ENTRY(data, size);
}
