// Writing 3MF through lib3mf's C interface: the package is built in memory, then written whole. lib3mf is
// loaded when the first 3MF file is written: loaded with the program, it and the libraries it brings would
// cost every start several milliseconds, for a format most runs never write.
#include "export/solid_3mf.h"

#include <Model/COM/NMR_DLLInterfaces.h>
#include <dlfcn.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <vector>

#include "export/mesh_repair.h"
#include "host/replacing_file.h"

namespace {
// The functions of lib3mf the writer calls, as X(name) for lib3mf_name.
#define SIVEK_LIB3MF_FUNCTIONS(X)             \
    X(release)                                \
    X(createmodel)                            \
    X(model_addbasematerialgroup)             \
    X(resource_getresourceid)                 \
    X(basematerial_addmaterialutf8)           \
    X(basematerial_setdisplaycolorrgba)       \
    X(model_addmeshobject)                    \
    X(object_setnameutf8)                     \
    X(meshobject_setgeometry)                 \
    X(object_createdefaultpropertyhandler)    \
    X(defaultpropertyhandler_setbasematerial) \
    X(model_addbuilditem)                     \
    X(model_querywriter)                      \
    X(writer_getstreamsize)                   \
    X(writer_writetobuffer)

// One function pointer per name in the list, each typed from lib3mf's own declaration, so every
// call below is checked against the header even though the addresses come from dlsym.
struct Lib3mf {
#define SIVEK_LIB3MF_POINTER(name) decltype(&NMR::lib3mf_##name) name;
    SIVEK_LIB3MF_FUNCTIONS(SIVEK_LIB3MF_POINTER)
#undef SIVEK_LIB3MF_POINTER
};

// The library's functions, loaded once for the process; null, with the loader's reason, when it cannot be.
const Lib3mf* LoadLib3mf(std::string* reason)
{
    // These statics and the lambda's result are set once per process, on the first call. A failed
    // load is never retried, and every later call returns the same reason.
    static Lib3mf functions;
    static std::string failure;
    static const bool loaded = [] {
        // RTLD_NOW resolves every symbol now, so a library with missing dependencies fails here
        // rather than in the middle of a write. RTLD_LOCAL keeps its symbols out of the program's
        // global namespace.
        void* library = dlopen("lib3MF.so.1", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            failure = dlerror();
            return false;
        }
// Looks up lib3mf_name for each listed function. The first one absent ends the load with its name
// in the reason. The partly filled table is never handed out, because loaded stays false.
#define SIVEK_LIB3MF_FIND(name)                                                                   \
    functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(library, "lib3mf_" #name)); \
    if (functions.name == nullptr) {                                                              \
        failure = "lib3mf_" #name " manque dans lib3MF.so.1";                                     \
        return false;                                                                             \
    }
        SIVEK_LIB3MF_FUNCTIONS(SIVEK_LIB3MF_FIND)
#undef SIVEK_LIB3MF_FIND
        return true;
    }();
    // On failure *reason is overwritten; on success it is left untouched.
    if (loaded) return &functions;
    *reason = failure;
    return nullptr;
}

// Releases lib3mf's handles when the writing ends, however it ends.
class Handles {
public:
    explicit Handles(const Lib3mf& lib) : lib_(lib) {}
    // Releases in the reverse order of Keep, so the writer and build items go first and the model,
    // kept first, goes last.
    ~Handles()
    {
        for (auto it = handles_.rbegin(); it != handles_.rend(); ++it) lib_.release(*it);
    }
    // A null handle, left by a call that failed, is not recorded. Each handle must be kept right
    // after it is created, before any later step can return early.
    NMR::PLib3MFBase* Keep(NMR::PLib3MFBase* handle)
    {
        if (handle != nullptr) handles_.push_back(handle);
        return handle;
    }

private:
    const Lib3mf& lib_;
    std::vector<NMR::PLib3MFBase*> handles_;
};

// Wraps the bytes so WriteBytes can reach them through the untyped content pointer the file writer
// passes back.
struct Package {
    std::vector<unsigned char> bytes;
};

// Used as the callback of WriteFileReplacing. A short write reports errno, or EIO when fwrite left
// errno at zero.
bool WriteBytes(const void* content, FILE* file, WriteFailure* failure)
{
    const Package& package = *static_cast<const Package*>(content);
    if (std::fwrite(package.bytes.data(), 1, package.bytes.size(), file) == package.bytes.size()) return true;
    failure->code = errno != 0 ? errno : EIO;
    return false;
}

// The package's bytes; false when lib3mf refuses something.
bool BuildPackage(const Lib3mf& lib, const ExportResult& result, Package* package)
{
    using namespace NMR;
    Handles handles(lib);
    PLib3MFModel* model = nullptr;
    // From here on, every early return releases what was kept so far through the Handles
    // destructor.
    if (lib.createmodel(&model) != LIB3MF_OK) return false;
    handles.Keep(model);
    PLib3MFModelBaseMaterial* materials = nullptr;
    if (lib.model_addbasematerialgroup(model, &materials) != LIB3MF_OK) return false;
    handles.Keep(materials);
    DWORD materialGroup = 0;
    if (lib.resource_getresourceid(materials, &materialGroup) != LIB3MF_OK) return false;
    // Indexed by colour code: each colour goes once into the single material group and is shared
    // by every body of that colour. For example, bodies with colours 1, 9, 1 give codes 1, 4, 1,
    // so only two materials are added, Rouge and Bleu.
    DWORD materialOf[8] = {};
    bool added[8] = {};
    for (const ExportBody& body : result.bodies) {
        // Codes outside 1..7, including 0, fall back to 4, Bleu in kSolidColours.
        const int code = body.colour >= 1 && body.colour <= 7 ? body.colour : 4;
        const SolidColour& colour = kSolidColours[code];
        if (!added[code]) {
            if (lib.basematerial_addmaterialutf8(materials, colour.name, colour.red, colour.green, colour.blue,
                                                 &materialOf[code]) != LIB3MF_OK ||
                // lib3mf leaves a new material's colour transparent.
                lib.basematerial_setdisplaycolorrgba(materials, materialOf[code], colour.red, colour.green, colour.blue,
                                                     255) != LIB3MF_OK)
                return false;
            added[code] = true;
        }
        // Double coordinates are narrowed to FLOAT here; Write3mf has already refused any
        // coordinate too large before this call.
        std::vector<MODELMESHVERTEX> vertices(body.mesh.points.size());
        for (size_t i = 0; i < vertices.size(); ++i)
            for (int k = 0; k < 3; ++k)
                vertices[i].m_fPosition[k] = static_cast<FLOAT>(body.mesh.points[i][static_cast<size_t>(k)]);
        std::vector<MODELMESHTRIANGLE> triangles(body.mesh.triangles.size());
        for (size_t i = 0; i < triangles.size(); ++i)
            for (int k = 0; k < 3; ++k)
                triangles[i].m_nIndices[k] = static_cast<DWORD>(body.mesh.triangles[i][static_cast<size_t>(k)]);
        PLib3MFModelMeshObject* object = nullptr;
        if (lib.model_addmeshobject(model, &object) != LIB3MF_OK) return false;
        handles.Keep(object);
        // Each mesh object carries the Piece number in its name, "Pièce N".
        const std::string name = "Pièce " + std::to_string(body.piece);
        PLib3MFDefaultPropertyHandler* property = nullptr;
        if (lib.object_setnameutf8(object, name.c_str()) != LIB3MF_OK ||
            lib.meshobject_setgeometry(object, vertices.data(), static_cast<DWORD>(vertices.size()), triangles.data(),
                                       static_cast<DWORD>(triangles.size())) != LIB3MF_OK ||
            lib.object_createdefaultpropertyhandler(object, &property) != LIB3MF_OK)
            return false;
        handles.Keep(property);
        PLib3MFModelBuildItem* item = nullptr;
        // The body's colour becomes the object's default base material. The build item, with a
        // null transform, places the object once as it is.
        if (lib.defaultpropertyhandler_setbasematerial(property, materialGroup, materialOf[code]) != LIB3MF_OK ||
            lib.model_addbuilditem(model, object, nullptr, &item) != LIB3MF_OK)
            return false;
        handles.Keep(item);
    }
    PLib3MFModelWriter* writer = nullptr;
    if (lib.model_querywriter(model, "3mf", &writer) != LIB3MF_OK) return false;
    handles.Keep(writer);
    // The size of the whole package is asked first, the buffer is sized to it, and the package is
    // then written into that buffer in one call.
    ULONG64 size = 0;
    if (lib.writer_getstreamsize(writer, &size) != LIB3MF_OK) return false;
    package->bytes.resize(size);
    return lib.writer_writetobuffer(writer, reinterpret_cast<BYTE*>(package->bytes.data()), size) == LIB3MF_OK;
}
}  // namespace

bool Write3mf(const std::string& path, const ExportResult& result, std::string* error)
{
    std::string reason;
    // The first 3MF write pays the library's load; later writes reuse the same table.
    const Lib3mf* lib = LoadLib3mf(&reason);
    if (lib == nullptr) {
        *error = "Impossible d'écrire le fichier " + path + " : la bibliothèque lib3mf ne peut être chargée (" +
                 reason + ")";
        return false;
    }
    for (const ExportBody& body : result.bodies)
        for (const auto& p : body.mesh.points)
            for (const double c : p)
                if (!(std::fabs(c) * 1e6 < kMaxMillionths)) {
                    *error = "Impossible d'écrire le fichier " + path + " : coordonnée trop grande pour un fichier 3MF";
                    return false;
                }
    Package package;
    if (!BuildPackage(*lib, result, &package)) {
        *error = "Impossible d'écrire le fichier " + path + " : lib3mf refuse le modèle";
        return false;
    }
    // The package is fully built in memory before the file is touched, so a refusal by lib3mf
    // leaves the destination as it was.
    return WriteFileReplacing(path, WriteBytes, &package, error);
}
