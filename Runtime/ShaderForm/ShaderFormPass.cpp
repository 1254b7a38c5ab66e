/*
 * Turns stored passes into runtime passes and applies them to the graphics device. A pass state
 * holds its programs, render state values that are constants or property names, and device state
 * objects stored by key, with key 0 prepared at creation. Applying a pass picks a variant per
 * program kind for the context's keywords, binds the programs with their values, then sets the
 * state objects and the stencil reference. Variants that fail are dropped or replaced by the error
 * shader's pass, and the shader is queued for repair on the main thread. Locks and a per-thread
 * cache let passes be applied from job threads.
 */
#include "Runtime/ShaderForm/ShaderFormPass.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <memory>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Shaders/GrabPassTextures.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/core/hash/xxHash32.h"
#include "Runtime/core/log/LogMessage.h"

namespace shader_form_pass
{
ShaderPassContext* gGlobalContext = nullptr;

// A name of -1 marks a constant held in val; any other name is looked up through the material and
// global sheets at the time of the call.
float Resolve(const ShaderForm::FloatValue& v, const ShaderPropertySheet* material, const ShaderPropertySheet* global)
{
    if (v.name == -1)
        return v.val;
    return *static_cast<const float*>(ShaderForm::FindFloatValue(material, global, v.name).value);
}

int Code(const ShaderForm::FloatValue& v, const ShaderPropertySheet* material, const ShaderPropertySheet* global,
         int lo, int hi)
{
    const float f = Resolve(v, material, global);
    // Truncate toward zero, then clamp; values far outside int range clamp too.
    if (!(f > float(lo)))
        return lo;
    if (f >= float(hi))
        return hi;
    return std::clamp(int(f), lo, hi);
}

// Converting a float outside the int range is undefined in C++, so the ends are handled before the
// cast. 2147483520 is the largest float below 2^31; from there up the result is the largest int.
// NaN gives 0.
int Truncate(float f)
{
    if (!(f == f))
        return 0;
    if (f >= 2147483520.0f)
        return 2147483647;
    if (f <= -2147483648.0f)
        return -2147483647 - 1;
    return int(f);
}

ShaderForm::FloatValue FromSerialized(const ShaderForm::SerializedShaderFloatValue& v)
{
    ShaderForm::FloatValue out;
    out.name = v.name.index;
    // A named value gets a fixed 0 here, so a stored number that is not used cannot be mistaken
    // for a constant.
    out.val = v.name.index != -1 ? 0.0f : v.val;
    return out;
}

ShaderForm::StencilOpValues FromSerialized(const ShaderForm::SerializedStencilOp& op)
{
    ShaderForm::StencilOpValues out;
    out.comp = FromSerialized(op.comp);
    out.pass = FromSerialized(op.pass);
    out.fail = FromSerialized(op.fail);
    out.zFail = FromSerialized(op.zFail);
    return out;
}

// Returns 0 for a missing tag, which the callers treat as no value.
ShaderTagID FindTag(const std::map<ShaderTagID, ShaderTagID>& tags, ShaderTagID tag)
{
    auto it = tags.find(tag);
    return it != tags.end() ? it->second : 0;
}

// The tag's text is upper-cased before the search, so the needle must be given in upper case.
bool TagTextContains(ShaderTagID value, const char* needle)
{
    if (value == 0)
        return false;
    std::string text = GetShaderTagName(value).c_str();
    for (char& c : text)
        c = char(std::toupper((unsigned char)c));
    return text.find(needle) != std::string::npos;
}

void PrintUnsupported(const char* format, const char* shaderName, const char* passName)
{
    PrintToConsole("WARNING: Shader ");
    PrintToConsole(format, shaderName, passName);
}

bool BlendOpInRange(int op, int lo, int hi)
{
    return op >= lo && op <= hi;
}

// Whether the device can do the blending of a pass (state key 0's blend).
bool BlendSupported(const GfxBlendState& blend)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool separateTargets = (blend.flags & 1) != 0;
    if (separateTargets && !caps.supportsSeparateTargetBlend)
        return false;
    // Without separate blending, target 0 stands for all targets and the other entries are not
    // looked at.
    const int targets = separateTargets ? 8 : 1;
    for (int i = 0; i < targets; ++i)
    {
        const GfxBlendTargetDesc& t = blend.targets[i];
        if (!caps.supportsSeparateAlphaBlend &&
            (t.srcColor != t.srcAlpha || t.dstColor != t.dstAlpha || t.colorOp != t.alphaOp))
            return false;
        for (int op : {int(t.colorOp), int(t.alphaOp)})
        {
            if (BlendOpInRange(op, 1, 2) && !caps.supportsBlendSubtract)
                return false;
            if (BlendOpInRange(op, 3, 4) && !caps.supportsBlendMinMax)
                return false;
        }
        if (BlendOpInRange(t.colorOp, 5, 20) && !caps.supportsBlendLogicOps)
            return false;
        // An operation in this range needs the device feature and the same operation for colour
        // and alpha. The next test catches the reverse case, where the alpha operation alone lies
        // in the range.
        if (BlendOpInRange(t.colorOp, 21, 35) && (!caps.supportsAdvancedBlend || t.alphaOp != t.colorOp))
            return false;
        if (t.colorOp != t.alphaOp && BlendOpInRange(t.alphaOp, 21, 35))
            return false;
    }
    return true;
}

