/*
 * Turns a serialized shader record into sub-shaders that own counted passes, then works out which
 * sub-shader serves each render path. CreateRuntimeShader builds the object in one go: default
 * properties, own sub-shaders, copies of the fallback's sub-shaders, and last the removal of what
 * the GPU can't run. PostLoad is a separate, repeatable step that derives the path masks, active
 * sub-shader, queue and batching flags, so queries that depend on these need it to have run.
 * Passes may be shared between sub-shaders and between shaders, and each sub-shader entry holds
 * one reference.
 */
#include "Runtime/ShaderForm/RuntimeShader.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContract.h"

namespace runtime_shader
{
// Tag ID 0 doubles as "not set", so callers can test the result directly.
ShaderTagID FindTag(const std::map<ShaderTagID, ShaderTagID>& tags, ShaderTagID tag)
{
    auto it = tags.find(tag);
    return it != tags.end() ? it->second : 0;
}

// The comparison is case-sensitive: a tag value of "True" doesn't match "true".
bool TagIs(const std::map<ShaderTagID, ShaderTagID>& tags, ShaderTagID tag, const char* text)
{
    const ShaderTagID value = FindTag(tags, tag);
    return value != 0 && std::strcmp(GetShaderTagName(value).c_str(), text) == 0;
}

// The queue of a "QUEUE" tag, or the fallback (with an error) when it names
// no queue.
int QueueOfTag(const std::map<ShaderTagID, ShaderTagID>& tags, int fallback, const Shader* shader)
{
    const ShaderTagID value = FindTag(tags, kShaderTagQueue);
    if (value == 0)
        return fallback;
    const core::string text = GetShaderTagName(value);
    int queue = 0;
    if (ShaderForm::ParseRenderQueue(text.c_str(), queue))
        return queue;
    char message[512];
    // A long shader or tag name is cut at the buffer size, never written past it.
    std::snprintf(message, sizeof(message), "Shader %s uses undefined Queue: '%s'",
                  shader != nullptr ? shader->GetName() : "Unknown", text.c_str());
    ErrorString(message, shader != nullptr ? int(shader->GetInstanceID()) : 0);
    return fallback;
}

// The format may use fewer than three arguments, because printf-style formatting ignores surplus
// ones. Callers pass nullptr for those, so a null must not line up with a %s in the format.
void PrintConsoleLine(const char* prefix, const char* format, const char* a, const char* b, const char* c)
{
    if (prefix != nullptr)
        PrintToConsole("%s", prefix);
    PrintToConsole(format, a, b, c);
}
} // namespace runtime_shader

