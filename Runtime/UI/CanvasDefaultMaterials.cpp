/*
 * Makes the two fallback UI materials on demand and finds them again on later requests. Each
 * getter keeps its own static instance ID, which GetOrCreate looks up first and overwrites when it
 * has to make a material.
 */
#include "Runtime/UI/CanvasDefaultMaterials.h"

#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/core/object/InstanceIDMap.h"

namespace UI
{
namespace CanvasDefaultMaterialsDetail
{
// Hidden, not saved and never unloaded as unused.
const int kDefaultMaterialHideFlags = 0x3D;

Material* GetOrCreate(InstanceID& kept, const char* shaderName, const char* materialName)
{
    InstanceIDMap* map = GetInstanceIDMap();
    if (kept != kInstanceIDNone && map != nullptr)
    {
        // Looking up an ID instead of keeping a pointer means a destroyed material is noticed here
        // and replaced, with no dangling pointer left behind.
        if (Object* existing = map->FindObject(kept))
            return static_cast<Material*>(existing);
    }
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    // Reached without a script mapper as well as for an unknown shader name.
    if (shader == nullptr)
        shader = Shader::GetErrorShader();
    Material* material = Material::CreateMaterial(shader, kDefaultMaterialHideFlags);
    material->SetName(materialName);
    kept = material->GetInstanceID();
    return material;
}
} // namespace CanvasDefaultMaterialsDetail

Material* GetDefaultCanvasMaterial()
{
    static InstanceID kept = kInstanceIDNone;
    return CanvasDefaultMaterialsDetail::GetOrCreate(kept, "UI/Default", "Default UI Material");
}

Material* GetETC1SupportedCanvasMaterial()
{
    static InstanceID kept = kInstanceIDNone;
    return CanvasDefaultMaterialsDetail::GetOrCreate(kept, "UI/DefaultETC1", "ETC1 Supported UI Material");
}
} // namespace UI
