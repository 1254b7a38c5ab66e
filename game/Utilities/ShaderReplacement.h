#pragma once

#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

namespace DazazEngine
{
struct Material;
struct Shader;
} // namespace DazazEngine

// Gives materials the shaders the engine knows by name (no state).
struct ShaderReplacement : System::Object
{
    // Looks the name up first, always; then hands the result (null when no
    // shader has the name) to SetMaterialShader.
    static void SetMaterialShaderByName(DazazEngine::Material* material, System::String* shaderName);
    // Nothing for a null or destroyed material; otherwise sets its shader,
    // null included.
    static void SetMaterialShader(DazazEngine::Material* material, DazazEngine::Shader* shader);

    static void DefineClass(ro2ded::ClassBuilder<ShaderReplacement>& c);
};
