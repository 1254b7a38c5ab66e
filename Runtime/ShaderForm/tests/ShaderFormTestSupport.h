/*
 * Fakes the graphics device at the level of whole calls: programs are plain text, and state
 * handles are addresses of stored descriptions, so a test can read back what was bound. The
 * builders go from the inside out, from a variant to a pass, a sub-shader and a form, which
 * NewParsedShader turns into a live Shader. The text given to a variant reaches the device as
 * program source, and that same text steers the fake program and shows up again in the logs.
 * SetTestCaps and Variant have to agree on the program type.
 */
#pragma once

// A device that records what the shader runtime asks of it, and builders of
// parsed shaders, shared by the shader runtime tests and its benchmark.

#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/core/object/TypeRegistry.h"

namespace shader_form_test
{
// A program whose code text decides what it is: "UNSUPPORTED" makes it
// unsupported, "STAGE6" a combined vertex-and-fragment program.
class FakeGpuProgram : public GpuProgram
{
public:
    // Markers are searched for anywhere in the text, so the " vs" and " fs" endings that
    // NormalPass adds do not hide them.
    explicit FakeGpuProgram(const std::string& code) : text(code)
    {
        m_NotSupported = code.find("UNSUPPORTED") != std::string::npos ? 1 : 0;
        // Text without the marker gets stage 1 whatever its slot: "plain fs" is stage 1 as well,
        // so the stage does not tell vertex from fragment here.
        m_Stage = code.find("STAGE6") != std::string::npos ? 6 : 1;
    }
    std::string text;
};

// Hands out one stable address for each distinct description, so equal states share a handle and
// tests can compare handles by pointer.
template <typename Desc> struct StateCache
{
    // A deque keeps the addresses of its elements when it grows at the end; a vector could move
    // them and leave earlier handles dangling.
    std::deque<Desc> descs;
    const void* Get(const Desc& d)
    {
        // Equality is bytewise over the whole struct, by a linear search that suits the few states
        // of a test.
        for (const Desc& existing : descs)
            if (std::memcmp(&existing, &d, sizeof(Desc)) == 0)
                return &existing;
        descs.push_back(d);
        return &descs.back();
    }
};

// Binding calls are logged by name in calls, in the order they arrive, while the latest arguments
// stay in the fields below. Creation and destruction are kept apart, in created and the counters,
// so they do not disturb checks on the call order.
class RecordingShaderDevice : public FakeGfxDevice
{
public:
    RecordingShaderDevice() { m_Renderer = kGfxRendererOpenGLES3x; }

