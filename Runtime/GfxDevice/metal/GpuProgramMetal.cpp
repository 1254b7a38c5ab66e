/*
 * Builds Metal vertex and fragment functions from shader code bytes and, at draw time, feeds a
 * program's values to the device. Creation runs from the registered factory through the header
 * parse in CreateGpuProgramMetal to a library compile and an entry point lookup, which leaves the
 * function in m_Function. ApplyParameters then walks one packed values stream front to back.
 * Records carry no byte size, so their length comes from the parameter they name, and a section
 * that is not written must still be walked to find the next one. A null read position means the
 * walk lost its place, and the rest of the stream is given up.
 */
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/metal/MetalCommandContext.h"
#include "Runtime/GfxDevice/metal/MetalFrameCounters.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/math/FloatToHalfTables.h"
#include "platform/metal/MetalDevice.h"

namespace gpu_program_metal
{
// The stream is packed without regard to alignment, so values are copied out with memcpy instead
// of being read through a cast pointer.
UInt16 ReadU16(const UInt8* p)
{
    UInt16 v;
    std::memcpy(&v, p, 2);
    return v;
}
SInt32 ReadS32(const UInt8* p)
{
    SInt32 v;
    std::memcpy(&v, p, 4);
    return v;
}

// Bytes of value data one entry of 'n' elements carries, and the
// components written from it.
void EntryShape(const GpuProgramParameters::ValueParameter& p, int n, size_t& dataBytes, size_t& components)
{
    // For n = 1, a matrix carries 64 bytes and 16 components, a scalar 4 bytes and 1 component. A
    // vector takes a full 16-byte slot: two columns use 2 components and leave 8 bytes unread,
    // while three or four columns use 4. Four times the component count never exceeds dataBytes,
    // so reading the components as floats stays inside the record.
    if (p.IsMatrix())
    {
        dataBytes = size_t(n) * 64;
        components = size_t(n) * 16;
    }
    else if (p.columns <= 1)
    {
        dataBytes = size_t(n) * 4;
        components = size_t(n);
    }
    else
    {
        dataBytes = size_t(n) * 16;
        components = size_t(n) * (p.columns == 2 ? 2 : 4);
    }
}

// Must agree with what ConvertAndStoreConstant returns for the same type. The bounds check and the
// scratch size are computed from this value, while the conversion loop advances by the other.
size_t ComponentBytes(int dataType)
{
    switch (dataType)
    {
    case 0:
        return 4;
    case 2:
        return 1;
    case 3:
    case 4:
        return 2;
    default:
        return 4;
    }
}

// Walks one constant buffer's section; answers the position after its end.
const UInt8* WriteConstantBufferSection(const GpuProgramParameters::ConstantBuffer& cb, const UInt8* in,
                                        UInt8* destination)
{
    UInt8 onStack[2000];
    for (;;)
    {
        const UInt16 index = ReadU16(in);
        // The end marker fills a whole 4-byte record head. Its second half is not read as a count,
        // but it is stepped over.
        if (index == 0xFFFF)
            return in + 4;
        const int n = ReadU16(in + 2);
        in += 4;
        if (index >= cb.values.size())
        {
            // A record the parameters do not know: its size is unknown too,
            // so the rest of the section cannot be read.
            ErrorString("Metal: shader values name a parameter the program does not have; the rest are skipped");
            // Null travels back to ApplyParameters, which then stops before the remaining buffers,
            // textures and buffer bindings, since none of their positions can be found.
            return nullptr;
        }
        const GpuProgramParameters::ValueParameter& p = cb.values[index];
        size_t dataBytes, components;
        EntryShape(p, n, dataBytes, components);
        const size_t bytesPer = ComponentBytes(p.dataType);
        // Size in the destination, which can be smaller than in the stream: a matrix of halves
        // reads 64 bytes of floats and stores 32.
        const size_t stored = components * bytesPer;
        // The offset comes from the shader's reflection: the write must lie
        // inside the buffer the device reserved for it.
        const bool inside = p.location >= 0 && UInt64(p.location) + stored <= UInt64(cb.size > 0 ? cb.size : 0);
        // The sum is made in 64 bits so it cannot wrap, and a negative buffer size counts as 0. In
        // a 256-byte buffer, 16 bytes at offset 240 fit exactly, while at 244 they would end at
        // 260 and are refused. A refused record is still stepped over below, so the next one is
        // read from the right place.
        if (!inside)
            ErrorString(FormatString("Metal: shader value at offset %d (%zu bytes) lies outside its constant buffer "
                                     "of %d bytes; it is not written",
                                     p.location, stored, cb.size)
                            .c_str());
        else if (p.dataType == 0)
            std::memcpy(destination + p.location, in, stored);
        else
        {
            // Results under 2000 bytes use the stack: 499 int32 components take 1996 bytes, while
            // 500 go to a temporary allocation. If that allocation yields null, this record is
            // dropped and the walk goes on.
            UInt8* scratch =
                stored < sizeof(onStack) ? onStack : static_cast<UInt8*>(AllocateWithLabel(stored, 16, kMemTempAlloc));
            if (scratch != nullptr)
            {
                size_t at = 0;
                for (size_t c = 0; c < components; ++c)
                {
                    // Input components are 4-byte floats whatever the target type, so the read
                    // steps by 4 while the write position advances by the bytes stored.
                    float v;
                    std::memcpy(&v, in + 4 * c, 4);
                    at += ConvertAndStoreConstant(p.dataType, v, scratch + at);
                }
                std::memcpy(destination + p.location, scratch, stored);
                if (scratch != onStack)
                    FreeWithLabel(scratch, kMemTempAlloc);
            }
        }
        in += dataBytes;
    }
}

// Skips a section of entries whose records are not written here.
const UInt8* SkipSection(const GpuProgramParameters::ValueList& list, const UInt8* in)
{
    // Follows the same record layout as WriteConstantBufferSection and must change along with it.
    // Here an unknown index gives null without a message.
    for (;;)
    {
        const UInt16 index = ReadU16(in);
        if (index == 0xFFFF)
            return in + 4;
        const int n = ReadU16(in + 2);
        in += 4;
        if (index >= list.size())
            return nullptr;
        size_t dataBytes, components;
        EntryShape(list[index], n, dataBytes, components);
        in += dataBytes;
    }
}
} // namespace gpu_program_metal

