/*
 * Turns a sample project's shaders, textures and materials into engine objects, builds simple
 * meshes in code, and writes object lists to serialized files. Objects are made on first request
 * and found by name afterwards; asking for a material pulls in its shader and textures. Each
 * shader object is paired with its compiled form, and the file writer puts that form in the
 * object's place. SampleSceneAssets deletes the objects it made in its destructor, so files that
 * contain them must be written before it goes.
 */
#include "tools/SampleDataBuilder/builder/SampleSceneAssets.h"

#include <fstream>
#include <sstream>

#include "Runtime/Graphics/Image/ImageDecoder.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/math/Vector3f.h"
#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"
#include "tools/SampleDataBuilder/builder/SampleDataWriter.h"
#include "tools/SampleDataBuilder/builder/SamplePhysicsParticles.h"
#include "tools/SampleDataBuilder/builder/SampleShaderCompiler.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace sample_scene_assets
{
// Binary mode keeps the bytes as they are on every platform. Only a file that cannot be opened
// gives false: an empty one gives true with no bytes, which the caller has to reject.
bool ReadBytes(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream buffer;
    buffer << in.rdbuf();
    bytes = buffer.str();
    return true;
}

// The name a shader source declares ("Shader <name>"), or empty.
std::string DeclaredName(const std::string& text)
{
    std::stringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
    {
        // Splitting on white space drops indentation and a trailing carriage return. The first
        // word must be exactly Shader, and a line with nothing after it is passed over.
        std::stringstream words(line);
        std::string first, name, word;
        if (words >> first && first == "Shader" && words >> name)
        {
            // A name may have several words; runs of spaces between them become one, so "Shader
            // Old   Brick" declares "Old Brick".
            while (words >> word)
                name += " " + word;
            return name;
        }
    }
    return std::string();
}

// The limit for each side. At four bytes a pixel, the largest texture takes 2048 x 2048 x 4 bytes
// = 16 MiB.
constexpr int kMaxTextureSize = 2048;
} // namespace sample_scene_assets

SampleSceneAssets::SampleSceneAssets(const SampleProject& project) : m_Project(project) {}

SampleSceneAssets::~SampleSceneAssets()
{
    // Newest first, so a material is deleted before its shader, which was made earlier.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        Object::Delete(*it);
    for (auto it = m_Owned.rbegin(); it != m_Owned.rend(); ++it)
        Object::Delete(*it);
}

// Null has two meanings: with an error the source did not compile, without one no source declares
// the name. A caller that needs to tell them apart must pass in an empty error. Neither outcome is
// remembered, so the next request searches again.
Shader* SampleSceneAssets::GetShader(const std::string& name, std::string& error)
{
    auto found = m_Shaders.find(name);
    if (found != m_Shaders.end())
        return found->second;
    // Two sources declaring one name: the first in the project's order is
    // used, and the others are named so that nobody wonders which one runs.
    const SampleShaderFile* first = nullptr;
    // This pass only finds duplicates. Three files with one name give two warnings, both pointing
    // to the first file.
    for (const SampleShaderFile& file : m_Project.shaders)
    {
        if (sample_scene_assets::DeclaredName(file.text) != name)
            continue;
        if (first == nullptr)
            first = &file;
        else
            m_Warnings.push_back(file.path + ": declares the shader '" + name + "' again; " + first->path + " is used");
    }
    for (const SampleShaderFile& file : m_Project.shaders)
    {
        if (sample_scene_assets::DeclaredName(file.text) != name)
            continue;
        // Compiled before the shader object is made, so a failure leaves no half-made shader
        // behind.
        auto stored = std::make_unique<stored_shader_writer::StoredShader>();
        if (!CompileSampleShader(file.text, file.path, *stored, error))
            return nullptr;
        Shader* shader = CreateSampleObject<Shader>();
        shader->SetName(name.c_str());
        m_Objects.push_back(shader);
        // The compiled form lives on the heap, so pointers given out by StoredFormOf stay valid as
        // more shaders are added.
        m_StoredShaders.emplace_back(shader, std::move(stored));
        m_Shaders[name] = shader;
        return shader;
    }
    return nullptr;
}

// The path only leads to a declared name, and the lookup goes by that name. If an earlier file
// declares the same one, its shader is returned. An unlisted path gives null and leaves the error
// alone.
Shader* SampleSceneAssets::GetShaderOfFile(const std::string& path, std::string& error)
{
    for (const SampleShaderFile& file : m_Project.shaders)
        if (file.path == path)
            return GetShader(sample_scene_assets::DeclaredName(file.text), error);
    return nullptr;
}

