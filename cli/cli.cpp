// The command-line front end: check, dump and render a script file headless.
#include "cli/cli.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/model_dump.h"
#include "export/solid_export.h"
#include "export/solid_file.h"
#include "export/solid_model.h"
#include "host/headless_host.h"
#include "host/startup.h"
#include "model/scene.h"
#include "render/frame.h"
#include "render/image_writer.h"
#include "render/shading.h"
#include "render/surface.h"
#include "render/view.h"
#include "script/runner.h"
#include "script/script_file.h"

namespace {
using ImageWriter = bool (*)(const DrawingSurface&, const std::string&, std::string*);

ImageWriter WriterFor(const std::string& path)
{
    const size_t dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".png") return WritePng;
    if (extension == ".jpg" || extension == ".jpeg") return WriteJpeg;
    if (extension == ".bmp") return WriteBmp;
    return nullptr;
}

// Both names lead to one file (the same name, a link or a hard link).
bool SameFile(const std::string& first, const std::string& second)
{
    struct stat a {}, b {};
    return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// A message box's text on one line.
std::string OneLine(const std::string& text)
{
    std::string line;
    for (const char c : text) {
        if (c != '\r')
            line += c;
        else if (line.empty() || line.back() != ' ')
            line += ' ';
    }
    return line;
}

std::string FirstErrorMessage(const HeadlessHost& host)
{
    for (const RecordedMessage& message : host.messages)
        if (message.kind == RecordedMessage::Error) return OneLine(message.text);
    return {};
}

void ReportScriptError(const CliOptions& options, const HeadlessHost& host, std::ostream& out)
{
    const std::string message = FirstErrorMessage(host);
    if (gRun.markedLine >= 0) {
        out << options.file << ':' << gRun.markedLine + 1 << ':' << gRun.markedColumn << ": " << message << '\n';
        out << host.lines[static_cast<size_t>(gRun.markedLine)] << '\n';
    } else {
        out << options.file << ": " << message << '\n';
    }
}

// The drawing window's state after start-up, then the options set its fields directly.
void ApplyViewOptions(const CliOptions& options)
{
    ViewState& v = gView;
    SelectDisplayItem(options.command == CliCommand::Render ? options.modeItem : kRenduContItem);
    if (options.angles) SetAngles(options.angles->longitude, options.angles->latitude, options.angles->roll);
    if (options.scale) v.scale = *options.scale;
    if (options.panX) v.panX = *options.panX;
    if (options.panY) v.panY = *options.panY;
    v.cavalier = options.cavalier;
    if (options.cavalierK) v.cavalierK = *options.cavalierK;
    if (options.cavalierAlpha) v.cavalierAlpha = *options.cavalierAlpha;
    v.showAxes = options.axes;
}

// The answers a user would give to the cutting-depth prompts and the question about the shapes in front.
void PrepareAnswers(const CliOptions& options, HeadlessHost* host)
{
    for (const auto& cut : options.cuts) {
        host->answers.push_back({cut.has_value(), cut.value_or("")});
        if (!options.threeViews && options.drawFront) host->answers.push_back({true, *options.drawFront ? "Oui" : "Non"});
    }
}

// The picture is composed as the drawing window's controls would: "Ajuster image" after a first redraw
// when asked, then the layout command. Every redraw starts from a cleared picture, so only the last one is
// drawn: the redraw before "Ajuster image" shows only when the fit leaves the view as it is, and it is then
// the same as one after it.
void ComposePicture(const CliOptions& options)
{
    const bool layoutCommand = options.threeViews || !options.cuts.empty();
    if (options.fit) {
        Relecture();
        FitView(gView.imageWidth, gView.imageHeight);
    }
    if (!layoutCommand)
        changementvue();
    else if (options.threeViews && !options.cuts.empty())
        DrawCutThreeViews();
    else if (options.threeViews)
        DrawThreeViews();
    else
        DrawCutView();
}

int Render(const CliOptions& options, HeadlessHost* host, std::ostream& err)
{
    const ImageWriter write = WriterFor(options.output);
    if (!options.cuts.empty()) {
        // The drawing window greys the section commands out for such a script; here the option is refused.
        Relecture();
        if (gRun.scriptOk && gRun.piecesUsed) {
            err << "sivek-cli: --cut : les vues en coupe ne sont pas disponibles pour un script à plusieurs pièces\n";
            return 2;
        }
    }
    PrepareAnswers(options, host);
    ComposePicture(options);
    if (!gRun.scriptOk) {
        ReportScriptError(options, *host, err);
        return 1;
    }
    // Messages of the drawing itself (a saturated depth buffer) are warnings here: the picture is made.
    for (const RecordedMessage& message : host->messages)
        if (message.kind == RecordedMessage::Error) err << options.file << ": " << OneLine(message.text) << '\n';
    std::string error;
    if (!write(gSurface, options.output, &error)) {
        err << error << '\n';
        return 2;
    }
    return 0;
}
// The model is copied out right after the run, before anything could draw it; the run builds the solids
// from the profiles as written.
int Export(const CliOptions& options, const HeadlessHost& host, std::ostream& out, std::ostream& err)
{
    {
        const FlagGuard asWritten(&gScene.profileAsWritten, true);
        Relecture();
    }
    if (!gRun.scriptOk) {
        ReportScriptError(options, host, err);
        return 1;
    }
    ExportSettings settings;
    settings.piece = options.piece;
    settings.precision = PrecisionFor(SolidFormatFor(options.output));
    settings.memoryBudget = static_cast<size_t>(options.memoryMegabytes) << 20;
    const ExportResult result = ComputeExport(CopySceneModel(), settings, nullptr);
    for (const std::string& warning : result.warnings) err << options.file << ": " << warning << '\n';
    if (!result.error.empty()) {
        err << options.file << ": " << result.error << '\n';
        return 1;
    }
    std::string error;
    if (!WriteSolidFile(options.output, result, &error)) {
        err << error << '\n';
        return 2;
    }
    out << ExportSummary(result) << '\n';
    return 0;
}
// False, with the one line on stderr, when what was printed could not all be written.
bool Flushed(std::ostream& out, std::ostream& err)
{
    if (out.flush()) return true;
    err << "sivek-cli: impossible d'écrire la sortie standard\n";
    return false;
}
}  // namespace

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    CliOptions options;
    std::string usageError = ParseCliOptions(argc, argv, &options);
    if (usageError.empty() && options.command == CliCommand::Render && WriterFor(options.output) == nullptr)
        usageError = "sivek-cli: format d'image inconnu (.png, .jpg ou .bmp) : " + options.output;
    if (usageError.empty() && options.command == CliCommand::Export &&
        SolidFormatFor(options.output) == SolidFormat::None)
        usageError = "sivek-cli: format de solide inconnu (.stl, .3mf ou .off) : " + options.output;
    if (!usageError.empty()) {
        err << usageError << '\n';
        return 2;
    }
    if (options.command == CliCommand::Help || options.command == CliCommand::Version) {
        out << (options.command == CliCommand::Help ? CliHelpText() : CliVersionText());
        return Flushed(out, err) ? 0 : 2;
    }
    const bool writesFile = options.command == CliCommand::Render || options.command == CliCommand::Export;
    if (writesFile && SameFile(options.file, options.output)) {
        err << "sivek-cli: " << (options.command == CliCommand::Render ? "l'image" : "le solide")
            << " remplacerait le script : " << options.output << '\n';
        return 2;
    }
    HeadlessHost host;
    std::string readError, readWarning;
    if (!LoadScriptLines(options.file, &host.lines, &readError, &readWarning)) {
        err << readError << '\n';
        return 2;
    }
    if (!readWarning.empty()) err << readWarning << '\n';
    StartCore(&host);
    ApplyViewOptions(options);
    if (options.slider) {
        // A user who moves the slider after the script has run once: the run sets the slider's range.
        Relecture();
        host.MoveSlider(*options.slider);
        host.messages.clear();
    }
    int code = 0;
    if (options.command == CliCommand::Render) {
        code = Render(options, &host, err);
    } else if (options.command == CliCommand::Export) {
        code = Export(options, host, out, err);
    } else {
        Relecture();
        if (options.command == CliCommand::Dump) {
            WriteModelDump(host, out);
            code = gRun.scriptOk ? 0 : 1;
        } else if (gRun.scriptOk) {
            out << host.caption << '\n';
        } else {
            ReportScriptError(options, host, out);
            code = 1;
        }
    }
    SetHost(nullptr);
    return Flushed(out, err) ? code : 2;
}
