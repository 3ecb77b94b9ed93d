// Tests of the number prompt: the answers read as numbers, with "." or a French "," as separator, and those
// that ask again or give no value.
#include "host/ask_number.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace {
using AskNumberTest = CoreTest;

TEST_F(AskNumberTest, AnswersAreReadWithAPointOrAComma)
{
    const struct {
        const char* answer;
        float value;
    } cases[] = {
        {"1.5", 1.5f},   {"1,5", 1.5f},     {" 2,25 ", 2.25f}, {"-0,5", -0.5f}, {",5", 0.5f},
        {"3,", 3.0f},    {"1,5e1", 15.0f},  {"7", 7.0f},       {"20", NoValue}, {"", NoValue},
        {"-20,5", NoValue},
    };
    for (const auto& row : cases) {
        host.answers = {{true, row.answer}};
        const NumberAnswer answer = AskNumber("Loupe", -10, 16, 3);
        EXPECT_TRUE(answer.confirmed) << row.answer;
        EXPECT_EQ(answer.value, row.value) << row.answer;
        EXPECT_TRUE(host.answers.empty()) << row.answer;
    }
}

TEST_F(AskNumberTest, WhatIsNoNumberIsAskedAgain)
{
    for (const char* answer : {"abc", "1,5,2", "1.5,2", "1,000.5", ",", "1 ,5", "1;5"}) {
        host.answers = {{true, answer}, {true, "4"}};
        EXPECT_EQ(AskNumber("Loupe", 0, 15, 3).value, 4.0f) << answer;
        EXPECT_TRUE(host.answers.empty()) << answer;
    }
}
}  // namespace