    GpuProgram* CreateGpuProgram(int programType, const core::string& source, void* metadata) override
    {
        // Variants may be created from several threads at once.
        std::lock_guard<std::mutex> lock(createMutex);
        // Logged before the failure check, so created also counts attempts that returned null.
        created.push_back(std::string(source.c_str(), source.size()));
        // A forced failure returns before the metadata is touched, so the channel mask keeps its
        // earlier value.
        if (failCreation)
            return nullptr;
        // The metadata is taken to be the sub-program being built; the test picks the mask it
        // receives through reportedChannelMask.
        if (metadata != nullptr)
            static_cast<::SubProgram*>(metadata)->channelMask = reportedChannelMask;
        // created.back() is still this call's source because the lock is held until the return.
        return new FakeGpuProgram(created.back());
    }
    void DestroyGpuProgram(GpuProgram* program) override
    {
        // Counts calls, so a null program would be counted too, although deleting it does nothing.
        ++gpuProgramsDestroyed;
        delete program;
    }
    void DestroySubProgram(::SubProgram* sub) override
    {
        ++subProgramsDestroyed;
        delete sub;
    }
    void SetGpuProgramName(GpuProgram*, const char* name) override
    {
        // Shares the mutex with CreateGpuProgram, so both logs can grow from several threads.
        std::lock_guard<std::mutex> lock(createMutex);
        names.push_back(name);
    }
    void AddBatchingStats() override { calls.push_back("AddBatchingStats"); }
    const DeviceBlendState* CreateBlendState(const GfxBlendState& s) override
    {
        // Counts requests, not distinct states: asking twice for the same description adds 2 here
        // but leaves one entry in blends.
        ++statesCreated;
        return static_cast<const DeviceBlendState*>(blends.Get(s));
    }
    const DeviceDepthState* CreateDepthState(const GfxDepthState& s) override
    {
        ++statesCreated;
        return static_cast<const DeviceDepthState*>(depths.Get(s));
    }
    const DeviceStencilState* CreateStencilState(const GfxStencilState& s) override
    {
        ++statesCreated;
        return static_cast<const DeviceStencilState*>(stencils.Get(s));
    }
    const DeviceRasterState* CreateRasterState(const GfxRasterState& s) override
    {
        ++statesCreated;
        return static_cast<const DeviceRasterState*>(rasters.Get(s));
    }
    void SetBlendState(const DeviceBlendState* s) override
    {
        calls.push_back("SetBlendState");
        // The handle is really the address of a description in blends, as CreateBlendState
        // returned it, so the cast back gives readable state. A handle from elsewhere would break
        // this; the depth, raster and stencil setters rely on the same rule.
        blend = reinterpret_cast<const GfxBlendState*>(s);
    }
    void SetDepthState(const DeviceDepthState* s) override
    {
        calls.push_back("SetDepthState");
        depth = reinterpret_cast<const GfxDepthState*>(s);
    }
    void SetRasterState(const DeviceRasterState* s) override
    {
        calls.push_back("SetRasterState");
        raster = reinterpret_cast<const GfxRasterState*>(s);
    }
    void SetStencilState(const DeviceStencilState* s, int ref) override
    {
        calls.push_back("SetStencilState");
        stencil = reinterpret_cast<const GfxStencilState*>(s);
        stencilRef = ref;
    }
    void SetStencilRefBits(int bits) override
    {
        // Logged under a shorter name than the method's. Only the reference changes; the stencil
        // description bound earlier stays.
        calls.push_back("SetStencilRef");
        stencilRef = bits;
    }
    void SetShadersThreadable(GpuProgram* const programs[6], const GpuProgramParameters* const[6],
                              const UInt8* const[6]) override
    {
        calls.push_back("SetShaders");
        // Copies the six pointers, since the array belongs to the caller. Null entries overwrite
        // too, so a slot left out of this call no longer shows its old program.
        for (int i = 0; i < 6; ++i)
            bound[i] = programs[i];
    }
    // Gives the source text of the program in a slot, or an empty string if none is bound. kind
    // must be 0 to 5, and the program must not have been destroyed yet, because bound does not own
    // it.
    std::string BoundText(int kind) const
    {
        return bound[kind] != nullptr ? static_cast<const FakeGpuProgram*>(bound[kind])->text : std::string();
    }
    // Empties only the call log; bound programs, current states and counters carry on.
    void ClearCalls() { calls.clear(); }

