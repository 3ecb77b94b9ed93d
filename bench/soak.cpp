// A soak run of the whole core in one process: 10 000 random scripts from a fixed seed, each run and drawn
// in a random display mode, layout and view, watching that the resident memory stops growing once the
// tables and the facet pool have been touched.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "host/headless_host.h"
#include "host/startup.h"
#include "render/frame.h"
#include "render/shading.h"
#include "render/view.h"
#include "script/runner.h"

namespace {

// kAllowedGrowthKiB is 8 MiB, the most the resident size may grow between the 1 000th and the last
// script.
constexpr int kScripts = 10000;
constexpr long kAllowedGrowthKiB = 8 * 1024;

// Reads the VmRSS value, in kB, from the Linux status file; strtol skips the spaces after the
// label. Returns -1 when the file cannot be opened or has no such line.
long ResidentKiB()
{
    std::FILE* file = std::fopen("/proc/self/status", "r");
    if (file == nullptr) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, file) != nullptr)
        if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::strtol(line + 6, nullptr, 10);
    std::fclose(file);
    return kib;
}

// Every draw, for scripts and for the view settings in main, comes from one mt19937 seeded once.
// The same seed gives the same sequence only while the order and number of draws stay the same:
// one added draw shifts everything after it. The standard does not fix the distributions'
// algorithms, so the sequence can differ between standard libraries.
class ScriptMaker {
public:
    explicit ScriptMaker(uint32_t seed) : random(seed) {}

    // A script is an optional NS line and an optional Anim line, then 1 to 12 group lines. Each
    // group has an optional Piece and Couleur, one primitive, 0 to 3 transforms, usually a boolean
    // operator, and rarely a fault.
    std::vector<std::string> Make()
    {
        std::vector<std::string> lines;
        if (Chance(0.1)) lines.push_back("NS:=" + Int(4, 120) + ";");
        if (Chance(0.15)) lines.push_back("Anim(0," + Int(1, 360) + "," + Int(1, 40) + ");");
        const int groups = Int1(1, 12);
        for (int g = 0; g < groups; ++g) {
            std::string line;
            if (Chance(0.2)) line += "Piece(" + Int(1, 255) + "," + Int(0, 9) + ");";
            if (Chance(0.2)) line += "Couleur(" + Int(0, 8) + ");";
            line += Primitive();
            const int moves = Int1(0, 3);
            for (int m = 0; m < moves; ++m) line += Transform();
            static const char* const kOps[] = {"Fusion;", "Coupe;", "Inter;"};
            // About 3% of groups leave out the operator, so a primitive can stay pending into the
            // next line.
            if (!Chance(0.03)) line += kOps[Int1(0, 2)];
            if (Chance(0.03)) line += Fault();
            lines.push_back(line);
        }
        return lines;
    }

    // Both bounds are inclusive: Int1(0, 2) yields 0, 1 or 2.
    int Int1(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    // The draw lies in [0, 1), so Chance(0) is never true and Chance(1) always is.
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }
    // Half-open range: high itself is never returned.
    float Real(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }
    std::mt19937& Engine() { return random; }

private:
    std::mt19937 random;

    std::string Int(int low, int high) { return std::to_string(Int1(low, high)); }
    // Sizes, sometimes given as expressions of U or the variables.
    std::string Size()
    {
        // Cases 0 to 2 each come up one time in six; the default covers 3, 4 and 5, so a plain
        // integer comes half the time. Case 2 gives text such as "(3+4)*2".
        switch (Int1(0, 5)) {
            case 0:
                return Int(1, 9) + "+U/36";
            case 1:
                return "ABS(SIN(U))*10+" + Int(1, 20);
            case 2:
                return "(" + Int(1, 9) + "+" + Int(1, 9) + ")*2";
            default:
                return Int(1, 60);
        }
    }

    std::string Profile()
    {
        // Five equally likely profiles. Case 3 puts a Cercle between points. The default draws 2
        // to 8 points with coordinates in [-40, 40].
        switch (Int1(0, 4)) {
            case 0:
                return "Poly(" + Size() + "," + Int(3, 39) + ");";
            case 1:
                return "Ellipse(" + Size() + "," + Size() + ");";
            case 2:
                return "Oblong(" + Size() + "," + Size() + ");";
            case 3:
                return "Pt(0,0);Pt(" + Size() + ",0);Cercle(" + Int(2, 10) + ",20,10,-90,90,0);Pt(0," + Size() + ");";
            default: {
                std::string text;
                const int points = Int1(2, 8);
                for (int i = 0; i < points; ++i) text += "Pt(" + Int(-40, 40) + "," + Int(-40, 40) + ");";
                return text;
            }
        }
    }

