/*
 * Carries a shader asset from its stored form to the runtime shader that draws. Reading fills the
 * parsed form and the program blob, Parse turns them into a runtime shader and drops them, and
 * PostLoad readies the result and caches its shadow caster pass. Shaders that cannot run share one
 * default runtime shader, so a shader compares its pointer with that default before deleting it.
 * Failing shaders are queued by instance ID under a mutex, and ProcessPendingRepairs later prunes
 * them or moves them to the default.
 */
#include "Runtime/ShaderForm/Shader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <type_traits>

#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/Shaders/ShaderProgramBlob.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/core/log/LogMessage.h"

IMPLEMENT_REGISTER_CLASS(Shader, 48, kClassFlagNone);

namespace shader_asset
{
// Shared as a plain pointer by the shaders that fell back to it, with no reference count. Code
// that frees a default must first move or detach its users, as SetErrorShader and
// DestroyDefaultRuntimeShader do.
ShaderForm::RuntimeShader* gDefaultRuntimeShader = nullptr;
Shader* gErrorShader = nullptr;
// The shader whose own runtime form became the default, while it lives.
Shader* gDefaultRuntimeShaderOwner = nullptr;
Shader* gClearShader = nullptr;
core::string* gGlobalRenderPipeline = nullptr;

// Pass application may report from job threads: the lists have a lock.
std::mutex gPendingMutex;
dynamic_array<int>* gResetToDefault = nullptr;
dynamic_array<int>* gRecheck = nullptr;

// Makes the list on first use. The caller must hold gPendingMutex, since neither the creation nor
// the returned list is guarded here.
dynamic_array<int>& PendingList(dynamic_array<int>*& list)
{
    if (list == nullptr)
        list = new dynamic_array<int>(kMemShader);
    return *list;
}

// The cast turns a resource of another class into null, so callers have a single failure case to
// test.
Shader* FindBuiltinShader(const char* name)
{
    return dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(Shader::GetClassTypeRecord(), name));
}

template <class F> void ForEachLiveShader(F function)
{
    // The shaders are gathered before the first call, so the function runs over a snapshot and not
    // over the live object table.
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindAllDerivedObjects(Shader::GetClassTypeRecord(), objects, false);
    for (Object* object : objects)
        function(static_cast<Shader*>(object));
}
} // namespace shader_asset

// A new shader starts on the shared default, which is null until an error shader has been
// installed; PostLoad copes with that. Off the main thread PostLoad is skipped, and the shader is
// finished later through AwakeAfterLoad.
Shader::Shader(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Dependencies(kMemShader),
      m_ParsedForm(std::make_unique<ShaderForm::SerializedShader>()), m_ProgramBlob(kMemShader)
{
    m_RuntimeShader = shader_asset::gDefaultRuntimeShader;
    if (m_RuntimeShader == nullptr)
        ShaderForm::InitializeGlobals();
    if (mode != kCreateObjectFromNonMainThread)
        PostLoad();
}

// The globals that name this shader are cleared first, so none dangles. If its runtime shader is
// the current default, that object outlives it: DeleteOwnRuntimeShader leaves it alone, and with
// the owner cleared SetErrorShader knows to delete it on the next change.
Shader::~Shader()
{
    if (shader_asset::gErrorShader == this)
        shader_asset::gErrorShader = nullptr;
    if (shader_asset::gDefaultRuntimeShaderOwner == this)
        shader_asset::gDefaultRuntimeShaderOwner = nullptr;
    if (shader_asset::gClearShader == this)
        shader_asset::gClearShader = nullptr;
    DeleteOwnRuntimeShader();
}

void Shader::InvalidateScriptSetPass() const
{
    // Immediate drawing must not draw with programs that are about to go.
    ScriptSetPassRecord& record = GetScriptSetPassRecord();
    // The check against kInstanceIDNone keeps an empty record from matching a shader that has no
    // ID. A channels value of -1 is also what ApplyShaderState returns for a pass that could not
    // be applied.
    if (record.shader == GetInstanceID() && record.shader != kInstanceIDNone)
        record.channels = -1;
}

// Deletes the runtime shader unless it is the shared default, which is merely let go. The pointer
// ends up null either way, so calling this again from the destructor after CleanupBeforeDestroy
// does no harm. The shadow caster cache points into the runtime shader and has to go with it.
void Shader::DeleteOwnRuntimeShader()
{
    if (m_RuntimeShader != shader_asset::gDefaultRuntimeShader)
    {
        InvalidateScriptSetPass();
        delete m_RuntimeShader;
    }
    m_RuntimeShader = nullptr;
    ClearShadowCasterCache();
}

void Shader::ClearShadowCasterCache()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
}