    std::mutex createMutex;
    std::vector<std::string> calls;
    std::vector<std::string> created;
    std::vector<std::string> names;
    GpuProgram* bound[6] = {};
    const GfxBlendState* blend = nullptr;
    const GfxDepthState* depth = nullptr;
    const GfxRasterState* raster = nullptr;
    const GfxStencilState* stencil = nullptr;
    // Stays -1 until a stencil call arrives, which tells "never set" from a reference of 0.
    int stencilRef = -1;
    int statesCreated = 0;
    int gpuProgramsDestroyed = 0;
    int subProgramsDestroyed = 0;
    bool failCreation = false;
    UInt32 reportedChannelMask = 0xFFFFFFFFu;
    StateCache<GfxBlendState> blends;
    StateCache<GfxDepthState> depths;
    StateCache<GfxStencilState> stencils;
    StateCache<GfxRasterState> rasters;
};

// Names become indices through the keyword lookup, so the set matches one built elsewhere from the
// same names.
inline ShaderKeywordSet Keywords(std::initializer_list<const char*> names)
{
    ShaderKeywordSet set;
    for (const char* name : names)
        set.Enable(GetShaderKeywordIndex(name));
    return set;
}

// A sub-program record of the OpenGL ES type whose code is the text.
inline ShaderForm::SerializedSubProgram Variant(const std::string& code, std::initializer_list<const char*> keywords,
                                                int tier = 3)
{
    ShaderForm::SerializedSubProgram sub;
    // Must be a type listed by SetTestCaps, which accepts 4 alone.
    sub.m_GpuProgramType = 4;
    sub.m_ShaderHardwareTier = tier;
    // Copies exactly code.size() bytes, with no terminating zero, so the device sees the same
    // length.
    sub.m_ProgramCode.assign(reinterpret_cast<const UInt8*>(code.data()),
                             reinterpret_cast<const UInt8*>(code.data()) + code.size());
    sub.m_KeywordSet = Keywords(keywords);
    sub.m_Channels.Bind(0, 12);
    return sub;
}

// A normal pass with one vertex and one fragment variant.
inline ShaderForm::SerializedPass NormalPass(const std::string& name, const std::string& code = "plain",
                                             const char* lightMode = nullptr)
{
    ShaderForm::SerializedPass pass;
    pass.m_Type = ShaderForm::kSerializedPassNormal;
    pass.m_State.m_Name = name.c_str();
    // Bits 1 and 2 give a mask of 6 and match the two m_Programs slots filled below; a slot and
    // its bit have to change together.
    pass.m_ProgramMask = (1u << 1) | (1u << 2);
    pass.m_Programs[1].m_SubPrograms.push_back(Variant(code + " vs", {}));
    pass.m_Programs[2].m_SubPrograms.push_back(Variant(code + " fs", {}));
    // Without a light mode the tag is left out altogether, not stored as an empty value.
    if (lightMode != nullptr)
        pass.m_State.m_Tags.tags[kShaderTagLightMode] = GetShaderTagID(lightMode);
    return pass;
}

// Takes the passes by value and moves them in, so a caller may pass a temporary or keep its own
// vector.
inline ShaderForm::SerializedSubShader SubShaderOf(std::vector<ShaderForm::SerializedPass> passes, int lod = 0)
{
    ShaderForm::SerializedSubShader sub;
    sub.m_Passes = std::move(passes);
    sub.m_LOD = lod;
    return sub;
}

// Caps of an OpenGL ES 3 device that takes program type 4.
// A new Shader of the parsed form, woken as loading wakes it. The caller
// deletes it.
inline Shader* NewParsedShader(const ShaderForm::SerializedShader& form)
{
    Shader* shader = static_cast<Shader*>(Object::CreateByType(TypeOf<Shader>(), kInstanceIDNone, kMemBaseObject));
    // The form goes in before the awake calls so that both work on it. It is copied, so one form
    // can serve several shaders.
    shader->GetParsedForm() = form;
    shader->AwakeAfterLoadThreaded();
    shader->AwakeAfterLoad(kDefaultAwakeFromLoad);
    return shader;
}

// A named shader of one sub-shader whose pass i is "P<i>" running the
// programs "pass<i>".
inline ShaderForm::SerializedShader NumberedPassesForm(const char* name, int passCount)
{
    ShaderForm::SerializedShader form;
    form.m_Name = name;
    std::vector<ShaderForm::SerializedPass> passes;
    // With passCount 2 this gives P0 with "pass0 vs" and "pass0 fs", then P1 with "pass1 vs" and
    // "pass1 fs". A count of 0 gives a sub-shader without passes.
    for (int i = 0; i < passCount; ++i)
        passes.push_back(
            NormalPass(std::string("P").append(std::to_string(i)), std::string("pass").append(std::to_string(i))));
    form.m_SubShaders = {SubShaderOf(passes)};
    return form;
}

// Resets the global caps first, so that values from an earlier test do not linger, then sets the
// few fields given here.
inline void SetTestCaps()
{
    ResetGraphicsCaps();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supportedGLProgramTypes[0] = 4;
    // Has to match the number of entries filled in above.
    caps.supportedGLProgramTypeCount = 1;
    caps.maxTextureImageUnits = 8;
    caps.maxRandomWriteTargets = 0;
    caps.supportsSeparateAlphaBlend = 1;
}
} // namespace shader_form_test
