/*
 * Picks the shader variant that fits the running renderer, turns its kernels into device programs
 * and runs them. AwakeAfterLoad builds everything the other calls rely on: one
 * ComputeKernelBindings per kernel, and one system-memory block that shadows all constant buffers.
 * The Set calls only record values there, except for loose uniforms, which go straight to the
 * device. PrepareDispatch then hands the recorded state to the device just before a dispatch. An
 * index into the variant's constantBuffers names the same buffer in m_CBSizes, m_CBOffsets,
 * m_CBHandles, cbBindPoints and the bits of m_CBDirtyMask, so these must stay in step.
 */
#include "Runtime/ShaderForm/ComputeShader.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"

IMPLEMENT_REGISTER_CLASS(ComputeShader, 72, kClassFlagNone);

namespace compute_shader
{
// A constant buffer larger than any device allows is refused rather than
// shadowed.
const SInt32 kMaxConstantBufferBytes = 65536;
// The device leaves this in a kernel record it does not resolve.
const UInt32 kUnresolved = 0xFFFFFFFFu;

// These renderers choose a variant by context level as well as by renderer, and drop the stored
// constant-buffer layouts on load.
bool IsOpenGLGroup(int renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}

// Without a device the null renderer is reported, so variant lookup still has a value to match.
int RunningRenderer()
{
    return IsGfxDeviceActive() ? int(GetGfxDevice().GetRenderer()) : int(kGfxRendererNull);
}

// Device uniform records describe a vector as one column of components; the
// stored parameters as one row of columns.
ComputeUniformParam ToDeviceParam(const ComputeShaderParam& p)
{
    // A four-component vector stored as 1 row by 4 columns goes out as 4 rows by 1 column; a 4 by
    // 4 matrix keeps its shape.
    return p.rowCount > 1 ? ComputeUniformParam{p.name.index, p.offset, p.arraySize, p.type, p.rowCount, p.colCount}
                          : ComputeUniformParam{p.name.index, p.offset, p.arraySize, p.type, p.colCount, 1};
}

ComputeShaderParam FromDeviceParam(const ComputeUniformParam& u)
{
    ComputeShaderParam p;
    p.name.index = u.name;
    p.type = u.baseType;
    p.offset = u.location;
    // The device counts a single value as one element; stored parameters
    // count it as 0, so that it takes its own size and not an array slot.
    p.arraySize = u.arraySize > 1 ? u.arraySize : 0;
    // Undoes the swap made by ToDeviceParam: 4 rows by 1 column comes back as rowCount 1 and
    // colCount 4.
    p.rowCount = u.columns > 1 ? u.rows : 1;
    p.colCount = u.columns > 1 ? u.columns : u.rows;
    return p;
}

// Builds a stored resource from what the device reported. The first entry of the same name in
// previous supplies the other fields; a name not found there keeps the defaults.
ComputeShaderResource MakeResource(SInt32 name, SInt32 bindPoint, const std::vector<ComputeShaderResource>& previous)
{
    ComputeShaderResource r;
    r.name.index = name;
    r.bindPoint = bindPoint;
    // What the device does not know about a resource stays as stored.
    for (const ComputeShaderResource& old : previous)
        if (old.name.index == name)
        {
            r.generatedName = old.generatedName;
            r.counter = old.counter;
            break;
        }
    return r;
}

// Bytes a parameter takes in its constant buffer. Stored counts may be
// anything: each is held to a range no buffer exceeds, so the product fits.
SInt64 ParameterByteSize(const ComputeShaderParam& p)
{
    // The largest product is 2^24 x 16 x 2^24 = 2^52, which fits in SInt64.
    const SInt64 kLargest = SInt64(1) << 24;
    const SInt64 columns = std::clamp<SInt64>(p.colCount, 0, kLargest);
    const SInt64 elements = std::clamp<SInt64>(p.arraySize, 0, kLargest);
    // Each matrix column takes 16 bytes, so a 4 by 4 matrix needs 64 bytes and an array of three
    // needs 192.
    if (p.rowCount > 1)
        return columns * 16 * (elements >= 1 ? elements : 1);
    // Array elements take a 16-byte slot each while a lone vector is packed: three floats in an
    // array need 48 bytes, a single three-component vector 12.
    return elements >= 1 ? elements * 16 : columns * 4;
}
} // namespace compute_shader