void Shader::CleanupBeforeDestroy()
{
    InvalidateScriptSetPass();
    DeleteOwnRuntimeShader();
    m_ParsedForm.reset();
    // Materials built for this shader must not keep pointing at it.
    Material::RebindMaterialsToErrorShader(this);
    NamedObject::CleanupBeforeDestroy();
}

void Shader::AwakeAfterLoad(AwakeFromLoadMode)
{
    EnsureParsed();
}

// Does no parsing off the main thread. It swaps the default for null and raises the flag, which
// makes the later EnsureParsed call do the work. A shader that already has its own runtime shader
// is left as it is.
void Shader::AwakeAfterLoadThreaded()
{
    if (m_RuntimeShader == shader_asset::gDefaultRuntimeShader)
    {
        m_RuntimeShader = nullptr;
        ClearShadowCasterCache();
        m_NeedsParse = true;
    }
}

// Parse consumes its input, so this guard matters: a second Parse without a new read finds no
// parsed form and puts the shader on the default.
void Shader::EnsureParsed()
{
    if (!m_NeedsParse && m_RuntimeShader != nullptr)
        return;
    Parse();
    PostLoad();
}

// Replaces the current runtime shader with one built from the parsed form. The form and the blob
// are released after the build, because CreateRuntimeShader reads the form and
// ReadSubProgramFromBlob needs the blob. When nothing usable comes out, the shader takes the
// default. The caller is expected to run PostLoad next, as EnsureParsed does.
void Shader::Parse()
{
    m_NeedsParse = false;
    if (m_RuntimeShader != shader_asset::gDefaultRuntimeShader)
    {
        InvalidateScriptSetPass();
        delete m_RuntimeShader;
        m_RuntimeShader = nullptr;
    }
    if (m_ParsedForm != nullptr && !m_ParsedForm->m_Name.empty())
        SetName(m_ParsedForm->m_Name.c_str());
    ShaderForm::RuntimeShader* built = nullptr;
    if (m_ParsedForm != nullptr)
        built = ShaderForm::CreateRuntimeShader(*m_ParsedForm, m_Dependencies, m_ShaderIsBaked, this);
    m_RuntimeShader = built;
    m_ParsedForm.reset();
    m_ProgramBlob.clear();
    m_ProgramBlob.shrink_to_fit();
    // The cached pass belonged to the runtime shader replaced above; PostLoad looks it up again.
    ClearShadowCasterCache();
    if (built == nullptr)
    {
        PrintToConsole("WARNING: Shader ");
        PrintToConsole("Unsupported: '%s' - Setting to default shader.\n", GetName());
        m_RuntimeShader = shader_asset::gDefaultRuntimeShader;
    }
}

void Shader::PostLoad()
{
    if (m_RuntimeShader == nullptr)
    {
        ClearShadowCasterCache();
        return;
    }
    m_RuntimeShader->PostLoad(this);
    m_ShadowCasterPass = m_RuntimeShader->FindShadowCasterPass(m_ShadowCasterPassIndex);
}

// This is a plain pointer comparison, so the shader that supplied the default reports false as
// well.
bool Shader::IsSupported() const
{
    return m_RuntimeShader != shader_asset::gDefaultRuntimeShader;
}

int Shader::GetActiveSubShaderIndex() const
{
    return m_RuntimeShader != nullptr ? m_RuntimeShader->m_ActiveSubShader : 0;
}

// Looks first at the sub-shader's own shadow caster and then at the one cached by PostLoad for the
// whole shader. A sub-shader that casts no shadows gets null even if the cached pass exists.
// passIndex is 0 whenever the index is out of range or shadows are off.
ShaderForm::Pass* Shader::GetShadowCasterPass(int subShaderIndex, int& passIndex) const
{
    passIndex = 0;
    if (m_RuntimeShader == nullptr || subShaderIndex < 0 || subShaderIndex >= m_RuntimeShader->GetSubShaderCount())
        return nullptr;
    const ShaderForm::SubShader& sub = m_RuntimeShader->GetSubShader(subShaderIndex);
    if (!sub.m_CastsShadows)
        return nullptr;
    if (sub.m_ShadowCasterPassIndex >= 0)
    {
        passIndex = sub.m_ShadowCasterPassIndex;
        return sub.m_Passes[sub.m_ShadowCasterPassIndex];
    }
    passIndex = m_ShadowCasterPassIndex;
    return m_ShadowCasterPass;
}