// Serials start at 1, so a zeroed ResolvedPass slot matches no state. They are counted up and not
// taken from addresses, so a new state placed where a destroyed one was cannot hit the old entry.
std::atomic<UInt64> gNextStateSerial{1};

// What one pass state chose the last time a thread applied it: the variants
// for a keyword set (valid while no program dropped variants) and the state
// objects for a state key. Applying the same pass again, the common case for
// draws of one material, then skips the variant look-ups and their locks.
// Per thread, as passes are applied on job threads too; fixed slots, made on
// a thread's first pass: as a thread_local array they would sit in the
// static TLS block that every thread of the process (the driver's too) gets
// cleared at its start.
struct ResolvedPass
{
    // Serial 0 marks the slot as empty. The chosen pointers may be used only while serial,
    // generation and keywords all match.
    UInt64 serial;
    UInt32 generation;
    bool statesKnown;
    SInt32 stateKey;
    UInt64 keywords[4];
    ShaderForm::SubProgram* chosen[ShaderForm::kProgramKindCount];
    ShaderForm::DeviceStateSet states;
};
constexpr UInt64 kResolvedPassSlots = 64;
thread_local std::unique_ptr<ResolvedPass[]> tResolvedPasses;

// States share slots by remainder: serials 1 and 65 both use slot 1 and evict each other, which
// costs a new look-up but gives no wrong result, because the serial is compared.
ResolvedPass& ResolvedPassSlot(UInt64 serial)
{
    if (tResolvedPasses == nullptr)
        tResolvedPasses = std::make_unique<ResolvedPass[]>(kResolvedPassSlots);
    return tResolvedPasses[serial % kResolvedPassSlots];
}

bool SameKeywords(const UInt64 (&a)[4], const ShaderKeywordSet& b)
{
    return a[0] == b.words[0] && a[1] == b.words[1] && a[2] == b.words[2] && a[3] == b.words[3];
}

// The global sheet without making the context (a texture destroyed after
// shut-down finds none).
ShaderPropertySheet* GlobalSheetIfExists()
{
    return gGlobalContext != nullptr ? gGlobalContext->properties : nullptr;
}
} // namespace shader_form_pass

ShaderPassContext::ShaderPassContext() : properties(new ShaderPropertySheet(kMemShader)) {}

ShaderPassContext::~ShaderPassContext()
{
    ThreadSharedObject::Release(properties);
}

// The new sheet is made before the old one is released, so copying a context onto itself works
// too. The sheet is duplicated, not shared: later changes to one context's properties do not show
// in the other.
void ShaderPassContext::CopyFrom(const ShaderPassContext& other)
{
    reserved = other.reserved;
    keywords = other.keywords;
    ShaderPropertySheet* copy = new ShaderPropertySheet(kMemShader, *other.properties);
    ThreadSharedObject::Release(properties);
    properties = copy;
    applyStencilState = other.applyStencilState;
    jobifiedRendering = other.jobifiedRendering;
    executingCommandBuffer = other.executingCommandBuffer;
    lightPass = other.lightPass;
}

// The getter stays registered after DestroyGlobal, which is why it returns null when there is no
// context instead of creating one.
void ShaderPassContext::CreateGlobal()
{
    if (shader_form_pass::gGlobalContext == nullptr)
        shader_form_pass::gGlobalContext = new ShaderPassContext();
    SetGlobalShaderPropertySheetGetter(&shader_form_pass::GlobalSheetIfExists);
}

void ShaderPassContext::DestroyGlobal()
{
    delete shader_form_pass::gGlobalContext;
    shader_form_pass::gGlobalContext = nullptr;
}

// Creates the context on demand, so a call after DestroyGlobal brings up a fresh one with an empty
// sheet.
ShaderPassContext& ShaderPassContext::GetGlobal()
{
    CreateGlobal();
    return *shader_form_pass::gGlobalContext;
}

