#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Runtime/core/Types.h"
#include "Runtime/core/object/Object.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"

struct SampleSceneNode;
class GameObject;
class SampleSceneAssets;
class Texture2D;
class Material;
class Shader;
namespace TextRendering
{
class Font;
}

// The file-writing half of the builder, kept apart from the settings headers.

// A fresh engine object of class T, owned by the caller.
template <typename T> T* CreateSampleObject()
{
    return static_cast<T*>(Object::CreateByType(T::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
}

// Sets a managed object's field of that name (by its class record, so that
// the class need not be linked); false when it has no such field.
template <typename T> bool SetSampleField(System::Object* obj, const char* name, T value)
{
    const ro2ded::FieldInfo* field = ro2ded::FindField(ro2ded::GetObjectClass(obj), name);
    if (field == nullptr || field->offset < 0)
        return false;
    *reinterpret_cast<T*>(reinterpret_cast<char*>(obj) + field->offset) = value;
    return true;
}

// A dynamic font over the bytes of the built-in typeface (DejaVu Sans), the
// texture its glyphs go to and, given the font shader, its material; the
// objects belong to this record.
struct SampleFontObjects
{
    TextRendering::Font* font = nullptr;
    Texture2D* texture = nullptr;
    Material* material = nullptr;

    SampleFontObjects() = default;
    SampleFontObjects(const SampleFontObjects&) = delete;
    SampleFontObjects& operator=(const SampleFontObjects&) = delete;
    ~SampleFontObjects();
};
// False with a message when the typeface cannot be read.
bool MakeSampleFont(SampleFontObjects& made, Shader* fontShader, std::string& error);

// Writes the objects under the given local identifiers; references between
// them are stored by those identifiers.
bool WriteSampleObjectsFile(const std::string& path, const std::vector<std::pair<SInt64, Object*>>& objects);
// A preload list (object 1) alone.
bool WriteSamplePreloadList(const std::string& path);
// The script host a scene carries: a root game object named after the host
// with the host component, its start-up scripts and their form.
struct SampleScriptHost
{
    std::vector<std::string> startupScripts;
    bool precompiled = false;
    // The host draws its statistics overlay (value ids, mapped objects,
    // calls per frame) over the game.
    bool statistics = false;
};

// The scene's game objects with their transforms, parents by indentation,
// cameras, lights, mesh renderers over the assets' meshes and materials, text
// meshes, and the script host when one is given (it needs the scripting
// manager). False with a message.
bool WriteSampleScene(const std::string& path, const std::vector<SampleSceneNode>& nodes, SampleSceneAssets& assets,
                      std::string& error, const SampleScriptHost* host = nullptr);

// Writes the pathfinding components the scene's nodes ask for ("pathGrid",
// "pathSeeker") onto their game objects, appending their entries; objects it
// made that no game object takes along go into madeObjects, deleted after the
// game objects. The pathfinding module above the builder provides it
// (tools/SamplePathData, registered when linked); a scene asking for
// pathfinding without it is refused. False with a message.
using SamplePathComponentWriter = bool (*)(const std::vector<SampleSceneNode>& nodes,
                                           const std::vector<GameObject*>& objects,
                                           std::vector<std::pair<SInt64, Object*>>& entries,
                                           std::vector<Object*>& madeObjects, std::string& error);
void SetSamplePathComponentWriter(SamplePathComponentWriter writer);
