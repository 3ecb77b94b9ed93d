// The expression evaluator: grouping and priorities, signs, functions and factorials, the power rule with its
// rounding at every product, variables, and the texts that must come back invalid.
#include "script/evaluator.h"

#include <cmath>
#include <string>

#include "tests/test_support.h"

namespace {

using EvaluatorTest = CoreTest;

struct Case {
    const char* text;
    bool valid;
    float value;  // 0 when invalid
};

void ExpectCases(const Case* begin, const Case* end)
{
    for (const Case* c = begin; c != end; ++c) {
        float value = -123;
        EXPECT_EQ(Evaluate(c->text, &value), c->valid) << '"' << c->text << '"';
        EXPECT_EQ(value, c->value) << '"' << c->text << '"';
    }
}

template <size_t N>
void ExpectCases(const Case (&cases)[N])
{
    ExpectCases(cases, cases + N);
}

// Powers too group from the left (2^3^2), and a factorial is taken before the power around it (2^3!).
TEST_F(EvaluatorTest, OperatorsGroupByPriorityThenFromTheLeft)
{
    const Case cases[] = {
        {"7", true, 7},           {"1.5", true, 1.5f},   {".5", true, 0.5f},       {"5.", true, 5},
        {"2+3*4", true, 14},      {"(2+3)*4", true, 20}, {"2^3^2", true, 64},      {"2*3^2", true, 18},
        {"2*(3+4)*5", true, 70},  {"10/4", true, 2.5f},  {"8/4/2", true, 1},       {"8/4*2", true, 4},
        {"10-4-3", true, 3},      {"2-3+4", true, 3},    {"12-2*3-1", true, 5},    {"2*3-4/2", true, 4},
        {"(1-2)-(3-4)", true, 0}, {"((5))", true, 5},    {"(((2)))*(3)", true, 6}, {"0/5", true, 0},
        {"2!^3", true, 8},        {"2^3!", true, 64},
    };
    ExpectCases(cases);
}

// A minus sign waits while a power or factorial follows its operand (-3^2 is -9), and right after an
// operator it is no sign at all (2*-3).
TEST_F(EvaluatorTest, SignsCountOnlyAtTheStartAndAfterAnOpeningParenthesis)
{
    const Case cases[] = {
        {"-2^2", true, -4},     {"-3^2", true, -9},       {"-3!", true, -6},    {"-(2+3)", true, -5},
        {"-(2)^2", true, -4},   {"+5", true, 5},          {"-1-2", true, -3},   {"2*(-3)", true, -6},
        {"2*(+3)", true, 6},    {"5-(-3)", true, 8},      {"(-2)^3", true, -8}, {"(-2)^2", true, 4},
        {"2^(-1)", true, 0.5f}, {"-SIN(PI/2)", true, -1}, {"2*-3", false, 0},   {"2^-1", false, 0},
        {"0^-1", false, 0},     {"--5", false, 0},        {"2+-3", false, 0},   {"2*(-3", false, 0},
    };
    ExpectCases(cases);
}

TEST_F(EvaluatorTest, FunctionsTakeTheSingleValueThatFollowsThem)
{
    const Case cases[] = {
        {"SIN(PI/2)", true, 1},
        {"COS(0)", true, 1},
        {"LN(EXP(1))", true, 0x1.fffffep-1f},  // 1 within float rounding
        {"ABS(-4)", true, 4},
        {"ABS4", true, 4},
        {"EXP(0)", true, 1},
        {"SIN2*3", true, 0x1.5d2b92p+1f},  // sin(2)*3
        {"SIN(2*3)", true, -0x1.1e1f18p-2f},
        {"SIN(9223371487098961920)", true, 0x1.c048b4p-3f},  // the float just below 2^63
        {"SIN(9223372036854775808)", true, 0},               // 2^63 and beyond give 0
        {"COS(100000000000000000000000)", true, 0},
        {"SIN", false, 0},  // no argument
        {"SIN(1)(2)", false, 0},
        {"ABS-4", false, 0},
        {"LN(0)", false, 0},
        {"LN(-1)", false, 0},
        {"LN(0)+1", false, 0},  // not LN(1): a logarithm that cannot be taken ends the expression
        {"LN(-1)^2", false, 0},
        {"EXP(100)", false, 0},  // beyond the float range
    };
    ExpectCases(cases);
}

TEST_F(EvaluatorTest, FactorialsAreFloatProductsOfWholeNumbersUpTo32)
{
    const Case cases[] = {
        {"0!", true, 1},
        {"3!", true, 6},
        {"2!!", true, 2},
        {"(1+2)!", true, 6},
        {"15!", true, 0x1.307776p+40f},  // rounded at every product: not the float nearest to 15!
        {"32!", true, 0x1.956ad4p+117f},
        {"33!", false, 0},
        {"2.5!", false, 0},
        {"(-3)!", false, 0},
        {"!", false, 0},
        {"!3", false, 0},
    };
    ExpectCases(cases);
}

TEST_F(EvaluatorTest, PowerMultipliesWholeExponentsOneStepAtATime)
{
    const Case cases[] = {
        {"4^0.5", true, 2},
        {"2^0.5", true, 0x1.6a09e6p+0f},
        {"2^(-0.5)", true, 0x1.6a09e6p-1f},
        {"1.1^5", true, 0x1.9c4a64p+0f},  // rounded at every product: not the float nearest to 1.1^5
        {"(-8)^(1/3)", true, 1},          // a negative base with a fractional exponent
        {"(-2)^(-0.5)", true, 1},
        {"0^(-1)", true, 0},
        {"0^0", true, 0},
        {"5^0", true, 1},
        {"2^(-2)", true, 0.25f},
        {"(-1)^3", true, -1},
        {"(-1)^16777217", true, 1},  // the exponent is the float 16777216
        {"(-1)^100000000000000000000000000000", true, 1},
        {"1^100000000000000000000000000000", true, 1},
        {"10^38", true, 0x1.2ced34p+126f},  // one unit above the float nearest to 1e38
        {"10^40", false, 0},
        {"10^(-40)", false, 0},   // 10^40 overflows before it is inverted
        {"0.1^(-50)", false, 0},  // 0.1^50 is 0 in floats
        {"2^(-200.5)", false, 0},
    };
    ExpectCases(cases);
}

// The evaluator crosses long runs of products in jumps; each result must still be the one of the plain loop.
TEST_F(EvaluatorTest, LongPowersMatchTheProductLoop)
{
    struct Power {
        const char* base;
        long count;
    };
    const Power powers[] = {
        {"1.00000012", 1000000}, {"0.99999994", 1500000}, {"1.0001", 800000},   {"1.0001", 900000}, {"0.9999", 1200000},
        {"1.00001", 1234567},    {"-1.00001", 1234567},   {"-0.99999", 765433}, {"1.5", 200},       {"0.7", 300},
        {"1.0000003", 765432},   {"-0.999", 200001},
    };
    for (const Power& p : powers) {
        const float base = std::stof(p.base);
        float r = 1;
        bool overflow = false;
        for (long k = 0; k < p.count && !overflow; ++k) {
            r = static_cast<float>(static_cast<long double>(r) * base);
            overflow = std::isinf(r);
        }
        const std::string text = std::string("(") + p.base + ")^" + std::to_string(p.count);
        float value = -123;
        EXPECT_EQ(Evaluate(text, &value), !overflow) << text;
        EXPECT_EQ(value, overflow ? 0 : r) << text;
    }
}

TEST_F(EvaluatorTest, NamesAreTheFunctionsAndTheEightVariables)
{
    const float values[kVariableCount] = {7.5f, -2, 0.25f, 100, 3, -0.5f, kPiFloat, 1e-3f};
    for (int v = 0; v < kVariableCount; ++v) gRun.Variables[v] = values[v];
    const Case cases[] = {
        {"U", true, 7.5f},        {"V", true, -2},       {"W", true, 0.25f},
        {"R", true, 100},         {"S", true, 3},        {"T", true, -0.5f},
        {"PI", true, 3.1415927f}, {"A", true, 1e-3f},    {"(V+1)/2", true, -0.5f},
        {"U*V-R/W", true, -415},  {"SIN(U-U)", true, 0}, {"X", false, 0},
        {"SINUS", false, 0},  // the key SINU
        {"SINPI", false, 0},      {"UV", false, 0},      {"PIE", false, 0},
        {"2PI", false, 0},  // two operands with nothing between them
        {"U2", false, 0},         {"1E5", false, 0},
    };
    ExpectCases(cases);
    for (int v = 0; v < kVariableCount; ++v) EXPECT_EQ(gRun.Variables[v], values[v]);
}

TEST_F(EvaluatorTest, MalformedTextsAreInvalid)
{
    const Case cases[] = {
        {"", false, 0},     {"=", false, 0},       {"5,2", false, 0},   {"5:2", false, 0},
        {"2 3", false, 0},  {"sin(1)", false, 0},  // the caller upper-cases
        {"(2", false, 0},   {"2)", false, 0},      {"()", false, 0},    {"(2+3", false, 0},
        {"2(3)", false, 0}, {"2+", false, 0},      {"*2", false, 0},    {"+", false, 0},
        {"1/0", false, 0},  {"1/(2-2)", false, 0}, {"1.2.3", false, 0}, {".", false, 0},
    };
    ExpectCases(cases);
}

TEST_F(EvaluatorTest, NumbersAreTheNearestFloat)
{
    const Case cases[] = {
        {"0.1", true, 0.1f},
        {"16777217", true, 16777216},
        {"340282346638528859811704183484516925440", true, 3.40282347e38f},  // the largest float
        {"340282356779733661637539395458142568448", false, 0},              // rounds to infinity
        {"0.0000000000000000000000000000000000000000000001", true, 0},      // rounds to 0
        {"0.000000000000000000000000000000000000000000002", true, 0x1p-149f},
    };
    ExpectCases(cases);
}

TEST_F(EvaluatorTest, AtMost26OperandsFitTheValueSlots)
{
    std::string sum = "1";
    for (int i = 1; i < 26; ++i) sum += "+1";
    float value = 0;
    EXPECT_TRUE(Evaluate(sum, &value));
    EXPECT_EQ(value, 26);
    EXPECT_FALSE(Evaluate(sum + "+1", &value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(Evaluate(sum + "+PI", &value));
}

TEST_F(EvaluatorTest, ParenthesesNestedToTheLineLengthOpenOneLevelAPass)
{
    const std::string text = "-" + std::string(126, '(') + "2" + std::string(126, ')');
    ASSERT_LE(text.size(), static_cast<size_t>(kLineCapacity));
    float value = 0;
    EXPECT_TRUE(Evaluate(text, &value));
    EXPECT_EQ(value, -2);
    EXPECT_FALSE(Evaluate(text.substr(0, text.size() - 1), &value));
}

}  // namespace
