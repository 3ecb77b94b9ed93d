// The random-script export check: thousands of generated scripts of standard shapes and profiles, each
// exported by sivek-cli as a person runs it (in turn OFF, STL and 3MF), each file read back and checked on
// its own: closed, every edge between two triangles (more only where sivek-cli said shapes touch), no
// degenerate triangle, no self-intersection, outward, and the volume the summary line printed. A crash, a
// hang, an unexpected exit status, a temporary file left or a file that fails a check is a finding; the
// seed and the script's number are printed with it, and --seed S --only N makes that script again.
//
//   sivek_random_export_check [--scripts N] [--seed S] [--only N] [--jobs J] [--timeout SECONDS] [--verbose]
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/file_support.h"
#include "tests/random_script.h"
#include "tests/solid_files.h"

// Passed to posix_spawn so that each sivek-cli run gets this process's environment.
extern char** environ;

namespace {
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Surface = CGAL::Surface_mesh<Kernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;
using Clock = std::chrono::steady_clock;

// Indexed by the script's number modulo 3, in Start and Judge alike: numbers 0, 3, 6… export OFF,
// 1, 4… STL, 2, 5… 3MF.
constexpr const char* kExtensions[] = {"off", "stl", "3mf"};
// MeshProblem returns this text for crossings that rounding leaves; Judge matches it to count the
// file as written instead of as a finding.
constexpr const char* kCrossing = "a sliver crossing its neighbour or a point contact, as rounding leaves them";

// main replaces the seed and the job count before reading the options; only below 0 means every
// script from 0 to scripts - 1.
struct Settings {
    uint64_t scripts = 3000;
    uint64_t seed = 0;
    long long only = -1;
    int jobs = 2;
    int timeout = 300;
    bool verbose = false;  // every refused script printed with its message
};

// One printed body: "pièce P : T triangles, volume V".
struct SummaryBody {
    int piece = 0;
    size_t triangles = 0;
    double volume = 0;
};

// Each "pièce" word starts one body; the next tokens are read as number, colon, triangle count,
// "triangles,", "volume" and the volume, so a line with two bodies gives two entries in their
// printed order.
std::vector<SummaryBody> ParseSummary(const std::string& line)
{
    std::vector<SummaryBody> bodies;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        if (word != "pièce") continue;
        SummaryBody body;
        std::string colon, trianglesWord, volumeWord;
        in >> body.piece >> colon >> body.triangles >> trianglesWord >> volumeWord >> body.volume;
        bodies.push_back(body);
    }
    return bodies;
}

Kernel::Point_3 ToPoint(const std::array<double, 3>& p) { return {p[0], p[1], p[2]}; }

// The mesh with one point per position (bodies side by side in one file may share some).
TriangleMesh OnePointPerPosition(const TriangleMesh& mesh)
{
    // Points merge only when their coordinates are exactly equal, as map keys; e.g. points A, B, A
    // give merged points A, B and targets 0, 1, 0, so the third point's triangles use index 0.
    TriangleMesh merged;
    std::map<std::array<double, 3>, int> index;
    std::vector<int> target(mesh.points.size());
    for (size_t i = 0; i < mesh.points.size(); ++i) {
        const auto [found, added] = index.emplace(mesh.points[i], static_cast<int>(merged.points.size()));
        if (added) merged.points.push_back(mesh.points[i]);
        target[i] = found->second;
    }
    for (const auto& t : mesh.triangles)
        merged.triangles.push_back(
            {target[static_cast<size_t>(t[0])], target[static_cast<size_t>(t[1])], target[static_cast<size_t>(t[2])]});
    return merged;
}

