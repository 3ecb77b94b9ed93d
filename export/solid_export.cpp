// Computing the result solid: the order of the booleans and their batching. Consecutive shapes with the same
// combination are first combined among themselves (A - B - C = A - (B u C)), as a balanced tree in which
// parts whose boxes do not meet are only put side by side, so that the plate with a hundred holes needs one
// difference with one mesh of a hundred cylinders.
#include "export/solid_export.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "export/exact_solid.h"
#include "export/mesh_repair.h"
#include "export/shape_mesh.h"

namespace {
// A solid whose shells lie in the given boxes; shells whose boxes do not meet are only put side by side.
struct Part {
    ExactSolidPtr solid;
    std::vector<Box3> shells;
};

// Parts that could not be united because they meet along an edge only: each stays a manifold of its own,
// so that later booleans never see two shells touching along an edge. Empty when nothing is left.
struct Operand {
    std::vector<Part> parts;
};

bool BoxesMeet(const Box3& a, const Box3& b)
{
    for (int k = 0; k < 3; ++k)
        if (a.min[k] > b.max[k] || b.min[k] > a.max[k]) return false;
    return true;
}

bool PartsMeet(const Part& a, const Part& b)
{
    for (const Box3& x : a.shells)
        for (const Box3& y : b.shells)
            if (BoxesMeet(x, y)) return true;
    return false;
}

Box3 MeshBox(const TriangleMesh& mesh)
{
    Box3 box{{mesh.points[0][0], mesh.points[0][1], mesh.points[0][2]},
             {mesh.points[0][0], mesh.points[0][1], mesh.points[0][2]}};
    for (const auto& p : mesh.points)
        for (int k = 0; k < 3; ++k) {
            box.min[k] = std::min(box.min[k], p[static_cast<size_t>(k)]);
            box.max[k] = std::max(box.max[k], p[static_cast<size_t>(k)]);
        }
    return box;
}

double Centre(const Operand& o, int axis) { return o.parts[0].shells[0].min[axis] + o.parts[0].shells[0].max[axis]; }

class Computation {
public:
    Computation(const ExportModel& model, ExportProgress* progress, ExportResult* result)
        : model_(model), progress_(progress), result_(result)
    {
    }

    bool Cancelled() const { return progress_ != nullptr && progress_->cancel.load(); }
    bool Stopped() const { return Cancelled() || !result_->error.empty(); }

    void Advance(int shapes)
    {
        if (progress_ != nullptr) progress_->done += shapes;
    }

    // The body of one Piece; no parts when nothing remains of it.
    Operand PieceSolid(int piece)
    {
        Operand body;
        const std::vector<ExportShape>& shapes = model_.shapes;
        for (size_t first = 0; first < shapes.size() && !Stopped();) {
            if (shapes[first].piece != piece) {
                ++first;
                continue;
            }
            size_t end = first;
            while (end < shapes.size() && shapes[end].piece == piece) ++end;
            Unite(&body, RunSolid(first, end));
            first = end;
        }
        return body;
    }

private:
    static constexpr uint8_t kFusion = 1, kCoupe = 2, kInter = 3;

    // Shapes [first, end) of one Piece, from nothing.
    Operand RunSolid(size_t first, size_t end)
    {
        Operand current;
        for (size_t start = first; start < end && !Stopped();) {
            const uint8_t op = model_.shapes[start].op;
            size_t stop = start;
            while (stop < end && model_.shapes[stop].op == op) ++stop;
            const int piece = model_.shapes[start].piece;
            std::vector<Operand> leaves = Leaves(start, stop);
            Advance(static_cast<int>(stop - start - leaves.size()));
            if (op == kFusion) {
                Advance(leaves.empty() ? 0 : 1);
                Unite(&current, UniteAll(std::move(leaves)));
            } else if (op == kCoupe) {
                Cut(&current, std::move(leaves), piece);
            } else if (op == kInter) {
                for (Operand& leaf : leaves) Intersect(&current, std::move(leaf), piece);
            } else {
                Advance(static_cast<int>(leaves.size()));
            }
            start = stop;
        }
        return current;
    }

