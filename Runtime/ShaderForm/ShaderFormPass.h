#pragma once

#include <map>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/ShaderForm/ShaderFormProgram.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"

class GfxDevice;
class GrabPassCache;
class Shader;

// What a pass application runs under: the enabled keywords, the global
// properties, whether the pass's stencil state is set, and whether passes
// are also applied on job threads.
struct ShaderPassContext
{
    ShaderPassContext();
    ~ShaderPassContext();
    ShaderPassContext(const ShaderPassContext&) = delete;
    ShaderPassContext& operator=(const ShaderPassContext&) = delete;

    // Every field; the global sheet is copied.
    void CopyFrom(const ShaderPassContext& other);

    SInt32 reserved = 0;
    ShaderKeywordSet keywords;
    ShaderPropertySheet* properties;
    bool applyStencilState = true;
    bool jobifiedRendering = false;
    // Set while a command buffer replays into this context.
    bool executingCommandBuffer = false;
    // 1 while a light's command buffers run around its screen-space shadow
    // mask.
    UInt8 lightPass = 0;

    // The one global instance: made at graphics start-up (or on first use),
    // destroyed at shut-down.
    static void CreateGlobal();
    static void DestroyGlobal();
    static ShaderPassContext& GetGlobal();
};

namespace ShaderForm
{
class RuntimeShader;

// One render-state setting: a constant, or (name not -1) the value of that
// property when the state is resolved.
struct FloatValue
{
    float val = 0.0f;
    SInt32 name = -1;
};

struct RTBlendValues
{
    FloatValue srcBlend, destBlend, srcBlendAlpha, destBlendAlpha, blendOp, blendOpAlpha, colMask;
};

struct StencilOpValues
{
    FloatValue comp{8.0f, -1}, pass, fail, zFail;
    // Constant "always, keep, keep, keep": the face needs no stencil.
    bool IsIdle() const
    {
        return comp.name == -1 && pass.name == -1 && fail.name == -1 && zFail.name == -1 && comp.val == 8.0f &&
               pass.val == 0.0f && fail.val == 0.0f && zFail.val == 0.0f;
    }
};

// The device state objects made for one state key.
struct DeviceStateSet
{
    SInt32 key = 0;
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceRasterState* raster = nullptr;
    const DeviceStencilState* stencil = nullptr;
};

// The descriptors a state resolves to before the device makes objects.
struct ResolvedStateDescs
{
    GfxBlendState blend;
    GfxDepthState depth;
    GfxRasterState raster;
    GfxStencilState stencil;
};

class ShaderState
{
public:
    ShaderState();
    ~ShaderState();
    ShaderState(const ShaderState&) = delete;
    ShaderState& operator=(const ShaderState&) = delete;

    void InitFromSerialized(const SerializedShaderState& state, dynamic_array<SInt32>& passPropertyIDs);
    // Construction: places a program into its slot (one reference taken).
    void SetProgram(int kind, Program* program);
    void RemoveUnsupportedVariants();
    void MergeRemovedKeywordSets(Program& program);
    bool HasRemovedVariants();

    // Resolves every value against the sheets (then the device's built-ins).
    ResolvedStateDescs ResolveDescs(const ShaderPropertySheet* material, const ShaderPropertySheet* global) const;
    void CreateDeviceStates(GfxDevice& device, const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                            DeviceStateSet& out) const;
    bool PrepareForKey(SInt32 key, const ShaderPropertySheet* material, const ShaderPropertySheet* global);
    // The set for the key, entry 0 when none was prepared for it.
    DeviceStateSet FindStateObjects(SInt32 key);
    void CollectStatePropertyIDs(const ShaderPropertySheet& defaults, dynamic_array<SInt32>& shaderStateIDs);

    // False when nothing can be bound (the variants cannot run and the error
    // shader is absent). 'settled', when given, tells whether the answer came
    // straight from the variants (no variant failed, nothing stood in), so
    // the same keywords give it again until variants are dropped.
    bool ResolveSubPrograms(Shader* shader, SubProgram* out[kProgramKindCount], const ShaderPassContext& context,
                            bool* settled = nullptr);
    int ApplyShaderState(SInt32 stateKey, const ShaderPropertySheet* material, const ShaderPassContext& context,
                         Shader* shader, SubProgram* result[kProgramKindCount]);