void ReportSurplusComputeEntries(size_t count, const char* what, const char* owner)
{
    ErrorString(FormatString("Compute shader %s lists %zu %s; only the first %d are used", owner, count, what,
                             int(kComputeSlotCount))
                    .c_str());
}

// ResolveKernel calls this too, once the device's lists have replaced the stored ones, so those
// lists go through the same checks.
void ComputeShaderKernel::SettleAfterRead()
{
    const core::string owner = FormatString("kernel '%s'", name.GetName());
    RefuseSurplusComputeEntries(cbs, "constant buffers", owner.c_str());
    RefuseSurplusComputeEntries(textures, "textures", owner.c_str());
    RefuseSurplusComputeEntries(builtinSamplers, "built-in samplers", owner.c_str());
    RefuseSurplusComputeEntries(inBuffers, "input buffers", owner.c_str());
    RefuseSurplusComputeEntries(outBuffers, "outputs", owner.c_str());
    if (threadGroupSize.GetStoredCount() > size_t(ComputeThreadGroupSize::kCount))
        ErrorString(FormatString("Compute shader %s stores %zu thread-group sizes; only the first 3 are used",
                                 owner.c_str(), threadGroupSize.GetStoredCount())
                        .c_str());
    threadGroupSize.Settle();
}

ComputeKernelBindings::ComputeKernelBindings()
{
    for (int i = 0; i < kComputeSlotCount; ++i)
    {
        // Bind point 0 is a real one, so -1 marks a constant buffer that the kernel does not use.
        // MarkBoundBuffersClean depends on the difference.
        cbBindPoints[i] = -1;
        textureBindPoints[i] = 0;
        textureDimensions[i] = kTexDim2D;
        builtinSamplers[i] = 0;
        inBufferBindPoints[i] = 0;
        inBufferHandles[i] = 0;
        outBindPoints[i] = 0;
        outBufferHandles[i] = 0;
        outTextureDimensions[i] = kTexDim2D;
    }
}

