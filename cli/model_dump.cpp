// The model dump as JSON.
#include "cli/model_dump.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "model/scene.h"
#include "script/runner.h"

namespace {
void WriteString(std::ostream& out, std::string_view text)
{
    out << '"';
    for (const char c : text) {
        switch (c) {
        case '"': out << "\\\""; break;
        case '\\': out << "\\\\"; break;
        case '\n': out << "\\n"; break;
        case '\r': out << "\\r"; break;
        case '\t': out << "\\t"; break;
        default:
            // The cast keeps bytes above 0x7f, which are negative where char is signed, from being
            // taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned char>(c));
                out << escaped;
            } else {
                out << c;
            }
        }
    }
    out << '"';
}

// The shortest decimal that reads back to the same float; JSON has no infinities, so they are null.
void WriteFloat(std::ostream& out, float value)
{
    if (!std::isfinite(value)) {
        out << "null";
        return;
    }
    char text[32];
    // Without a format or precision, to_chars gives the shortest text that reads back to the same
    // float, for example 0.1f as "0.1".
    const auto end = std::to_chars(text, text + sizeof(text), value).ptr;
    out << std::string_view(text, static_cast<size_t>(end - text));
}

void WriteBool(std::ostream& out, bool value) { out << (value ? "true" : "false"); }
}  // namespace

// Reads the globals gScene and gRun, so it belongs after the run that filled them, together with
// the host that collected that run's caption, messages and editor lines. The keys always come in
// the same order.
void WriteModelDump(const HeadlessHost& host, std::ostream& out)
{
    const Scene& s = gScene;
    const RunState& run = gRun;
    out << "{\n  \"ok\": ";
    WriteBool(out, run.scriptOk);
    out << ",\n  \"caption\": ";
    // A caption the host never set is null, which keeps it apart from a caption set to empty text.
    if (host.captionSet)
        WriteString(out, host.caption);
    else
        out << "null";
    out << ",\n  \"messages\": [";
    for (size_t i = 0; i < host.messages.size(); ++i) {
        if (i > 0) out << ", ";
        WriteString(out, host.messages[i].text);
    }
    out << "],\n  \"error_line\": ";
    // A negative markedLine means the run marked no line.
    if (run.markedLine >= 0)
        out << run.markedLine;
    else
        out << "null";
    out << ",\n  \"lines\": [";
    for (size_t i = 0; i < host.lines.size(); ++i) {
        if (i > 0) out << ", ";
        WriteString(out, host.lines[i]);
    }
    out << "],\n  \"hint_upper\": ";
    WriteString(out, host.hintUpper);
    out << ", \"hint_lower\": ";
    WriteString(out, host.hintLower);
    out << ", \"hint_red\": ";
    WriteBool(out, host.hintRed);
    out << ",\n  \"segment_count\": " << s.SegmentCount << ", \"shape_count\": " << s.ShapeCount
        << ", \"group_count\": " << s.GroupCount << ", \"facet_count\": " << s.FacetCount;
    out << ",\n  \"pieces_used\": ";
    WriteBool(out, run.piecesUsed);
    out << ", \"anim_used\": ";
    WriteBool(out, run.animUsed);
    out << ",\n  \"variables\": {";
    // The names follow the order of the slots in run.Variables.
    static constexpr const char* kNames[kVariableCount] = {"U", "V", "W", "R", "S", "T", "PI", "A"};
    for (int v = 0; v < kVariableCount; ++v) {
        if (v > 0) out << ", ";
        out << '"' << kNames[v] << "\": ";
        WriteFloat(out, run.Variables[v]);
    }
    out << "},\n  \"shapes\": [";
    // Shapes and facets are numbered from 1 to their count inclusive, so index 0 is never written.
    // A shape's "first" and "last" are facet numbers in the facets array below.
    for (int m = 1; m <= s.ShapeCount; ++m) {
        out << (m > 1 ? ",\n    " : "\n    ");
        // int{} makes a character-sized field print as a number rather than as a character.
        out << "{\"kind\": " << int{s.ShapeKind[m]} << ", \"piece\": " << int{s.ShapePiece[m]}
            << ", \"colour\": " << int{s.ShapeColour[m]} << ", \"op\": " << int{s.ShapeOps[m]}
            << ", \"group\": " << s.ShapeGroup[m] << ", \"line\": " << s.ShapeLine[m]
            << ", \"first\": " << s.ShapeFirstFacet[m] << ", \"last\": " << s.ShapeLastFacet[m] << '}';
    }
    out << "],\n  \"facets\": [";
    for (int f = 1; f <= s.FacetCount; ++f) {
        out << (f > 1 ? ",\n    " : "\n    ");
        out << "{\"tag\": " << s.FacetTable[f].Tag << ", \"v\": [";
        // Each of the facet's VertexCount points becomes an [x, y, z] array. A coordinate that is
        // not finite is written as null.
        const Point3* v = FacetVertices(f);
        for (int k = 0; k < s.FacetTable[f].VertexCount; ++k) {
            out << (k > 0 ? ", [" : "[");
            WriteFloat(out, v[k].x);
            out << ", ";
            WriteFloat(out, v[k].y);
            out << ", ";
            WriteFloat(out, v[k].z);
            out << ']';
        }
        out << "]}";
    }
    out << "],\n  \"piece_colours\": {";
    bool first = true;
    // Only pieces with a nonzero colour appear. Their numbers become string keys because JSON keys
    // must be strings, so PieceColour[3] = 7 gives "3": 7. The flag first decides when a comma
    // goes before an entry.
    for (int p = 1; p <= 255; ++p) {
        if (s.PieceColour[p] == 0) continue;
        out << (first ? "" : ", ") << '"' << p << "\": " << int{s.PieceColour[p]};
        first = false;
    }
    out << "}\n}\n";
}
