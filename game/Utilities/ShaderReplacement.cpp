/*
 * Changes the shader of a material, given either the shader or its name; the version by name looks
 * the shader up and leaves the rest to the other.
 */
#include "game/Utilities/ShaderReplacement.h"

#include "managed/engine/Material.h"
#include "managed/engine/Shader.h"
#include "platform/ro2ded/ClassBuilder.h"

void ShaderReplacement::SetMaterialShaderByName(DazazEngine::Material* material, System::String* shaderName)
{
    // The lookup runs before the material is checked, so it takes place even when the material
    // turns out to be gone.
    SetMaterialShader(material, DazazEngine::Shader::Find(shaderName));
}

void ShaderReplacement::SetMaterialShader(DazazEngine::Material* material, DazazEngine::Shader* shader)
{
    // A destroyed engine object compares equal to null.
    if (!DazazEngine::Object::ObjectToBool(material))
        return;
    material->set_shader(shader);
}

void ShaderReplacement::DefineClass(ro2ded::ClassBuilder<ShaderReplacement>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ShaderReplacement")
        .Method("SetMaterialShaderByName", &ShaderReplacement::SetMaterialShaderByName)
        .Method("SetMaterialShader", &ShaderReplacement::SetMaterialShader);
}
