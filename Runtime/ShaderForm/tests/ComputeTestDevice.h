/*
 * Takes the compute calls a shader or buffer makes on its graphics device and stores them in
 * public members for tests to read. Programs are real heap objects, listed in live from creation
 * to destruction, while dispatches and constant updates leave only records. A test can answer the
 * resource query itself through resolveHook. ScopedComputeTestDevice holds one such device and
 * installs it globally for its own lifetime, so shaders that use the device should be destroyed
 * before the scope.
 */
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ComputeGLES.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"

// A device that runs no compute program but records what compute shaders
// and buffers ask of it. Programs are made from any code except the bytes
// "bad"; buffers keep their bytes.
class ComputeTestDevice : public FakeGfxDevice
{
public:
    // Serves both kinds of dispatch: a direct one leaves args and offset at 0, an indirect one
    // leaves x, y and z at 0.
    struct Dispatch
    {
        ComputeProgram* program;
        unsigned x, y, z;
        ComputeBufferID args;
        UInt32 offset;
    };
    // bindings has one entry per constant buffer of the variant, with -1 for a buffer the kernel
    // does not bind.
    struct ConstantUpdate
    {
        UInt32 dirtyMask;
        std::vector<int> bindings;
    };
    struct Buffer
    {
        size_t count, stride;
        UInt32 flags;
        std::vector<UInt8> bytes;
        UInt32 counter = 0;
    };

    ComputeTestDevice() { SetRenderer(kGfxRendererMetal); }
    // Deletes only programs that were not destroyed through the device. DestroyComputeProgram
    // takes its program out of live first, so none is deleted twice.
    ~ComputeTestDevice() override
    {
        for (ComputeProgram* program : live)
            delete program;
    }

