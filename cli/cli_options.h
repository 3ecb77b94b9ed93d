// The command line of sivek-cli: the command, the script file and the options that reproduce the drawing
// window's controls, read into one record.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/view.h"

// Help and Version print their text and stop; the others run the script FILE.
enum class CliCommand { Check, Dump, Render, Export, Help, Version };

struct CliOptions {
    CliCommand command = CliCommand::Check;
    std::string file;
    std::optional<int> slider;
    std::optional<ViewAngles> angles;  // radians, from --view or --standard
    std::optional<float> scale;

    // render and export
    std::string output;
    // export only: one Piece, or 0 for all, and the memory the computation may take
    int piece = 0;
    int memoryMegabytes = 2048;

    // render only
    int modeItem = 4;  // "Rendu Cont"
    std::optional<int> panX, panY;
    bool cavalier = true;
    std::optional<float> cavalierK;
    std::optional<float> cavalierAlpha;  // radians
    bool axes = true;
    bool fit = false;
    bool threeViews = false;
    // The answers to the cutting-depth prompts; nullopt for a prompt to cancel. Empty: no section view.
    std::vector<std::optional<std::string>> cuts;
    std::optional<bool> drawFront;
};

// Returns an error text for the one line on stderr, empty when the command line is good.
std::string ParseCliOptions(int argc, const char* const* argv, CliOptions* options);

// The text that --help (every command, option and exit status; the manual pages say the same) and --version
// print on stdout.
std::string_view CliHelpText();
std::string_view CliVersionText();
