#include "script/evaluator.h"
#include <charconv>
bool Evaluate(std::string_view text, float* value)
{
    *value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), *value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}