ComputeShader::ComputeShader(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

ComputeShader::~ComputeShader()
{
    FreeBindings();
}

// Frees only system memory. ReleaseDeviceState has to run first while a device is active, because
// clearing the vector drops the only program pointers held here.
void ComputeShader::FreeBindings()
{
    m_KernelBindings.clear();
    m_KernelCount = 0;
    if (m_CBData != nullptr)
        FreeWithLabel(m_CBData, kMemShader);
    m_CBData = nullptr;
    m_CBTotalSize = 0;
}

// Destroys the programs and constant buffers but keeps the binding entries and the shadow block.
// Calling it twice is harmless to its own state: programs are null and the buffer count is 0 by
// then.
void ComputeShader::ReleaseDeviceState()
{
    if (!IsGfxDeviceActive())
        return;
    GfxDevice& device = GetGfxDevice();
    for (ComputeKernelBindings& bindings : m_KernelBindings)
    {
        device.DestroyComputeProgram(bindings.program);
        // PrepareDispatch refuses a kernel whose program is null, so dispatches fail with a logged
        // error until the next load.
        bindings.program = nullptr;
        bindings.uniforms.clear();
    }
    device.DestroyComputeConstantBuffers(m_CBCount, m_CBHandles);
    std::fill(std::begin(m_CBHandles), std::end(m_CBHandles), 0u);
    // Reset only after the destroy call, which needs the old count. From here on SetValueParam
    // finds no constant buffers to write to.
    m_CBCount = 0;
}

// Device objects go here, ahead of the base class cleanup; the destructor itself frees only system
// memory.
void ComputeShader::CleanupBeforeDestroy()
{
    ReleaseDeviceState();
    Super::CleanupBeforeDestroy();
}

// Always yields a variant, adding an empty one when none fits. That addition can reallocate
// m_Variants, so references taken earlier may no longer hold. While renderer and level stay the
// same, later calls find the same entry again.
ComputeShaderVariant& ComputeShader::GetCompatibleVariant()
{
    using namespace compute_shader;
    const int renderer = RunningRenderer();
    int level = 0;
    if (IsOpenGLGroup(renderer))
    {
        level = GetGraphicsCaps().glContextLevel;
        // Levels 1 to 4 and 5 to 12 are separate ranges, and a fallback never crosses from one
        // into the other.
        const bool es = level >= 1 && level <= 4;
        const int low = es ? 1 : 5;
        const int high = es ? 4 : 12;
        int best = -1;
        for (size_t i = 0; i < m_Variants.size(); ++i)
        {
            const ComputeShaderVariant& v = m_Variants[i];
            if (v.targetRenderer != renderer)
                continue;
            if (v.targetLevel == level)
                return m_Variants[i];
            // Without an exact match the highest lower level in the range wins: at level 8, with
            // variants for 5, 7 and 9, the one for 7 is used.
            if (v.targetLevel >= low && v.targetLevel <= high && v.targetLevel < level &&
                (best < 0 || v.targetLevel > m_Variants[size_t(best)].targetLevel))
                best = int(i);
        }
        if (best >= 0)
            return m_Variants[size_t(best)];
    }
    else
    {
        for (ComputeShaderVariant& v : m_Variants)
            if (v.targetRenderer == renderer)
                return v;
    }
    // The added variant has no kernels, so callers need no null check: lookups by name fail and
    // kernel indexes fall out of range. It carries the current level, which makes it an exact
    // match next time.
    ComputeShaderVariant added;
    added.targetRenderer = renderer;
    added.targetLevel = level;
    m_Variants.push_back(std::move(added));
    return m_Variants.back();
}

// Creates the program, lets the device correct the stored resource lists, then copies those lists
// into the fixed slots of bindings. If creation fails the slots are still filled from the stored
// lists, so the Set calls work, but the null program keeps the kernel from being dispatched.
void ComputeShader::ResolveKernel(ComputeShaderVariant& variant, ComputeShaderKernel& kernel,
                                  ComputeKernelBindings& bindings)
{
    using namespace compute_shader;
    GfxDevice& device = GetGfxDevice();
    bindings.program = device.CreateComputeProgram(kernel.code.data(), kernel.code.size());
    if (bindings.program != nullptr)
    {
        // The device reads and rewrites its own form of the kernel and of the
        // variant's constant-buffer layouts.
        ComputeKernelResources resolved;
        // Filled in beforehand so that the check after the call can tell whether the device
        // resolved the record. If it did not, the stored lists stay in use.
        for (UInt32& size : resolved.threadGroupSize)
            size = kUnresolved;
        for (const ComputeShaderResource& cb : kernel.cbs)
            resolved.constantBuffers.push_back({cb.name.index, 0, cb.bindPoint});
        for (const ComputeShaderResource& t : kernel.textures)
        {
            // A built-in sampler belongs to the texture with the same bind point, and the last
            // match wins. The value -1 means there is none, and such textures add no sampler entry
            // when the lists are read back.
            SInt32 sampler = -1;
            for (const ComputeShaderBuiltinSampler& s : kernel.builtinSamplers)
                if (s.bindPoint == t.bindPoint)
                    sampler = s.sampler & 0xFFFF;
            resolved.textures.push_back({t.name.index, t.bindPoint, kTexDim2D, sampler});
        }
        // Output counters are not part of the device's record; MakeResource brings them back by
        // name afterwards.
        for (const ComputeShaderResource& o : kernel.outBuffers)
            resolved.randomWrites.push_back({o.name.index, o.bindPoint});
        for (const ComputeShaderResource& b : kernel.inBuffers)
            resolved.buffers.push_back({b.name.index, b.bindPoint, b.counter.bindpoint, b.counter.offset});
        ComputeConstantBufferLayouts layouts;
        // The layouts belong to the whole variant, so each kernel starts from what the previous
        // one left. Bind points recorded for earlier kernels are indexed by position in this list,
        // and hold only while those layouts keep their places.
        for (const ComputeShaderCB& cb : variant.constantBuffers)
        {
            ComputeConstantBufferLayout layout{cb.name.index, cb.byteSize, {}};
            for (const ComputeShaderParam& p : cb.params)
                layout.members.push_back(ToDeviceParam(p));
            layouts.push_back(std::move(layout));
        }
        // Also fills bindings.uniforms, the list SetValueParam searches for names that no constant
        // buffer holds.
        device.ResolveComputeProgramResources(bindings.program, &resolved, &layouts, &bindings.uniforms,
                                              variant.resourcesResolved);
        if (resolved.threadGroupSize[0] != kUnresolved)
        {
            for (int i = 0; i < 3; ++i)
                kernel.threadGroupSize[size_t(i)] = resolved.threadGroupSize[i];
            std::vector<ComputeShaderResource> cbs, textures, outs, ins;
            std::vector<ComputeShaderBuiltinSampler> samplers;
            for (const ComputeKernelResources::ConstantBuffer& cb : resolved.constantBuffers)
                cbs.push_back(MakeResource(cb.name, cb.binding, kernel.cbs));
            for (const ComputeKernelResources::Texture& t : resolved.textures)
            {
                textures.push_back(MakeResource(t.name, t.unit, kernel.textures));
                if (t.sampler >= 0)
                    samplers.push_back({t.sampler, t.unit});
            }
            for (const ComputeKernelResources::RandomWrite& w : resolved.randomWrites)
                outs.push_back(MakeResource(w.name, w.unit, kernel.outBuffers));
            for (const ComputeKernelResources::Buffer& b : resolved.buffers)
            {
                ins.push_back(MakeResource(b.name, b.binding, kernel.inBuffers));
                // For input buffers the device's counter replaces the one MakeResource carried
                // over; outputs keep the stored counter.
                ins.back().counter = {b.counterBinding, b.counterOffset};
            }
            // The swaps wait until all new lists are complete, because MakeResource reads the old
            // ones while they are built.
            kernel.cbs.swap(cbs);
            kernel.textures.swap(textures);
            kernel.builtinSamplers.swap(samplers);
            kernel.outBuffers.swap(outs);
            kernel.inBuffers.swap(ins);
            kernel.SettleAfterRead();

            variant.constantBuffers.clear();
            for (const ComputeConstantBufferLayout& layout : layouts)
            {
                ComputeShaderCB cb;
                cb.name.index = layout.name;
                cb.byteSize = layout.size;
                for (const ComputeUniformParam& member : layout.members)
                    cb.params.push_back(FromDeviceParam(member));
                variant.constantBuffers.push_back(std::move(cb));
            }
            RefuseSurplusComputeEntries(variant.constantBuffers, "constant buffers", "variant");
        }
    }

    // Translates the kernel's own order into the variant's. If the variant lists buffers A, B and
    // C, and the kernel binds C at 0 and A at 1, cbBindPoints begins 1, -1, 0.
    for (const ComputeShaderResource& cb : kernel.cbs)
        for (size_t m = 0; m < variant.constantBuffers.size() && m < size_t(kComputeSlotCount); ++m)
            if (variant.constantBuffers[m].name == cb.name)
            {
                bindings.cbBindPoints[m] = cb.bindPoint;
                break;
            }
    // Slot j mirrors entry j of the kernel's list, here and for the lists below. The Set calls
    // find a name in the kernel's list and write to the slot with the same index.
    bindings.textureCount = int(std::min<size_t>(kernel.textures.size(), kComputeSlotCount));
    for (int j = 0; j < bindings.textureCount; ++j)
        bindings.textureBindPoints[j] = kernel.textures[size_t(j)].bindPoint;
    bindings.samplerCount = int(std::min<size_t>(kernel.builtinSamplers.size(), kComputeSlotCount));
    for (int j = 0; j < bindings.samplerCount; ++j)
    {
        const ComputeShaderBuiltinSampler& s = kernel.builtinSamplers[size_t(j)];
        // Sampler in the high half, bind point in the low half: sampler 3 at bind point 5 becomes
        // 0x00030005. PrepareDispatch takes it apart again.
        bindings.builtinSamplers[j] = (UInt32(s.sampler) << 16) | (UInt32(s.bindPoint) & 0xFFFFu);
    }
    bindings.inBufferCount = int(std::min<size_t>(kernel.inBuffers.size(), kComputeSlotCount));
    for (int j = 0; j < bindings.inBufferCount; ++j)
    {
        bindings.inBufferBindPoints[j] = kernel.inBuffers[size_t(j)].bindPoint;
        bindings.inBufferCounters[j] = kernel.inBuffers[size_t(j)].counter;
    }
    bindings.outCount = int(std::min<size_t>(kernel.outBuffers.size(), kComputeSlotCount));
    for (int j = 0; j < bindings.outCount; ++j)
    {
        // Outputs start out as buffers; SetTextureParam raises the flag when a texture is
        // assigned.
        bindings.outBindPoints[j] = UInt32(kernel.outBuffers[size_t(j)].bindPoint) & ~kOutputIsTexture;
        bindings.outCounters[j] = kernel.outBuffers[size_t(j)].counter;
    }
}

// Can run again on a loaded shader, so it first drops the previous state: device objects, then the
// memory that names them. Kernels are resolved before the shadow is laid out, because resolving
// can change the constant-buffer list and its sizes. Values set earlier are lost, as the new
// shadow starts at zero.
void ComputeShader::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    using namespace compute_shader;
    Super::AwakeAfterLoad(mode);
    ReleaseDeviceState();
    FreeBindings();

    // The reference stays good to the end of this method, since nothing below adds a variant.
    ComputeShaderVariant& variant = GetCompatibleVariant();
    // Starting from an empty list, resolving the kernels leaves only layouts that the device
    // reports.
    if (IsOpenGLGroup(RunningRenderer()))
        variant.constantBuffers.clear();
    m_KernelCount = int(variant.kernels.size());
    // One entry per kernel even without a device. The programs are then null, but the Set calls
    // can still check indexes and record bindings.
    m_KernelBindings.resize(variant.kernels.size());
    if (IsGfxDeviceActive())
        for (size_t i = 0; i < variant.kernels.size(); ++i)
            ResolveKernel(variant, variant.kernels[i], m_KernelBindings[i]);

    m_CBDirtyMask = 0;
    m_CBCount = unsigned(std::min<size_t>(variant.constantBuffers.size(), kComputeSlotCount));
    // Buffers lie back to back in one block: sizes 64, 32 and 256 give offsets 0, 64 and 96 and a
    // total of 352.
    UInt64 total = 0;
    for (unsigned i = 0; i < m_CBCount; ++i)
    {
        const ComputeShaderCB& cb = variant.constantBuffers[i];
        SInt32 size = cb.byteSize;
        if (size < 0 || size > kMaxConstantBufferBytes)
        {
            ErrorString(FormatString("Compute shader constant buffer '%s' has an invalid size of %d bytes",
                                     cb.name.GetName(), size)
                            .c_str(),
                        GetInstanceID());
            // The refused buffer keeps its slot with no bytes, so the indexes after it still match
            // the variant's list. Setting one of its parameters copies nothing.
            size = 0;
        }
        m_CBSizes[i] = UInt32(size);
        m_CBOffsets[i] = UInt32(total);
        total += UInt64(size);
    }
    m_CBTotalSize = int(total);
    if (total != 0)
    {
        m_CBData = static_cast<UInt8*>(AllocateWithLabel(size_t(total), 16, kMemShader));
        // Out of memory (the allocator reported it): the shader has no
        // constant buffers; their values go to the loose uniforms.
        if (m_CBData == nullptr)
        {
            // With a count of 0 SetValueParam skips the constant buffers, so m_CBData is not
            // written through while null.
            m_CBCount = 0;
            m_CBTotalSize = 0;
        }
        else
            std::memset(m_CBData, 0, size_t(total));
    }
    if (IsGfxDeviceActive())
        GetGfxDevice().CreateComputeConstantBuffers(m_CBCount, m_CBSizes, m_CBHandles);
}

