// Reading sivek-cli's command line.
#include "cli/cli_options.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "host/ask_number.h"
#include "model/geometry.h"
#include "render/shading.h"

namespace {
// Returned as the error text when a command or file is missing. It is kept on one line.
constexpr std::string_view kUsage =
    "usage: sivek-cli check|dump FILE [--slider P] [--view LON,LAT,ROLL] [--scale S] | sivek-cli render FILE -o "
    "OUT.png|.jpg|.bmp [--mode NOM] [--view LON,LAT,ROLL | --standard VUE] [--scale S] [--pan X,Y] [--cavalier "
    "on|off] [--cavalier-k K] [--cavalier-alpha DEG] [--no-axes] [--fit] [--three-views] [--cut D[,D2,D3]] "
    "[--front yes|no] [--slider P] | sivek-cli export FILE -o OUT.stl|.3mf|.off [--piece N] [--slider P] "
    "[--max-memory MO]";

// What --help prints; the manual pages sivek-cli(1) say the same, and a test checks that they name the same
// options.
constexpr std::string_view kHelp =
    "Utilisation : sivek-cli COMMANDE FICHIER [OPTION...]\n"
    "              sivek-cli --help | --version\n"
    "Exécute un script Sivek (dessin .CAD en RTF, ou texte) sans fenêtre.\n"
    "\n"
    "Commandes :\n"
    "  check FICHIER   exécute le script et affiche la ligne de résumé, ou l'erreur\n"
    "                  (FICHIER:LIGNE:COLONNE: MESSAGE) suivie de la ligne marquée\n"
    "  dump FICHIER    affiche le modèle après l'exécution, en JSON\n"
    "  render FICHIER  dessine l'image que montrerait la fenêtre de dessin\n"
    "  export FICHIER  écrit le solide résultant pour l'impression 3D et affiche\n"
    "                  les triangles et le volume de chaque pièce\n"
    "\n"
    "Options de check, dump et render :\n"
    "  --slider P            place le curseur d'animation en P après une première\n"
    "                        exécution (aussi pour export)\n"
    "  --view LON,LAT,ROLL   les trois angles de la vue, en degrés\n"
    "  --scale S             l'échelle (plus grande que 0)\n"
    "\n"
    "Options de render :\n"
    "  -o IMAGE              l'image à écrire : .png, .jpg ou .bmp (obligatoire)\n"
    "  --mode NOM            le mode d'affichage : Contour, Facettes, Rendu,\n"
    "                        \"Rendu Fac\", \"Rendu Cont\" (par défaut), \"Couleur Fac\",\n"
    "                        \"Couleur Cont\" ou Filaire\n"
    "  --standard VUE        une vue standard : Face, Dessus, Dessous, Droite, Gauche\n"
    "                        ou Derriere (au lieu de --view)\n"
    "  --pan X,Y             le décalage de l'image, en pixels\n"
    "  --cavalier on|off     la perspective cavalière (on par défaut)\n"
    "  --cavalier-k K        le coefficient K de la cavalière\n"
    "  --cavalier-alpha DEG  l'angle Alpha de la cavalière, en degrés\n"
    "  --no-axes             sans les axes\n"
    "  --fit                 ajuste l'image (\"Ajuster image\")\n"
    "  --three-views         les trois vues (\"3 vues\")\n"
    "  --cut D[,D2,D3]       vue coupée à la profondeur D ; avec --three-views, une\n"
    "                        profondeur par vue ; une profondeur vide annule sa coupe\n"
    "  --front yes|no        dessine ou non les formes en avant du plan de coupe\n"
    "\n"
    "Options d'export :\n"
    "  -o SOLIDE             le fichier à écrire : .stl, .3mf ou .off (obligatoire)\n"
    "  --piece N             seulement la pièce N (1 à 255)\n"
    "  --max-memory MO       s'arrête, sans rien écrire, quand le calcul du solide\n"
    "                        dépasse MO mégaoctets de mémoire (2048 par défaut)\n"
    "\n"
    "  -h, --help            affiche cette aide\n"
    "  --version             affiche la version\n"
    "\n"
    "Codes de sortie :\n"
    "  0  réussite\n"
    "  1  le script a une erreur, ou son solide ne peut pas être exporté\n"
    "     (aucun fichier n'est écrit)\n"
    "  2  mauvaise utilisation, fichier illisible, écriture impossible ou mémoire\n"
    "     insuffisante\n"
    "\n"
    "Exemple : sivek-cli render bride.CAD -o bride.png --mode \"Rendu Cont\" --fit\n";

// SIVEK_VERSION is joined to the literal at compile time, so it must expand to a string literal.
constexpr std::string_view kVersion = "sivek-cli (Sivek) " SIVEK_VERSION "\n";

// Far past any picture, and far from the ends of the integers that the drawing adds the offset to.
constexpr int kMaxPan = 1'000'000;
// A terabyte: more than any machine the export runs on, and far from the end of a size in bytes.
constexpr int kMaxMemoryMegabytes = 1 << 20;

// from_chars must consume the whole text and the value must be finite. "1.5" passes. "1.5x" fails
// because parsing stops at x. "+2" and " 2" fail because from_chars accepts neither a plus sign
// nor leading spaces. "inf" and "nan" parse but are refused by isfinite.
bool ParseFloat(std::string_view text, float* value)
{
    if (text.empty()) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), *value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(*value);
}