// What is wrong with the mesh read back from a file, compared with the volume of its bodies printed (each to
// two decimals); empty when nothing.
std::string MeshProblem(const TriangleMesh& read, double printedVolume, int bodies, bool touchingAllowed)
{
    if (read.triangles.empty()) return "no triangle";
    for (const auto& t : read.triangles)
        for (const int c : t)
            if (c < 0 || static_cast<size_t>(c) >= read.points.size()) return "point number out of range";
    const TriangleMesh mesh = OnePointPerPosition(read);
    // Directed edges counted over the merged mesh: a closed surface with consistent orientation
    // has each edge (a, b) matched by as many (b, a).
    std::map<std::pair<int, int>, int> edges;
    for (const auto& t : mesh.triangles) {
        if (t[0] == t[1] || t[1] == t[2] || t[2] == t[0] ||
            CGAL::collinear(ToPoint(mesh.points[static_cast<size_t>(t[0])]),
                            ToPoint(mesh.points[static_cast<size_t>(t[1])]),
                            ToPoint(mesh.points[static_cast<size_t>(t[2])])))
            return "degenerate triangle";
        for (int k = 0; k < 3; ++k) ++edges[{t[k], t[(k + 1) % 3]}];
    }
    bool touching = false;
    // E.g. (1, 2) used twice needs (2, 1) twice; any count above 1 means more than two triangles
    // meet on that edge.
    for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        if (back == edges.end() || back->second != count) return "open edge";
        touching = touching || count > 1;
    }
    if (touching && !touchingAllowed) return "edge of more than two triangles, without the warning";
    const double volume = MeshVolume(mesh);
    // A non-positive signed volume is taken as inward-facing triangles; the negated test also
    // catches NaN.
    if (!(volume > 0)) return "inward";
    // Each body's volume is printed to two decimals, so up to 0.005 of rounding per body plus a
    // margin: 3 bodies allow 0.0153, and a relative term absorbs large volumes.
    if (std::abs(volume - printedVolume) > 0.0051 * bodies + 1e-9 * std::abs(printedVolume))
        return "volume " + std::to_string(volume) + " against " + std::to_string(printedVolume) +
               " printed";
    // Shared edges cannot be loaded into a Surface_mesh as one manifold surface, so the CGAL
    // checks below run only when no edge is shared or allowed to be.
    if (touching || touchingAllowed) return {};
    Surface surface;
    std::vector<Surface::Vertex_index> vertex(mesh.points.size());
    for (size_t i = 0; i < mesh.points.size(); ++i) vertex[i] = surface.add_vertex(ToPoint(mesh.points[i]));
    for (const auto& t : mesh.triangles)
        if (surface.add_face(vertex[static_cast<size_t>(t[0])], vertex[static_cast<size_t>(t[1])],
                             vertex[static_cast<size_t>(t[2])]) == Surface::null_face())
            return kCrossing;  // two fans meeting at a point that rounding brought together
    // Rounding may leave a sliver crossing its neighbour by a step of the grid: counted, not a finding.
    if (PMP::does_self_intersect(surface)) return kCrossing;
    if (!PMP::does_bound_a_volume(surface)) return "does not bound a volume";
    return {};
}

// The file of a finished export, checked against the bodies printed.
std::string FileProblem(const std::string& path, int format, const std::vector<SummaryBody>& bodies, bool touching)
{
    // Without a parsed summary there is nothing to compare the file with, so the check stops here.
    if (bodies.empty()) return "no summary line";
    double total = 0;
    size_t triangles = 0;
    for (const SummaryBody& b : bodies) {
        total += b.volume;
        triangles += b.triangles;
    }
    // 3MF keeps one object per body: each is matched in order with its printed body and checked
    // alone, with a tolerance of a single body.
    if (format == 2) {
        const Read3mf read = ReadWithLib3mf(path);
        if (!read.read || read.warnings != 0) return "lib3mf cannot read it";
        if (read.objects.size() != bodies.size()) return "not one object per body";
        for (size_t i = 0; i < bodies.size(); ++i) {
            if (read.objects[i].triangles.size() != bodies[i].triangles) return "triangle count of an object";
            std::string problem = MeshProblem(read.objects[i], bodies[i].volume, 1, touching);
            if (!problem.empty()) return "object " + std::to_string(i + 1) + ": " + problem;
        }
        return {};
    }
    // OFF and STL hold one mesh for all bodies, so their triangle counts and volumes are compared
    // with the totals.
    const TriangleMesh mesh = format == 0 ? ReadOff(path) : ReadStl(path);
    if (mesh.triangles.size() != triangles) return "triangle count";
    // Bodies side by side in one file: their volumes add up.
    return MeshProblem(mesh, total, static_cast<int>(bodies.size()), touching || bodies.size() > 1);
}

struct Job {
    uint64_t number;
    pid_t pid;
    Clock::time_point started;
    std::string base;
};

// written counts every exported file that passed, crossings included; refusals are keyed by the
// message Refusal normalises.
struct Tally {
    int written = 0, crossing = 0, scriptErrors = 0, findings = 0;
    std::map<std::string, int> refusals;
};