// The result is the index that the Set and Dispatch calls take. The -1 for an unknown name fails
// their range checks.
int ComputeShader::FindKernel(FastPropertyName name)
{
    const ComputeShaderVariant& variant = GetCompatibleVariant();
    for (size_t i = 0; i < variant.kernels.size(); ++i)
        if (variant.kernels[i].name == name)
            return int(i);
    ErrorString(FormatString("Kernel '%s' not found", name.GetName()).c_str(), GetInstanceID());
    return -1;
}

// Same search as FindKernel, but a missing name is an expected answer and logs nothing.
bool ComputeShader::HasKernel(FastPropertyName name)
{
    const ComputeShaderVariant& variant = GetCompatibleVariant();
    for (const ComputeShaderKernel& kernel : variant.kernels)
        if (kernel.name == name)
            return true;
    return false;
}

// Needs no device, as the sizes come from the variant itself. On false x, y and z are left as they
// were.
bool ComputeShader::GetKernelThreadGroupSizes(int kernelIndex, UInt32& x, UInt32& y, UInt32& z)
{
    const ComputeShaderVariant& variant = GetCompatibleVariant();
    if (kernelIndex < 0 || size_t(kernelIndex) >= variant.kernels.size())
        return false;
    const ComputeThreadGroupSize& size = variant.kernels[size_t(kernelIndex)].threadGroupSize;
    x = size[0];
    y = size[1];
    z = size[2];
    return true;
}

