// Reading sivek-cli's command line.
#include "cli/cli_options.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "host/ask_number.h"
#include "model/geometry.h"
#include "render/shading.h"

namespace {
constexpr std::string_view kUsage =
    "usage: sivek-cli check|dump FILE [--slider P] [--view LON,LAT,ROLL] [--scale S] | sivek-cli render FILE -o "
    "OUT.png|.jpg|.bmp [--mode NOM] [--view LON,LAT,ROLL | --standard VUE] [--scale S] [--pan X,Y] [--cavalier "
    "on|off] [--cavalier-k K] [--cavalier-alpha DEG] [--no-axes] [--fit] [--three-views] [--cut D[,D2,D3]] "
    "[--front yes|no] [--slider P] | sivek-cli export FILE -o OUT.stl|.3mf|.off [--piece N] [--slider P]";

// Far past any picture, and far from the ends of the integers that the drawing adds the offset to.
constexpr int kMaxPan = 1'000'000;

bool ParseFloat(std::string_view text, float* value)
{
    if (text.empty()) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), *value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(*value);
}

bool ParseInteger(std::string_view text, int* value)
{
    if (text.empty()) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), *value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The comma-separated items of a value.
std::vector<std::string_view> Items(std::string_view text)
{
    std::vector<std::string_view> items;
    for (;;) {
        const size_t comma = text.find(',');
        items.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos) return items;
        text.remove_prefix(comma + 1);
    }
}

bool ParseAngles(std::string_view text, ViewAngles* angles)
{
    const std::vector<std::string_view> items = Items(text);
    float degrees[3];
    if (items.size() != 3) return false;
    for (int i = 0; i < 3; ++i)
        if (!ParseFloat(items[static_cast<size_t>(i)], &degrees[i])) return false;
    *angles = {ToRadians(degrees[0]), ToRadians(degrees[1]), ToRadians(degrees[2])};
    return true;
}

bool ParseStandardView(std::string_view name, ViewAngles* angles)
{
    constexpr struct {
        std::string_view name;
        StandardView view;
    } kViews[] = {{"Face", StandardView::Face},     {"Dessus", StandardView::Dessus},
                  {"Dessous", StandardView::Dessous}, {"Droite", StandardView::Droite},
                  {"Gauche", StandardView::Gauche}, {"Derriere", StandardView::Derriere}};
    for (const auto& view : kViews)
        if (view.name == name) {
            *angles = StandardViewAngles(view.view);
            return true;
        }
    return false;
}

bool ParseMode(std::string_view caption, int* item)
{
    for (int i = 0; i < kDisplayModeCount; ++i)
        if (kDisplayModes[i].caption == caption) {
            *item = i;
            return true;
        }
    return false;
}

bool ParseOnOff(std::string_view text, std::string_view on, std::string_view off, bool* value)
{
    if (text != on && text != off) return false;
    *value = text == on;
    return true;
}

std::string Invalid(std::string_view what, std::string_view value)
{
    return "sivek-cli: " + std::string(what) + " invalide : " + std::string(value);
}

// Reads one option that takes a value; returns an error text, empty when it is good.
std::string ParseValueOption(std::string_view option, std::string_view value, CliOptions* o)
{
    const bool render = o->command == CliCommand::Render;
    const bool exporting = o->command == CliCommand::Export;
    if (option == "--slider") {
        int position = 0;
        if (!ParseInteger(value, &position)) return Invalid("position du curseur", value);
        o->slider = position;
    } else if (exporting && option == "-o") {
        o->output = value;
    } else if (exporting && option == "--piece") {
        int piece = 0;
        if (!ParseInteger(value, &piece) || piece < 1 || piece > 255) return Invalid("pièce", value);
        o->piece = piece;
    } else if (!exporting && option == "--view") {
        ViewAngles angles{};
        if (!ParseAngles(value, &angles)) return Invalid("vue", value);
        o->angles = angles;
    } else if (!exporting && option == "--scale") {
        float scale = 0;
        if (!ParseFloat(value, &scale) || !(scale > 0)) return Invalid("échelle", value);
        o->scale = scale;
    } else if (render && option == "-o") {
        o->output = value;
    } else if (render && option == "--mode") {
        if (!ParseMode(value, &o->modeItem)) return Invalid("mode", value);
    } else if (render && option == "--standard") {
        ViewAngles angles{};
        if (!ParseStandardView(value, &angles)) return Invalid("vue standard", value);
        o->angles = angles;
    } else if (render && option == "--pan") {
        const std::vector<std::string_view> items = Items(value);
        int x = 0, y = 0;
        if (items.size() != 2 || !ParseInteger(items[0], &x) || !ParseInteger(items[1], &y) ||
            x < -kMaxPan || x > kMaxPan || y < -kMaxPan || y > kMaxPan)
            return Invalid("décalage", value);
        o->panX = x;
        o->panY = y;
    } else if (render && option == "--cavalier") {
        if (!ParseOnOff(value, "on", "off", &o->cavalier)) return Invalid("cavalière", value);
    } else if (render && option == "--cavalier-k") {
        float k = 0;
        if (!ParseFloat(value, &k)) return Invalid("K", value);
        o->cavalierK = k;
    } else if (render && option == "--cavalier-alpha") {
        float degrees = 0;
        if (!ParseFloat(value, &degrees)) return Invalid("Alpha", value);
        o->cavalierAlpha = ToRadians(degrees);
    } else if (render && option == "--cut") {
        o->cuts.clear();
        for (const std::string_view item : Items(value)) {
            float depth = 0;
            if (item.empty())
                o->cuts.emplace_back(std::nullopt);
            else if (ReadNumber(item, &depth) && std::isfinite(depth))
                o->cuts.emplace_back(std::string(item));
            else
                return Invalid("plan de coupe", value);
        }
    } else if (render && option == "--front") {
        bool front = false;
        if (!ParseOnOff(value, "yes", "no", &front)) return Invalid("réponse", value);
        o->drawFront = front;
    } else {
        return "sivek-cli: option inconnue : " + std::string(option);
    }
    return {};
}
}  // namespace

std::string ParseCliOptions(int argc, const char* const* argv, CliOptions* o)
{
    if (argc < 3) return std::string(kUsage);
    const std::string_view command = argv[1];
    if (command == "check")
        o->command = CliCommand::Check;
    else if (command == "dump")
        o->command = CliCommand::Dump;
    else if (command == "render")
        o->command = CliCommand::Render;
    else if (command == "export")
        o->command = CliCommand::Export;
    else
        return "sivek-cli: commande inconnue : " + std::string(command);
    o->file = argv[2];
    const bool render = o->command == CliCommand::Render;
    for (int i = 3; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (render && option == "--no-axes") {
            o->axes = false;
        } else if (render && option == "--fit") {
            o->fit = true;
        } else if (render && option == "--three-views") {
            o->threeViews = true;
        } else {
            if (i + 1 >= argc) return "sivek-cli: valeur manquante après " + std::string(option);
            const std::string error = ParseValueOption(option, argv[++i], o);
            if (!error.empty()) return error;
        }
    }
    if (render && o->output.empty()) return "sivek-cli: il manque l'image à écrire (-o FICHIER)";
    if (o->command == CliCommand::Export && o->output.empty())
        return "sivek-cli: il manque le fichier à écrire (-o FICHIER)";
    if (render && o->cuts.size() > (o->threeViews ? 3u : 1u)) return "sivek-cli: trop de plans de coupe";
    return {};
}
