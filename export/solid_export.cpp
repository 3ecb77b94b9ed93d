// Computing the result solid: the order of the booleans and their batching. Consecutive shapes with the same
// combination are first combined among themselves (A - B - C = A - (B u C)), as a balanced tree in which
// parts whose boxes do not meet are only put side by side, so that the plate with a hundred holes needs one
// difference with one mesh of a hundred cylinders. A shape equal to another of its run, or lying within
// another, changes nothing and is left out before any boolean.
#include "export/solid_export.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <future>
#include <new>
#include <numeric>
#include <thread>
#include <utility>

#include "export/exact_solid.h"
#include "export/mesh_check.h"
#include "export/mesh_repair.h"
#include "export/shape_mesh.h"

namespace {
// Tests of a point against a triangle plane spent, per run of shapes, on finding shapes within others.
constexpr long long kContainmentWork = 50'000'000;

// A solid whose shells lie in the given boxes; nothing when solid is null.
struct Part {
    ExactSolidPtr solid;
    std::vector<Box3> shells;
};

// A shape as built, before any boolean.
struct Leaf {
    TriangleMesh mesh;
    Box3 box;
};

bool BoxesMeet(const Box3& a, const Box3& b)
{
    for (int k = 0; k < 3; ++k)
        if (a.min[k] > b.max[k] || b.min[k] > a.max[k]) return false;
    return true;
}

Box3 Enclosing(Box3 a, const Box3& b)
{
    for (int k = 0; k < 3; ++k) {
        a.min[k] = std::min(a.min[k], b.min[k]);
        a.max[k] = std::max(a.max[k], b.max[k]);
    }
    return a;
}

bool BoxWithin(const Box3& inner, const Box3& outer)
{
    for (int k = 0; k < 3; ++k)
        if (inner.min[k] < outer.min[k] || inner.max[k] > outer.max[k]) return false;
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

// The same points and the same triangles (each from any of its corners): the same statement made both.
bool SameMesh(const TriangleMesh& a, const TriangleMesh& b)
{
    if (a.points != b.points || a.triangles.size() != b.triangles.size()) return false;
    const auto canonical = [](const TriangleMesh& mesh) {
        std::vector<std::array<int, 3>> triangles = mesh.triangles;
        for (auto& t : triangles) std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        std::sort(triangles.begin(), triangles.end());
        return triangles;
    };
    return canonical(a) == canonical(b);
}

const char* OperationName(BooleanOp op)
{
    switch (op) {
        case BooleanOp::Union:
            return "la fusion";
        case BooleanOp::Difference:
            return "la coupe";
        case BooleanOp::Intersection:
            return "l'intersection";
    }
    return "";
}

double Centre(const Part& p, int axis) { return p.shells[0].min[axis] + p.shells[0].max[axis]; }

class Computation {
public:
    Computation(const ExportModel& model, const ExportSettings& settings, ExportProgress* progress,
                ExportResult* result)
        : model_(model),
          progress_(progress),
          result_(result),
          threads_(settings.threads > 0 ? settings.threads : static_cast<int>(std::thread::hardware_concurrency()))
    {
        watch_.cancel = progress != nullptr ? &progress->cancel : nullptr;
        watch_.memoryBudget = settings.memoryBudget;
    }

    StopReason Stop() { return watch_.Check(); }
    bool Stopped() { return !result_->error.empty() || Stop() != StopReason::None; }

    // A helper that computes part of the same run on another thread, with its own watch and counts.
    Computation(const Computation& parent, ExportResult* result)
        : model_(parent.model_), progress_(parent.progress_), result_(result), threads_(1)
    {
        watch_.cancel = parent.watch_.cancel;
        watch_.memoryBudget = parent.watch_.memoryBudget;
    }

    // The body of one Piece; no solid when nothing remains of it.
    Part PieceSolid(int piece)
    {
        Part body;
        const std::vector<ExportShape>& shapes = model_.shapes;
        for (size_t first = 0; first < shapes.size() && !Stopped();) {
            if (shapes[first].piece != piece) {
                ++first;
                continue;
            }
            size_t end = first;
            while (end < shapes.size() && shapes[end].piece == piece) ++end;
            Combine(&body, RunSolid(first, end), BooleanOp::Union, piece);
            first = end;
        }
        return body;
    }

private:
    static constexpr uint8_t kFusion = 1, kCoupe = 2, kInter = 3;

    void Advance(size_t booleans)
    {
        if (progress_ != nullptr) progress_->done += static_cast<int>(booleans);
    }

    // Shapes [first, end) of one Piece, from nothing.
    Part RunSolid(size_t first, size_t end)
    {
        Part current;
        for (size_t start = first; start < end && !Stopped();) {
            const uint8_t op = model_.shapes[start].op;
            size_t stop = start;
            while (stop < end && model_.shapes[stop].op == op) ++stop;
            const int piece = model_.shapes[start].piece;
            std::vector<Part> parts = Leaves(start, stop, op);
            if (op == kFusion) {
                Combine(&current, UniteAll(std::move(parts), piece), BooleanOp::Union, piece);
                Advance(1);
            } else if (op == kCoupe) {
                // Only the cutters that reach the solid count; they are united first.
                const Part& solid = current;
                const size_t count = parts.size();
                std::erase_if(parts, [&solid](const Part& cutter) { return !PartsMeet(solid, cutter); });
                Advance(count - parts.size());
                if (!parts.empty()) {
                    Combine(&current, UniteAll(std::move(parts), piece), BooleanOp::Difference, piece);
                    Advance(1);
                }
            } else if (op == kInter) {
                for (Part& part : parts) {
                    Combine(&current, std::move(part), BooleanOp::Intersection, piece);
                    Advance(1);
                }
            } else {
                Advance(parts.size());
            }
            start = stop;
        }
        return current;
    }

    void Refuse(const ExportShape& shape, const std::string& fault)
    {
        const std::string line = "Ligne " + std::to_string(shape.line + 1) + " : ";
        // Facets given one by one make a solid only when the user closed it.
        if (shape.kind == 0)
            result_->warnings.push_back(line + "des facettes (Face) ne forment pas un solide (" + fault +
                                        "), elles ne sont pas exportées");
        else
            result_->warnings.push_back(line + "la forme n'est pas un solide valide (" + fault +
                                        "), elle n'est pas exportée");
    }

    // The shapes [start, stop) as solids, the convex parts of one statement glued together where they fit,
    // without those that change nothing: a shape the same as an earlier
    // one, a shape within another of a union or a difference, a shape around another of an intersection.
    std::vector<Part> Leaves(size_t start, size_t stop, uint8_t op)
    {
        std::vector<Leaf> leaves;
        for (size_t first = start; first < stop && !Stopped();) {
            size_t end = first + 1;
            while (end < stop && model_.shapes[end].group == model_.shapes[first].group) ++end;
            std::vector<TriangleMesh> meshes(end - first);
            std::vector<std::string> faults(end - first);
            bool allBuilt = true;
            for (size_t i = first; i < end; ++i)
                allBuilt = BuildShapeMesh(model_, model_.shapes[i], &meshes[i - first], &faults[i - first]) && allBuilt;
            TriangleMesh glued;
            if (end - first > 1 && allBuilt && GlueParts(meshes, &glued)) {
                Advance(end - first - 1);
                meshes = {std::move(glued)};
            }
            for (size_t k = 0; k < meshes.size(); ++k) {
                if (!faults[k].empty()) {
                    Refuse(model_.shapes[first + k], faults[k]);
                    Advance(1);
                    continue;
                }
                const Box3 box = MeshBox(meshes[k]);
                leaves.push_back({std::move(meshes[k]), box});
            }
            first = end;
        }
        std::vector<bool> left(leaves.size(), false);
        long long work = 0;
        for (size_t i = 0; i < leaves.size(); ++i) {
            for (size_t j = 0; j < leaves.size() && !left[i]; ++j) {
                if (j == i || left[j]) continue;
                if (j < i && SameMesh(leaves[i].mesh, leaves[j].mesh)) {
                    left[i] = true;
                    break;
                }
                // Within a union or a difference, the smaller is left out; within an intersection, the larger.
                const Leaf& inner = op == kInter ? leaves[j] : leaves[i];
                const Leaf& outer = op == kInter ? leaves[i] : leaves[j];
                if (!BoxWithin(inner.box, outer.box)) continue;
                work += static_cast<long long>(inner.mesh.points.size() * outer.mesh.triangles.size());
                if (work <= kContainmentWork && LiesWithin(inner.mesh, outer.mesh)) left[i] = true;
            }
        }
        std::vector<Part> parts;
        for (size_t i = 0; i < leaves.size(); ++i) {
            if (left[i]) {
                Advance(1);
                continue;
            }
            parts.push_back({MakeExactSolid(leaves[i].mesh), {leaves[i].box}});
        }
        return parts;
    }

    // The union of the parts, as a balanced tree over their order along the longest side of their box.
    Part UniteAll(std::vector<Part> parts, int piece)
    {
        if (parts.empty()) return {};
        Box3 all = parts[0].shells[0];
        for (const Part& p : parts) all = Enclosing(all, p.shells[0]);
        int axis = 0;
        for (int k = 1; k < 3; ++k)
            if (all.max[k] - all.min[k] > all.max[axis] - all.min[axis]) axis = k;
        // Ties keep the script's order, so that the result does not depend on the sort.
        std::vector<size_t> order(parts.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const double ca = Centre(parts[a], axis), cb = Centre(parts[b], axis);
            return ca < cb || (ca == cb && a < b);
        });
        std::vector<Part> sorted;
        sorted.reserve(parts.size());
        for (const size_t i : order) sorted.push_back(std::move(parts[i]));
        return UniteRange(&sorted, 0, sorted.size(), piece, threads_);
    }

    // The two halves of the tree are computed side by side while threads are left: they are separate solids,
    // and the exact kernel is safe on several threads.
    Part UniteRange(std::vector<Part>* parts, size_t first, size_t end, int piece, int threads)
    {
        if (end - first == 1) return std::move((*parts)[first]);
        const size_t middle = first + (end - first) / 2;
        Part left, right;
        if (threads > 1) {
            ExportResult counts;
            Computation helper(*this, &counts);
            auto rightHalf = std::async(std::launch::async,
                                        [&] { return helper.UniteRange(parts, middle, end, piece, threads / 2); });
            left = UniteRange(parts, first, middle, piece, threads - threads / 2);
            right = rightHalf.get();
            Join(helper);
        } else {
            left = UniteRange(parts, first, middle, piece, 1);
            right = UniteRange(parts, middle, end, piece, 1);
        }
        Combine(&left, std::move(right), BooleanOp::Union, piece);
        Advance(1);
        return left;
    }

    // The counts of a helper's work, its error after this one's, and its stop.
    void Join(const Computation& helper)
    {
        result_->booleans += helper.result_->booleans;
        result_->booleanFaces += helper.result_->booleanFaces;
        if (result_->error.empty()) result_->error = helper.result_->error;
        if (watch_.stopped == StopReason::None) watch_.stopped = helper.watch_.stopped;
    }

    // *into = *into op other. Parts whose boxes do not meet are put side by side in a union, left as they are
    // by a difference and give nothing in an intersection, without a boolean.
    void Combine(Part* into, Part other, BooleanOp op, int piece)
    {
        if (Stopped()) return;
        const bool meet = into->solid != nullptr && other.solid != nullptr && PartsMeet(*into, other);
        if (op == BooleanOp::Union) {
            if (other.solid == nullptr) return;
            if (into->solid == nullptr) {
                *into = std::move(other);
                return;
            }
            if (!meet) {
                AppendSolid(into->solid.get(), std::move(other.solid));
                into->shells.insert(into->shells.end(), other.shells.begin(), other.shells.end());
                return;
            }
        } else if (!meet) {
            if (op == BooleanOp::Intersection) *into = {};
            return;
        }
        ++result_->booleans;
        result_->booleanFaces += FaceCount(*into->solid) + FaceCount(*other.solid);
        std::string fault;
        switch (ApplyBoolean(into->solid.get(), other.solid.get(), op, &watch_, &fault)) {
            case BooleanOutcome::Done:
                break;
            case BooleanOutcome::Stopped:
                *into = {};
                return;
            case BooleanOutcome::OutOfMemory:
                throw std::bad_alloc();
            case BooleanOutcome::Failed:
                result_->error = "Pièce " + std::to_string(piece) + " : " + OperationName(op) +
                                 " n'a pas pu être calculée (" + fault + "), aucun fichier n'est écrit";
                *into = {};
                return;
        }
        // The result lies within the boxes of both (a union), or of the first.
        if (op == BooleanOp::Union) into->shells.insert(into->shells.end(), other.shells.begin(), other.shells.end());
        if (IsEmptySolid(*into->solid)) *into = {};
    }

    const ExportModel& model_;
    ExportProgress* progress_;
    ExportResult* result_;
    const int threads_;
    ComputationWatch watch_;
};

uint8_t PieceColour(const ExportModel& model, int piece)
{
    if (model.pieceColour[piece] != 0) return model.pieceColour[piece];
    for (const ExportShape& shape : model.shapes)
        if (shape.piece == piece && shape.op == 1 && shape.colour != 0) return shape.colour;
    return 4;  // Bleu, as a fused shape without a colour is drawn
}

// The body of one Piece as the file stores it; false with result->error set when rounding leaves no solid.
bool FinishBody(Part* part, int piece, StoredPrecision precision, ExportBody* body, ExportResult* result)
{
    // Edges shorter than a millionth of the body's size are slivers of a cut passing next to a corner.
    Box3 all = part->shells[0];
    for (const Box3& shell : part->shells) all = Enclosing(all, shell);
    double size = 0;
    for (int k = 0; k < 3; ++k) size = std::max(size, all.max[k] - all.min[k]);
    CollapseShortEdges(part->solid.get(), 1e-6 * size);
    body->mesh = SolidMesh(*part->solid);
    const bool touching = !SurfaceIsManifold(*part->solid);
    if (touching)
        result->warnings.push_back("Pièce " + std::to_string(piece) +
                                   " : des formes ne se touchent que par une arête ou un sommet, le fichier garde "
                                   "ce contact");
    RoundToStored(&body->mesh, precision);
    const std::string fault = StoredBodyFault(body->mesh, touching);
    if (!fault.empty()) {
        result->error = "Pièce " + std::to_string(piece) + " : " + fault +
                        " après l'arrondi des coordonnées, aucun fichier n'est écrit";
        return false;
    }
    body->volume = MeshVolume(body->mesh);
    return true;
}

constexpr char kOutOfMemory[] = "Mémoire insuffisante pour calculer le solide";
}  // namespace

