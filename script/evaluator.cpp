// The expression evaluator: each operand becomes a letter naming a value slot, and the token string is
// rewritten pass after pass (signs, parentheses, one function or factorial, or one two-operand operation)
// until one letter is left. The rewriting rules decide which texts are valid and how they group.
#include "script/evaluator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "model/geometry.h"
#include "script/runner.h"

namespace {

// Thirteen slots of four characters: the functions, then the variables in the order of Variables.
constexpr std::string_view kNameTable = "SIN$COS$LN$$EXP$ABS$U$$$V$$$W$$$R$$$S$$$T$$$PI$$A$$$";
constexpr int kFunctionCount = 5;
constexpr int kNameCount = 13;
static_assert(kNameTable.size() == 4 * kNameCount);
static_assert(kNameCount - kFunctionCount == kVariableCount);

// One mark per function, in the order of the name table; upper case, so never a value letter.
constexpr char kSin = 'S', kCos = 'C', kLn = 'L', kExp = 'E', kAbs = 'A';
constexpr char kFunctionMarks[kFunctionCount] = {kSin, kCos, kLn, kExp, kAbs};

// The two-operand operators, in the order in which they are reduced.
constexpr std::string_view kPriority = "^/*-+";

constexpr int kSlotCount = 26;

// Extended values from here on round to infinity when stored as a float (2^128 - 2^103, half an ulp above
// the largest float).
constexpr Extended kFloatOverflow = 0x1p128L - 0x1p103L;

// Sine and cosine of a magnitude of 2^63 or more, beyond the range the FPU reduces, are 0.
constexpr Extended kTrigonometryLimit = 0x1p63L;

// Each token takes at least one character of the text, so a line's argument always fits.
constexpr int kTokenCapacity = kLineCapacity;

struct Expression {
    char tokens[kTokenCapacity];
    int length;
    float slots[kSlotCount];
    int slotCount;
};

// Every result of the evaluation goes through here: a value a float cannot hold makes the expression invalid.
bool StoreFloat(Extended v, float* out)
{
    if (!(std::fabs(v) < kFloatOverflow)) return false;
    *out = static_cast<float>(v);
    return true;
}

bool IsValue(char c) { return c >= 'a' && c <= 'z'; }

bool IsFunctionMark(char c) { return std::memchr(kFunctionMarks, c, kFunctionCount) != nullptr; }

float& Slot(Expression* e, int position) { return e->slots[e->tokens[position] - 'a']; }

// The character at position, or a blank outside the string.
char At(const Expression& e, int position) { return position >= 0 && position < e.length ? e.tokens[position] : ' '; }

void Remove(Expression* e, int position)
{
    std::memmove(e->tokens + position, e->tokens + position + 1, static_cast<size_t>(e->length - position - 1));
    --e->length;
}

bool Append(Expression* e, char token)
{
    if (e->length == kTokenCapacity) return false;
    e->tokens[e->length++] = token;
    return true;
}

bool AppendValue(Expression* e, Extended value)
{
    if (e->slotCount == kSlotCount) return false;
    if (!StoreFloat(value, &e->slots[e->slotCount])) return false;
    return Append(e, static_cast<char>('a' + e->slotCount++));
}

// A run of digits and points, without sign or exponent, converted to the nearest float.
bool AppendNumber(Expression* e, std::string_view digits)
{
    if (std::count(digits.begin(), digits.end(), '.') > 1) return false;
    float value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too small for a float rounds to 0; too large is an overflow like any other.
        const std::string_view whole = digits.substr(0, digits.find('.'));
        if (whole.find_first_not_of('0') != std::string_view::npos) return false;
        value = 0;
    } else if (error != std::errc() || end != digits.data() + digits.size()) {
        return false;  // a lone "."
    }
    return AppendValue(e, value);
}

// A run of letters: its first four letters, padded with "$", must be one whole slot of the name table.
bool AppendName(Expression* e, std::string_view letters)
{
    char key[4] = {'$', '$', '$', '$'};
    for (size_t i = 0; i < 4 && i < letters.size(); ++i) key[i] = letters[i];
    for (int slot = 0; slot < kNameCount; ++slot) {
        if (kNameTable.substr(static_cast<size_t>(slot) * 4, 4) != std::string_view(key, 4)) continue;
        if (slot < kFunctionCount) return Append(e, kFunctionMarks[slot]);
        return AppendValue(e, gRun.Variables[slot - kFunctionCount]);
    }
    return false;
}