// Null is the normal answer for anything but a shader made here, and tells the writer to serialize
// the object itself.
stored_shader_writer::StoredShader* SampleSceneAssets::StoredFormOf(Object* object)
{
    for (auto& entry : m_StoredShaders)
        if (entry.first == object)
            return entry.second.get();
    return nullptr;
}

Texture2D* SampleSceneAssets::LoadTexture(const std::string& file, std::string& error)
{
    auto found = m_Textures.find(file);
    if (found != m_Textures.end())
        return found->second;
    const std::string path = m_Project.folder + "/Textures/" + file;
    std::string bytes;
    if (!sample_scene_assets::ReadBytes(path, bytes))
    {
        error = "cannot read " + path;
        return nullptr;
    }
    // The source points into bytes without owning them, so bytes must stay alive and unchanged
    // until decoding is done.
    MemoryImageSource source{reinterpret_cast<const UInt8*>(bytes.data()), bytes.size()};
    PngDecoder decoder;
    // The size is checked before the texture is made, so an oversized image costs no pixel memory.
    if (!decoder.SetSource(&source, &MemoryImageRead) || decoder.GetWidth() < 1 || decoder.GetHeight() < 1 ||
        decoder.GetWidth() > sample_scene_assets::kMaxTextureSize ||
        decoder.GetHeight() > sample_scene_assets::kMaxTextureSize)
    {
        error = path + ": not a PNG image of 1 to 2048 pixels a side";
        return nullptr;
    }
    Texture2D* texture = CreateSampleObject<Texture2D>();
    // Registered before the steps that can fail, so the destructor frees the texture in every
    // case. The name lookup gets it only after decoding, so a failed texture is never handed out
    // later.
    m_Objects.push_back(texture);
    texture->Reset();
    texture->SetName(file.c_str());
    ImageReference image;
    // The order matters: InitTexture makes the pixel storage, the image reference points to it,
    // and the decoder writes straight into it using the row size given there.
    if (!texture->InitTexture(decoder.GetWidth(), decoder.GetHeight(), kTexFormatRGBA32, 0, 1) ||
        !texture->GetImageReference(image, 0, 0) || !decoder.Decode(image.data, image.rowBytes, true, kTexFormatRGBA32))
    {
        error = path + ": the image does not decode";
        return nullptr;
    }
    m_Textures[file] = texture;
    return texture;
}

Material* SampleSceneAssets::GetMaterial(const std::string& name, std::string& error)
{
    auto found = m_Materials.find(name);
    if (found != m_Materials.end())
        return found->second;
    const SampleMaterial* source = nullptr;
    for (const SampleMaterial& material : m_Project.materials)
        if (material.name == name)
            source = &material;
    if (source == nullptr)
    {
        std::vector<std::string> names;
        for (const SampleMaterial& material : m_Project.materials)
            names.push_back(material.name);
        error = "no material 'Materials/" + name + ".txt' (materials: " + SampleJoinNames(names) + ")" +
                SampleDidYouMean(name, names);
        return nullptr;
    }
    // A separate string, so that whatever the caller's error already holds cannot be mistaken for
    // a compile failure.
    std::string shaderError;
    Shader* shader = GetShader(source->shader, shaderError);
    if (!shaderError.empty())
    {
        error = shaderError;
        return nullptr;
    }
    // A missing shader is only a warning and the material is still made, while one that does not
    // compile fails the material.
    if (shader == nullptr)
        m_Warnings.push_back("Materials/" + name + ".txt: no shader named '" + source->shader +
                             "' in Shaders/; the material is written without a shader");
    Material* material = CreateSampleObject<Material>();
    m_Objects.push_back(material);
    material->Reset();
    material->SetName(name.c_str());
    if (shader != nullptr)
        material->SetShader(shader);
    for (const auto& [property, values] : source->values)
    {
        const FastPropertyName id(property.c_str());
        // One value is a float; any other count is read as four colour components, so a list must
        // hold either one value or at least four.
        if (values.size() == 1)
            material->m_SavedProperties.m_Floats[id] = values[0];
        else
            material->m_SavedProperties.m_Colors[id] = ColorRGBA(values[0], values[1], values[2], values[3]);
    }
    for (const auto& [property, file] : source->textures)
    {
        Texture2D* texture = LoadTexture(file, error);
        if (texture == nullptr)
        {
            // The material file's line names the texture.
            const auto line = source->textureLines.find(property);
            // Puts the place in front of the texture's own message, as in "Materials/Brick.txt:7:
            // cannot read ...". The number is left out when no line is known.
            error = "Materials/" + name + ".txt" +
                    (line != source->textureLines.end() && line->second > 0 ? ":" + std::to_string(line->second) : "") +
                    ": " + error;
            return nullptr;
        }
        material->m_SavedProperties.m_TexEnvs[FastPropertyName(property.c_str())].m_Texture = PPtr<Object>(texture);
    }
    // Remembered only when complete. A material whose texture failed stays in m_Objects for
    // deletion, and the next request builds a new one.
    m_Materials[name] = material;
    return material;
}

