// Reading back the export's files.
#include "tests/solid_files.h"

#include <Model/COM/NMR_DLLInterfaces.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

#include "tests/file_support.h"

// Debian's lib3mf 1.8.1 leaves a few blocks of libzip allocated once a package is written or read; they are
// not ours, and the leak check of the sanitizer build would otherwise fail every run.
extern "C" const char* __lsan_default_suppressions() { return "leak:libzip.so\n"; }

// Reads an OFF file's header as a magic word and three counts, then one coordinate triple per
// point and one face per triangle count. A file that fails to open leaves every count at zero, so
// the result is an empty mesh. Faces that declare a vertex count other than three are not kept.
TriangleMesh ReadOff(const std::string& path, bool floats)
{
    std::ifstream in(path);
    std::string magic;
    size_t points = 0, triangles = 0, edges = 0;
    in >> magic >> points >> triangles >> edges;
    TriangleMesh mesh;
    mesh.points.resize(points);
    for (auto& p : mesh.points)
        for (double& c : p) {
            std::string number;
            in >> number;
            // Each coordinate is read as a word so that it can be parsed by strtof when floats is
            // set. The shortest text the export wrote then reads back as exactly the float it came
            // from, before it is widened into the double.
            c = floats ? std::strtof(number.c_str(), nullptr) : std::strtod(number.c_str(), nullptr);
        }
    for (size_t i = 0; i < triangles; ++i) {
        int n = 0;
        std::array<int, 3> t{};
        in >> n >> t[0] >> t[1] >> t[2];
        if (n == 3) mesh.triangles.push_back(t);
    }
    return mesh;
}

namespace {
// Fills a fixed 256-byte buffer that starts empty, so an object whose name lookup fails yields an
// empty string.
std::string ObjectName(NMR::PLib3MFModelResource* object)
{
    char name[256] = "";
    ULONG needed = 0;
    NMR::lib3mf_object_getnameutf8(object, name, sizeof name, &needed);
    return name;
}

// Follows the object's default property to a base material group and an index within it. When the
// object has no default property handler, the result is all zeros. When the handler exists but the
// material lookup fails, the colour also stays all zeros and the handler is still released.
std::array<unsigned char, 4> ObjectColour(NMR::PLib3MFModel* model, NMR::PLib3MFModelResource* object)
{
    using namespace NMR;
    std::array<unsigned char, 4> colour{};
    PLib3MFDefaultPropertyHandler* property = nullptr;
    if (lib3mf_object_createdefaultpropertyhandler(object, &property) != LIB3MF_OK) return colour;
    DWORD group = 0, index = 0;
    PLib3MFModelBaseMaterial* materials = nullptr;
    if (lib3mf_defaultpropertyhandler_getbasematerial(property, &group, &index) == LIB3MF_OK &&
        lib3mf_model_getbasematerialbyid(model, group, &materials) == LIB3MF_OK) {
        // Writes the four channels in the order red, green, blue, alpha, as the Read3mf field
        // documents.
        lib3mf_basematerial_getdisplaycolor(materials, index, &colour[0], &colour[1], &colour[2], &colour[3]);
        lib3mf_release(materials);
    }
    lib3mf_release(property);
    return colour;
}
}  // namespace

