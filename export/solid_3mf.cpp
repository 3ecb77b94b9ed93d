// Writing 3MF through lib3mf's C interface: the package is built in memory, then written whole.
#include "export/solid_3mf.h"

#include <Model/COM/NMR_DLLInterfaces.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "host/replacing_file.h"

namespace {
// Releases lib3mf's handles when the writing ends, however it ends.
class Handles {
public:
    ~Handles()
    {
        for (auto it = handles_.rbegin(); it != handles_.rend(); ++it) NMR::lib3mf_release(*it);
    }
    NMR::PLib3MFBase* Keep(NMR::PLib3MFBase* handle)
    {
        if (handle != nullptr) handles_.push_back(handle);
        return handle;
    }

private:
    std::vector<NMR::PLib3MFBase*> handles_;
};

struct Package {
    std::vector<unsigned char> bytes;
};

bool WriteBytes(const void* content, FILE* file, WriteFailure* failure)
{
    const Package& package = *static_cast<const Package*>(content);
    if (std::fwrite(package.bytes.data(), 1, package.bytes.size(), file) == package.bytes.size()) return true;
    failure->code = errno != 0 ? errno : EIO;
    return false;
}

// The package's bytes; false when lib3mf refuses something.
bool BuildPackage(const ExportResult& result, Package* package)
{
    using namespace NMR;
    Handles handles;
    PLib3MFModel* model = nullptr;
    if (lib3mf_createmodel(&model) != LIB3MF_OK) return false;
    handles.Keep(model);
    PLib3MFModelBaseMaterial* materials = nullptr;
    if (lib3mf_model_addbasematerialgroup(model, &materials) != LIB3MF_OK) return false;
    handles.Keep(materials);
    DWORD materialGroup = 0;
    if (lib3mf_resource_getresourceid(materials, &materialGroup) != LIB3MF_OK) return false;
    DWORD materialOf[8] = {};
    bool added[8] = {};
    for (const ExportBody& body : result.bodies) {
        const int code = body.colour >= 1 && body.colour <= 7 ? body.colour : 4;
        const SolidColour& colour = kSolidColours[code];
        if (!added[code]) {
            if (lib3mf_basematerial_addmaterialutf8(materials, colour.name, colour.red, colour.green, colour.blue,
                                                    &materialOf[code]) != LIB3MF_OK ||
                // lib3mf leaves a new material's colour transparent.
                lib3mf_basematerial_setdisplaycolorrgba(materials, materialOf[code], colour.red, colour.green,
                                                        colour.blue, 255) != LIB3MF_OK)
                return false;
            added[code] = true;
        }
        std::vector<MODELMESHVERTEX> vertices(body.mesh.points.size());
        for (size_t i = 0; i < vertices.size(); ++i)
            for (int k = 0; k < 3; ++k)
                vertices[i].m_fPosition[k] = static_cast<FLOAT>(body.mesh.points[i][static_cast<size_t>(k)]);
        std::vector<MODELMESHTRIANGLE> triangles(body.mesh.triangles.size());
        for (size_t i = 0; i < triangles.size(); ++i)
            for (int k = 0; k < 3; ++k)
                triangles[i].m_nIndices[k] = static_cast<DWORD>(body.mesh.triangles[i][static_cast<size_t>(k)]);
        PLib3MFModelMeshObject* object = nullptr;
        if (lib3mf_model_addmeshobject(model, &object) != LIB3MF_OK) return false;
        handles.Keep(object);
        const std::string name = "Pièce " + std::to_string(body.piece);
        PLib3MFDefaultPropertyHandler* property = nullptr;
        if (lib3mf_object_setnameutf8(object, name.c_str()) != LIB3MF_OK ||
            lib3mf_meshobject_setgeometry(object, vertices.data(), static_cast<DWORD>(vertices.size()),
                                          triangles.data(), static_cast<DWORD>(triangles.size())) != LIB3MF_OK ||
            lib3mf_object_createdefaultpropertyhandler(object, &property) != LIB3MF_OK)
            return false;
        handles.Keep(property);
        PLib3MFModelBuildItem* item = nullptr;
        if (lib3mf_defaultpropertyhandler_setbasematerial(property, materialGroup, materialOf[code]) != LIB3MF_OK ||
            lib3mf_model_addbuilditem(model, object, nullptr, &item) != LIB3MF_OK)
            return false;
        handles.Keep(item);
    }
    PLib3MFModelWriter* writer = nullptr;
    if (lib3mf_model_querywriter(model, "3mf", &writer) != LIB3MF_OK) return false;
    handles.Keep(writer);
    ULONG64 size = 0;
    if (lib3mf_writer_getstreamsize(writer, &size) != LIB3MF_OK) return false;
    package->bytes.resize(size);
    return lib3mf_writer_writetobuffer(writer, reinterpret_cast<BYTE*>(package->bytes.data()), size) == LIB3MF_OK;
}
}  // namespace

bool Write3mf(const std::string& path, const ExportResult& result, std::string* error)
{
    Package package;
    if (!BuildPackage(result, &package)) {
        *error = "Impossible d'écrire le fichier " + path + " : lib3mf refuse le modèle";
        return false;
    }
    return WriteFileReplacing(path, WriteBytes, &package, error);
}