// Sets a value for the whole shader, not for one kernel. The first constant-buffer parameter of
// that name takes it and ends the search; loose uniforms are tried only when there is none. An
// unknown name still returns true.
bool ComputeShader::SetValueParam(FastPropertyName name, int byteCount, const void* data)
{
    const ComputeShaderVariant& variant = GetCompatibleVariant();
    // m_CBCount can be lower than the list: it is capped at the slot count, and is 0 after a
    // failed allocation or ReleaseDeviceState.
    const size_t bufferCount = std::min<size_t>(variant.constantBuffers.size(), m_CBCount);
    for (size_t i = 0; i < bufferCount; ++i)
        for (const ComputeShaderParam& p : variant.constantBuffers[i].params)
        {
            if (p.name != name)
                continue;
            // Stored offsets and sizes are not trusted to stay inside the
            // buffer's shadow.
            const SInt64 room = SInt64(m_CBSizes[i]) - SInt64(p.offset);
            // The smallest of three limits is copied: the parameter's size, the caller's bytes and
            // the room left. A 16-byte vector at offset 56 of a 64-byte buffer gets 8 bytes; a
            // negative offset gets none.
            const SInt64 bytes =
                std::min<SInt64>({compute_shader::ParameterByteSize(p), SInt64(byteCount), p.offset < 0 ? 0 : room});
            if (bytes > 0 && data != nullptr)
                std::memcpy(m_CBData + m_CBOffsets[i] + UInt32(p.offset), data, size_t(bytes));
            // Bit i stands for constant buffer i, and stays set until a kernel that binds the
            // buffer has been dispatched.
            m_CBDirtyMask |= 1u << i;
            return true;
        }
    if (!IsGfxDeviceActive())
        return true;
    // Each kernel has its own program, so the value goes to every one that declares the name.
    for (ComputeKernelBindings& bindings : m_KernelBindings)
        for (const ComputeUniformParam& uniform : bindings.uniforms)
            if (uniform.name == name.index)
                GetGfxDevice().SetComputeUniform(bindings.program, &uniform, size_t(std::max(byteCount, 0)), data);
    return true;
}