// The lowest matching index wins, and -1 means that no sub-shader has the tag with that value.
int Shader::FindSubShaderWithTag(SInt32 tag, SInt32 value) const
{
    if (m_RuntimeShader == nullptr)
        return -1;
    for (int i = 0; i < m_RuntimeShader->GetSubShaderCount(); ++i)
    {
        const auto& tags = m_RuntimeShader->GetSubShader(i).m_Tags;
        auto it = tags.find(tag);
        if (it != tags.end() && it->second == value)
            return i;
    }
    return -1;
}

// Null when the runtime form lists no such dependency or lists it with an empty target; otherwise
// the target name is resolved through this shader's own dependency list.
Shader* Shader::GetDependency(const char* name)
{
    const char* target = m_RuntimeShader != nullptr ? m_RuntimeShader->FindDependencyName(name) : nullptr;
    if (target == nullptr || target[0] == 0)
        return nullptr;
    return FindShaderForShaderForm(target, m_Dependencies, m_ShaderIsBaked);
}

ShaderPropertySheet* Shader::CreatePropertySheetFromDefaults(MemoryLabel label) const
{
    return m_RuntimeShader != nullptr ? m_RuntimeShader->CreatePropertySheet(label) : new ShaderPropertySheet(label);
}

int Shader::GetMaximumLOD() const
{
    return m_RuntimeShader != nullptr ? m_RuntimeShader->m_MaximumLOD : -1;
}

void Shader::SetMaximumLOD(int lod)
{
    if (m_RuntimeShader != nullptr)
        m_RuntimeShader->SetMaximumLOD(lod, this);
}

int Shader::GetGlobalMaximumLOD()
{
    return ShaderForm::GetGlobalMaximumLOD();
}

void Shader::SetGlobalMaximumLOD(int lod)
{
    // An unchanged value returns early, since the loop below runs PostLoad on the runtime shader
    // of every live shader.
    if (lod == ShaderForm::GetGlobalMaximumLOD())
        return;
    ShaderForm::SetGlobalMaximumLOD(lod);
    shader_asset::ForEachLiveShader(
        [](Shader* shader)
        {
            if (shader->m_RuntimeShader != nullptr)
                shader->m_RuntimeShader->PostLoad(nullptr);
        });
}

const core::string& Shader::GetGlobalRenderPipeline()
{
    if (shader_asset::gGlobalRenderPipeline == nullptr)
        shader_asset::gGlobalRenderPipeline = new core::string(kMemShader);
    return *shader_asset::gGlobalRenderPipeline;
}

void Shader::SetGlobalRenderPipeline(const char* pipeline)
{
    // This call also creates the string on first use, which the assignment below relies on when it
    // dereferences the global. A null pipeline is treated as empty text.
    const core::string& current = GetGlobalRenderPipeline();
    if (current == (pipeline != nullptr ? pipeline : ""))
        return;
    *shader_asset::gGlobalRenderPipeline = core::string(pipeline != nullptr ? pipeline : "", kMemShader);
    shader_asset::ForEachLiveShader(
        [](Shader* shader)
        {
            if (shader->m_RuntimeShader != nullptr)
                shader->m_RuntimeShader->PostLoad(nullptr);
        });
}

// Makes the shader's runtime shader the new default. Say A supplied the default and B is
// installed: shaders that fell back to A's runtime shader move to B's, while A keeps its own,
// which from then on is an ordinary one that A deletes itself.
void Shader::SetErrorShader(Shader* shader)
{
    shader_asset::gErrorShader = shader;
    ShaderForm::RuntimeShader* previous = shader_asset::gDefaultRuntimeShader;
    // A shader without a runtime shader of its own still becomes the error shader but leaves the
    // default unchanged.
    if (shader == nullptr || shader->m_RuntimeShader == nullptr || shader->m_RuntimeShader == previous)
        return;
    Shader* previousOwner = shader_asset::gDefaultRuntimeShaderOwner;
    shader_asset::gDefaultRuntimeShader = shader->m_RuntimeShader;
    shader_asset::gDefaultRuntimeShaderOwner = shader;
    if (previous == nullptr)
        return;
    // Shaders that fell back to the previous default move to the new one.
    // The previous default goes back to the shader that built it, or is
    // deleted when that shader is gone.
    shader_asset::ForEachLiveShader(
        [previous, previousOwner](Shader* other)
        {
            if (other->m_RuntimeShader != previous || other == previousOwner)
                return;
            other->m_RuntimeShader = shader_asset::gDefaultRuntimeShader;
            other->PostLoad();
        });
    // The second test covers an owner that is still alive but has already let go of the object,
    // for instance in CleanupBeforeDestroy; nobody else would free it then.
    if (previousOwner == nullptr || previousOwner->m_RuntimeShader != previous)
        delete previous;
}