size_t ConvertAndStoreConstant(int dataType, float value, UInt8* out)
{
    switch (dataType)
    {
    case 0:
        std::memcpy(out, &value, 4);
        return 4;
    // Any nonzero value counts as true, NaN included, and negative zero counts as false.
    case 2:
        *out = value != 0.0f ? 1 : 0;
        return 1;
    case 3:
    {
        const UInt16 half = FloatToHalf(value);
        std::memcpy(out, &half, 2);
        return 2;
    }
    case 4:
    {
        // Truncated toward zero to 32 bits first, the low 16 kept; values
        // past the 32-bit range saturate rather than being undefined.
        const SInt32 wide = std::isnan(value)         ? 0
                            : value >= 2147483647.0f  ? 2147483647
                            : value <= -2147483648.0f ? SInt32(-2147483647 - 1)
                                                      : SInt32(value);
        // 70000.0 becomes 70000 and keeps 4464, and -1.5 becomes -1 and keeps 0xFFFF.
        const UInt16 low = UInt16(UInt32(wide) & 0xFFFFu);
        std::memcpy(out, &low, 2);
        return 2;
    }
    default:
    {
        // As a float, 2147483647 rounds up to 2147483648, so the comparison catches the first
        // value that would not fit. The lower limit is written as a subtraction because 2147483648
        // does not fit an int literal.
        const SInt32 wide = std::isnan(value)         ? 0
                            : value >= 2147483647.0f  ? 2147483647
                            : value <= -2147483648.0f ? SInt32(-2147483647 - 1)
                                                      : SInt32(value);
        std::memcpy(out, &wide, 4);
        return 4;
    }
    }
}

GpuProgramMetal::GpuProgramMetal()
{
    m_ImplementationKind = 2;
}