namespace ShaderForm
{
// No tag gives 0, while a tag that is set but unknown gives 13. RenderPathOfLightMode maps both to
// -1, that is, to no render path.
int LightModeFromTag(ShaderTagID value)
{
    if (value == 0)
        return 0;
    for (int i = 0; i < kShaderLightModeCount; ++i)
        if (GetLightModeTagID(i) == value)
            return i;
    return 13;
}

// Several light modes can share a path: modes 2 and 3 both give 1, and 4 and 5 both give 2.
// Indices outside the table give -1.
int RenderPathOfLightMode(int lightMode)
{
    static const int kPaths[kShaderLightModeCount] = {-1, 0, 1, 1, 2, 2, 3, 3, -1, -1, 4, -1, 5, -1};
    return lightMode >= 0 && lightMode < kShaderLightModeCount ? kPaths[lightMode] : -1;
}

ShaderState::ShaderState()
    : m_StateObjects(kMemDynamicArray), m_PropertyIDs(kMemDynamicArray), m_RemovedKeywordSets(kMemDynamicArray),
      m_Serial(shader_form_pass::gNextStateSerial.fetch_add(1, std::memory_order_relaxed))
{
}

ShaderState::~ShaderState()
{
    for (Program*& program : m_Programs)
    {
        ThreadSharedObject::Release(program);
        program = nullptr;
    }
}

void ShaderState::InitFromSerialized(const SerializedShaderState& state, dynamic_array<SInt32>& passPropertyIDs)
{
    using shader_form_pass::FromSerialized;
    culling = FromSerialized(state.culling);
    offsetUnits = FromSerialized(state.offsetUnits);
    offsetFactor = FromSerialized(state.offsetFactor);
    // Shadow casters written with the usual offset 1, 1 render without it.
    if (offsetUnits.name == -1 && offsetFactor.name == -1 && offsetUnits.val == 1.0f && offsetFactor.val == 1.0f &&
        shader_form_pass::FindTag(state.m_Tags.tags, kShaderTagLightMode) == kShaderTagShadowCaster)
        offsetUnits.val = offsetFactor.val = 0.0f;
    rtSeparateBlend = state.rtSeparateBlend;
    const int targets = rtSeparateBlend ? 8 : 1;
    for (int i = 0; i < targets; ++i)
    {
        const SerializedShaderRTBlendState& b = state.rtBlend[i];
        RTBlendValues& t = rtBlend[i];
        t.srcBlend = FromSerialized(b.srcBlend);
        t.destBlend = FromSerialized(b.destBlend);
        t.srcBlendAlpha = FromSerialized(b.srcBlendAlpha);
        t.destBlendAlpha = FromSerialized(b.destBlendAlpha);
        t.blendOp = FromSerialized(b.blendOp);
        t.blendOpAlpha = FromSerialized(b.blendOpAlpha);
        t.colMask = FromSerialized(b.colMask);
    }
    alphaToMask = FromSerialized(state.alphaToMask);
    zTest = FromSerialized(state.zTest);
    zWrite = FromSerialized(state.zWrite);
    stencilRef = FromSerialized(state.stencilRef);
    // The stencil reference is not part of any state object, so CollectStatePropertyIDs does not
    // visit it. Its property is reported with the pass's other used properties here.
    if (stencilRef.name != -1 && UInt32(stencilRef.name) < 0x40000000u)
        passPropertyIDs.push_back(stencilRef.name);
    stencilReadMask = FromSerialized(state.stencilReadMask);
    stencilWriteMask = FromSerialized(state.stencilWriteMask);
    stencilOp = FromSerialized(state.stencilOp);
    stencilOpFront = FromSerialized(state.stencilOpFront);
    stencilOpBack = FromSerialized(state.stencilOpBack);
    gpuProgramID = state.gpuProgramID;
    const ShaderPropertySheet* global = ShaderPassContext::GetGlobal().properties;
    if (IsGfxDeviceActive())
        PrepareForKey(0, global, global);
    else
        m_StateObjects.push_back(DeviceStateSet());
}

// Resolves each value against the two sheets and brings it into the range of its descriptor field.
// Bit 0 of the blend flags means separate targets and bit 1 alpha to mask. The stencil reference
// is left to ApplyShaderState.
ResolvedStateDescs ShaderState::ResolveDescs(const ShaderPropertySheet* material,
                                             const ShaderPropertySheet* global) const
{
    using shader_form_pass::Code;
    using shader_form_pass::Resolve;
    ResolvedStateDescs d;
    d.blend.flags = rtSeparateBlend ? 1u : 0u;
    const int targets = rtSeparateBlend ? 8 : 1;
    for (int i = 0; i < targets; ++i)
    {
        const RTBlendValues& v = rtBlend[i];
        GfxBlendTargetDesc& t = d.blend.targets[i];
        t.srcColor = UInt8(Code(v.srcBlend, material, global, 0, 10));
        t.dstColor = UInt8(Code(v.destBlend, material, global, 0, 10));
        t.srcAlpha = UInt8(Code(v.srcBlendAlpha, material, global, 0, 10));
        t.dstAlpha = UInt8(Code(v.destBlendAlpha, material, global, 0, 10));
        t.colorOp = UInt8(Code(v.blendOp, material, global, 0, 35));
        t.alphaOp = UInt8(Code(v.blendOpAlpha, material, global, 0, 35));
        t.writeMask = UInt8(Code(v.colMask, material, global, 0, 15));
    }
    if (Resolve(alphaToMask, material, global) != 0.0f)
        d.blend.flags |= 2u;
    d.depth.depthWrite = Resolve(zWrite, material, global) != 0.0f ? 1 : 0;
    d.depth.depthFunc = UInt8(Code(zTest, material, global, 0, 8));
    d.raster.cullMode = Code(culling, material, global, 0, 2);
    d.raster.depthBias = shader_form_pass::Truncate(Resolve(offsetUnits, material, global));
    d.raster.slopeScaledDepthBias = Resolve(offsetFactor, material, global);
    // Masks wrap to their low byte instead of being clamped: -1 gives 255 and 256 gives 0.
    d.stencil.readMask = UInt8(shader_form_pass::Truncate(Resolve(stencilReadMask, material, global)) & 0xFF);
    d.stencil.writeMask = UInt8(shader_form_pass::Truncate(Resolve(stencilWriteMask, material, global)) & 0xFF);
    const StencilOpValues* front = &stencilOpFront;
    const StencilOpValues* back = &stencilOpBack;
    // The general stencil operation, when set, overrides the per-face ones depending on the cull
    // mode: both faces for 0, the back face for 1 and the front face for 2. The remaining face
    // keeps its own values.
    if (!stencilOp.IsIdle())
    {
        if (d.raster.cullMode == 0)
            front = back = &stencilOp;
        else if (d.raster.cullMode == 1)
            back = &stencilOp;
        else
            front = &stencilOp;
    }
    // An idle face keeps the descriptor's defaults. Stencil is enabled as soon as one face has
    // something to do, so a pass with two idle faces leaves it off.
    auto fill = [&](const StencilOpValues& op, GfxStencilFaceDesc& face)
    {
        if (op.IsIdle())
            return;
        face.func = UInt8(Code(op.comp, material, global, 0, 8));
        face.passOp = UInt8(Code(op.pass, material, global, 0, 7));
        face.failOp = UInt8(Code(op.fail, material, global, 0, 7));
        face.depthFailOp = UInt8(Code(op.zFail, material, global, 0, 7));
        d.stencil.enabled = 1;
    };
    fill(*front, d.stencil.front);
    fill(*back, d.stencil.back);
    return d;
}

void ShaderState::CreateDeviceStates(GfxDevice& device, const ShaderPropertySheet* material,
                                     const ShaderPropertySheet* global, DeviceStateSet& out) const
{
    const ResolvedStateDescs d = ResolveDescs(material, global);
    out.blend = device.CreateBlendState(d.blend);
    out.depth = device.CreateDepthState(d.depth);
    out.raster = device.CreateRasterState(d.raster);
    out.stencil = device.CreateStencilState(d.stencil);
}

// Stores the state objects for a key once and returns true when this call added them. The device
// calls happen between the two locks, so readers on other threads are not held up by them.
bool ShaderState::PrepareForKey(SInt32 key, const ShaderPropertySheet* material, const ShaderPropertySheet* global)
{
    {
        ReadSpinLockScope lock(m_StateObjectsLock);
        for (const DeviceStateSet& set : m_StateObjects)
            if (set.key == key)
                return false;
    }
    DeviceStateSet set;
    CreateDeviceStates(GetGfxDevice(), material, global, set);
    set.key = key;
    WriteSpinLockScope lock(m_StateObjectsLock);
    // Another thread may have added the key after the read lock was given up; checking again keeps
    // one entry per key.
    for (const DeviceStateSet& existing : m_StateObjects)
        if (existing.key == key)
            return false;
    m_StateObjects.push_back(set);
    return true;
}

// Returns a copy, since a later push_back may move the array. For an unknown key the caller gets
// entry 0, and can tell by comparing the key in the result.
DeviceStateSet ShaderState::FindStateObjects(SInt32 key)
{
    ReadSpinLockScope lock(m_StateObjectsLock);
    for (const DeviceStateSet& set : m_StateObjects)
        if (set.key == key)
            return set;
    return m_StateObjects.empty() ? DeviceStateSet() : m_StateObjects[0];
}

// Gathers the properties this state depends on, without duplicates, and merges them into the
// shader's list. A name missing from the defaults sets m_ReadsUndeclaredProperties, which makes
// ApplyShaderState build device states on every apply instead of using the stored ones.
void ShaderState::CollectStatePropertyIDs(const ShaderPropertySheet& defaults, dynamic_array<SInt32>& shaderStateIDs)
{
    m_PropertyIDs.clear();
    m_ReadsUndeclaredProperties = false;
    auto visit = [&](const FloatValue& v)
    {
        // Skips constants, whose name is -1, and names from 0x40000000 up, the same limit that
        // InitFromSerialized applies to the stencil reference.
        if (v.name < 0 || UInt32(v.name) > 0x3FFFFFFFu)
            return;
        if (std::find(m_PropertyIDs.begin(), m_PropertyIDs.end(), v.name) == m_PropertyIDs.end())
            m_PropertyIDs.push_back(v.name);
        FastPropertyName name;
        name.index = v.name;
        if (defaults.FindFloatOffset(name) < 0)
            m_ReadsUndeclaredProperties = true;
    };
    const int targets = rtSeparateBlend ? 8 : 1;
    for (int i = 0; i < targets; ++i)
    {
        const RTBlendValues& b = rtBlend[i];
        for (const FloatValue* v :
             {&b.srcBlend, &b.destBlend, &b.srcBlendAlpha, &b.destBlendAlpha, &b.colMask, &b.blendOp, &b.blendOpAlpha})
            visit(*v);
    }
    visit(alphaToMask);
    for (const FloatValue* v :
         {&zWrite, &zTest, &culling, &offsetUnits, &offsetFactor, &stencilReadMask, &stencilWriteMask})
        visit(*v);
    for (const StencilOpValues* op : {&stencilOp, &stencilOpFront, &stencilOpBack})
        for (const FloatValue* v : {&op->comp, &op->pass, &op->fail, &op->zFail})
            visit(*v);
    for (SInt32 id : m_PropertyIDs)
        if (std::find(shaderStateIDs.begin(), shaderStateIDs.end(), id) == shaderStateIDs.end())
            shaderStateIDs.push_back(id);
}

// Takes its own reference, so the caller still has to release the one it holds. A program without
// sub-programs is not stored; it marks the state as broken, and IsSupported then rejects the pass.
void ShaderState::SetProgram(int kind, Program* program)
{
    if (program == nullptr)
        return;
    if (!program->m_HasSubPrograms || program->GetSubProgramCount() == 0)
    {
        m_HasBrokenProgram = true;
        return;
    }
    MergeRemovedKeywordSets(*program);
    m_Programs[kind] = program;
    program->Retain();
    bool shadows = false;
    // The flag is set if any variant has one of bits 5 to 7 (mask 0xE0) in its first keyword word.
    for (int i = 0; i < program->GetSubProgramCount(); ++i)
        if ((program->GetKeywordSetAt(i).words[0] & 0xE0u) != 0)
            shadows = true;
    program->m_UsesShadowKeywords = shadows;
}

// Gathers the failed keyword sets of one program into the state's list, which
// RemoveUnsupportedVariants then applies to all kinds. A set that failed for one kind is thereby
// removed from the others too.
void ShaderState::MergeRemovedKeywordSets(Program& program)
{
    WriteSpinLockScope lock(m_RemovedLock);
    program.AppendRemovedKeywordSetsTo(m_RemovedKeywordSets);
}

// Asks whether a program still holds a variant on the removed list, not whether the list is empty.
// Once RemoveUnsupportedVariants has done its work the answer is false, although the list keeps
// its entries.
bool ShaderState::HasRemovedVariants()
{
    ReadSpinLockScope lock(m_RemovedLock);
    for (Program* program : m_Programs)
        if (program != nullptr && program->HasVariantIn(m_RemovedKeywordSets))
            return true;
    return false;
}

void ShaderState::RemoveUnsupportedVariants()
{
    if (!HasRemovedVariants())
        return;
    // The list is copied under the lock and the removal runs without it, so the lock is not held
    // while programs change.
    dynamic_array<ShaderKeywordSet> removed(kMemTempAlloc);
    {
        ReadSpinLockScope lock(m_RemovedLock);
        removed = m_RemovedKeywordSets;
    }
    for (Program* program : m_Programs)
    {
        if (program == nullptr)
            continue;
        program->RemoveVariantsIn(removed);
        if (!program->m_HasSubPrograms || program->GetSubProgramCount() == 0)
            m_HasBrokenProgram = true;
    }
}

// Picks a sub-program for each kind and returns false when not even the error pass can stand in.
// settled becomes true when all look-ups succeeded at the first try, which is the condition for
// ApplyShaderState to remember the choice.
bool ShaderState::ResolveSubPrograms(Shader* shader, SubProgram* out[kProgramKindCount],
                                     const ShaderPassContext& context, bool* settled)
{
    if (settled != nullptr)
        *settled = false;
    const ShaderKeywordSet wanted = context.keywords;
    ShaderKeywordSet matched;
    int retries = 0;
    bool retried = false;
    bool forceError = false;
    bool recheck = false;

    // Say one kind fails once: the search restarts at kind 0 and succeeds, and then the failed
    // variants are removed. retried stays true, so the loop comes round again, finds nothing left
    // to remove and leaves with recheck set. A broken program ends in the error fallback instead.
    while (true)
    {
        for (int k = 0; k < kProgramKindCount; ++k)
        {
            out[k] = nullptr;
            if (m_Programs[k] == nullptr)
                continue;
            int status = Program::kStatusOK;
            out[k] = m_Programs[k]->GetSubProgram(wanted, &matched, status);
            if (status != Program::kStatusUnsupported)
                continue;
            // Both the wanted set and the one actually matched are recorded, since the look-up may
            // have answered with a variant of different keywords. Each kind gets them, not just
            // the one that failed.
            for (Program* program : m_Programs)
                if (program != nullptr)
                {
                    program->AddRemovedKeywordSet(wanted);
                    program->AddRemovedKeywordSet(matched);
                }
            for (int j = 0; j < kProgramKindCount; ++j)
                out[j] = nullptr;
            ++retries;
            retried = true;
            // The limit of 10 keeps a program whose variants all fail from looping forever; the
            // tenth failure leads to the error pass.
            if (retries < 10)
                k = -1; // start again at kind 0
            else
                forceError = true;
        }
        if (!retried)
            break;
        for (Program* program : m_Programs)
            if (program != nullptr)
                MergeRemovedKeywordSets(*program);
        const bool hasRemoved = HasRemovedVariants();
        // With jobified rendering the variants cannot be removed here, so the choice just found is
        // used for this draw and the shader is queued for a recheck.
        if (!hasRemoved || context.jobifiedRendering)
        {
            if (hasRemoved)
                LogMessage("ShaderProgram is unsupported, but because jobified rendering is enabled the ShaderProgram "
                           "can not be removed.",
                           0, "", 0, kLogModeScriptingWarning, 0);
            recheck = true;
            if (forceError || m_HasBrokenProgram)
                return ApplyErrorFallback(shader, out, recheck);
            break;
        }
        // Dropping variants can leave a program empty, which sets m_HasBrokenProgram. The next
        // round then finds nothing to remove and takes the error fallback.
        RemoveUnsupportedVariants();
        if (m_HasBrokenProgram)
            forceError = true;
        if (retries >= 10)
            return ApplyErrorFallback(shader, out, true);
    }
    // A kind 2 program of this stage is not used without a kind 1 program; the error shader's pass
    // takes over.
    if (out[1] == nullptr && out[2] != nullptr && out[2]->GetGpuProgram() != nullptr &&
        out[2]->GetGpuProgram()->m_Stage == 6)
        return ApplyErrorFallback(shader, out, recheck);
    // Variants went while drawing: the shader's passes are checked again.
    if (recheck)
        Shader::QueueRecheck(shader);
    else if (settled != nullptr)
        *settled = !retried;
    return true;
}

// Replaces the chosen programs with the first sub-programs of the error shader's first pass. The
// failing shader is merely queued, since this can run on a job thread and ProcessPendingRepairs
// does the repair later. recheck asks for a check of its passes, otherwise it is sent to the
// default. The error pass's keywords play no part in the choice.
bool ShaderState::ApplyErrorFallback(Shader* shader, SubProgram* out[kProgramKindCount], bool recheck)
{
    for (int k = 0; k < kProgramKindCount; ++k)
        out[k] = nullptr;
    if (recheck)
        Shader::QueueRecheck(shader);
    else
        Shader::QueueResetToDefault(shader);
    Shader* errorShader = Shader::GetErrorShader();
    RuntimeShader* runtime = errorShader != nullptr ? errorShader->GetRuntimeShader() : nullptr;
    Pass* pass = runtime != nullptr ? runtime->GetFirstPassOfActiveSubShader() : nullptr;
    if (pass == nullptr)
    {
        // Without the error shader nothing can stand in: the draw is skipped.
        ErrorString("The error shader is not available: a pass whose programs cannot run is skipped.",
                    shader != nullptr ? int(shader->GetInstanceID()) : 0);
        return false;
    }
    for (int k = 0; k < kProgramKindCount; ++k)
    {
        Program* program = pass->m_State.GetProgram(k);
        if (program == nullptr || program->GetSubProgramCount() == 0)
            continue;
        out[k] = program->GetSubProgramAt(0);
        // The error pass may not have been drawn before, so its GPU program is made ready before
        // use.
        out[k]->EnsureGpuProgram();
    }
    return true;
}

// Returns the source map of the kind 1 program, or -1 when there is none or when no program could
// be used. In the second case the device is not touched, and result, if given, holds nulls.
int ShaderState::ApplyShaderState(SInt32 stateKey, const ShaderPropertySheet* material,
                                  const ShaderPassContext& context, Shader* shader,
                                  SubProgram* result[kProgramKindCount])
{
    using shader_form_pass::ResolvedPass;
    ResolvedPass& remembered = shader_form_pass::ResolvedPassSlot(m_Serial);
    // Read before resolving: variants dropped meanwhile leave the entry stale.
    const UInt32 generation = GetVariantGeneration();
    SubProgram* chosen[kProgramKindCount] = {};
    bool usable = true;
    if (remembered.serial == m_Serial && remembered.generation == generation &&
        shader_form_pass::SameKeywords(remembered.keywords, context.keywords))
        std::memcpy(chosen, remembered.chosen, sizeof(chosen));
    else
    {
        bool settled = false;
        usable = ResolveSubPrograms(shader, chosen, context, &settled);
        // An unsettled result empties the slot, even if it belonged to another state, so the next
        // apply resolves again and sees the outcome of any repair.
        remembered.serial = settled ? m_Serial : 0;
        if (settled)
        {
            remembered.generation = generation;
            std::memcpy(remembered.keywords, context.keywords.words, sizeof(remembered.keywords));
            std::memcpy(remembered.chosen, chosen, sizeof(chosen));
            // The slot may have held another state's objects until now, so they must be looked up
            // afresh.
            remembered.statesKnown = false;
        }
    }
    if (result != nullptr)
        std::memcpy(result, chosen, sizeof(chosen));
    if (!usable)
        return -1;

    GfxDevice& device = GetGfxDevice();
    const ShaderPropertySheet* global = context.properties;
    GpuProgram* programs[kProgramKindCount] = {};
    const GpuProgramParameters* params[kProgramKindCount] = {};
    for (int k = 0; k < kProgramKindCount; ++k)
        if (chosen[k] != nullptr)
        {
            programs[k] = chosen[k]->GetGpuProgram();
            params[k] = &chosen[k]->GetParameters();
        }
    if (GfxThreadableDevice* threadable = device.AsThreadableDevice())
    {
        // One reused buffer per kind and thread: the common path allocates
        // nothing once the buffers have grown.
        thread_local dynamic_array<UInt8> values[kProgramKindCount] = {
            dynamic_array<UInt8>(kMemShader), dynamic_array<UInt8>(kMemShader), dynamic_array<UInt8>(kMemShader),
            dynamic_array<UInt8>(kMemShader), dynamic_array<UInt8>(kMemShader), dynamic_array<UInt8>(kMemShader)};
        // A kind whose parameters are not finalized stays null here. The value buffers belong to
        // the thread and are filled again by its next apply, so the prepared pointers are good for
        // this call only.
        const UInt8* prepared[kProgramKindCount] = {};
        for (int k = 0; k < kProgramKindCount; ++k)
            if (params[k] != nullptr && params[k]->IsFinalized())
            {
                PrepareValues(*params[k], material, global, values[k], nullptr);
                prepared[k] = values[k].data();
            }
        threadable->SetShadersThreadable(programs, params, prepared);
    }
    else
        device.SetShadersMainThread(programs, params, material, global);

    const int channels = chosen[1] != nullptr ? chosen[1]->m_SourceMap : -1;

    DeviceStateSet states;
    // Undeclared properties can change without changing the state key, so stored objects could be
    // out of date; they are created from the current values instead.
    if (m_ReadsUndeclaredProperties)
        CreateDeviceStates(device, material, global, states);
    else if (remembered.serial == m_Serial && remembered.statesKnown && remembered.stateKey == stateKey)
        states = remembered.states;
    else
    {
        states = FindStateObjects(stateKey);
        // Only an exact find is kept: a key prepared later replaces the
        // stand-in entry 0.
        if (remembered.serial == m_Serial && states.key == stateKey)
        {
            remembered.states = states;
            remembered.stateKey = stateKey;
            remembered.statesKnown = true;
        }
    }
    device.SetBlendState(states.blend);
    device.SetDepthState(states.depth);
    device.SetRasterState(states.raster);
    // Resolved on each apply because the reference is not part of the stored stencil state. When
    // the context does not apply stencil state, the reference bits are still set.
    const int ref = shader_form_pass::Truncate(shader_form_pass::Resolve(stencilRef, material, global));
    if (context.applyStencilState)
        device.SetStencilState(states.stencil, ref);
    else
        device.SetStencilRefBits(ref);
    return channels;
}

Pass::Pass(int type) : m_Type(type), m_UsedPropertyIDs(kMemDynamicArray) {}

Pass::~Pass() {}

// The test sees the count from before the decrement, so the release that takes it from 1 to 0
// deletes the pass. Sub-shaders copied for a fallback refer to the same passes, which is why
// passes are counted.
void Pass::Release()
{
    if (m_RefCount-- == 1)
        delete this;
}

// Builds a normal pass, or returns null for a deferred pass on a device without the deferred loop,
// so callers must expect null. The used property IDs are sorted and made unique before the
// programs are created, because these merge their own into the sorted list.
Pass* Pass::CreateFromSerialized(const SerializedPass& record, Shader* shader)
{
    const SerializedShaderState& state = record.m_State;
    if (!GetGraphicsCaps().hasDeferredRenderLoop &&
        shader_form_pass::FindTag(state.m_Tags.tags, kShaderTagLightMode) == GetShaderTagID("DEFERRED"))
        return nullptr;
    Pass* pass = new Pass(kTypeNormal);
    pass->m_State.InitFromSerialized(state, pass->m_UsedPropertyIDs);
    // Kept sorted from here on (programs merge their ids into it).
    std::sort(pass->m_UsedPropertyIDs.begin(), pass->m_UsedPropertyIDs.end());
    pass->m_UsedPropertyIDs.erase(std::unique(pass->m_UsedPropertyIDs.begin(), pass->m_UsedPropertyIDs.end()),
                                  pass->m_UsedPropertyIDs.end());
    pass->m_Tags = state.m_Tags.tags;
    // A pass with lighting on and no light mode of its own is treated as a vertex-lit one; an
    // existing tag is kept.
    if (state.lighting && pass->m_Tags.find(kShaderTagLightMode) == pass->m_Tags.end())
        pass->m_Tags[kShaderTagLightMode] = kShaderTagVertex;
    pass->m_HasInstancingVariant = record.m_HasInstancingVariant;
    pass->m_Name = state.m_Name;
    for (int kind = 0; kind < kProgramKindCount; ++kind)
    {
        if ((record.m_ProgramMask & (1u << kind)) == 0)
            continue;
        Program* program = Program::CreateFromSerialized(record.m_Programs[kind], kind, state.gpuProgramID,
                                                         &pass->m_UsedPropertyIDs, shader);
        pass->m_State.SetProgram(kind, program);
        // SetProgram has taken its own reference, so the one from the creation is given back here.
        ThreadSharedObject::Release(program);
    }
    // Has to wait until all kinds are set: a keyword set that failed for a later kind also removes
    // variants from earlier ones.
    pass->m_State.RemoveUnsupportedVariants();
    return pass;
}

// An empty texture name is stored as -1, which the grab code receives in place of a property
// index.
Pass* Pass::CreateGrabFromSerialized(const SerializedPass& record)
{
    Pass* pass = new Pass(kTypeGrab);
    pass->m_Name = record.m_Name;
    pass->m_Tags = record.m_Tags.tags;
    pass->m_GrabTextureName =
        record.m_TextureName.empty() ? -1 : FastPropertyName::FromTransientText(record.m_TextureName.c_str()).index;
    return pass;
}

// A normal pass goes on to ApplyShaderState. A grab pass fills its texture, through the caller's
// cache if there is one, and sets no programs; it clears result and returns -1 like any other pass
// without vertex channels.
int Pass::ApplyPass(SInt32 stateKey, const ShaderPropertySheet* material, ShaderPassContext& context, Shader* shader,
                    int, GrabPassCache* grabCache, SubProgram* result[kProgramKindCount])
{
    GetGfxDevice().AddBatchingStats();
    if (m_Type == kTypeNormal)
        return m_State.ApplyShaderState(stateKey, material, context, shader, result);
    if (m_Type == kTypeGrab)
    {
        if (grabCache != nullptr)
            grabCache->Apply(m_GrabTextureName, *context.properties);
        else
            GrabPass::Apply(m_GrabTextureName, *context.properties);
    }
    if (result != nullptr)
        for (int k = 0; k < kProgramKindCount; ++k)
            result[k] = nullptr;
    return -1;
}

ShaderTagID Pass::GetTag(ShaderTagID tag) const
{
    return shader_form_pass::FindTag(m_Tags, tag);
}

// Derives the light mode and the flag bits from the tags, so it has to run again if the tags
// change. Bit 1 stands for the soft vegetation option and bit 2 for passes limited to directional
// lights.
void Pass::ComputeLightModeAndFlags()
{
    m_State.m_LightModeIndex = LightModeFromTag(GetTag(kShaderTagLightMode));
    m_PassFlags = 0;
    if (shader_form_pass::TagTextContains(GetTag(kShaderTagRequireOptions), "SOFTVEGETATION"))
        m_PassFlags |= 1;
    if (shader_form_pass::TagTextContains(GetTag(kShaderTagPassFlags), "ONLYDIRECTIONAL"))
        m_PassFlags |= 2;
}

// Checks a pass without applying it. SetProgram does not store an empty program, so a pass whose
// vertex program had no variants is reported as having no vertex shader. The blend test resolves
// named values from the global sheet, as no material is known here.
bool Pass::IsSupported(const char* shaderName) const
{
    if (m_Type == kTypeUse)
        return false;
    if (m_Type == kTypeGrab)
        return GetGraphicsCaps().supportedRenderTargetCount > 0;
    if (m_State.GetProgram(1) == nullptr)
    {
        shader_form_pass::PrintUnsupported("Unsupported: '%s' - Pass '%s' has no vertex shader\n", shaderName,
                                           m_Name.c_str());
        return false;
    }
    if (m_State.GetProgram(2) == nullptr)
    {
        shader_form_pass::PrintUnsupported("Unsupported: '%s' - Pass '%s' has no fragment shader\n", shaderName,
                                           m_Name.c_str());
        return false;
    }
    if (m_State.m_HasBrokenProgram)
        return false;
    const ShaderPropertySheet* global = ShaderPassContext::GetGlobal().properties;
    return shader_form_pass::BlendSupported(m_State.ResolveDescs(global, global).blend);
}

// Hashes the current values of the given properties in list order, so the same list and order must
// be used for preparing and for applying. With 3 IDs, 12 bytes are hashed. No IDs give 0, the key
// that InitFromSerialized has already prepared.
UInt32 ComputeStateKey(const dynamic_array<SInt32>& ids, const ShaderPropertySheet* material,
                       const ShaderPropertySheet* global)
{
    if (ids.empty())
        return 0;
    float local[500];
    dynamic_array<float> heap(kMemTempAlloc);
    float* values = local;
    // Up to 500 values fit in the stack array; a longer list uses a temporary heap buffer.
    if (ids.size() > 500)
    {
        heap.resize_uninitialized(ids.size());
        values = heap.data();
    }
    for (size_t i = 0; i < ids.size(); ++i)
        values[i] = *static_cast<const float*>(FindFloatValue(material, global, ids[i]).value);
    return ComputeXXHash32(values, ids.size() * sizeof(float), kShaderFormHashSeed);
}

// Two draws with equal hashes are taken to use the same pass, keywords and program values. The
// pass goes in by address, so the hash has meaning only within this run and while the pass lives.
UInt32 ComputePassProgramsHash(Pass& pass, const ShaderKeywordSet& keywords, const ShaderPropertySheet* material,
                               const ShaderPassContext& context)
{
    dynamic_array<UInt8> buffer(kMemTempAlloc);
    const Pass* self = &pass;
    buffer.resize_uninitialized(sizeof(self) + sizeof(keywords.words));
    std::memcpy(buffer.data(), &self, sizeof(self));
    std::memcpy(buffer.data() + sizeof(self), keywords.words, sizeof(keywords.words));
    dynamic_array<UInt8> values(kMemTempAlloc);
    for (int k = 0; k < kProgramKindCount; ++k)
    {
        Program* program = pass.m_State.GetProgram(k);
        if (program == nullptr)
            continue;
        int status = Program::kStatusOK;
        SubProgram* sub = program->GetSubProgram(keywords, nullptr, status);
        // Kinds without a matching variant add nothing to the buffer.
        if (sub == nullptr)
            continue;
        PrepareValues(sub->GetParameters(), material, context.properties, values, nullptr);
        buffer.insert(buffer.end(), values.begin(), values.end());
    }
    return ComputeXXHash32(buffer.data(), buffer.size(), kShaderFormHashSeed);
}

// Covers the passes of all sub-shaders, not just the active one, so a later switch of sub-shader
// finds its state objects ready. Keys that are already stored are skipped by PrepareForKey.
void PrepareStateObjectsForKey(RuntimeShader& shader, SInt32 key, const ShaderPropertySheet* material,
                               const ShaderPropertySheet* global)
{
    for (SubShader* sub : shader.m_SubShaders)
        for (Pass* pass : sub->m_Passes)
            pass->m_State.PrepareForKey(key, material, global);
}
} // namespace ShaderForm