// An unknown name gives null without a message, so reporting it is up to the caller.
Mesh* SampleSceneAssets::GetMesh(const std::string& name)
{
    auto found = m_Meshes.find(name);
    if (found != m_Meshes.end())
        return found->second;
    Mesh* mesh = MakeSampleMesh(name);
    if (mesh != nullptr)
    {
        m_Objects.push_back(mesh);
        m_Meshes[name] = mesh;
    }
    return mesh;
}

// The names are matched exactly, and any other gives null. The caller owns the mesh; GetMesh
// passes it on to m_Objects.
Mesh* MakeSampleMesh(const std::string& name)
{
    std::vector<Vector3f> positions, normals;
    std::vector<float> uvs;
    std::vector<UInt32> indices;
    // Adds a square with normal n at distance half from the origin, reaching extent to each side
    // along u and v. The corners are not shared with other faces, so each face keeps its flat
    // normal; a cube thus has 6 x 4 = 24 vertices and 36 indices.
    auto face = [&](const Vector3f& n, const Vector3f& u, const Vector3f& v, float half, float extent)
    {
        // Taken before the corners are added, so the indices start at this face's first vertex.
        const UInt32 base = UInt32(positions.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners)
        {
            positions.push_back(n * half + u * (c[0] * extent) + v * (c[1] * extent));
            normals.push_back(n);
            uvs.push_back(c[0] * 0.5f + 0.5f);
            uvs.push_back(c[1] * 0.5f + 0.5f);
        }
        // Front faces wind clockwise seen from outside (u x v = n), as the
        // engine's left-handed view culls.
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    if (name == "Cube")
    {
        const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
        for (int a = 0; a < 3; ++a)
        {
            const Vector3f& n = axes[a];
            // Cycling the axes keeps u x v = n: for x these are y and z, and y x z = x.
            const Vector3f& u = axes[(a + 1) % 3];
            const Vector3f& v = axes[(a + 2) % 3];
            face(n, u, v, 0.5f, 0.5f);
            // The opposite face swaps u and v, because v x u = -n; without the swap it would wind
            // the wrong way and be culled.
            face(-n, v, u, 0.5f, 0.5f);
        }
    }
    else if (name == "Plane")
        face(Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0), 0.0f, 5.0f);
    else if (name == "Cylinder")
        AppendSampleCylinder(positions, normals, uvs, indices);
    else
        return nullptr;
    Mesh* mesh = CreateSampleObject<Mesh>();
    mesh->Reset();
    mesh->SetName(name.c_str());
    mesh->SetVertices(positions.data(), UInt32(positions.size()));
    mesh->SetNormals(normals.data(), UInt32(normals.size()));
    // The count is in vertices, not floats: a cube passes 24 for its 48 values.
    mesh->SetUv(0, uvs.data(), 2, UInt32(positions.size()));
    mesh->SetIndices(indices.data(), UInt32(indices.size()), 0, kPrimitiveTriangles);
    return mesh;
}

bool WriteSampleObjectsFileWithStoredShaders(const std::string& path,
                                             const std::vector<std::pair<SInt64, Object*>>& objects,
                                             SampleSceneAssets& assets)
{
    return WriteSampleObjectsFileWithStoredShaders(path, objects, {}, assets);
}

bool WriteSampleObjectsFileWithStoredShaders(const std::string& path,
                                             const std::vector<std::pair<SInt64, Object*>>& objects,
                                             const std::vector<ExternalFileObjects>& externals,
                                             SampleSceneAssets& assets)
{
    // Stays in scope to the end of the function, covering both lists while objects are added and
    // the file is written.
    ScopedLocalIdentifiers identifiers(objects, externals);
    SerializedFileWriter writer;
    for (const auto& [localIdentifier, object] : objects)
    {
        stored_shader_writer::StoredShader* stored = assets.StoredFormOf(object);
        if (stored == nullptr)
        {
            writer.AddObject(localIdentifier, *object);
            continue;
        }
        TypeTree tree(kMemTypeTree);
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        // A shader that cannot be turned into data ends the call before WriteToFile, so no file is
        // written.
        if (!stored_shader_writer::StoredShaderData(*stored, tree, bytes))
            return false;
        writer.AddObjectData(localIdentifier, stored_shader_writer::kShaderClassID, bytes.data(), bytes.size(), tree);
    }
    for (const ExternalFileObjects& external : externals)
        writer.AddExternal(external.pathName, SerializedGUID(), 0);
    return writer.WriteToFile(core::string(path.c_str()));
}
