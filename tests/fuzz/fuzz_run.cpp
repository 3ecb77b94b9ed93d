// Fuzz target: a whole run of any script text through the headless host, then the model's consistency.
#include <cstddef>
#include <cstdint>

#include "host/headless_host.h"
#include "script/runner.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HeadlessHost& host = StartedHost();
    host.lines = InputLines(data, size, 5000);
    host.messages.clear();
    Relecture();
    CheckModel();
    return 0;
}
