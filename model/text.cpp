// The Texte statement: the glyphs laid out along the baseline, one stadium prism per straight segment, and the
// check that a line along the baseline meets few enough strokes for the depth buffer.
#include "model/text.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "model/glyphs.h"
#include "model/scene.h"
#include "model/sweep.h"
#include "script/encoding.h"
#include "script/error_report.h"
#include "script/runner.h"

namespace {
constexpr float kStrokeDivisor = 8;  // the stroke's width when it is not given: a eighth of the height
// Coordinates beyond this are refused: the stadiums' corners must stay finite floats.
constexpr Extended kLargestCoordinate = 1e30L;

const Glyph& GlyphOf(char c) { return kGlyphs[static_cast<unsigned char>(c)]; }

// The box of the segments' centre lines, in font units, the glyphs set one after the other from 0.
struct InkBox {
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool empty = true;
};

InkBox MeasureInk(std::string_view text)
{
    InkBox box;
    int pen = 0;
    for (const char c : text) {
        const Glyph& glyph = GlyphOf(c);
        for (int i = 0; i < glyph.segmentCount; ++i) {
            const GlyphSegment& g = kGlyphSegments[glyph.firstSegment + i];
            const int xs[2] = {pen + g.x0, pen + g.x1}, ys[2] = {g.y0, g.y1};
            for (int k = 0; k < 2; ++k) {
                if (box.empty || xs[k] < box.minX) box.minX = xs[k];
                if (box.empty || xs[k] > box.maxX) box.maxX = xs[k];
                if (box.empty || ys[k] < box.minY) box.minY = ys[k];
                if (box.empty || ys[k] > box.maxY) box.maxY = ys[k];
                box.empty = false;
            }
        }
        pen += glyph.advance;
    }
    return box;
}

// The most segments whose stadium (half-width radius, in font units) one line parallel to the baseline meets.
// That line is met the most at the lower edge of some stadium; those edges lie at a whole height less the
// radius, so counting at every whole height of the font is enough.
int MostStrokesOnALine(std::string_view text, Extended radius)
{
    int count[kGlyphHighest - kGlyphLowest + 1] = {};
    for (const char c : text) {
        const Glyph& glyph = GlyphOf(c);
        for (int i = 0; i < glyph.segmentCount; ++i) {
            const GlyphSegment& g = kGlyphSegments[glyph.firstSegment + i];
            const int low = std::min(g.y0, g.y1);
            const Extended high = std::min<Extended>(std::max(g.y0, g.y1) + 2 * radius, kGlyphHighest);
            for (int y = low; y <= high; ++y) ++count[y - kGlyphLowest];
        }
    }
    return *std::max_element(std::begin(count), std::end(count));
}

Extended Turn(const Point3& a, const Point3& b, const Point3& c)
{
    return (Extended(b.x) - a.x) * (Extended(c.y) - a.y) - (Extended(b.y) - a.y) * (Extended(c.x) - a.x);
}

// Replaces the Profile by the stadium around the segment a-b: the convex hull of the circle's polygon
// (SegmentCount sides, as Cyl's) set on both ends, counter-clockwise. The polygon keeps its angles on every
// segment, so two segments that meet share the same corners around their common end.
void StadiumProfile(Extended ax, Extended ay, Extended bx, Extended by, Extended radius)
{
    Scene& s = gScene;
    Point3 corners[2 * kMaxSegments];
    int n = 0;
    for (int k = 1; k <= s.SegmentCount; ++k) {
        const Extended dx = radius * s.CosTable[k], dy = radius * s.SinTable[k];
        corners[n++] = MakePoint(ax + dx, ay + dy, 0);
        corners[n++] = MakePoint(bx + dx, by + dy, 0);
    }
    std::sort(corners, corners + n, [](const Point3& p, const Point3& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
    // The lower chain from left to right, then the upper chain back; collinear corners are left out. The last
    // corner written is the first one again.
    Point3* hull = s.ProfilePoints + 1;
    int m = 0;
    for (int i = 0; i < n; ++i) {
        while (m >= 2 && Turn(hull[m - 2], hull[m - 1], corners[i]) <= 0) --m;
        hull[m++] = corners[i];
    }
    const int lowerChain = m + 1;
    for (int i = n - 2; i >= 0; --i) {
        while (m >= lowerChain && Turn(hull[m - 2], hull[m - 1], corners[i]) <= 0) --m;
        hull[m++] = corners[i];
    }
    s.PointCount = m - 1;
}

// "Caractère absent de la police : " and the character as the editor holds it.
void ReportAbsentCharacter(std::string_view typed, size_t index)
{
    size_t at = 0;
    for (size_t i = 0; i < index && at < typed.size(); ++i) NextCharacter(typed, &at);
    size_t end = at;
    if (end < typed.size()) NextCharacter(typed, &end);
    std::string message = "Caractère absent de la police : ";
    message.append(typed.substr(at, end - at));
    ReportError(message);
}
}  // namespace

bool TexteStatement(float height, float thickness, float centred, float stroke, bool strokeGiven,
                    std::string_view text, std::string_view typed, TextExtent* extent)
{
    Scene& s = gScene;
    if (std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; })) {
        ReportError("Texte vide");
        return false;
    }
    const Extended width = strokeGiven ? Extended(stroke) : Extended(height) / kStrokeDivisor;
    if (!(height > 0 && thickness > 0 && width > 0)) {
        ReportError("Dimensions strictement positives");
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i)
        if (!GlyphOf(text[i]).present) {
            ReportAbsentCharacter(typed, i);
            return false;
        }
    const Extended scale = Extended(height) / kGlyphCapitalHeight;
    const Extended radius = width / 2;
    if (MostStrokesOnALine(text, radius / scale) > kTextStrokesOnALine) {
        ReportError("Texte trop long pour le dessin (plus de " + std::to_string(kTextStrokesOnALine) +
                    " traits alignés) : écrivez-le sur deux lignes");
        return false;
    }
    const InkBox ink = MeasureInk(text);
    // The ink starts at the origin, or is centred on it, along X; the letters stand on the baseline y = 0.
    const Extended inkWidth = (Extended(ink.maxX) - ink.minX) * scale + width;
    const Extended left = centred == 1 ? -inkWidth / 2 : 0;
    const Extended shift = left + radius - ink.minX * scale;
    const Extended farthest = std::max({std::fabs(left), std::fabs(left + inkWidth), ink.maxY * scale + radius,
                                        std::fabs(ink.minY * scale - radius), Extended(thickness)});
    if (!std::isfinite(static_cast<double>(farthest)) || farthest > kLargestCoordinate) {
        ReportError("Paramètres invalides");
        return false;
    }
    int pen = 0;
    for (const char c : text) {
        const Glyph& glyph = GlyphOf(c);
        for (int i = 0; i < glyph.segmentCount; ++i) {
            const GlyphSegment& g = kGlyphSegments[glyph.firstSegment + i];
            if (!OpenShape(kKindText)) return false;
            StadiumProfile(shift + (pen + g.x0) * scale, g.y0 * scale, shift + (pen + g.x1) * scale, g.y1 * scale,
                           radius);
            Prism(false, thickness);
            if (!gRun.scriptOk) return false;
        }
        pen += glyph.advance;
    }
    s.PointCount = 0;
    extent->width = ToFloat(inkWidth);
    extent->height = ToFloat((Extended(ink.maxY) - ink.minY) * scale + width);
    return true;
}
