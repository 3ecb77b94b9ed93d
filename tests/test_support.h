// The fixture every test of the core uses: a fresh HeadlessHost and the program's start-up state, and a
// helper that runs a script given as editor lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless_host.h"
#include "model/scene.h"
#include "render/view.h"
#include "script/runner.h"

// The lines as strings, for comparisons that print what differs.
std::vector<std::string> LineStrings(const ScriptLines& lines);

// Puts the whole core into its start-up state (tables, run state, view, palette) with a new host.
void ResetProgramState(HeadlessHost* host);

class CoreTest : public ::testing::Test {
protected:
    HeadlessHost host;

    void SetUp() override { ResetProgramState(&host); }
    void TearDown() override { SetHost(nullptr); }

    // Sets the editor's lines and runs the script once; returns scriptOk.
    bool Run(ScriptLines lines);
    // The messages of the error boxes shown so far, in order.
    std::vector<std::string> Errors() const;
    // The first model vertex of shape m's facets with the given extreme coordinate.
    float MinCoordinate(int shape, char axis) const;
    float MaxCoordinate(int shape, char axis) const;
};