// Decodes a binary STL file: an 80-byte header, a 32-bit triangle count at offset 80, then one
// 50-byte record per triangle. A record is a 12-byte normal, three 12-byte corners and 2 trailing
// bytes. For example, a count of 12 needs exactly 84 + 600 = 684 bytes. Any other size, which
// includes a text STL, gives an empty mesh.
TriangleMesh ReadStl(const std::string& path)
{
    const std::string bytes = ReadFile(path);
    TriangleMesh mesh;
    if (bytes.size() < 84) return mesh;
    uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 80, 4);
    if (bytes.size() != 84 + 50 * static_cast<size_t>(count)) return mesh;
    // Maps each float triple to its point index, so that corners with equal coordinates become one
    // point. Indices follow the order of first appearance.
    std::map<std::array<float, 3>, int> index;
    for (uint32_t i = 0; i < count; ++i) {
        std::array<int, 3> t{};
        for (int v = 0; v < 3; ++v) {
            std::array<float, 3> p{};
            // The 12 added to the record offset skips the facet normal, so v picks corner 0, 1 or
            // 2.
            std::memcpy(p.data(), bytes.data() + 84 + 50 * static_cast<size_t>(i) + 12 + 12 * v, 12);
            // emplace leaves an existing entry untouched, so found points either at the new index
            // or at the index given at the triple's first appearance.
            const auto [found, added] = index.emplace(p, static_cast<int>(mesh.points.size()));
            if (added) mesh.points.push_back({p[0], p[1], p[2]});
            t[static_cast<size_t>(v)] = found->second;
        }
        mesh.triangles.push_back(t);
    }
    return mesh;
}

// Creates a model, reads the package into it and walks its mesh objects. r.read is set only once
// the read, the warning count and the object iterator all succeed. Each object appends to names,
// colours and objects in the same step, so the three vectors line up by index. The iterator, the
// reader and the model are released on every path.
Read3mf ReadWithLib3mf(const std::string& path)
{
    using namespace NMR;
    Read3mf r;
    PLib3MFModel* model = nullptr;
    if (lib3mf_createmodel(&model) != LIB3MF_OK) return r;
    PLib3MFModelReader* reader = nullptr;
    PLib3MFModelResourceIterator* objects = nullptr;
    if (lib3mf_model_queryreader(model, "3mf", &reader) == LIB3MF_OK &&
        lib3mf_reader_readfromfileutf8(reader, path.c_str()) == LIB3MF_OK &&
        lib3mf_reader_getwarningcount(reader, &r.warnings) == LIB3MF_OK &&
        lib3mf_model_getmeshobjects(model, &objects) == LIB3MF_OK) {
        r.read = true;
        BOOL more = false;
        // The loop ends at the last object or at the first iterator error.
        while (lib3mf_resourceiterator_movenext(objects, &more) == LIB3MF_OK && more) {
            PLib3MFModelResource* object = nullptr;
            lib3mf_resourceiterator_getcurrent(objects, &object);
            DWORD vertexCount = 0, triangleCount = 0;
            lib3mf_meshobject_getvertexcount(object, &vertexCount);
            lib3mf_meshobject_gettrianglecount(object, &triangleCount);
            std::vector<MODELMESHVERTEX> vertices(vertexCount);
            std::vector<MODELMESHTRIANGLE> triangles(triangleCount);
            lib3mf_meshobject_getvertices(object, vertices.data(), vertexCount, nullptr);
            lib3mf_meshobject_gettriangleindices(object, triangles.data(), triangleCount, nullptr);
            BOOL manifold = false;
            lib3mf_meshobject_ismanifoldandoriented(object, &manifold);
            // allManifold stays true when there are no objects, and a single object that is not
            // manifold and oriented makes it false.
            r.allManifold = r.allManifold && manifold;
            r.names.push_back(ObjectName(object));
            r.colours.push_back(ObjectColour(model, object));
            TriangleMesh mesh;
            for (const MODELMESHVERTEX& v : vertices)
                mesh.points.push_back({v.m_fPosition[0], v.m_fPosition[1], v.m_fPosition[2]});
            for (const MODELMESHTRIANGLE& t : triangles)
                mesh.triangles.push_back({static_cast<int>(t.m_nIndices[0]), static_cast<int>(t.m_nIndices[1]),
                                          static_cast<int>(t.m_nIndices[2])});
            r.objects.push_back(std::move(mesh));
            lib3mf_release(object);
        }
    }
    // The iterator and the reader stay null when an earlier step failed, so each is released only
    // when it was obtained.
    if (objects != nullptr) lib3mf_release(objects);
    if (reader != nullptr) lib3mf_release(reader);
    lib3mf_release(model);
    return r;
}