// A failed look-up is not remembered, so each call tries again until the built-in shader is found.
Shader* Shader::GetErrorShader()
{
    if (shader_asset::gErrorShader == nullptr)
    {
        Shader* found = shader_asset::FindBuiltinShader("Internal-ErrorShader.shader");
        if (found != nullptr)
            SetErrorShader(found);
    }
    return shader_asset::gErrorShader;
}

Shader* Shader::GetClearShader()
{
    if (shader_asset::gClearShader == nullptr)
        shader_asset::gClearShader = shader_asset::FindBuiltinShader("Internal-Clear.shader");
    return shader_asset::gClearShader;
}

ShaderForm::RuntimeShader* Shader::GetDefaultRuntimeShader()
{
    return shader_asset::gDefaultRuntimeShader;
}

void Shader::DestroyDefaultRuntimeShader()
{
    ShaderForm::RuntimeShader* doomed = shader_asset::gDefaultRuntimeShader;
    if (doomed == nullptr)
        return;
    // Every shader still on the default (the error shader among them) lets
    // go of it, so none deletes it again or keeps a dangling pointer.
    shader_asset::ForEachLiveShader(
        [doomed](Shader* shader)
        {
            if (shader->m_RuntimeShader == doomed)
            {
                shader->m_RuntimeShader = nullptr;
                shader->ClearShadowCasterCache();
            }
        });
    shader_asset::gDefaultRuntimeShader = nullptr;
    shader_asset::gDefaultRuntimeShaderOwner = nullptr;
    delete doomed;
}

// The default goes first, while the shaders on it can still be detached. The pending lists are
// deleted under their lock and set to null, and PendingList makes them anew if something is queued
// later.
void Shader::CleanupDefaults()
{
    DestroyDefaultRuntimeShader();
    shader_asset::gErrorShader = nullptr;
    shader_asset::gClearShader = nullptr;
    ShaderForm::CleanupGlobals();
    std::lock_guard<std::mutex> lock(shader_asset::gPendingMutex);
    delete shader_asset::gResetToDefault;
    delete shader_asset::gRecheck;
    shader_asset::gResetToDefault = shader_asset::gRecheck = nullptr;
}

void Shader::QueueResetToDefault(const Shader* shader)
{
    std::lock_guard<std::mutex> lock(shader_asset::gPendingMutex);
    // IDs are stored instead of pointers because the shader may be destroyed before the list is
    // worked through. A null shader is queued as 0.
    shader_asset::PendingList(shader_asset::gResetToDefault)
        .push_back(shader != nullptr ? int(shader->GetInstanceID()) : 0);
}

void Shader::QueueRecheck(const Shader* shader)
{
    std::lock_guard<std::mutex> lock(shader_asset::gPendingMutex);
    shader_asset::PendingList(shader_asset::gRecheck).push_back(shader != nullptr ? int(shader->GetInstanceID()) : 0);
}

bool Shader::HasPendingRepairs()
{
    std::lock_guard<std::mutex> lock(shader_asset::gPendingMutex);
    return (shader_asset::gResetToDefault != nullptr && !shader_asset::gResetToDefault->empty()) ||
           (shader_asset::gRecheck != nullptr && !shader_asset::gRecheck->empty());
}

