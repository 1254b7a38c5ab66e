#pragma once

#include <map>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/CoreString.h"

class Shader;
class ScriptMapper;

// Shader names of a build: which shader object carries which name. Names
// compare byte for byte; several shaders of one name are visited in order of
// instance id.
class NameToObjectMap
{
public:
    explicit NameToObjectMap(ScriptMapper*) {}

    Shader* Find(const char* name) const;
    void Add(PPtr<Shader> shader, const char* name);
    void RebuildNameIndex();

    std::map<PPtr<Shader>, core::string> m_ObjectToName;

private:
    std::multimap<core::string, PPtr<Shader>> m_NameIndex;
};

// The build's table of shader names (global manager slot 4).
class ScriptMapper : public GlobalGameManager
{
    REGISTER_CLASS(ScriptMapper, GlobalGameManager);
    DECLARE_OBJECT_SERIALIZE()

public:
    ScriptMapper(MemoryLabel label, ObjectCreationMode mode);
    ~ScriptMapper() override;

    // By name, then by the name's alias; nothing is parsed.
    Shader* FindShader(const char* name) const;

    bool m_PreloadShaders = false;
    NameToObjectMap m_Shaders;
};

// Transfer flag: global managers written for a build without preloaded
// shaders leave the name table out.
constexpr SInt32 kTransferFlagSkipShaderTable = 0x2000000;

ScriptMapper* GetScriptMapper();
// The current name of a renamed built-in shader, or null.
const char* GetLegacyShaderName(const char* name);
// Resolves a fallback, use-pass or dependency name while a shader is built:
// baked shaders search their dependency list only; others ask the script
// mapper and remember what they found. Found shaders are parsed on demand.
Shader* FindShaderForShaderForm(const char* name, dynamic_array<PPtr<Shader>>& dependencies, bool baked);