    std::vector<Operand> Leaves(size_t start, size_t stop)
    {
        std::vector<Operand> leaves;
        for (size_t i = start; i < stop; ++i) {
            const ExportShape& shape = model_.shapes[i];
            const std::string line = "Ligne " + std::to_string(shape.line + 1) + " : ";
            TriangleMesh mesh;
            std::string fault;
            if (!BuildShapeMesh(model_, shape, &mesh, &fault)) {
                // Facets given one by one make a solid only when the user closed it.
                if (shape.kind == 0)
                    result_->warnings.push_back(
                        line + "des facettes (Face) ne forment pas un solide fermé, elles ne sont pas exportées");
                else
                    result_->warnings.push_back(line + "la forme n'est pas un solide fermé (" + fault +
                                                "), elle n'est pas exportée");
                continue;
            }
            Operand leaf;
            leaf.parts.push_back({MakeExactSolid(mesh), {MeshBox(mesh)}});
            leaves.push_back(std::move(leaf));
        }
        return leaves;
    }

    // The union of the operands, as a balanced tree over their order along the longest side of their box.
    Operand UniteAll(std::vector<Operand> operands)
    {
        if (operands.empty()) return {};
        Box3 all = operands[0].parts[0].shells[0];
        for (const Operand& o : operands)
            for (int k = 0; k < 3; ++k) {
                all.min[k] = std::min(all.min[k], o.parts[0].shells[0].min[k]);
                all.max[k] = std::max(all.max[k], o.parts[0].shells[0].max[k]);
            }
        int axis = 0;
        for (int k = 1; k < 3; ++k)
            if (all.max[k] - all.min[k] > all.max[axis] - all.min[axis]) axis = k;
        // Ties keep the script's order, so that the result does not depend on the sort.
        std::vector<size_t> order(operands.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const double ca = Centre(operands[a], axis), cb = Centre(operands[b], axis);
            return ca < cb || (ca == cb && a < b);
        });
        std::vector<Operand> sorted;
        sorted.reserve(operands.size());
        for (const size_t i : order) sorted.push_back(std::move(operands[i]));
        operands = std::move(sorted);
        return UniteRange(&operands, 0, operands.size());
    }

    Operand UniteRange(std::vector<Operand>* operands, size_t first, size_t end)
    {
        if (end - first == 1) return std::move((*operands)[first]);
        const size_t middle = first + (end - first) / 2;
        Operand left = UniteRange(operands, first, middle);
        Operand right = UniteRange(operands, middle, end);
        if (Stopped()) return left;
        Unite(&left, std::move(right));
        Advance(1);
        return left;
    }

    // *into = *into u other, part by part: a part of other is united with every part of *into that it
    // meets, and put beside the others.
    void Unite(Operand* into, Operand other)
    {
        for (Part& part : other.parts) {
            if (Stopped()) return;
            for (size_t i = 0; i < into->parts.size();) {
                Part& old = into->parts[i];
                if (!PartsMeet(old, part) || !ApplyBoolean(part.solid.get(), old.solid.get(), BooleanOp::Union)) {
                    ++i;
                    continue;
                }
                // The union lies within the boxes of both.
                part.shells.insert(part.shells.end(), old.shells.begin(), old.shells.end());
                into->parts.erase(into->parts.begin() + static_cast<std::ptrdiff_t>(i));
            }
            Part* beside = nullptr;
            for (Part& old : into->parts)
                if (!PartsMeet(old, part)) beside = &old;
            if (beside != nullptr) {
                AppendSolid(beside->solid.get(), std::move(part.solid));
                beside->shells.insert(beside->shells.end(), part.shells.begin(), part.shells.end());
            } else {
                into->parts.push_back(std::move(part));
            }
        }
    }

    void Cut(Operand* current, std::vector<Operand> cutters, int piece)
    {
        const int count = static_cast<int>(cutters.size());
        const Operand& c = *current;
        std::erase_if(cutters, [&c](const Operand& cutter) {
            for (const Part& part : c.parts)
                if (PartsMeet(part, cutter.parts[0])) return false;
            return true;
        });
        Advance(count - static_cast<int>(cutters.size()));
        if (cutters.empty()) return;
        Operand united = UniteAll(std::move(cutters));
        Advance(1);
        for (Part& cutter : united.parts)
            for (Part& part : current->parts) {
                if (Stopped()) return;
                if (part.solid == nullptr || !PartsMeet(part, cutter)) continue;
                if (!ApplyBoolean(part.solid.get(), cutter.solid.get(), BooleanOp::Difference))
                    return Fail(piece, "la coupe");
                if (IsEmptySolid(*part.solid)) part.solid = nullptr;
            }
        std::erase_if(current->parts, [](const Part& part) { return part.solid == nullptr; });
    }

