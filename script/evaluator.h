// The expression evaluator: rewrites an argument's text into a token string of value slots and reduces it
// step by step (signs, parentheses, functions, factorials, then ^ / * - +) until one value is left.
#pragma once

#include <string_view>

// text is upper-cased and without blanks. Returns false (and *value 0) when the text is not a valid
// expression. Reads gRun.Variables and changes nothing else.
bool Evaluate(std::string_view text, float* value);