    std::string Primitive()
    {
        static const char* const kSweeps[] = {"EtiX", "EtiY", "EtiZ"};
        static const char* const kRevolutions[] = {"RevX", "RevY", "RevZ"};
        static const char* const kPyramids[] = {"PyrX", "PyrY", "PyrZ"};
        // Eleven cases, each with a chance of one in eleven; the default is reached only by 10.
        switch (Int1(0, 10)) {
            case 0:
                return Profile() + kSweeps[Int1(0, 2)] + "(" + Int(-10, 10) + "," + Size() + "," + Int(0, 1) + ");";
            case 1: {
                // Drawn once and reused, so the rectangle's two right corners share one radius and
                // the top corners share one height.
                const std::string radius = Size();
                const std::string height = Size();
                return "Pt(0,0);Pt(" + radius + ",0);Pt(" + radius + "," + height + ");Pt(0," + height + ");" +
                       kRevolutions[Int1(0, 2)] + ";";
            }
            case 2:
                return Profile() + kPyramids[Int1(0, 2)] + "(0,0," + Size() + "," + Int(0, 1) + ");";
            case 3:
                return "Cyl(" + Size() + "," + Size() + ");";
            case 4:
                return "Cone(" + Size() + "," + Int(0, 10) + "," + Size() + ");";
            case 5:
                return "Sph(" + Size() + "," + Size() + ");";
            case 6:
                return "Borgne(" + Size() + "," + Size() + ");";
            case 7:
                return "Arbre(20,30,2,45,2,45);";
            case 8:
                return "Manu;Pt(0,0,0);Pt(10,0,0);Pt(0,10,0);Pt(0,0,10);Face(1,3,2);Face(1,2,4);Face(1,4,3);"
                       "Face(2,3,4);";
            default:
                return "Par(" + Size() + "," + Size() + "," + Size() + ");";
        }
    }

    std::string Transform()
    {
        static const char* const kMoves[] = {"Tx", "Ty", "Tz", "Rx", "Ry", "Rz"};
        // Cases 3 to 8 fall to the default, so two transforms in three are a single move; a fifth
        // of those add +U to the amount.
        switch (Int1(0, 8)) {
            case 0:
                return "SymXY;";
            case 1:
                return "Euler(" + Int(0, 90) + "," + Int(0, 90) + "," + Int(0, 90) + ");";
            case 2:
                return "Rota(" + Int(0, 90) + "," + Int(0, 90) + "," + Int(0, 90) + ");";
            default:
                return std::string(kMoves[Int1(0, 5)]) + "(" + Int(-80, 80) + (Chance(0.2) ? "+U" : "") + ");";
        }
    }

    // Faulty statements, so that the error report and the stopped runs are soaked too.
    std::string Fault()
    {
        static const char* const kFaults[] = {"Bidule;", "Cyl(-1,2);",      "Tx(1/0);",    "Par(1,1);",
                                              "Pt(1);",  "Piece(300);",     "Cone(5,10);", "EtiZ(3,3,1);",
                                              "V:=33!;", "Inter;Cyl(1,1);", "RevZ;"};
        // The index range comes from std::size, so entries can be added to the list with no other
        // change.
        return kFaults[Int1(0, static_cast<int>(std::size(kFaults)) - 1)];
    }
};

}  // namespace

int main()
{
    HeadlessHost host;
    StartCore(&host);
    // A fixed seed makes every soak run produce the same scripts and views.
    ScriptMaker maker(20240607u);

    int succeeded = 0;
    long rssAt1000 = 0;
    long rssAt10000 = 0;
    for (int run = 1; run <= kScripts; ++run) {
        host.lines = maker.Make();
        // Cleared on each run so the recordings do not pile up over 10 000 runs and show as
        // growth.
        host.messages.clear();
        host.answers.clear();

        // The view fields are written directly before each drawing, then the slider and display
        // mode are set.
        gView.longitude = maker.Real(-7, 7);
        gView.latitude = maker.Real(-7, 7);
        gView.roll = maker.Real(-7, 7);
        gView.scale = maker.Real(0.05f, 8);
        gView.panX = maker.Int1(-600, 600);
        gView.panY = maker.Int1(-400, 400);
        gView.cavalier = maker.Chance(0.3);
        host.MoveSlider(maker.Int1(0, 40));
        SelectDisplayItem(maker.Int1(0, kDisplayModeCount - 1));

        // Three views one time in ten, a cut view one time in ten, the usual redraw otherwise.
        const int layout = maker.Int1(0, 9);
        if (layout == 0) {
            DrawThreeViews();
        } else if (layout == 1) {
            // Two prepared answers: the first, with its flag false about one time in ten, carries
            // a depth from -50 to 50; the second is Oui or Non.
            host.answers.push_back({maker.Chance(0.9), std::to_string(maker.Int1(-50, 50))});
            host.answers.push_back({true, maker.Chance(0.5) ? "Oui" : "Non"});
            DrawCutView();
        } else {
            changementvue();
        }
        // Counted after the drawing, from the run's success flag.
        if (gRun.scriptOk) ++succeeded;

        // Printed at four checkpoints; only the 1 000th and the last are compared.
        if (run == 100 || run == 1000 || run == 5000 || run == kScripts) {
            const long rss = ResidentKiB();
            std::printf("after %5d scripts: %d succeeded, VmRSS %ld kB\n", run, succeeded, rss);
            std::fflush(stdout);
            if (run == 1000) rssAt1000 = rss;
            if (run == kScripts) rssAt10000 = rss;
        }
    }
    std::printf("runs %d, succeeded %d\n", kScripts, succeeded);
    // Example: 41 000 kB at 1 000 scripts and 50 000 kB at the end is a growth of 9 000 kB, over 8
    // 192, so the exit code is 1. When ResidentKiB returns -1 both times, the difference is 0 and
    // the run passes.
    if (rssAt10000 - rssAt1000 > kAllowedGrowthKiB) {
        std::printf("resident memory grew by %ld kB between 1 000 and 10 000 scripts\n", rssAt10000 - rssAt1000);
        return 1;
    }
    return 0;
}