bool ComputeShader::SetTextureParam(int kernelIndex, FastPropertyName name, TextureID texture, int dimension)
{
    // No line here, unlike SetBufferParam: the script binding turns the
    // false into its "SetTexture failed" exception, which names the call.
    if (kernelIndex < 0 || kernelIndex >= m_KernelCount)
        return false;
    const ComputeShaderVariant& variant = GetCompatibleVariant();
    // The variant is looked up afresh and may not be the one m_KernelCount was taken from, so the
    // index is checked against both.
    if (size_t(kernelIndex) >= variant.kernels.size())
        return true;
    const ComputeShaderKernel& kernel = variant.kernels[size_t(kernelIndex)];
    ComputeKernelBindings& bindings = m_KernelBindings[size_t(kernelIndex)];
    // No break here: the same name can fill several texture slots, and all of them get the
    // texture. The output search below stops at its first match.
    for (int j = 0; j < bindings.textureCount && size_t(j) < kernel.textures.size(); ++j)
        if (kernel.textures[size_t(j)].name == name)
        {
            bindings.textureIds[j] = texture;
            bindings.textureDimensions[j] = dimension;
        }
    for (int j = 0; j < bindings.outCount && size_t(j) < kernel.outBuffers.size(); ++j)
        if (kernel.outBuffers[size_t(j)].name == name)
        {
            bindings.outTextureIds[j] = texture;
            // The flag makes PrepareDispatch read the texture id of this slot and ignore any
            // buffer set before.
            bindings.outBindPoints[j] |= kOutputIsTexture;
            bindings.outTextureDimensions[j] = dimension;
            break;
        }
    return true;
}

