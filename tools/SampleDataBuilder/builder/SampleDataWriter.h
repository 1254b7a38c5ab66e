#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Runtime/core/Types.h"
#include "Runtime/core/object/Object.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"

struct SampleSceneNode;
class SampleSceneAssets;

// The file-writing half of the builder, kept apart from the settings headers.

// A fresh engine object of class T, owned by the caller.
template <typename T> T* CreateSampleObject()
{
    return static_cast<T*>(Object::CreateByType(T::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
}

// Sets a field of a managed object, found by name, to a value laid out as the
// field is; false when the class has no such instance field.
template <typename T> bool SetSampleManagedField(System::Object* obj, const char* name, T value)
{
    const ro2ded::FieldInfo* field = ro2ded::FindField(ro2ded::GetObjectClass(obj), name);
    if (field == nullptr || field->offset < 0)
        return false;
    *reinterpret_cast<T*>(reinterpret_cast<char*>(obj) + field->offset) = value;
    return true;
}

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
};

// The scene's game objects with their transforms, parents by indentation,
// cameras, lights, mesh renderers over the assets' meshes and materials, text
// meshes, and the script host when one is given (it needs the scripting
// manager). False with a message.
bool WriteSampleScene(const std::string& path, const std::vector<SampleSceneNode>& nodes, SampleSceneAssets& assets,
                      std::string& error, const SampleScriptHost* host = nullptr);
