// Fuzz target: the expression evaluator on any text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "script/evaluator.h"
#include "script/runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gRun.Variables[kVarPI] = kPiFloat;
    float value = 1;
    const bool valid = Evaluate(std::string_view(reinterpret_cast<const char*>(data), size), &value);
    if (!valid && value != 0) __builtin_trap();  // an invalid text always gives 0
    return 0;
}