// A name is looked up among both inputs and outputs, and one that is in neither still returns
// true. Only a bad kernel index gives false.
bool ComputeShader::SetBufferParam(int kernelIndex, FastPropertyName name, ComputeBufferID buffer)
{
    if (kernelIndex < 0 || kernelIndex >= m_KernelCount)
    {
        ErrorString(FormatString("Kernel index (%i) out of range", kernelIndex).c_str(), GetInstanceID());
        return false;
    }
    const ComputeShaderVariant& variant = GetCompatibleVariant();
    if (size_t(kernelIndex) >= variant.kernels.size())
        return true;
    const ComputeShaderKernel& kernel = variant.kernels[size_t(kernelIndex)];
    ComputeKernelBindings& bindings = m_KernelBindings[size_t(kernelIndex)];
    for (int j = 0; j < bindings.inBufferCount && size_t(j) < kernel.inBuffers.size(); ++j)
        if (kernel.inBuffers[size_t(j)].name == name)
        {
            bindings.inBufferHandles[j] = buffer;
            break;
        }
    for (int j = 0; j < bindings.outCount && size_t(j) < kernel.outBuffers.size(); ++j)
        if (kernel.outBuffers[size_t(j)].name == name)
        {
            bindings.outBufferHandles[j] = buffer;
            // Clearing the flag turns the slot back into a buffer, so whichever kind was set last
            // is the one bound.
            bindings.outBindPoints[j] &= ~kOutputIsTexture;
            break;
        }
    return true;
}

