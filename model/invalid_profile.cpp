// The invalid-profile display: stops the run, draws the saved Profile (ProfileBackup) in the drawing window
// with its axes and point numbers, and explains the fault in a message box. The sweeps, the revolutions
// and the refusal of Inter call it.
#include <algorithm>
#include <charconv>
#include <cstring>

#include "host/host.h"
#include "model/profile.h"
#include "model/scene.h"
#include "render/surface.h"
#include "render/view.h"
#include "script/error_report.h"
#include "script/runner.h"
#include "script/scanner.h"

namespace {
// The letters of the axes are read from this sequence: a letter's two successors are the other two axes
// in cyclic order, and R (ETIR) is followed by X and Y.
constexpr std::string_view kAxisSequence = "XYZXYRXY";

struct AxisLetters {
    char origin;  // 0: no letter at the origin
    char horizontal;
    char vertical;
};

// Sweeps (E..., P...) draw their fourth letter at the origin; revolutions draw it on the vertical axis,
// the revolution axis. Keywords without an axis letter (PYRA, INTE) show X and Y and nothing at the origin.
AxisLetters LettersOf(std::string_view keyword)
{
    AxisLetters letters{0, 'X', 'Y'};
    if (keyword.size() != 4) return letters;
    const size_t at = kAxisSequence.find(keyword[3]);
    if (at == std::string_view::npos) return letters;
    if (keyword[0] == 'E' || keyword[0] == 'P')
        letters = {kAxisSequence[at], kAxisSequence[at + 1], kAxisSequence[at + 2]};
    else if (keyword.substr(0, 3) == "REV" && keyword[3] != 'R')
        letters = {kAxisSequence[at + 1], kAxisSequence[at + 2], kAxisSequence[at]};
    return letters;
}

// A fixed buffer the texts are put together in; what does not fit is dropped.
class TextBuffer {
public:
    void Append(std::string_view text)
    {
        const size_t n = std::min(text.size(), sizeof(text_) - length_);
        if (n == 0) return;  // an empty view may hold no pointer at all
        std::memcpy(text_ + length_, text.data(), n);
        length_ += n;
    }
    void Append(char c) { Append(std::string_view(&c, 1)); }
    void AppendNumber(long long n)
    {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof(digits), n);
        Append(std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
    }
    std::string_view View() const { return {text_, length_}; }

private:
    char text_[1024];
    size_t length_ = 0;
};

// Pixel positions can lie far outside the picture; they are kept where int arithmetic stays safe.
int Pixel(long long v) { return static_cast<int>(std::clamp(v, -(1LL << 30), 1LL << 30)); }

void DrawLetter(long long x, long long y, char letter)
{
    if (letter != 0) TextAt(Pixel(x), Pixel(y), std::string_view(&letter, 1));
}
}  // namespace

void InvalidProfileDisplay(std::string_view message, std::string_view keyword)
{
    if (!gRun.scriptOk) return;  // only the first error of a run is shown
    gRun.scriptOk = false;
    if (keyword == "REVO") keyword = "REVZ";
    const Scene& s = gScene;
    const int count = std::clamp(s.BackupCount, 0, kProfileSlots - 1);

    ClearImage();
    SetColour(kBlack);
    Extended max1 = -10000, max2 = -10000, min1 = 10000, min2 = 10000;
    for (int k = 1; k <= count; ++k) {
        const Point3& p = s.ProfileBackup[k];
        if (p.x > max1) max1 = p.x;
        if (p.x < min1) min1 = p.x;
        if (p.y > max2) max2 = p.y;
        if (p.y < min2) min2 = p.y;
    }
    // The origin always lies inside the picture, with a margin.
    min1 = std::min<Extended>(min1, -10);
    min2 = std::min<Extended>(min2, -10);
    const Extended span1 = std::max<Extended>(max1 - min1, 40);
    const Extended span2 = std::max<Extended>(max2 - min2, 40);
    const long long w = gView.imageWidth, h = gView.imageHeight;
    const Extended sx = (w - 120) / span1;
    const Extended sy = (h - 150) / span2;
    const long long ox = RoundHalfEven(30 - min1 * sx);
    const long long oy = RoundHalfEven(30 - min2 * sy);

    const AxisLetters letters = LettersOf(keyword);
    DrawLetter(ox + 10, h - oy + 10, letters.origin);
    Line(Pixel(ox), Pixel(h - oy), Pixel(ox + 100), Pixel(h - oy));
    DrawLetter(ox + 110, h - oy + 10, letters.horizontal);
    Line(Pixel(ox), Pixel(h - oy), Pixel(ox), Pixel(h - oy - 100));
    DrawLetter(ox + 10, h - oy - 90, letters.vertical);

    SetColour(kRed);
    for (int k = 1; k <= count; ++k) {
        const Point3& p = s.ProfileBackup[k];
        const int x = Pixel(ox + RoundHalfEven(sx * p.x));
        const int y = Pixel(h - (RoundHalfEven(sy * p.y) + oy));
        if (k == 1)
            MoveTo(x, y);
        else
            LineTo(x, y);
    }
    for (int k = 1; k <= count; ++k) {
        const Point3& p = s.ProfileBackup[k];
        TextBuffer number;
        number.AppendNumber(k);
        TextAt(Pixel(ox + RoundHalfEven(sx * p.x) + 10), Pixel(h - (RoundHalfEven(sy * p.y + 10) + oy)), number.View());
    }

    Host& host = TheHost();
    host.RepaintPicture();
    TextBuffer caption;
    caption.Append(keyword);
    caption.Append(", Nbdepts=");
    caption.AppendNumber(s.BackupCount);
    SetCaption(caption.View());

    TextBuffer text;
    text.Append(keyword);
    if (letters.origin == 'X' || letters.origin == 'Y' || letters.origin == 'Z') {
        text.Append(" : travail dans le plan ");
        text.Append(letters.horizontal);
        text.Append(letters.vertical);
        text.Append(" : ");
    }
    text.Append(message);
    text.Append("\r\r");
    text.Append("Consultez l'aide en ligne");
    text.Append("\r\r");
    text.Append("ATTENTION : les échelles des abscisses et des ordonnées ne sont pas les mêmes");
    host.ShowError(text.View());
}

void InvalidProfile(std::string_view message)
{
    const uint8_t code = gRun.KeywordCode;
    InvalidProfileDisplay(message, code >= 1 && code <= kKeywordCount ? KeywordKey(code) : std::string_view());
}
