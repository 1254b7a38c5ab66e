#pragma once

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/core/Types.h"

class GfxDevice;
class GpuProgramParameters;
namespace mtl
{
class Function;
class Library;
class String;
} // namespace mtl

// The per-draw constant memory of the Metal device: a base pointer, the
// current draw's offset and, per stage, the byte offset of each constant
// buffer by bind index.
struct MetalConstantMemory
{
    enum
    {
        kStages = 6,
        kBindIndices = 31
    };
    UInt8* base = nullptr;
    UInt32 drawOffset = 0;
    UInt32 offsets[kStages][kBindIndices] = {};
};

// What applying a program's values needs of the device.
struct MetalProgramTarget
{
    GfxDevice* device = nullptr;              // SetTextures
    MetalConstantMemory* constants = nullptr; // where values go
    void (*bindBuffer)(void* user, ComputeBufferID id, int bindIndex, int stage) = nullptr;
    void* bindBufferUser = nullptr;
};

// One compiled Metal stage: a vertex or fragment function compiled at run
// time from the shading-language source the shader carries.
class GpuProgramMetal : public GpuProgram
{
public:
    GpuProgramMetal();
    ~GpuProgramMetal() override;

    bool CreateFromShaderFormSource(int programType, const char* entryName, const char* source, size_t length);
    bool CreateFromSource(int stage, const char* source, size_t length, const char* entryName);
    bool CompileAndLoadFunction(const char* source, size_t length, const char* entryName);
    bool LoadEntryPoint(mtl::Library& library, const char* entryName);
    // Writes the program's constant-buffer values into the constant memory,
    // binds its textures and buffers; reads the values stream to its end.
    // Writes outside a constant buffer's declared size are dropped.
    void ApplyParameters(const GpuProgramParameters& params, const UInt8* values, const MetalProgramTarget& target);

    void SetLabel(const char* name);
    mtl::String* GetLabel() const { return m_Label; }
    mtl::Function* GetFunction() const { return m_Function; }
    // The vertex attribute index that reads a vertex channel, -1 for none:
    // the metadata words, which the shader runtime fills from the
    // sub-program's channel bindings.
    int GetChannelAttribute(int channel) const
    {
        return channel >= 0 && channel < 8 ? int(m_MetadataWords[channel]) : -1;
    }
    void SetChannelAttribute(int channel, int attribute)
    {
        if (channel >= 0 && channel < 8)
            m_MetadataWords[channel] = attribute;
    }

private:
    mtl::String* m_Label = nullptr;
    mtl::Function* m_Function = nullptr;
    SInt32 m_MetalStage = -1;
};

// A program from the shader side's code bytes (uint32 source offset, entry
// name, source); always a program, without a function when the code holds
// no source.
GpuProgramMetal* CreateGpuProgramMetal(int programType, const UInt8* code, size_t size);
// Null when the source does not compile; errors and warnings go to the
// console with the source.
mtl::Library* CompileMetalLibrary(const char* source, size_t length, bool fastMath);
// One component stored by data type (0 float, 2 bool byte, 3 half, 4 int16,
// else int32); answers the bytes written.
size_t ConvertAndStoreConstant(int dataType, float value, UInt8* out);
// Makes the shader side create Metal programs through CreateGpuProgramMetal.
void RegisterMetalGpuProgramFactory();