// Shared first half of both dispatch calls. It returns null after logging the reason; variant is
// assigned only on success. The dirty mask is read here but left alone, so the caller clears it
// once the dispatch has been issued.
ComputeKernelBindings* ComputeShader::PrepareDispatch(int kernelIndex, ComputeShaderVariant*& variant)
{
    if (!GetGraphicsCaps().supportsComputeShaders)
    {
        ErrorString("Platform does not support compute shaders", GetInstanceID());
        return nullptr;
    }
    if (kernelIndex < 0 || kernelIndex >= m_KernelCount)
    {
        ErrorString(FormatString("Kernel index (%i) out of range", kernelIndex).c_str(), GetInstanceID());
        return nullptr;
    }
    ComputeKernelBindings& bindings = m_KernelBindings[size_t(kernelIndex)];
    if (bindings.program == nullptr || !IsGfxDeviceActive())
    {
        ErrorString(FormatString("Kernel at index (%i) is invalid", kernelIndex).c_str(), GetInstanceID());
        return nullptr;
    }
    variant = &GetCompatibleVariant();
    GfxDevice& device = GetGfxDevice();
    device.SetComputeProgram(bindings.program);
    device.UpdateComputeConstantBuffers(m_CBCount, m_CBHandles, m_CBDirtyMask, size_t(m_CBTotalSize), m_CBData,
                                        m_CBSizes, m_CBOffsets, bindings.cbBindPoints);

    // The device's lists are made on the stack: a dispatch allocates nothing.
    ComputeTextureBinding textures[kComputeSlotCount];
    for (int j = 0; j < bindings.textureCount; ++j)
    {
        // Stays 4 when no built-in sampler shares the texture's bind point; with several matches
        // the last one counts.
        SInt32 samplerKind = 4;
        for (int s = 0; s < bindings.samplerCount; ++s)
            if (SInt32(bindings.builtinSamplers[s] & 0xFFFFu) == bindings.textureBindPoints[j])
                samplerKind = SInt32(bindings.builtinSamplers[s] >> 16);
        textures[j] = {bindings.textureIds[j], bindings.textureBindPoints[j], bindings.textureDimensions[j],
                       samplerKind};
    }
    ComputeBufferBinding ins[kComputeSlotCount];
    for (int j = 0; j < bindings.inBufferCount; ++j)
        ins[j] = {bindings.inBufferBindPoints[j], bindings.inBufferHandles[j], bindings.inBufferCounters[j].bindpoint,
                  bindings.inBufferCounters[j].offset};
    ComputeBufferBinding outs[kComputeSlotCount];
    for (int j = 0; j < bindings.outCount; ++j)
    {
        // One id field serves both kinds of output. The flag remains in the bind point passed on,
        // which tells the two apart.
        const bool texture = (bindings.outBindPoints[j] & kOutputIsTexture) != 0;
        outs[j] = {SInt32(bindings.outBindPoints[j]),
                   texture ? ComputeBufferID(bindings.outTextureIds[j].m_ID) : bindings.outBufferHandles[j],
                   bindings.outCounters[j].bindpoint, bindings.outCounters[j].offset};
    }
    const ComputeTextureList textureList{bindings.textureCount, textures};
    const ComputeBufferList inList{bindings.inBufferCount, ins};
    const ComputeBufferList outList{bindings.outCount, outs};
    // The lists point into this method's stack arrays, so those pointers are valid only during the
    // call.
    device.UpdateComputeResources(&textureList, nullptr, &inList, &outList);
    return &bindings;
}

void ComputeShader::MarkBoundBuffersClean(const ComputeShaderVariant&, const ComputeKernelBindings& bindings)
{
    // Buffers this kernel does not bind stay dirty until one that does runs.
    for (unsigned i = 0; i < m_CBCount; ++i)
        if (bindings.cbBindPoints[i] >= 0)
            m_CBDirtyMask &= ~(1u << i);
}

bool ComputeShader::DispatchComputeShader(int kernelIndex, int groupsX, int groupsY, int groupsZ)
{
    ComputeShaderVariant* variant = nullptr;
    ComputeKernelBindings* bindings = PrepareDispatch(kernelIndex, variant);
    if (bindings == nullptr)
        return false;
    GetGfxDevice().DispatchComputeProgram(bindings->program, unsigned(groupsX), unsigned(groupsY), unsigned(groupsZ));
    // Reached only after a successful prepare, so a refused dispatch loses no pending
    // constant-buffer changes.
    MarkBoundBuffersClean(*variant, *bindings);
    return true;
}

// Differs from DispatchComputeShader only in where the group counts come from: the device takes
// them from argsBuffer at argsOffset.
bool ComputeShader::DispatchComputeShaderIndirect(int kernelIndex, ComputeBufferID argsBuffer, UInt32 argsOffset)
{
    ComputeShaderVariant* variant = nullptr;
    ComputeKernelBindings* bindings = PrepareDispatch(kernelIndex, variant);
    if (bindings == nullptr)
        return false;
    GetGfxDevice().DispatchComputeProgramIndirect(bindings->program, argsBuffer, argsOffset);
    MarkBoundBuffersClean(*variant, *bindings);
    return true;
}

// Of this class's own state only the variants are transferred; bindings, shadow and device handles
// are rebuilt by AwakeAfterLoad.
template <class TransferFunction> void ComputeShader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // No field refers to another object.
    if constexpr (!std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        transfer.Transfer(m_Variants, "variants");
}

IMPLEMENT_OBJECT_SERIALIZE(ComputeShader)
