#pragma once

#include <map>
#include <utility>
#include <vector>

#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/CoreString.h"

class Shader;

// The runtime form of a shader: its sub-shaders (own ones, then copies of
// the fallback's) with their passes, the render path each sub-shader
// serves, the queue and the default property values.
namespace ShaderForm
{
class SubShader
{
public:
    SubShader();
    ~SubShader();
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;

    static SubShader* CreateFromSerialized(const SerializedSubShader& record, dynamic_array<PPtr<Shader>>& dependencies,
                                           bool baked, Shader* shader);
    // A fallback copy: the same passes (referenced), tags, LOD and shadow
    // flags; the scanned values start over.
    SubShader* CopyForFallback() const;

    void PostLoad(const Shader* shader);
    // False when the whole sub-shader must go.
    bool RemoveUnsupportedPasses(const char* shaderName);
    ShaderTagID GetTag(ShaderTagID tag) const;
    int FindShadowCasterPassIndex() const;
    void AppendPass(Pass* pass);

    dynamic_array<Pass*> m_Passes;
    SInt32 m_ValidPassCount = 0;
    std::map<ShaderTagID, ShaderTagID> m_Tags;
    SInt32 m_LOD = 0;
    SInt32 m_RenderPathMask = 0;
    UInt8 m_HasForwardAddPass = 0;
    UInt8 m_ForwardBaseOnlyDirectional = 0;
    UInt8 m_ForwardAddWithShadows = 0;
    UInt8 m_HasPassesOfPaths023 = 0;
    UInt8 m_CastsShadows = 1;
    SInt32 m_ShadowCasterPassIndex = -1;
    SInt32 m_RenderQueue = -1;

private:
    void RemovePassAt(int index);
};

class RuntimeShader
{
public:
    enum
    {
        kRenderPathCount = 6
    };

    RuntimeShader();
    ~RuntimeShader();
    RuntimeShader(const RuntimeShader&) = delete;
    RuntimeShader& operator=(const RuntimeShader&) = delete;

    static RuntimeShader* CreateFromSerialized(const SerializedShader& record,
                                               dynamic_array<PPtr<Shader>>& dependencies, bool baked, Shader* shader);

    void PostLoad(const Shader* shader);
    void RemoveUnsupported();
    ShaderTagID GetTag(ShaderTagID tag, bool activeSubShaderOnly) const;
    const char* FindDependencyName(const char* name) const;
    int GetSubShaderQueue(int index) const;
    ShaderPropertySheet* CreatePropertySheet(MemoryLabel label) const;
    void SetMaximumLOD(int lod, const Shader* shader);
    Pass* FindShadowCasterPass(int& index) const;
    // The first pass of the active sub-shader, or null.
    Pass* GetFirstPassOfActiveSubShader() const;
    int GetSubShaderCount() const { return int(m_SubShaders.size()); }
    SubShader& GetSubShader(int index) const { return *m_SubShaders[index]; }
    SubShader& GetActiveSubShader() const { return *m_SubShaders[m_ActiveSubShader]; }

    std::vector<SubShader*> m_SubShaders;
    std::vector<SubShader*> m_RemovedSubShaders;
    SInt32 m_SubShaderIndexForPath[kRenderPathCount];
    SInt32 m_ActiveSubShader = 0;
    SInt32 m_RenderQueue = 2000;
    SInt32 m_MaximumLOD = -1;
    SInt32 m_IgnoreProjector = 0;
    SInt32 m_DisableBatching = 0;
    UInt8 m_HasPassesOfPaths023 = 0;
    dynamic_array<SInt32> m_StatePropertyIDs;
    ShaderPropertySheet* m_DefaultProperties = nullptr;
    core::string m_Name;
    core::string m_CustomEditorName;
    core::string m_FallbackName;
    std::vector<std::pair<core::string, core::string>> m_Dependencies;
};

// Builds the runtime shader of a parsed form; null (after the console
// message) when no sub-shader is left.
RuntimeShader* CreateRuntimeShader(const SerializedShader& record, dynamic_array<PPtr<Shader>>& dependencies,
                                   bool baked, Shader* shader);

// "Geometry+1" -> 2001 and the like; false for texts naming no queue.
bool ParseRenderQueue(const char* text, int& value);
} // namespace ShaderForm