// Same whole-text rule. "-3" passes; "3.0" and "+3" fail. A value beyond int's range gives
// result_out_of_range and is refused.
bool ParseInteger(std::string_view text, int* value)
{
    if (text.empty()) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), *value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The comma-separated items of a value.
std::vector<std::string_view> Items(std::string_view text)
{
    // Always returns at least one item, as views into the given text. "" gives one empty item,
    // "1,,2" gives "1", "" and "2", and "1," gives "1" and "".
    std::vector<std::string_view> items;
    for (;;) {
        const size_t comma = text.find(',');
        items.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos) return items;
        text.remove_prefix(comma + 1);
    }
}

// Needs exactly three items, each a finite number of degrees, stored in radians. *angles is
// written only when all three are good: "10,20" is refused.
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

// Exact, case-sensitive match; Derriere is spelled without an accent.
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

// Matches a display mode's caption exactly and stores its index, which ApplyViewOptions later
// gives to SelectDisplayItem. Captions with spaces need shell quoting.
bool ParseMode(std::string_view caption, int* item)
{
    for (int i = 0; i < kDisplayModeCount; ++i)
        if (kDisplayModes[i].caption == caption) {
            *item = i;
            return true;
        }
    return false;
}

// Exact match against the two words; *value is untouched on failure.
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
    // Options are accepted per command. check and dump take --slider, --view and --scale. export
    // takes --slider, -o, --piece and --max-memory. render takes all but the export ones. Anything
    // else is an unknown option. A repeated option overwrites the earlier value, and --view and
    // --standard both write angles, so the later of the two wins.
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
    } else if (exporting && option == "--max-memory") {
        int megabytes = 0;
        // The cap keeps the shift into bytes in RunCli's export to 2^40 at most.
        if (!ParseInteger(value, &megabytes) || megabytes < 1 || megabytes > kMaxMemoryMegabytes)
            return Invalid("mémoire", value);
        o->memoryMegabytes = megabytes;
    } else if (!exporting && option == "--view") {
        ViewAngles angles{};
        if (!ParseAngles(value, &angles)) return Invalid("vue", value);
        o->angles = angles;
    } else if (!exporting && option == "--scale") {
        float scale = 0;
        // !(scale > 0) refuses zero and negatives; NaN is already refused by ParseFloat.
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
        // Exactly two integers, each within ±kMaxPan: "10,-20" passes; "10" and "1,2,3" fail.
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
        // Stored in radians, like the view angles.
        o->cavalierAlpha = ToRadians(degrees);
    } else if (render && option == "--cut") {
        // A later --cut replaces the earlier list. An empty item becomes nullopt, a cancelled cut.
        // Other items are checked with ReadNumber but kept as text, which later becomes the answer
        // to the depth prompt. "5,,8" gives "5", none, "8".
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

std::string_view CliHelpText() { return kHelp; }
std::string_view CliVersionText() { return kVersion; }

// Returns an error text, empty on success. --help, -h and --version count only as the first
// argument and must stand alone.
std::string ParseCliOptions(int argc, const char* const* argv, CliOptions* o)
{
    if (argc >= 2) {
        const std::string_view first = argv[1];
        const bool help = first == "--help" || first == "-h";
        if (help || first == "--version") {
            if (argc > 2) return "sivek-cli: argument en trop après " + std::string(first) + " : " + argv[2];
            o->command = help ? CliCommand::Help : CliCommand::Version;
            return {};
        }
    }
    // Anything else needs at least a command and a file.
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
    // Only render's three flags take no value; every other argument takes the next one as its
    // value. So check f --fit reports a missing value after --fit, and check f --fit x reports
    // --fit as unknown.
    for (int i = 3; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (render && option == "--no-axes") {
            o->axes = false;
        } else if (render && option == "--fit") {
            o->fit = true;
        } else if (render && option == "--three-views") {
            o->threeViews = true;
        } else {
            // "render f -o" ends here; ++i then skips past the value just read.
            if (i + 1 >= argc) return "sivek-cli: valeur manquante après " + std::string(option);
            const std::string error = ParseValueOption(option, argv[++i], o);
            if (!error.empty()) return error;
        }
    }
    // Checked after the loop, so -o may appear anywhere among the options.
    if (render && o->output.empty()) return "sivek-cli: il manque l'image à écrire (-o FICHIER)";
    if (o->command == CliCommand::Export && o->output.empty())
        return "sivek-cli: il manque le fichier à écrire (-o FICHIER)";
    // Checked after the loop, so --cut may come before --three-views. Example: --cut 1,2 without
    // --three-views is refused; with it, up to three depths pass.
    if (render && o->cuts.size() > (o->threeViews ? 3u : 1u)) return "sivek-cli: trop de plans de coupe";
    return {};
}