namespace ShaderForm
{
// Accepts a queue name in either case, alone or followed by a signed offset: "Geometry" gives
// 2000, "Geometry+10" gives 2010 and "Transparent-5" gives 2995. On failure, null and empty text
// included, value is left untouched.
bool ParseRenderQueue(const char* text, int& value)
{
    static const struct
    {
        const char* name;
        int value;
    } kQueues[] = {
        {"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000}};
    std::string upper = text != nullptr ? text : "";
    // Only ASCII letters are folded, so the result doesn't depend on the process locale.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    for (const auto& q : kQueues)
    {
        const size_t length = std::strlen(q.name);
        if (upper.size() < length || upper.compare(0, length, q.name) != 0)
            continue;
        if (upper.size() == length)
        {
            value = q.value;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        const long number = std::strtol(rest, &end, 10);
        // strtol leaves end at rest when it finds no digits, so a name with other text after it,
        // such as "GeometryFoo", is not taken as the plain queue. Text after the digits is
        // ignored.
        if (end != rest)
        {
            // A stored offset past the int range saturates instead of wrapping.
            value = SaturateToInt32(double(q.value) + double(number));
            return true;
        }
    }
    return false;
}

SubShader::SubShader() : m_Passes(kMemDynamicArray) {}

// Drops one reference per entry; a pass that another sub-shader has retained lives on.
SubShader::~SubShader()
{
    for (Pass* pass : m_Passes)
        pass->Release();
}

// Takes over the caller's reference without adding one, so a pass that already belongs to another
// sub-shader must be retained first. The count moves in step with the vector.
void SubShader::AppendPass(Pass* pass)
{
    m_Passes.push_back(pass);
    ++m_ValidPassCount;
}

// Keeps the stored pass order. A normal pass that can't be created is skipped, but a use pass that
// resolves to nothing fails the whole sub-shader with null.
SubShader* SubShader::CreateFromSerialized(const SerializedSubShader& record, dynamic_array<PPtr<Shader>>& deps,
                                           bool baked, Shader* shader)
{
    SubShader* sub = new SubShader();
    sub->m_Passes.reserve(record.m_Passes.size());
    for (const SerializedPass& stored : record.m_Passes)
    {
        if (stored.m_Type == kSerializedPassNormal)
        {
            if (Pass* pass = Pass::CreateFromSerialized(stored, shader))
                sub->AppendPass(pass);
        }
        else if (stored.m_Type == kSerializedPassGrab)
            sub->AppendPass(Pass::CreateGrabFromSerialized(stored));
        else if (stored.m_Type == kSerializedPassUse)
        {
            const std::string use = stored.m_UseName.c_str();
            // Splits at the last slash, since shader names may contain slashes themselves:
            // "Custom/Lit/FORWARD" means pass "FORWARD" of shader "Custom/Lit". An empty shader
            // name, as in "/FORWARD", is turned down.
            const size_t slash = use.rfind('/');
            int appended = 0;
            if (slash != std::string::npos && slash > 0)
            {
                const std::string shaderName = use.substr(0, slash);
                const std::string passName = use.substr(slash + 1);
                Shader* found = FindShaderForShaderForm(shaderName.c_str(), deps, baked);
                RuntimeShader* runtime = found != nullptr ? found->GetRuntimeShader() : nullptr;
                // Searches just the first sub-shader of the other shader, and takes every pass
                // there with the name, not only the first.
                if (runtime != nullptr && runtime->GetSubShaderCount() > 0)
                    for (Pass* pass : runtime->GetSubShader(0).m_Passes)
                        if (pass->m_Name == passName.c_str())
                        {
                            pass->Retain();
                            sub->AppendPass(pass);
                            ++appended;
                        }
            }
            if (appended == 0)
            {
                // Deleting the sub-shader also releases the passes gathered so far.
                delete sub;
                return nullptr;
            }
        }
    }
    sub->m_Tags = record.m_Tags.tags;
    sub->m_LOD = record.m_LOD;
    return sub;
}

// The copy shares the passes, one extra reference each, but has its own list, so later removals
// here don't touch the fallback shader. Path masks and queue aren't copied because PostLoad
// derives them.
SubShader* SubShader::CopyForFallback() const
{
    SubShader* copy = new SubShader();
    for (Pass* pass : m_Passes)
    {
        pass->Retain();
        copy->AppendPass(pass);
    }
    copy->m_Tags = m_Tags;
    copy->m_LOD = m_LOD;
    copy->m_CastsShadows = m_CastsShadows;
    copy->m_ShadowCasterPassIndex = m_ShadowCasterPassIndex;
    return copy;
}

ShaderTagID SubShader::GetTag(ShaderTagID tag) const
{
    return runtime_shader::FindTag(m_Tags, tag);
}

int SubShader::FindShadowCasterPassIndex() const
{
    for (int i = 0; i < m_ValidPassCount && i < int(m_Passes.size()); ++i)
        if (m_Passes[i]->GetTag(kShaderTagLightMode) == kShaderTagShadowCaster)
            return i;
    return -1;
}

// Can run again after a LOD change, hence the resets at the top. Relies on the light mode indices
// that RemoveUnsupportedPasses has computed.
void SubShader::PostLoad(const Shader* shader)
{
    m_RenderPathMask = 0;
    m_ForwardAddWithShadows = 0;
    m_HasPassesOfPaths023 = 0;
    bool hasAlways = false;
    for (Pass* pass : m_Passes)
    {
        const int lightMode = pass->m_State.m_LightModeIndex;
        const int path = RenderPathOfLightMode(lightMode);
        if (path >= 0)
            m_RenderPathMask |= 1 << path;
        // 13 is 1 + 4 + 8, the bits of paths 0, 2 and 3. The mask accumulates over the passes, so
        // the flag stays set once one of them matched.
        if ((m_RenderPathMask & 13) != 0)
            m_HasPassesOfPaths023 = 1;
        if (lightMode == 0)
            hasAlways = true;
        else if (lightMode == 4 && (pass->m_PassFlags & 2) != 0)
            m_ForwardBaseOnlyDirectional = 1;
        else if (lightMode == 5)
        {
            m_HasForwardAddPass = 1;
            bool shadows = pass->GetTag(kShaderTagShadowSupport) != 0;
            // The tag alone is enough; otherwise a single program kind that uses shadow keywords
            // makes the pass count as shadowed.
            for (int k = 0; k < kProgramKindCount; ++k)
                if (Program* program = pass->m_State.GetProgram(k))
                    shadows = shadows || program->m_UsesShadowKeywords;
            if (shadows)
                m_ForwardAddWithShadows = 1;
        }
    }
    // Passes with light mode 0 alone still have to be drawn, so the sub-shader is offered to paths
    // 0 and 2 (5 is 1 + 4). Any pass that maps to a path of its own switches this off.
    if (m_RenderPathMask == 0 && hasAlways)
        m_RenderPathMask = 5;
    m_ShadowCasterPassIndex = FindShadowCasterPassIndex();
    if (runtime_shader::TagIs(m_Tags, kShaderTagForceNoShadowCasting, "true"))
        m_CastsShadows = 0;
    // -1 records that the sub-shader has no valid queue of its own; GetSubShaderQueue then uses
    // the shader's.
    m_RenderQueue = runtime_shader::QueueOfTag(m_Tags, -1, shader);
}

// Later passes move down one place, so a loop that removes must stay at the same index, and a
// stored pass index has to be looked up again.
void SubShader::RemovePassAt(int index)
{
    m_Passes[index]->Release();
    m_Passes.erase(m_Passes.begin() + index);
    --m_ValidPassCount;
}

// False means the whole sub-shader is unusable and the caller must drop it; passes may already
// have been removed by then. Otherwise unsupported passes go together with those that share their
// light mode or render path, so no path is left with part of its passes.
bool SubShader::RemoveUnsupportedPasses(const char* shaderName)
{
    bool removedAny = false;
    UInt32 removedModes = 0;
    UInt32 removedPaths = 0;
    if (!m_Passes.empty())
    {
        for (int i = 0; i < int(m_Passes.size());)
        {
            Pass* pass = m_Passes[i];
            // Must come before the light mode index is read, here and in the second loop below.
            pass->ComputeLightModeAndFlags();
            if (pass->IsSupported(shaderName))
            {
                ++i;
                continue;
            }
            const ShaderTagID mode = pass->GetTag(kShaderTagLightMode);
            // Without a light mode, or with one of the vertex modes, the pass can't be given up
            // separately, so the sub-shader fails as a whole.
            if (mode == 0 || mode == kShaderTagVertex || mode == kShaderTagVertexLM || mode == kShaderTagVertexLMRGBM)
                return false;
            const int lightMode = pass->m_State.m_LightModeIndex;
            removedModes |= 1u << lightMode;
            if (RenderPathOfLightMode(lightMode) >= 0)
                removedPaths |= 1u << RenderPathOfLightMode(lightMode);
            RemovePassAt(i);
            removedAny = true;
        }
        // The second sweep is needed because passes kept earlier may share a mode or path with one
        // rejected later. If a pass with light mode 5 was removed, bit 5 (value 32) is set and
        // every other pass of mode 5 goes too.
        if (removedAny)
        {
            for (int i = 0; i < int(m_Passes.size());)
            {
                const int lightMode = m_Passes[i]->m_State.m_LightModeIndex;
                const int path = RenderPathOfLightMode(lightMode);
                if ((removedModes & (1u << lightMode)) != 0 || (path >= 0 && (removedPaths & (1u << path)) != 0))
                    RemovePassAt(i);
                else
                    ++i;
            }
            // Removal shifts indices. A value of -1 is left alone, as PostLoad does the first
            // lookup; a fallback copy can arrive with an index already set.
            if (m_ShadowCasterPassIndex != -1)
                m_ShadowCasterPassIndex = FindShadowCasterPassIndex();
        }
    }
    if (m_Passes.empty())
    {
        runtime_shader::PrintConsoleLine("WARNING: Shader ", "Unsupported: '%s' - All passes removed\n", shaderName,
                                         nullptr, nullptr);
        return false;
    }
    return true;
}

RuntimeShader::RuntimeShader() : m_StatePropertyIDs(kMemDynamicArray)
{
    for (SInt32& index : m_SubShaderIndexForPath)
        index = -1;
}

RuntimeShader::~RuntimeShader()
{
    ThreadSharedObject::Release(m_DefaultProperties);
    for (SubShader* sub : m_SubShaders)
        delete sub;
    for (SubShader* sub : m_RemovedSubShaders)
        delete sub;
}

// The order matters: own sub-shaders come before the fallback's, because selection takes the first
// that fits, and unsupported ones are removed before state property IDs are collected.
RuntimeShader* RuntimeShader::CreateFromSerialized(const SerializedShader& record, dynamic_array<PPtr<Shader>>& deps,
                                                   bool baked, Shader* shader)
{
    if (!baked)
        deps.clear();
    RuntimeShader* rs = new RuntimeShader();
    // A shader that names itself as fallback gets none, which keeps it from looking itself up
    // while it is being built.
    if (record.m_FallbackName.empty() || record.m_FallbackName != record.m_Name)
        rs->m_FallbackName = record.m_FallbackName;
    rs->m_Name = record.m_Name;
    rs->m_CustomEditorName = record.m_CustomEditorName;
    for (const SerializedShaderDependency& d : record.m_Dependencies)
        rs->m_Dependencies.emplace_back(d.from, d.to);

    rs->m_DefaultProperties = new ShaderPropertySheet(kMemShader);
    for (const SerializedProperty& p : record.m_PropInfo.m_Props)
    {
        const FastPropertyName name = FastPropertyName::FromTransientText(p.m_Name.c_str());
        const Vector4f value(p.m_DefValue);
        // Type 0 is stored with kSetGamma whatever its flags; types 1 to 3 only when bit 0x20 is
        // set.
        const int gamma = (p.m_Flags & 0x20u) != 0 ? ShaderPropertySheet::kSetGamma : 0;
        switch (p.m_Type)
        {
        case 0:
            rs->m_DefaultProperties->SetVector(name, value, ShaderPropertySheet::kSetGamma);
            break;
        case 1:
            rs->m_DefaultProperties->SetVector(name, value, gamma);
            break;
        case 2:
        case 3:
            rs->m_DefaultProperties->SetFloat(name, p.m_DefValue[0], gamma);
            break;
        case 4:
        {
            const ShaderDefaultTexture info{p.m_DefTexture.m_DefaultName.c_str(), p.m_DefTexture.m_TexDim};
            rs->m_DefaultProperties->AddTexture(name, &info);
            break;
        }
        default:
            break;
        }
    }

    for (const SerializedSubShader& stored : record.m_SubShaders)
        if (SubShader* sub = SubShader::CreateFromSerialized(stored, deps, baked, shader))
            rs->m_SubShaders.push_back(sub);

    if (!rs->m_FallbackName.empty())
    {
        Shader* fallback = FindShaderForShaderForm(rs->m_FallbackName.c_str(), deps, baked);
        RuntimeShader* runtime = fallback != nullptr ? fallback->GetRuntimeShader() : nullptr;
        if (runtime != nullptr)
        {
            // The fallback's list already includes the sub-shaders it took from its own fallback,
            // so a chain is flattened without recursion here.
            for (SubShader* sub : runtime->m_SubShaders)
                rs->m_SubShaders.push_back(sub->CopyForFallback());
        }
        else if (fallback != nullptr)
            runtime_shader::PrintConsoleLine(nullptr, "Shader '%s': failed to set fallback shader '%s'\n",
                                             record.m_Name.c_str(), rs->m_FallbackName.c_str(), nullptr);
        else
            runtime_shader::PrintConsoleLine(nullptr, "Shader '%s': fallback shader '%s' not found\n",
                                             record.m_Name.c_str(), rs->m_FallbackName.c_str(), nullptr);
    }
    // A missing dependency is only reported; the build carries on.
    for (const auto& dependency : rs->m_Dependencies)
        if (FindShaderForShaderForm(dependency.second.c_str(), deps, baked) == nullptr)
            runtime_shader::PrintConsoleLine(nullptr, "Shader '%s': dependency '%s' shader '%s' not found\n",
                                             record.m_Name.c_str(), dependency.first.c_str(),
                                             dependency.second.c_str());

    rs->RemoveUnsupported();
    for (SubShader* sub : rs->m_SubShaders)
        for (Pass* pass : sub->m_Passes)
            pass->m_State.CollectStatePropertyIDs(*rs->m_DefaultProperties, rs->m_StatePropertyIDs);
    return rs;
}

void RuntimeShader::RemoveUnsupported()
{
    // Runs backwards so that erasing an entry doesn't shift those still to be visited; the order
    // of the survivors is kept.
    for (int i = int(m_SubShaders.size()) - 1; i >= 0; --i)
        if (!m_SubShaders[i]->RemoveUnsupportedPasses(m_Name.c_str()))
        {
            m_RemovedSubShaders.push_back(m_SubShaders[i]);
            m_SubShaders.erase(m_SubShaders.begin() + i);
        }
    for (SubShader* sub : m_RemovedSubShaders)
        delete sub;
    m_RemovedSubShaders.clear();
}

// Picks, for each render path, the first sub-shader within the LOD limit whose pipeline tag is
// absent or equal to the global pipeline. The active sub-shader is the first to pass those two
// tests, whatever its paths. With LODs 300 and 200 and a limit of 250, index 1 becomes active.
void RuntimeShader::PostLoad(const Shader* shader)
{
    m_HasPassesOfPaths023 = 0;
    for (SubShader* sub : m_SubShaders)
    {
        sub->PostLoad(shader);
        m_HasPassesOfPaths023 |= sub->m_HasPassesOfPaths023;
    }
    // -1 means that the shader has no limit of its own and follows the global one.
    const int lodLimit = m_MaximumLOD != -1 ? m_MaximumLOD : GetGlobalMaximumLOD();
    const core::string& pipeline = Shader::GetGlobalRenderPipeline();
    m_ActiveSubShader = -1;
    for (int path = 0; path < kRenderPathCount; ++path)
    {
        m_SubShaderIndexForPath[path] = -1;
        for (int i = 0; i < int(m_SubShaders.size()); ++i)
        {
            const SubShader& sub = *m_SubShaders[i];
            if (sub.m_ValidPassCount < 1 || sub.m_LOD > lodLimit)
                continue;
            const ShaderTagID wantedPipeline = sub.GetTag(kShaderTagRenderPipeline);
            if (wantedPipeline != 0 && GetShaderTagName(wantedPipeline) != pipeline)
                continue;
            if (m_ActiveSubShader == -1)
                m_ActiveSubShader = i;
            if ((sub.m_RenderPathMask & (1 << path)) != 0)
            {
                m_SubShaderIndexForPath[path] = i;
                break;
            }
        }
        // Sub-shaders are listed in order of preference, so a path from 2 up is given up when a
        // lower path has found an earlier sub-shader. With path 0 at index 0 and path 2 at index
        // 1, path 2 becomes -1; at equal indices both stay.
        if (path >= 2 && m_SubShaderIndexForPath[path] != -1)
            for (int earlier = 0; earlier < path; ++earlier)
                if (m_SubShaderIndexForPath[earlier] != -1 &&
                    m_SubShaderIndexForPath[earlier] < m_SubShaderIndexForPath[path])
                {
                    m_SubShaderIndexForPath[path] = -1;
                    break;
                }
    }
    // Falls back to index 0 even when nothing fits or the list is empty, so the list must be
    // checked before the active sub-shader is fetched.
    if (m_ActiveSubShader == -1)
        m_ActiveSubShader = 0;
    m_RenderQueue = 2000;
    m_IgnoreProjector = 0;
    m_DisableBatching = 0;
    if (m_SubShaders.empty())
        return;
    const SubShader& active = GetActiveSubShader();
    m_RenderQueue = runtime_shader::QueueOfTag(active.m_Tags, 2000, shader);
    m_IgnoreProjector = runtime_shader::TagIs(active.m_Tags, kShaderTagIgnoreProjector, "true") ? 1 : 0;
    if (runtime_shader::TagIs(active.m_Tags, kShaderTagDisableBatching, "true"))
        m_DisableBatching = 1;
    else if (active.GetTag(kShaderTagDisableBatching) == kShaderTagLodFading)
        m_DisableBatching = 2;
}

ShaderTagID RuntimeShader::GetTag(ShaderTagID tag, bool activeSubShaderOnly) const
{
    if (activeSubShaderOnly)
        return m_SubShaders.empty() ? 0 : GetActiveSubShader().GetTag(tag);
    // Takes the first sub-shader that sets the tag, fallback copies included, even if it isn't the
    // active one.
    for (const SubShader* sub : m_SubShaders)
        if (const ShaderTagID value = sub->GetTag(tag))
            return value;
    return 0;
}

// The returned text belongs to this object, so it must not outlive it.
const char* RuntimeShader::FindDependencyName(const char* name) const
{
    for (const auto& d : m_Dependencies)
        if (d.first == name)
            return d.second.c_str();
    return nullptr;
}

// The index isn't checked. A sub-shader without a queue, in a shader whose queue is 3000, reports
// 3000.
int RuntimeShader::GetSubShaderQueue(int index) const
{
    const int queue = m_SubShaders[index]->m_RenderQueue;
    return queue != -1 ? queue : m_RenderQueue;
}

ShaderPropertySheet* RuntimeShader::CreatePropertySheet(MemoryLabel label) const
{
    return m_DefaultProperties != nullptr ? new ShaderPropertySheet(label, *m_DefaultProperties)
                                          : new ShaderPropertySheet(label);
}

// The limit decides which sub-shaders qualify, so a change runs the whole selection again.
void RuntimeShader::SetMaximumLOD(int lod, const Shader* shader)
{
    if (m_MaximumLOD == lod)
        return;
    m_MaximumLOD = lod;
    PostLoad(shader);
}

// Looks through all sub-shaders, not just the active one. The index counts within the sub-shader
// where the pass was found; when there is none it is 0, so test the returned pointer instead.
Pass* RuntimeShader::FindShadowCasterPass(int& index) const
{
    for (const SubShader* sub : m_SubShaders)
    {
        const int i = sub->FindShadowCasterPassIndex();
        if (i >= 0)
        {
            index = i;
            return sub->m_Passes[i];
        }
    }
    index = 0;
    return nullptr;
}

Pass* RuntimeShader::GetFirstPassOfActiveSubShader() const
{
    // Needed because the active index is 0 even for an empty list.
    if (m_ActiveSubShader < 0 || m_ActiveSubShader >= int(m_SubShaders.size()))
        return nullptr;
    const SubShader& sub = GetActiveSubShader();
    return sub.m_Passes.empty() ? nullptr : sub.m_Passes[0];
}

// Returns null rather than a shader without sub-shaders. The caller owns the result and still has
// to run PostLoad on it.
RuntimeShader* CreateRuntimeShader(const SerializedShader& record, dynamic_array<PPtr<Shader>>& deps, bool baked,
                                   Shader* shader)
{
    RuntimeShader* rs = RuntimeShader::CreateFromSerialized(record, deps, baked, shader);
    if (!rs->m_SubShaders.empty())
        return rs;
    if (!record.m_DisableNoSubshadersMessage)
    {
        PrintToConsole("ERROR: Shader ");
        PrintToConsole("Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)");
    }
    delete rs;
    return nullptr;
}
} // namespace ShaderForm
