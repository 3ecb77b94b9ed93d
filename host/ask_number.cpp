// The number prompt.
#include "host/ask_number.h"

#include <cstdlib>
#include <string>

#include "host/host.h"
#include "script/runner.h"

bool ReadNumber(std::string_view typed, float* value)
{
    std::string text(typed);
    // A comma becomes a dot only when it is the single comma and there is no dot: "3,5" reads 3.5,
    // while "1,000.5" and "1,2,3" keep their commas and fail the character check.
    const size_t comma = text.find(',');
    if (comma != std::string::npos && text.find(',', comma + 1) == std::string::npos &&
        text.find('.') == std::string::npos)
        text[comma] = '.';
    // Only spaces are trimmed; a tab fails the character check.
    size_t start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    size_t end = text.size();
    while (end > start && text[end - 1] == ' ') --end;
    if (start == end) return false;
    // This filter also rejects text that strtod would take, such as "inf", "nan" or "0x10".
    for (size_t i = start; i < end; ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E')) return false;
    }
    const std::string number(text.substr(start, end - start));
    char* stop = nullptr;
    const double parsed = std::strtod(number.c_str(), &stop);
    // The text must be consumed entirely: "1-2" fails, because strtod stops before "-2".
    if (stop != number.c_str() + number.size()) return false;
    *value = static_cast<float>(parsed);
    return true;
}

namespace {
bool IsBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }
}  // namespace

NumberAnswer AskNumber(std::string_view prompt, float min, float max, float current)
{
    std::string question(prompt);
    question += " : ";
    char number[kNumberTextCapacity];
    const std::string_view initial = NumberText(current, number);
    // The proposed text is the current value; an unreadable answer that was confirmed asks the
    // question again.
    for (;;) {
        std::string answer;
        const bool confirmed = TheHost().AskText("Sivek", question, initial, &answer);
        // A blank answer gives NoValue and keeps the confirmed flag.
        if (IsBlank(answer)) return {confirmed, NoValue};
        float value = 0;
        if (!ReadNumber(answer, &value)) {
            // A cancelled prompt leaves the proposed text, which is always a number, so this loop ends.
            if (!confirmed) return {false, NoValue};
            continue;
        }
        // The bounds are inclusive, and an out-of-range answer gives NoValue without asking again.
        if (value < min || value > max) return {confirmed, NoValue};
        return {confirmed, value};
    }
}