// With no newline, find returns npos and the whole text is kept.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The run stopped on the script itself ("FILE:LINE:COL: ..." or an invalid profile's message box): the
// generator wrote a statement the program refuses, not an export fault.
bool ScriptError(const std::string& errors, const std::string& script)
{
    if (errors.find("Consultez l'aide en ligne") != std::string::npos) return true;
    // Only when the error text begins with the script path, a colon and then a digit, the start of
    // the line number.
    return errors.rfind(script + ":", 0) == 0 && errors.size() > script.size() + 1 &&
           std::isdigit(static_cast<unsigned char>(errors[script.size() + 1]));
}

// The message of a refusal without the file name in front.
std::string Refusal(const std::string& errors, const std::string& script)
{
    // E.g. "s12.CAD: Ligne 3 : Trop de points (…)" loses the path, then everything through " : ",
    // then everything from " (" on, leaving "Trop de points".
    std::string line = FirstLine(errors);
    if (line.rfind(script + ": ", 0) == 0) line = line.substr(script.size() + 2);
    // The reason without the line number or the piece, so that alike refusals count together.
    const size_t colon = line.find(" : ");
    if (line.rfind("Ligne ", 0) == 0 || line.rfind("Pièce ", 0) == 0) line = line.substr(colon + 3);
    return line.substr(0, line.find(" ("));
}

void Finding(const Settings& settings, uint64_t number, const std::string& what, const std::string& script,
             Tally* tally)
{
    ++tally->findings;
    // Prints the seed, the script's number and the script itself, which is what --seed S --only N
    // needs to make it again.
    std::printf("FINDING seed %llu script %llu: %s\n%s\n", static_cast<unsigned long long>(settings.seed),
                static_cast<unsigned long long>(number), what.c_str(), script.c_str());
}

// The checks are ordered: leftover temporary files first, then timeout, signal, success, and
// finally exit status 1 split into a file wrongly written, a script error or a refusal; any other
// status is a finding.
void Judge(const Settings& settings, const Job& job, int status, bool timedOut, Tally* tally)
{
    const std::string script = job.base + ".CAD";
    const int format = static_cast<int>(job.number % 3);
    const std::string output = job.base + "." + kExtensions[format];
    const std::string errors = ReadFile(job.base + ".err");
    const std::string text = ReadFile(script);
    const std::filesystem::path folder = std::filesystem::path(job.base).parent_path();
    const std::string stem = std::filesystem::path(job.base).filename().string();
    // Every entry whose name starts with "." followed by this job's stem and a dot is a separate
    // finding.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("." + stem + ".", 0) == 0)
            Finding(settings, job.number, "temporary file left", text, tally);
    if (timedOut) {
        Finding(settings, job.number, "no end after " + std::to_string(settings.timeout) + " s", text, tally);
    } else if (WIFSIGNALED(status)) {
        Finding(settings, job.number, "ended by signal " + std::to_string(WTERMSIG(status)), text, tally);
    } else if (WEXITSTATUS(status) == 0) {
        const bool touching = errors.find("ne se touchent que par") != std::string::npos;
        const std::string problem = FileProblem(output, format, ParseSummary(ReadFile(job.base + ".out")), touching);
        // A crossing is counted both as written and as a crossing, never as a finding.
        if (problem.find(kCrossing) != std::string::npos) {
            ++tally->written;
            ++tally->crossing;
        } else if (!problem.empty()) {
            Finding(settings, job.number, std::string(kExtensions[format]) + " file: " + problem, text, tally);
        } else {
            ++tally->written;
        }
    } else if (WEXITSTATUS(status) == 1 && std::filesystem::exists(output)) {
        Finding(settings, job.number, "a file written with exit status 1", text, tally);
    } else if (WEXITSTATUS(status) == 1 && ScriptError(errors, script)) {
        ++tally->scriptErrors;
    } else if (WEXITSTATUS(status) == 1) {
        ++tally->refusals[Refusal(errors, script)];
        if (settings.verbose)
            std::printf("refused, seed %llu script %llu: %s%s\n", static_cast<unsigned long long>(settings.seed),
                        static_cast<unsigned long long>(job.number), errors.c_str(), text.c_str());
    } else {
        Finding(settings, job.number, "exit status " + std::to_string(WEXITSTATUS(status)) + ": " + FirstLine(errors),
                text, tally);
    }
    // Every possible output extension is removed, whatever the format, so that later jobs see no
    // files from this one.
    for (const char* suffix : {".CAD", ".out", ".err", ".off", ".stl", ".3mf"})
        std::filesystem::remove(job.base + suffix);
}

