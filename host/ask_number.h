// The number prompt of the drawing window ("Loupe", the cutting depth): an input query whose answer must be
// a decimal number between two bounds; an empty or out-of-range answer gives NoValue.
#pragma once

#include <string_view>

inline constexpr float NoValue = 99999;
// Callers treat any result from this value on as the absence of a value.
inline constexpr float kNoValueThreshold = 99996;

struct NumberAnswer {
    bool confirmed;
    float value;
};

// A decimal number with an optional sign and exponent, and blanks around it: the answers the prompt takes as
// numbers. The separator is "." or, as French is typed, one "," in a number without ".".
bool ReadNumber(std::string_view text, float* value);

NumberAnswer AskNumber(std::string_view prompt, float min, float max, float current);