    Program* GetProgram(int kind) const { return m_Programs[kind]; }
    const DeviceStateSet& GetStateObjectsAt(int index) const { return m_StateObjects[index]; }

    dynamic_array<DeviceStateSet> m_StateObjects;
    FloatValue stencilRef;
    Program* m_Programs[kProgramKindCount] = {};
    bool m_HasBrokenProgram = false;
    dynamic_array<SInt32> m_PropertyIDs;
    bool m_ReadsUndeclaredProperties = false;
    RTBlendValues rtBlend[8];
    FloatValue alphaToMask;
    bool rtSeparateBlend = false;
    FloatValue zWrite, zTest, culling, offsetUnits, offsetFactor;
    FloatValue stencilReadMask{255.0f, -1}, stencilWriteMask{255.0f, -1};
    StencilOpValues stencilOp, stencilOpFront, stencilOpBack;
    SInt32 m_LightModeIndex = 0;
    SInt32 gpuProgramID = -1;
    dynamic_array<ShaderKeywordSet> m_RemovedKeywordSets;
    ReadWriteSpinLock m_RemovedLock;

private:
    // Process-unique, never reused: a thread's remembered choices for this
    // state are found by it (an address may come back for another state).
    const UInt64 m_Serial;
    // The error shader's first variants stand in; the shader is queued for
    // repair.
    bool ApplyErrorFallback(Shader* shader, SubProgram* out[kProgramKindCount], bool recheck);
    // Material refreshes append state objects while job threads read them.
    ReadWriteSpinLock m_StateObjectsLock;
};

class Pass
{
public:
    enum Type
    {
        kTypeNormal = 0,
        kTypeUse = 1,
        kTypeGrab = 2
    };

    explicit Pass(int type);
    ~Pass();
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void Retain() { ++m_RefCount; }
    void Release();

    static Pass* CreateFromSerialized(const SerializedPass& record, Shader* shader);
    static Pass* CreateGrabFromSerialized(const SerializedPass& record);

    // The vertex channel mask of the chosen vertex variant, or -1 when
    // nothing was applied.
    int ApplyPass(SInt32 stateKey, const ShaderPropertySheet* material, ShaderPassContext& context, Shader* shader,
                  int passIndex, GrabPassCache* grabCache, SubProgram* result[kProgramKindCount]);

    void ComputeLightModeAndFlags();
    bool IsSupported(const char* shaderName) const;
    // The tag's value id, 0 when absent.
    ShaderTagID GetTag(ShaderTagID tag) const;

    ShaderState m_State;
    core::string m_Name;
    SInt32 m_Type;
    SInt32 m_RefCount = 1;
    UInt8 m_PassFlags = 0;
    std::map<ShaderTagID, ShaderTagID> m_Tags;
    SInt32 m_GrabTextureName = -1;
    dynamic_array<SInt32> m_UsedPropertyIDs;
    bool m_HasInstancingVariant = false;
};

// Light mode index of a "LIGHTMODE" value (0 absent, 13 unknown) and its
// render path (-1 none).
int LightModeFromTag(ShaderTagID value);
int RenderPathOfLightMode(int lightMode);

UInt32 ComputeStateKey(const dynamic_array<SInt32>& statePropertyIDs, const ShaderPropertySheet* material,
                       const ShaderPropertySheet* global);
// Hash of the pass, the keywords and the values its chosen variants would
// receive (the fall-back shadow caster's batching key).
UInt32 ComputePassProgramsHash(Pass& pass, const ShaderKeywordSet& keywords, const ShaderPropertySheet* material,
                               const ShaderPassContext& context);
void PrepareStateObjectsForKey(RuntimeShader& shader, SInt32 key, const ShaderPropertySheet* material,
                               const ShaderPropertySheet* global);
} // namespace ShaderForm
