// The runner: run reset, order of primitives and combinations, per-statement checks, end of run.
#include "tests/test_support.h"

namespace {

using RunnerTest = CoreTest;

TEST_F(RunnerTest, EmptyScriptRunsAndShowsTheStartUpSummary)
{
    EXPECT_TRUE(Run({}));
    EXPECT_EQ(host.caption, "Sivek Vue(0,0,0), Echelle=3, 0 Formes, 0 facettes, U=0");
    EXPECT_EQ(gScene.ShapeCount, 0);
    EXPECT_EQ(gScene.FacetCount, 0);
}

}  // namespace