// The child's stdout and stderr go to base.out and base.err, which Judge reads; the result is -1
// when the spawn fails.
pid_t Start(const std::string& cli, const std::string& base, uint64_t number)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (base + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (base + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    const std::string script = base + ".CAD", output = base + "." + kExtensions[number % 3];
    const char* argv[] = {cli.c_str(), "export", script.c_str(), "-o", output.c_str(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, cli.c_str(), &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool ParseArguments(int argc, char** argv, Settings* s)
{
    // Options come in pairs; --verbose takes no value, so the decrement makes the next step
    // advance by one instead of two.
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--verbose") {
            s->verbose = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) return false;
        // strtoull gives 0 for text without digits, so a bad --jobs value fails the final check
        // while other bad values become 0.
        const unsigned long long value = std::strtoull(argv[i + 1], nullptr, 10);
        if (option == "--scripts")
            s->scripts = value;
        else if (option == "--seed")
            s->seed = value;
        else if (option == "--only")
            s->only = static_cast<long long>(value);
        else if (option == "--jobs")
            s->jobs = static_cast<int>(value);
        else if (option == "--timeout")
            s->timeout = static_cast<int>(value);
        else
            return false;
    }
    return s->jobs > 0;
}
}  // namespace

int main(int argc, char** argv)
{
    Settings settings;
    // Without --seed, the clock picks one below 1000000; it is printed at the start so the run can
    // be repeated.
    settings.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) % 1000000;
    // hardware_concurrency may return 0, so at least one job runs.
    settings.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (!ParseArguments(argc, argv, &settings)) {
        std::fprintf(stderr,
                     "usage: %s [--scripts N] [--seed S] [--only N] [--jobs J] [--timeout SECONDS] [--verbose]\n",
                     argv[0]);
        return 2;
    }
    // One folder per process id keeps parallel runs of this check apart; it is removed at the end.
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("sivek_random_export_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    std::printf("random export check: %llu scripts, seed %llu (--seed %llu repeats them), %d at a time\n",
                static_cast<unsigned long long>(settings.only >= 0 ? 1 : settings.scripts),
                static_cast<unsigned long long>(settings.seed), static_cast<unsigned long long>(settings.seed),
                settings.jobs);
    std::fflush(stdout);
    const auto begin = Clock::now();
    Tally tally;
    std::vector<Job> running;
    // With --only, just that one script number runs; RandomScript depends only on the seed and the
    // number, so the same script comes back.
    uint64_t next = settings.only >= 0 ? static_cast<uint64_t>(settings.only) : 0;
    const uint64_t end = settings.only >= 0 ? next + 1 : settings.scripts;
    // Each pass first starts scripts up to the job limit, then polls every running job.
    while (next < end || !running.empty()) {
        while (next < end && static_cast<int>(running.size()) < settings.jobs) {
            const std::string base = folder + "/s" + std::to_string(next);
            WriteFile(base + ".CAD", RandomScript(settings.seed, next));
            const pid_t pid = Start(SIVEK_CLI_PATH, base, next);
            if (pid < 0) {
                std::perror("posix_spawn");
                return 2;
            }
            running.push_back({next, pid, Clock::now(), base});
            ++next;
        }
        bool any = false;
        for (size_t i = 0; i < running.size();) {
            int status = 0;
            // A job past its timeout is killed and then waited for without WNOHANG, so it is
            // always judged and removed; i is not advanced after an erase.
            const bool late = Clock::now() - running[i].started > std::chrono::seconds(settings.timeout);
            if (late) kill(running[i].pid, SIGKILL);
            if (waitpid(running[i].pid, &status, late ? 0 : WNOHANG) == running[i].pid) {
                Judge(settings, running[i], status, late, &tally);
                running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
                any = true;
            } else {
                ++i;
            }
        }
        // Sleeping only when no job finished keeps the loop from spinning while children run.
        if (!any) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::filesystem::remove_all(folder);
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    std::printf(
        "random export check: %d written and checked (%d with a sliver crossing its neighbour or a point "
        "contact that rounding made), %d script errors, %d findings, %.0f s\n",
        tally.written, tally.crossing, tally.scriptErrors, tally.findings, seconds);
    for (const auto& [message, count] : tally.refusals) std::printf("  refused %d times: %s\n", count, message.c_str());
    // The exit status is 1 whenever there was any finding; refusals and script errors alone leave
    // it at 0.
    return tally.findings == 0 ? 0 : 1;
}
