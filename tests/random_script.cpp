// The generator of random scripts: a Piece or two, each a few groups of one primitive (a standard solid, or
// a profile swept, raised into a pyramid or revolved), a few moves, and its combination.
#include "tests/random_script.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {
// SplitMix64: the same numbers on every machine, from any seed.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}

    uint64_t Next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // An integer in [low, high].
    int Between(int low, int high) { return low + static_cast<int>(Next() % static_cast<uint64_t>(high - low + 1)); }
    bool Chance(int percent) { return Between(1, 100) <= percent; }
    template <typename T>
    const T& Pick(const std::vector<T>& items)
    {
        return items[static_cast<size_t>(Between(0, static_cast<int>(items.size()) - 1))];
    }

private:
    uint64_t state_;
};

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A size: mostly whole or half units on a grid of five, sometimes any hundredth.
std::string Size(Random& r, int largest)
{
    if (r.Chance(25)) return Number(r.Between(50, largest * 100) / 100.0);
    if (r.Chance(50)) return Number(5 * r.Between(1, largest / 5 > 0 ? largest / 5 : 1));
    return Number(r.Between(2, 2 * largest) / 2.0);
}

// A move along an axis: mostly on the grid of five, so that shapes touch.
std::string Offset(Random& r)
{
    if (r.Chance(20)) return Number(r.Between(-1500, 1500) / 100.0);
    if (r.Chance(60)) return Number(5 * r.Between(-3, 3));
    return Number(r.Between(-30, 30) / 2.0);
}

std::string Angle(Random& r)
{
    static const std::vector<int> kAngles = {90, 180, 270, 45, 30, 60, -90, 120};
    return r.Chance(75) ? Number(r.Pick(kAngles)) : Number(r.Between(-359, 359));
}

// A closed profile in the statement's plane (the sweep cuts a concave one into convex parts).
std::string Profile(Random& r)
{
    const std::string a = Size(r, 15), b = Size(r, 15);
    switch (r.Between(0, 8)) {
        case 0:
            return "Pt(0,0);Pt(" + a + ",0);Pt(0," + b + ");";
        case 1:
            return "Pt(0,0);Pt(" + a + ",0);Pt(" + a + "," + b + ");Pt(0," + b + ");";
        case 2:  // an L, concave
            return "Pt(0,0);Pt(10,0);Pt(10,4);Pt(4,4);Pt(4,10);Pt(0,10);";
        case 3:
            return "Cercle(" + a + ",0,0,0,360,0);";
        case 4:  // the help's D shape
            return "Pt(0,20);Pt(0,0);Cercle(10,10,10,-90,90,0);";
        case 5:
            return "Oblong(" + a + "," + b + ");";
        case 6:
            return "Ellipse(" + a + "," + b + ");";
        case 7:
            return "Poly(" + a + "," + Number(r.Between(3, 12)) + ");";
        default:  // a trapezium or a five-pointed shape, concave
            return r.Chance(50) ? "Pt(-" + a + ",0);Pt(" + a + ",0);Pt(" + b + ",5);Pt(-" + b + ",5);"
                                : "Pt(0,0);Pt(8,0);Pt(8,8);Pt(4,3);Pt(0,8);";
    }
}

// A meridian from bottom to top: radius (may be 0 at an end), height rising; a waist cuts it into parts.
std::string Meridian(Random& r)
{
    const int points = r.Between(2, 6);
    std::string text;
    int height = 0;
    for (int k = 0; k < points; ++k) {
        const bool end = k == 0 || k == points - 1;
        const int radius = end && r.Chance(20) ? 0 : r.Between(2, 12);
        text += "Pt(" + Number(radius) + "," + Number(height) + ");";
        height += r.Chance(20) ? 0 : r.Between(1, 8);
    }
    return text;
}

std::string Primitive(Random& r)
{
    const char axis = "XYZ"[r.Between(0, 2)];
    switch (r.Between(0, 11)) {
        case 0:
        case 1:
        case 2:
            return "Par(" + Size(r, 20) + "," + Size(r, 20) + "," + Size(r, 20) + ");";
        case 3:
        case 4:
            return "Cyl(" + Size(r, 10) + "," + Size(r, 20) + ");";
        case 5: {
            const bool pointed = r.Chance(30);
            return "Cone(" + Size(r, 10) + "," + (pointed ? std::string("0") : Size(r, 10)) + "," + Size(r, 20) + ");";
        }
        case 6:
            return "Sph(" + Size(r, 10) + "," + Size(r, 10) + ");";
        case 7:
            return r.Chance(50) ? "Borgne(" + Number(r.Between(2, 10)) + "," + Size(r, 20) + ");"
                                : "Arbre(" + Number(r.Between(3, 10)) + "," + Size(r, 20) + "," +
                                      Number(r.Between(0, 2) / 2.0) + ",45," + Number(r.Between(0, 2) / 2.0) + ",30);";
        case 8:
        case 9: {
            const std::string low = Offset(r);
            return Profile(r) + "Eti" + axis + "(" + low + "," + Number(std::stod(low) + 1 + r.Between(1, 30) / 2.0) +
                   "," + Number(r.Between(0, 1)) + ");";
        }
        case 10:
            return Profile(r) + "Pyr" + axis + "(" + Offset(r) + "," + Offset(r) + "," + Size(r, 15) + "," +
                   Number(r.Between(0, 1)) + ");";
        default:
            return Meridian(r) + "Rev" + axis + ";";
    }
}

std::string Moves(Random& r)
{
    std::string text;
    for (int count = r.Between(0, 3); count > 0; --count) {
        const char axis = "xyz"[r.Between(0, 2)];
        const int kind = r.Between(0, 9);
        if (kind < 6)
            text += std::string("T") + axis + "(" + Offset(r) + ");";
        else if (kind < 9)
            text += std::string("R") + axis + "(" + Angle(r) + ");";
        else
            text += r.Chance(70) ? std::string("Sym") +
                                       (axis == 'x'   ? "XY"
                                        : axis == 'y' ? "YZ"
                                                      : "ZX") +
                                       ";"
                                 : "Euler(" + Angle(r) + "," + Angle(r) + "," + Angle(r) + ");";
    }
    return text;
}
}  // namespace

std::string RandomScript(uint64_t seed, uint64_t number)
{
    Random r(seed * 0x2545F4914F6CDD1Dull + number);
    std::string script;
    if (r.Chance(20)) script += "NS:=" + r.Pick(std::vector<std::string>{"8", "12", "16", "24", "48"}) + ";\n";
    const int pieces = r.Chance(20) ? 2 : 1;
    for (int piece = 1; piece <= pieces; ++piece) {
        if (pieces > 1) script += "Piece(" + Number(piece) + "," + Number(r.Between(1, 7)) + ");\n";
        const int groups = r.Between(1, 6);
        for (int g = 0; g < groups; ++g) {
            const int op = g == 0 ? 0 : r.Between(0, 19);
            const char* combination = op < 11 ? "Fusion;" : op < 17 ? "Coupe;" : "Inter;";
            // Now and then the same shape again, as a script that repeats a line.
            if (g > 0 && r.Chance(5)) {
                const size_t lastLine = script.rfind('\n', script.size() - 2);
                script += script.substr(lastLine + 1);
                continue;
            }
            script += Primitive(r) + Moves(r) + combination + "\n";
        }
    }
    return script;
}