bool Tokenise(std::string_view text, Expression* e)
{
    auto isLetter = [](char c) { return c >= 'A' && c <= 'Z'; };
    auto isDigit = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        size_t end = i + 1;
        if (std::string_view("!()*+-/^").find(c) != std::string_view::npos) {
            if (!Append(e, c)) return false;
        } else if (isLetter(c)) {
            while (end < text.size() && isLetter(text[end])) ++end;
            if (!AppendName(e, text.substr(i, end - i))) return false;
        } else if (isDigit(c)) {
            while (end < text.size() && isDigit(text[end])) ++end;
            if (!AppendNumber(e, text.substr(i, end - i))) return false;
        } else {
            return false;
        }
        i = end;
    }
    return true;
}

// A sign at position, in front of a value letter. A "-" waits while a power or factorial follows the letter,
// so that -3^2 is -(3^2).
void ApplySign(Expression* e, int position)
{
    if (!IsValue(At(*e, position + 1))) return;
    if (e->tokens[position] == '-') {
        const char after = At(*e, position + 2);
        if (after == '^' || after == '!') return;
        float& value = Slot(e, position + 1);
        value = -value;
        Remove(e, position);
    } else if (e->tokens[position] == '+') {
        Remove(e, position);
    }
}

// Signs count only at the start and just after "("; elsewhere a "-" is an operator, so 2*-3 is invalid.
void ApplySignsAndParentheses(Expression* e)
{
    if (e->length > 0) ApplySign(e, 0);
    for (int i = 0; i <= e->length - 4; ++i)
        if (e->tokens[i] == '(') ApplySign(e, i + 1);
    for (int i = 0; i <= e->length - 3; ++i) {
        if (e->tokens[i] == '(' && IsValue(e->tokens[i + 1]) && e->tokens[i + 2] == ')') {
            Remove(e, i + 2);
            Remove(e, i);
        }
    }
}

enum class Step { kNone, kApplied, kInvalid };

Step Applied(bool stored) { return stored ? Step::kApplied : Step::kInvalid; }

Step ApplyFunction(char mark, float* value)
{
    const Extended x = *value;
    switch (mark) {
        case kSin:
            *value = std::fabs(x) < kTrigonometryLimit ? SinF(x) : 0;
            return Step::kApplied;
        case kCos:
            *value = std::fabs(x) < kTrigonometryLimit ? CosF(x) : 0;
            return Step::kApplied;
        // A logarithm that cannot be taken would leave its mark for good; the expression is invalid at once, so
        // that a later operation on its argument cannot bring it back (LN(0)+1).
        case kLn:
            return x > 0 ? Applied(StoreFloat(std::log(x), value)) : Step::kInvalid;
        case kExp:
            return Applied(StoreFloat(std::exp(x), value));
        default:
            *value = std::fabs(*value);
            return Step::kApplied;
    }
}

// The product 1*2*...*n rounded to a float at every step; 0! = 1.
float Factorial(int n)
{
    float product = 1;
    for (int k = 2; k <= n; ++k) product = static_cast<float>(Extended(product) * k);
    return product;
}

bool IsFactorialArgument(float v) { return v >= 0 && v <= 32 && v == std::trunc(v); }

Step ApplyFunctionOrFactorial(Expression* e)
{
    for (int i = 0; i + 1 < e->length; ++i) {
        if (!IsFunctionMark(e->tokens[i]) || !IsValue(e->tokens[i + 1])) continue;
        const Step step = ApplyFunction(e->tokens[i], &Slot(e, i + 1));
        if (step == Step::kApplied) Remove(e, i);
        return step;
    }
    for (int i = 1; i < e->length; ++i) {
        if (e->tokens[i] != '!' || !IsValue(e->tokens[i - 1])) continue;
        float& value = Slot(e, i - 1);
        if (!IsFactorialArgument(value)) continue;
        value = Factorial(static_cast<int>(value));
        Remove(e, i);
        return Step::kApplied;
    }
    return Step::kNone;
}

// The uniform stretch of floats around a: the magnitudes [low, high) * unit, all multiples of unit. The
// subnormals and the lowest normal binade share one spacing.
struct Grid {
    Extended unit;
    int64_t low, high;
};

Grid GridAround(float a)
{
    if (a < 0x1p-125f) return {0x1p-149L, 0, int64_t{1} << 24};
    return {std::ldexp(Extended(1), std::ilogb(a) - 23), int64_t{1} << 23, int64_t{1} << 24};
}