// The program holds its own reference to the function and the label. The getters hand out bare
// pointers without adding one.
GpuProgramMetal::~GpuProgramMetal()
{
    mtl::Release(m_Function);
    mtl::Release(m_Label);
}

void GpuProgramMetal::SetLabel(const char* name)
{
    // Built before the old label is released, so a name pointing into the current label is still
    // readable here. A null name gives an empty label.
    mtl::String* label = new mtl::String(name != nullptr ? name : "");
    mtl::Release(m_Label);
    m_Label = label;
}

// The caller owns the returned library and releases it, as CompileAndLoadFunction does. The source
// needs no terminating zero because its length is passed along.
mtl::Library* CompileMetalLibrary(const char* source, size_t length, bool fastMath)
{
    mtl::Device* device = GetMetalDeviceObject();
    const mtl::Class* optionsClass = GetMetalClasses().compileOptions;
    if (device == nullptr)
        return nullptr;
    // Without an options object the compile still runs, with null options, and fastMath then has
    // no effect.
    mtl::CompileOptions* options =
        optionsClass != nullptr ? dynamic_cast<mtl::CompileOptions*>(optionsClass->alloc_init()) : nullptr;
    if (options != nullptr)
        options->fastMathEnabled = fastMath;
    mtl::String* text = new mtl::String(std::string(source, length));
    mtl::Error* error = nullptr;
    mtl::Library* library = device->newLibraryWithSource(text, options, &error);
    // An error object does not mean failure, since Metal also reports warnings this way. Success
    // is judged by the library pointer alone.
    if (error != nullptr)
    {
        const std::string& description = error->localizedDescription();
        PrintToConsole("%s\n%s\n\n", description.empty() ? "<unknown>" : description.c_str(),
                       error->localizedFailureReason().c_str());
        PrintConsoleLines(text->UTF8String());
        error->release();
    }
    text->release();
    mtl::Release(options);
    return library;
}

bool GpuProgramMetal::LoadEntryPoint(mtl::Library& library, const char* entryName)
{
    mtl::String* name = new mtl::String(entryName);
    mtl::Function* function = library.newFunctionWithName(name);
    name->release();
    // The old function is dropped even when the lookup found nothing, so a failed load leaves
    // m_Function null instead of keeping the earlier entry point.
    mtl::Release(m_Function);
    m_Function = function;
    if (m_Function == nullptr)
        PrintToConsole("Metal: Failed to get shader entry point '%s'\n", entryName);
    return m_Function != nullptr;
}

bool GpuProgramMetal::CompileAndLoadFunction(const char* source, size_t length, const char* entryName)
{
    mtl::Library* library = CompileMetalLibrary(source, length, true);
    if (library == nullptr)
        return false;
    const bool loaded = LoadEntryPoint(*library, entryName);
    // The function holds its own reference, so the library is needed only for the lookup.
    library->release();
    return loaded;
}

bool GpuProgramMetal::CreateFromShaderFormSource(int programType, const char* entryName, const char* source,
                                                 size_t length)
{
    // Any type other than kGpuProgramMetalVS is treated as stage 2, and both stage fields get the
    // same value.
    m_MetalStage = m_Stage = programType == kGpuProgramMetalVS ? 1 : 2;
    const bool ok = CompileAndLoadFunction(source, length, entryName);
    if (!ok)
        m_NotSupported = 1;
    return ok;
}

bool GpuProgramMetal::CreateFromSource(int stage, const char* source, size_t length, const char* entryName)
{
    // m_MetalStage keeps the stage as given, while m_Stage folds everything but 1 into 2: stage 3
    // is stored as 3 and 2.
    m_MetalStage = stage;
    m_Stage = stage == 1 ? 1 : 2;
    return CompileAndLoadFunction(source, length, entryName);
}