// Rechecks come first because they can add to the reset list. If shader 42 loses its last
// sub-shader in the first loop, its ID is appended and the second loop moves it to the default in
// the same call. A list holding nothing but IDs of vanished shaders still leads to the final
// material rebinding.
void Shader::ProcessPendingRepairs()
{
    dynamic_array<int> recheck(kMemShader);
    dynamic_array<int> reset(kMemShader);
    {
        // Swapping the lists out keeps the lock short: job threads can go on queueing during the
        // repairs, and repair code that queues again does not deadlock on this non-recursive
        // mutex.
        std::lock_guard<std::mutex> lock(shader_asset::gPendingMutex);
        if (shader_asset::gRecheck != nullptr)
            recheck.swap(*shader_asset::gRecheck);
        if (shader_asset::gResetToDefault != nullptr)
            reset.swap(*shader_asset::gResetToDefault);
    }
    if (recheck.empty() && reset.empty())
        return;
    for (int id : recheck)
    {
        Shader* shader = PPtr<Shader>::FromInstanceID(InstanceID(id));
        if (shader == nullptr || shader->m_RuntimeShader == nullptr ||
            shader->m_RuntimeShader == shader_asset::gDefaultRuntimeShader)
            continue;
        shader->m_RuntimeShader->RemoveUnsupported();
        // RemoveUnsupported may have removed the cached pass, so it is looked up again before
        // anyone uses the old pointer.
        if (shader->m_ShadowCasterPass != nullptr)
            shader->m_ShadowCasterPass = shader->m_RuntimeShader->FindShadowCasterPass(shader->m_ShadowCasterPassIndex);
        if (shader->m_RuntimeShader->GetSubShaderCount() == 0)
            reset.push_back(id);
    }
    for (int id : reset)
    {
        Shader* shader = PPtr<Shader>::FromInstanceID(InstanceID(id));
        if (shader == nullptr || shader->m_RuntimeShader == shader_asset::gDefaultRuntimeShader)
            continue;
        shader->DeleteOwnRuntimeShader();
        shader->m_RuntimeShader = shader_asset::gDefaultRuntimeShader;
    }
    Material::RebindMaterialsToErrorShader(nullptr);
}

// Useful until Parse runs, which empties the blob these entries are read from.
std::unique_ptr<ShaderForm::SerializedSubProgram>
Shader::ReadSubProgramFromBlob(const ShaderForm::SerializedSubProgram& stored) const
{
    const UInt8* start = nullptr;
    const UInt8* end = nullptr;
    if (!ShaderForm::GetShaderBlobEntry(m_ProgramBlob.data(), m_ProgramBlob.size(), stored.m_BlobIndex, start, end))
        return nullptr;
    return ShaderForm::ReadSubProgramFromBlobEntry(start, end);
}

template <class TransferFunction> void Shader::Transfer(TransferFunction& transfer)
{
    // Remapping concerns object references alone, and the dependency list holds the ones
    // serialized here.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        TRANSFER(m_Dependencies);
    }
    else
    {
        Super::Transfer(transfer);
        // A parsed shader no longer has its parsed form: it is stored empty.
        if (m_ParsedForm == nullptr)
            m_ParsedForm = std::make_unique<ShaderForm::SerializedShader>();
        transfer.Transfer(*m_ParsedForm, "m_ParsedForm");
        {
            // The stored per-platform lists live only for this transfer; the
            // writer keeps none, so it stores them empty.
            dynamic_array<UInt32> platforms(kMemTempAlloc);
            // The order of these transfers and the alignment after the byte array are the stored
            // layout, so they must stay the same for reading and writing.
            dynamic_array<UInt32> offsets(kMemTempAlloc);
            dynamic_array<UInt32> compressedLengths(kMemTempAlloc);
            dynamic_array<UInt32> decompressedLengths(kMemTempAlloc);
            dynamic_array<UInt8> compressedBlob(kMemTempAlloc);
            transfer.Transfer(platforms, "platforms");
            transfer.Transfer(offsets, "offsets");
            transfer.Transfer(compressedLengths, "compressedLengths");
            transfer.Transfer(decompressedLengths, "decompressedLengths");
            transfer.Transfer(compressedBlob, "compressedBlob");
            transfer.Align();
            // Of the stored platforms, the one matching the running renderer's code is unpacked
            // into m_ProgramBlob; the compressed data is dropped at the end of this scope.
            if constexpr (TransferFunction::kIsReading)
                ShaderForm::UnpackShaderBlobForRenderer(platforms, offsets, compressedLengths, decompressedLengths,
                                                        compressedBlob, m_ProgramBlob,
                                                        ShaderForm::GetShaderBlobRendererCode());
        }
        TRANSFER(m_Dependencies);
        // Written data is marked as baked whatever the member says, and the member itself changes
        // on reading alone.
        bool baked = TransferFunction::kIsWriting ? true : m_ShaderIsBaked;
        transfer.Transfer(baked, "m_ShaderIsBaked");
        transfer.Align();
        if constexpr (TransferFunction::kIsReading)
            m_ShaderIsBaked = baked;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Shader)