// factor (not negative) multiplied count times into 1, rounded to a float after every multiplication. The magnitude
// moves one way until it overflows or a product rounds back to itself, where it stays. For a base close to 1 that takes
// up to 2^30 products, so runs in which every product adds the same number of grid units are crossed in one jump; where
// that amount changes is found by bisection, as it only grows (or only shrinks) along a run.
bool RepeatedProduct(float factor, uint64_t count, float* result)
{
    float a = 1;
    while (count > 0) {
        float next;
        if (!StoreFloat(Extended(a) * factor, &next)) return false;
        if (next == a) break;
        const Grid grid = GridAround(a);
        const Extended nextUnits = next / grid.unit;
        if (nextUnits < grid.low || nextUnits >= grid.high) {
            a = next;
            --count;
            continue;
        }
        const int64_t start = static_cast<int64_t>(a / grid.unit);
        const int64_t step = static_cast<int64_t>(nextUnits) - start;
        const int64_t room = step > 0 ? (grid.high - 1 - start) / step : (start - grid.low) / -step;
        auto stepHolds = [&](int64_t k) {  // the product at start + k steps still adds step units
            const Extended from = Extended(start + k * step) * grid.unit;
            float product;
            return StoreFloat(from * factor, &product) && product == from + step * grid.unit;
        };
        int64_t run = 1;  // steps known to add step units
        int64_t limit = static_cast<uint64_t>(room) < count ? room : static_cast<int64_t>(count);
        while (run < limit) {
            const int64_t middle = run + (limit - run + 1) / 2;
            if (stepHolds(middle - 1))
                run = middle;
            else
                limit = middle - 1;
        }
        a = static_cast<float>(Extended(start + run * step) * grid.unit);
        count -= static_cast<uint64_t>(run);
    }
    *result = a;
    return true;
}

bool Power(float x, float y, float* result)
{
    if (x == 0) {
        *result = 0;
        return true;
    }
    float r;
    const Extended magnitude = std::fabs(Extended(y));
    if (y == std::trunc(y)) {
        // Whole floats of 2^24 and more are even, and the product settles long before 2^63 steps.
        const uint64_t count = magnitude < 0x1p63L ? static_cast<uint64_t>(magnitude) : uint64_t{1} << 63;
        if (!RepeatedProduct(std::fabs(x), count, &r)) return false;
        if (x < 0 && count % 2 == 1) r = -r;
    } else if (x > 0) {
        if (!StoreFloat(std::exp(magnitude * std::log(Extended(x))), &r)) return false;
    } else {
        r = 1;  // a negative base with a fractional exponent
    }
    if (y >= 0) {
        *result = r;
        return true;
    }
    return r != 0 && StoreFloat(1 / Extended(r), result);
}

bool Blocks(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// The guards that make a power bind tighter than a product or quotient, and those tighter than a difference
// or sum, with equal operators grouping from the left.
bool MayReduce(char op, char before, char after, float y)
{
    switch (op) {
        case '^':
            return before != '^';
        case '/':
            return !Blocks(after, "^!") && before != '^' && y != 0;
        case '*':
            return !Blocks(after, "^!") && before != '^';
        default:
            return !Blocks(after, "*/^!") && !Blocks(before, "^*/-");
    }
}

bool Combine(char op, float x, float y, float* result)
{
    switch (op) {
        case '^':
            return Power(x, y, result);
        case '/':
            return StoreFloat(Extended(x) / y, result);
        case '*':
            return StoreFloat(Extended(x) * y, result);
        case '-':
            return StoreFloat(Extended(x) - y, result);
        default:
            return StoreFloat(Extended(x) + y, result);
    }
}

Step ApplyOperation(Expression* e)
{
    for (const char op : kPriority) {
        for (int i = 1; i + 1 < e->length; ++i) {
            if (e->tokens[i] != op || !IsValue(e->tokens[i - 1]) || !IsValue(e->tokens[i + 1])) continue;
            float& x = Slot(e, i - 1);
            const float y = Slot(e, i + 1);
            if (!MayReduce(op, At(*e, i - 2), At(*e, i + 2), y)) continue;
            if (!Combine(op, x, y, &x)) return Step::kInvalid;
            Remove(e, i + 1);
            Remove(e, i);
            return Step::kApplied;
        }
    }
    return Step::kNone;
}

}  // namespace

bool Evaluate(std::string_view text, float* value)
{
    *value = 0;
    Expression e;
    e.length = 0;
    e.slotCount = 0;
    if (!Tokenise(text, &e)) return false;
    int before;
    do {
        before = e.length;
        ApplySignsAndParentheses(&e);
        Step step = ApplyFunctionOrFactorial(&e);
        if (step == Step::kNone) step = ApplyOperation(&e);
        if (step == Step::kInvalid) return false;
    } while (e.length < before);
    if (e.length != 1 || !IsValue(e.tokens[0])) return false;
    *value = Slot(&e, 0);
    return true;
}
