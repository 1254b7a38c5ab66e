#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/core/Types.h"
#include "tools/StoredShaderWriter/StoredShaderWriter.h"

class Object;
class Material;
class Mesh;
class Shader;
class Texture2D;
struct SampleProject;

// The assets a scene's renderers use, made on first use: the project's
// compiled shaders (stand-in shader objects that references point at, written
// as their stored form), its materials with their PNG textures, and the
// built-in meshes "Cube" and "Plane". The objects belong to this record.
class SampleSceneAssets
{
public:
    explicit SampleSceneAssets(const SampleProject& project);
    ~SampleSceneAssets();
    SampleSceneAssets(const SampleSceneAssets&) = delete;
    SampleSceneAssets& operator=(const SampleSceneAssets&) = delete;

    // Null with a message for a shader source that does not compile or a
    // texture that does not decode. A material whose shader the project
    // lacks is made without one, with a warning naming the material file.
    Material* GetMaterial(const std::string& name, std::string& error);
    Mesh* GetMesh(const std::string& name);
    // The project's shader of that name, compiled; null with a message when
    // it does not compile, null without one when there is none.
    Shader* GetShader(const std::string& name, std::string& error);
    // The shader the source file at that project path declares.
    Shader* GetShaderOfFile(const std::string& path, std::string& error);
    // The project's texture of that file (in "Textures/"), decoded; null
    // with a message when it cannot be read or does not decode.
    Texture2D* GetTexture(const std::string& file, std::string& error) { return LoadTexture(file, error); }
    // The stored form of a stand-in shader object, or null.
    stored_shader_writer::StoredShader* StoredFormOf(Object* object);

    // Takes an object made elsewhere, deleted with this record (after the
    // objects made here) and written only where its maker placed it.
    void Own(Object* object) { m_Owned.push_back(object); }

    // Takes an object made elsewhere (drawn textures and their materials):
    // it is written with the assets and deleted with them.
    void Adopt(Object* object) { m_Objects.push_back(object); }
    // Every object made, in the order made.
    const std::vector<Object*>& GetObjects() const { return m_Objects; }
    const std::vector<std::string>& GetWarnings() const { return m_Warnings; }
    void Warn(const std::string& text) { m_Warnings.push_back(text); }
    const SampleProject& GetProject() const { return m_Project; }

private:
    Texture2D* LoadTexture(const std::string& file, std::string& error);

    const SampleProject& m_Project;
    std::vector<Object*> m_Objects;
    std::vector<Object*> m_Owned;
    std::map<std::string, Material*> m_Materials;
    std::map<std::string, Mesh*> m_Meshes;
    std::map<std::string, Shader*> m_Shaders;
    std::map<std::string, Texture2D*> m_Textures;
    std::vector<std::pair<Object*, std::unique_ptr<stored_shader_writer::StoredShader>>> m_StoredShaders;
    std::vector<std::string> m_Warnings;
};

// A file of objects of which some are stand-ins written as stored forms.
bool WriteSampleObjectsFileWithStoredShaders(const std::string& path,
                                             const std::vector<std::pair<SInt64, Object*>>& objects,
                                             SampleSceneAssets& assets);
struct ExternalFileObjects;
// The same, with references to the objects of other files stored through
// external entries, one per file in the given order.
bool WriteSampleObjectsFileWithStoredShaders(const std::string& path,
                                             const std::vector<std::pair<SInt64, Object*>>& objects,
                                             const std::vector<ExternalFileObjects>& externals,
                                             SampleSceneAssets& assets);
// The cube mesh (24 vertices with normals and uvs, unit size, centred) and the
// plane (10 x 10 units in x and z, facing +y), made fresh.
Mesh* MakeSampleMesh(const std::string& name);