    ComputeProgram* CreateComputeProgram(const UInt8* code, size_t size) override
    {
        // The size is compared first, so memcmp never reads past shorter code. Longer code that
        // merely begins with "bad" still makes a program.
        if (code == nullptr || (size == 3 && std::memcmp(code, "bad", 3) == 0))
            return nullptr;
        ComputeProgram* program = new ComputeProgram();
        // Numbers start at 1, and refused code uses none up, so programsCreated counts successes
        // only.
        program->program = UInt32(++programsCreated);
        live.push_back(program);
        return program;
    }
    // Takes the pointer by reference and nulls it, so a second call with the same variable does
    // nothing and is not counted.
    void DestroyComputeProgram(ComputeProgram*& program) override
    {
        if (program == nullptr)
            return;
        ++programsDestroyed;
        live.erase(std::remove(live.begin(), live.end(), program), live.end());
        delete program;
        program = nullptr;
    }
    void ResolveComputeProgramResources(ComputeProgram*, ComputeKernelResources* kernel,
                                        ComputeConstantBufferLayouts* constantBuffers, ComputeUniformList* uniforms,
                                        bool merge) override
    {
        ++resolves;
        // Without a hook the lists stay as they were passed in, so the shader goes on with its
        // stored resources.
        if (resolveHook)
            resolveHook(*kernel, *constantBuffers, *uniforms, merge);
    }
    void CreateComputeConstantBuffers(unsigned count, const UInt32* sizes, ComputeBufferID* outIDs) override
    {
        for (unsigned i = 0; i < count; ++i)
        {
            // Only the id and the size are kept; no entry is made in buffers. The sizes pile up
            // over several loads.
            outIDs[i] = CreateComputeBufferID();
            constantBufferSizes.push_back(sizes[i]);
        }
    }
    void DestroyComputeConstantBuffers(unsigned count, ComputeBufferID* ids) override
    {
        for (unsigned i = 0; i < count; ++i)
            ids[i] = 0;
        constantBuffersDestroyed += int(count);
    }
    void SetComputeUniform(ComputeProgram* program, const void* parameter, size_t size, const void*) override
    {
        // parameter arrives untyped and must point to a ComputeUniformParam. The value itself is
        // not recorded, only the name and the byte count.
        uniformSets.push_back({static_cast<const ComputeUniformParam*>(parameter)->name, int(size)});
        (void)program;
    }
    void UpdateComputeConstantBuffers(unsigned count, const ComputeBufferID*, UInt32 dirtyMask, size_t, const UInt8*,
                                      const UInt32*, const UInt32*, const int* bindings) override
    {
        // Copies the bindings, since the pointer is the caller's. The mask is recorded as passed;
        // clearing dirty bits is left to the shader.
        constantUpdates.push_back({dirtyMask, std::vector<int>(bindings, bindings + count)});
    }
    void UpdateComputeResources(const ComputeTextureList* textures, const void*, const ComputeBufferList* buffers,
                                const ComputeBufferList* randomWriteTargets) override
    {
        const ComputeTextureList* t = textures;
        const ComputeBufferList* b = buffers;
        const ComputeBufferList* w = randomWriteTargets;
        // assign replaces the earlier content, so the three last lists show the latest update
        // only, unlike dispatches, which grows.
        lastTextures.assign(t->items, t->items + t->count);
        lastBuffers.assign(b->items, b->items + b->count);
        lastWrites.assign(w->items, w->items + w->count);
    }
    void SetComputeProgram(ComputeProgram* program) override { boundProgram = program; }
    void DispatchComputeProgram(ComputeProgram* program, unsigned x, unsigned y, unsigned z) override
    {
        dispatches.push_back({program, x, y, z, 0, 0});
    }
    void DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID args, UInt32 offset) override
    {
        dispatches.push_back({program, 0, 0, 0, args, offset});
    }

    void CreateComputeBuffer(ComputeBufferID id, size_t count, size_t stride, UInt32 flags) override
    {
        // Starts with count * stride zero bytes and a counter of 0; creating an id again replaces
        // its old content.
        buffers[id] = Buffer{count, stride, flags, std::vector<UInt8>(count * stride), 0};
    }
    void DestroyComputeBuffer(ComputeBufferID id) override { buffers.erase(id); }
    void ReleaseComputeBufferID(ComputeBufferID id) override { releasedIDs.push_back(id); }
    void SetComputeBufferData(ComputeBufferID id, const void* data, size_t size) override
    {
        // The size is logged even when the copy below does not happen. Data larger than the buffer
        // is dropped whole, not cut to fit.
        transfers.push_back(size);
        auto it = buffers.find(id);
        if (it != buffers.end() && size <= it->second.bytes.size())
            std::memcpy(it->second.bytes.data(), data, size);
    }
    void GetComputeBufferData(ComputeBufferID id, void* destination, size_t size) override
    {
        // Reads and writes share this list in call order. For an unknown id or too large a size,
        // destination is left untouched.
        transfers.push_back(size);
        auto it = buffers.find(id);
        if (it != buffers.end() && size <= it->second.bytes.size())
            std::memcpy(destination, it->second.bytes.data(), size);
    }
    void SetComputeBufferCounterValue(ComputeBufferID id, UInt32 value) override
    {
        counterSets.push_back(id);
        buffers[id].counter = value;
    }
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, UInt32 offset) override
    {
        // Recorded only; the destination's bytes do not change.
        countCopies.push_back({source, destination, offset});
    }

    struct CountCopy
    {
        ComputeBufferID source, destination;
        UInt32 offset;
    };
    struct UniformSet
    {
        SInt32 name;
        int bytes;
    };

    // Must be set before the shader loads.
    std::function<void(ComputeKernelResources&, ComputeConstantBufferLayouts&, ComputeUniformList&, bool)> resolveHook;
    std::vector<ComputeProgram*> live;
    int programsCreated = 0;
    int programsDestroyed = 0;
    int resolves = 0;
    int constantBuffersDestroyed = 0;
    std::vector<UInt32> constantBufferSizes;
    std::vector<UniformSet> uniformSets;
    std::vector<ConstantUpdate> constantUpdates;
    std::vector<ComputeTextureBinding> lastTextures;
    std::vector<ComputeBufferBinding> lastBuffers;
    std::vector<ComputeBufferBinding> lastWrites;
    ComputeProgram* boundProgram = nullptr;
    std::vector<Dispatch> dispatches;
    std::map<ComputeBufferID, Buffer> buffers;
    std::vector<ComputeBufferID> releasedIDs;
    std::vector<size_t> transfers;
    std::vector<ComputeBufferID> counterSets;
    std::vector<CountCopy> countCopies;
};

// Installs a compute test device as the current and real device with
// compute support in the capabilities, and takes it down again.
class ScopedComputeTestDevice
{
public:
    explicit ScopedComputeTestDevice(int renderer = kGfxRendererMetal, int glLevel = 0)
    {
        // Starts from reset capabilities, so settings left by an earlier test do not leak in; the
        // two values below are then set on top.
        ResetGraphicsCaps();
        GetGraphicsCaps().supportsComputeShaders = 1;
        GetGraphicsCaps().glContextLevel = glLevel;
        // Set before the device is installed, so nothing finds it under the default renderer.
        device.SetRenderer(GfxRendererCode(renderer));
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
    }
    // The global pointers are cleared in this body, before the member device is destroyed, so they
    // never point to a dead device. The reset also undoes capability changes made by the test.
    ~ScopedComputeTestDevice()
    {
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        ResetGraphicsCaps();
    }
    ComputeTestDevice device;
};
