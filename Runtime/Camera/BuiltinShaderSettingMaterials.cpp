/*
 * Keeps a material matched to the shader of a built-in shader setting, creating it on first need;
 * the overload with an instance id resolves the id, runs the pointer version and writes the id
 * back.
 */
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace BuiltinShaderSettingMaterials_cpp
{
// Hidden, not saved, not unloaded with scenes.
constexpr int kBuiltinMaterialHideFlags = 61;
} // namespace BuiltinShaderSettingMaterials_cpp

void GraphicsSettings::EnsureBuiltinMaterial(const BuiltinShaderSettings& setting, Material*& material,
                                             int minimumPasses)
{
    // Without a shader the material is left as it was, so the id overload can still return an
    // earlier one.
    Shader* shader = setting.m_Shader;
    if (shader == nullptr)
        return;
    const ShaderForm::RuntimeShader* runtime = shader->GetRuntimeShader();
    // The count is tested first because the active subshader is read only when there is one.
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0 ||
        int(runtime->GetActiveSubShader().m_Passes.size()) < minimumPasses)
    {
        // Not remembered: the path reports it each time it runs.
        ErrorString(
            FormatString("This custom render path shader needs to have at least %i passes.", minimumPasses).c_str(),
            shader->GetInstanceID());
        return;
    }
    // An existing material is switched to the new shader, not replaced, so its id stays the same.
    if (material == nullptr)
        material = Material::CreateMaterial(shader, BuiltinShaderSettingMaterials_cpp::kBuiltinMaterialHideFlags);
    else if (material->GetShader() != shader)
        material->SetShader(shader);
}

Material* GraphicsSettings::EnsureBuiltinMaterial(const BuiltinShaderSettings& setting, InstanceID& kept,
                                                  int minimumPasses)
{
    Material* material = dynamic_cast<Material*>(PPtr<Object>::Dereference(kept));
    EnsureBuiltinMaterial(setting, material, minimumPasses);
    kept = material != nullptr ? material->GetInstanceID() : kInstanceIDNone;
    return material;
}