    void Intersect(Operand* current, Operand other, int piece)
    {
        Advance(1);
        Part& shape = other.parts[0];
        for (Part& part : current->parts) {
            if (Stopped()) return;
            if (!PartsMeet(part, shape)) {
                part.solid = nullptr;
                continue;
            }
            if (!ApplyBoolean(part.solid.get(), shape.solid.get(), BooleanOp::Intersection))
                return Fail(piece, "l'intersection");
            if (IsEmptySolid(*part.solid)) part.solid = nullptr;
        }
        std::erase_if(current->parts, [](const Part& part) { return part.solid == nullptr; });
    }

    void Fail(int piece, const std::string& what)
    {
        result_->error = "Pièce " + std::to_string(piece) + " : " + what +
                         " donne des volumes qui ne se touchent que par une arête, le solide ne peut pas être écrit";
    }

    const ExportModel& model_;
    ExportProgress* progress_;
    ExportResult* result_;
};

uint8_t PieceColour(const ExportModel& model, int piece)
{
    if (model.pieceColour[piece] != 0) return model.pieceColour[piece];
    for (const ExportShape& shape : model.shapes)
        if (shape.piece == piece && shape.op == 1 && shape.colour != 0) return shape.colour;
    return 4;  // Bleu, as a fused shape without a colour is drawn
}
}  // namespace

ExportResult ComputeExport(const ExportModel& model, int piece, ExportProgress* progress)
{
    ExportResult result;
    std::vector<int> pieces;
    int total = 0;
    for (const ExportShape& shape : model.shapes) {
        if (piece != 0 && shape.piece != piece) continue;
        ++total;
        if (std::find(pieces.begin(), pieces.end(), shape.piece) == pieces.end()) pieces.push_back(shape.piece);
    }
    if (progress != nullptr) progress->total = total;
    if (pieces.empty()) {
        result.error =
            piece != 0 ? "La pièce " + std::to_string(piece) + " n'existe pas" : "Il n'y a aucune forme à exporter";
        return result;
    }
    Computation computation(model, progress, &result);
    for (const int p : pieces) {
        Operand solid = computation.PieceSolid(p);
        if (computation.Cancelled()) {
            result.cancelled = true;
            result.bodies.clear();
            return result;
        }
        if (!result.error.empty()) {
            result.bodies.clear();
            return result;
        }
        if (solid.parts.empty()) {
            result.warnings.push_back("La pièce " + std::to_string(p) + " est vide, elle n'est pas écrite");
            continue;
        }
        if (solid.parts.size() > 1)
            result.warnings.push_back(
                "Pièce " + std::to_string(p) +
                " : des formes ne se touchent que par une arête, elles restent des volumes séparés");
        ExportBody body{p, PieceColour(model, p), {}, 0};
        for (const Part& part : solid.parts) {
            TriangleMesh mesh = SolidMesh(*part.solid);
            const int offset = static_cast<int>(body.mesh.points.size());
            body.mesh.points.insert(body.mesh.points.end(), mesh.points.begin(), mesh.points.end());
            for (auto t : mesh.triangles) body.mesh.triangles.push_back({t[0] + offset, t[1] + offset, t[2] + offset});
        }
        // Parts that meet along an edge share it: that is said above, not as a fault of the rounding.
        MergeEqualPoints(&body.mesh);
        const bool exactFault = !MeshFault(body.mesh).empty();
        RoundToFloat(&body.mesh);
        const std::string fault = MeshFault(body.mesh);
        if (!fault.empty() && !exactFault)
            result.warnings.push_back("Pièce " + std::to_string(p) + " : " + fault +
                                      " après l'arrondi des coordonnées");
        body.volume = MeshVolume(body.mesh);
        result.bodies.push_back(std::move(body));
    }
    if (result.bodies.empty()) result.error = "Le solide est vide : aucun fichier n'est écrit";
    return result;
}