ExportResult ComputeExport(const ExportModel& model, const ExportSettings& settings, ExportProgress* progress)
{
    ExportResult result;
    std::vector<int> pieces;
    int total = 0;
    for (const ExportShape& shape : model.shapes) {
        if (settings.piece != 0 && shape.piece != settings.piece) continue;
        ++total;
        if (std::find(pieces.begin(), pieces.end(), shape.piece) == pieces.end()) pieces.push_back(shape.piece);
    }
    if (progress != nullptr) progress->total = total;
    if (pieces.empty()) {
        result.error = settings.piece != 0 ? "La pièce " + std::to_string(settings.piece) + " n'existe pas"
                                           : "Il n'y a aucune forme à exporter";
        return result;
    }
    try {
        Computation computation(model, settings, progress, &result);
        for (const int p : pieces) {
            Part solid = computation.PieceSolid(p);
            const StopReason stop = computation.Stop();
            if (stop == StopReason::Memory)
                result.error = "Mémoire insuffisante : le calcul du solide dépasse " +
                               std::to_string(settings.memoryBudget >> 20) + " Mo";
            result.cancelled = stop == StopReason::Cancelled;
            if (!result.error.empty() || result.cancelled) break;
            if (solid.solid == nullptr) {
                result.warnings.push_back("La pièce " + std::to_string(p) + " est vide, elle n'est pas écrite");
                continue;
            }
            ExportBody body{p, PieceColour(model, p), {}, 0};
            if (!FinishBody(&solid, p, settings.precision, &body, &result)) break;
            result.bodies.push_back(std::move(body));
        }
    } catch (const std::bad_alloc&) {
        result.error = kOutOfMemory;
    } catch (const std::exception& e) {
        result.error = std::string("Le calcul du solide a échoué (") + e.what() + "), aucun fichier n'est écrit";
    }
    if (!result.error.empty() || result.cancelled) {
        result.bodies.clear();
        return result;
    }
    if (result.bodies.empty()) result.error = "Le solide est vide : aucun fichier n'est écrit";
    return result;
}

std::string ExportSummary(const ExportResult& result)
{
    std::string line;
    for (const ExportBody& body : result.bodies) {
        char volume[64];
        std::snprintf(volume, sizeof volume, "%.2f", body.volume);
        if (!line.empty()) line += " ; ";
        line += "pièce " + std::to_string(body.piece) + " : " + std::to_string(body.mesh.triangles.size()) +
                " triangles, volume " + volume;
    }
    return line;
}
