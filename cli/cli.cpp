// The command-line front end.
#include "cli/cli.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "cli/model_dump.h"
#include "host/headless_host.h"
#include "host/startup.h"
#include "model/geometry.h"
#include "render/view.h"
#include "script/runner.h"
#include "script/script_file.h"

namespace {
constexpr std::string_view kUsage =
    "usage: sivek-cli check|dump FILE [--slider P] [--view LON,LAT,ROLL] [--scale S]";

struct Options {
    std::string command;
    std::string file;
    bool sliderGiven = false;
    int slider = 0;
    bool viewGiven = false;
    float angles[3] = {0, 0, 0};
    bool scaleGiven = false;
    float scale = 3;
};

bool ParseFloat(std::string_view text, float* value)
{
    if (text.empty()) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), *value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(*value);
}

bool ParseFloats(std::string_view text, float* values, int count)
{
    for (int i = 0; i < count; ++i) {
        const size_t comma = text.find(',');
        const bool last = i == count - 1;
        if (last != (comma == std::string_view::npos)) return false;
        if (!ParseFloat(text.substr(0, comma), &values[i])) return false;
        if (!last) text.remove_prefix(comma + 1);
    }
    return true;
}

// Returns an error text, empty when the options are good.
std::string ParseOptions(int argc, const char* const* argv, Options* options)
{
    if (argc < 3) return std::string(kUsage);
    options->command = argv[1];
    if (options->command != "check" && options->command != "dump")
        return "sivek-cli: commande inconnue : " + options->command;
    options->file = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (i + 1 >= argc) return "sivek-cli: valeur manquante après " + std::string(option);
        const std::string_view value = argv[++i];
        if (option == "--slider") {
            float position = 0;
            if (!ParseFloat(value, &position) || position != std::floor(position) || std::fabs(position) > 1e9f)
                return "sivek-cli: position du curseur invalide : " + std::string(value);
            options->sliderGiven = true;
            options->slider = static_cast<int>(position);
        } else if (option == "--view") {
            if (!ParseFloats(value, options->angles, 3)) return "sivek-cli: vue invalide : " + std::string(value);
            options->viewGiven = true;
        } else if (option == "--scale") {
            if (!ParseFloat(value, &options->scale) || options->scale <= 0)
                return "sivek-cli: échelle invalide : " + std::string(value);
            options->scaleGiven = true;
        } else {
            return "sivek-cli: option inconnue : " + std::string(option);
        }
    }
    return {};
}

void ApplyViewOptions(const Options& options)
{
    if (options.viewGiven) {
        gView.longitude = ToRadians(options.angles[0]);
        gView.latitude = ToRadians(options.angles[1]);
        gView.roll = ToRadians(options.angles[2]);
    }
    if (options.scaleGiven) gView.scale = options.scale;
}

// The first error box's text on one line.
std::string FirstErrorMessage(const HeadlessHost& host)
{
    for (const RecordedMessage& message : host.messages) {
        if (message.kind != RecordedMessage::Error) continue;
        std::string text;
        for (const char c : message.text) {
            if (c != '\r')
                text += c;
            else if (text.empty() || text.back() != ' ')
                text += ' ';
        }
        return text;
    }
    return {};
}
}  // namespace

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    Options options;
    const std::string usageError = ParseOptions(argc, argv, &options);
    if (!usageError.empty()) {
        err << usageError << '\n';
        return 2;
    }
    HeadlessHost host;
    std::string readError;
    if (!LoadScriptLines(options.file, &host.lines, &readError)) {
        err << readError << '\n';
        return 2;
    }
    StartCore(&host);
    ApplyViewOptions(options);
    Relecture();
    if (options.sliderGiven) {
        // A user who moves the slider after the first drawing: the script runs again at the new position.
        host.MoveSlider(options.slider);
        host.messages.clear();
        Relecture();
    }
    SetHost(nullptr);

    if (options.command == "dump") {
        WriteModelDump(host, out);
        return gRun.scriptOk ? 0 : 1;
    }
    if (gRun.scriptOk) {
        out << host.caption << '\n';
        return 0;
    }
    const std::string message = FirstErrorMessage(host);
    if (gRun.markedLine >= 0) {
        out << options.file << ':' << gRun.markedLine + 1 << ':' << gRun.markedColumn << ": " << message << '\n';
        out << host.lines[static_cast<size_t>(gRun.markedLine)] << '\n';
    } else {
        out << options.file << ": " << message << '\n';
    }
    return 1;
}