GpuProgramMetal* CreateGpuProgramMetal(int programType, const UInt8* code, size_t size)
{
    GpuProgramMetal* program = RequireAllocation(NewWithLabel<GpuProgramMetal>(kMemGfxDevice), "a Metal program");
    if (code == nullptr || size < 4)
        return program;
    UInt32 sourceOffset;
    std::memcpy(&sourceOffset, code, 4);
    // An offset equal to the size would leave an empty source, so it also returns a program
    // without a function.
    if (sourceOffset >= size)
        return program;
    // The entry name must end inside the header part, before the source.
    const void* end = std::memchr(code + 4, '\0', sourceOffset > 4 ? sourceOffset - 4 : 0);
    // The name starts at byte 4. For a five-letter name the zero sits at byte 9, so the source can
    // start at byte 10 at the earliest. An offset of 4 or less leaves nothing to search and ends
    // up here.
    if (end == nullptr)
    {
        ErrorString("Metal: shader program code has no entry point name");
        program->m_NotSupported = 1;
        return program;
    }
    program->CreateFromShaderFormSource(programType, reinterpret_cast<const char*>(code + 4),
                                        reinterpret_cast<const char*>(code + sourceOffset), size - sourceOffset);
    return program;
}

// Stream order is fixed: loose values, one section per constant buffer in the order of
// GetConstantBuffers, the texture block, then buffer bindings.
void GpuProgramMetal::ApplyParameters(const GpuProgramParameters& params, const UInt8* values,
                                      const MetalProgramTarget& target)
{
    using namespace gpu_program_metal;
    if (values == nullptr)
        return;
    const UInt8* in = SkipSection(params.GetValueParams(), values);
    // Chooses the row of the offsets table. A stage outside 0 to 5, including the initial -1, uses
    // row 0 so the lookup stays inside the array.
    const int stage = m_MetalStage >= 0 && m_MetalStage < MetalConstantMemory::kStages ? m_MetalStage : 0;
    for (const GpuProgramParameters::ConstantBuffer& cb : params.GetConstantBuffers())
    {
        if (in == nullptr)
            return;
        const bool bindable = cb.binding >= 0 && cb.binding < MetalConstantMemory::kBindIndices &&
                              target.constants != nullptr && target.constants->base != nullptr;
        // A buffer with no place to go still has its section in the stream, so it is walked
        // without writing.
        if (!bindable)
        {
            in = SkipSection(cb.values, in);
            continue;
        }
        // Start of this buffer for the current draw; each record adds its own location to it.
        UInt8* destination =
            target.constants->base + target.constants->drawOffset + target.constants->offsets[stage][cb.binding];
        in = WriteConstantBufferSection(cb, in, destination);
    }
    if (in == nullptr)
        return;
    const UInt32 textureCount = UInt32(ReadS32(in));
    // With no textures or no device, the block is stepped over: a 4-byte count and 12 bytes per
    // texture, so 3 textures take 40 bytes.
    if (textureCount > 0 && target.device != nullptr)
        in = ApplyTextureBlock(in, *target.device, m_MetalStage);
    else
        in += 4 + size_t(textureCount) * 12;
    const dynamic_array<GpuProgramParameters::BufferParameter>& buffers = params.GetBufferParams();
    for (;;)
    {
        const SInt32 index = ReadS32(in);
        // Any negative index ends the list, which also makes the conversion to size_t below valid.
        if (index < 0)
            break;
        const SInt32 id = ReadS32(in + 4);
        in += 8;
        // An entry with id 0 or an unknown index is ignored, but its 8 bytes were already
        // consumed, so the following entries stay readable.
        if (id != 0 && size_t(index) < buffers.size() && target.bindBuffer != nullptr)
            target.bindBuffer(target.bindBufferUser, ComputeBufferID(id), buffers[size_t(index)].binding, m_MetalStage);
    }
}

namespace gpu_program_metal
{
GpuProgram* CreateFromShaderCode(int programType, const core::string& code, void*)
{
    // Passes the size explicitly because the bytes contain a zero after the entry name, which
    // would cut the code short if it were treated as a C string.
    return CreateGpuProgramMetal(programType, reinterpret_cast<const UInt8*>(code.data()), code.size());
}
} // namespace gpu_program_metal

void RegisterMetalGpuProgramFactory()
{
    SetMetalGpuProgramFactory(&gpu_program_metal::CreateFromShaderCode);
}
