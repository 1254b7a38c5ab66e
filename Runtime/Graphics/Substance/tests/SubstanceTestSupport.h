/*
 * Gives the substance tests a small engine world: a device that records uploads and fences,
 * packages written in memory, and a fixture that makes materials to match them. An InputSpec list
 * is the common source for both sides: MakeGraph writes it into a package and MakeMaterial fills a
 * material's inputs from it, so identifiers and types agree when both get the same list. SetUp has
 * to finish before packages or materials are made, and TearDown drains the system before it
 * deletes objects. The device is a member of the fixture, so the global device pointer is valid
 * only between those two calls.
 */
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/tests/TextureTestSupport.h"
#include "platform/substance/KitPackage.h"
#include "tests/support/TempFolder.h"

namespace substance_test
{
// Counts the fences the system inserts and waits for.
class FenceCountingDevice : public TextureRecordingDevice
{
public:
    void UploadTexture2D(TextureID id, TextureDimension dim, const UInt8* data, int dataSize, int width, int height,
                         TextureFormat format, int mipCount, UInt32 flags, int usage, int colorSpace) override
    {
        // The thread is noted before the call is passed on, so entry i here belongs to the i-th
        // upload.
        uploadsOnMainThread.push_back(Thread::CurrentThreadIsMainThread());
        TextureRecordingDevice::UploadTexture2D(id, dim, data, dataSize, width, height, format, mipCount, flags, usage,
                                                colorSpace);
    }
    // Fences are numbered from 1 by the counter itself, so the latest fence value equals the
    // number inserted.
    UInt32 InsertCPUFence() override { return UInt32(++inserted); }
    // Counts the wait and returns at once, whichever fence is named.
    void WaitOnCPUFence(UInt32) override { ++waited; }
    std::atomic<int> inserted{0};
    std::atomic<int> waited{0};
    // Grows without a lock, unlike the atomic counters above, so it relies on uploads coming one
    // at a time.
    std::vector<bool> uploadsOnMainThread;
};

// One graph input or output of a test package.
struct InputSpec
{
    // Only the pointer is held, so the text must outlive the spec; the tests pass string literals.
    const char* name;
    UInt32 id;
    // Goes into the package's input and also into the material's internalType, while engineType
    // sets only the material's own input type.
    UInt32 kitType;
    int engineType;
};

inline kit_package::Graph MakeGraph(const char* name, const std::vector<InputSpec>& inputs,
                                    const std::vector<UInt32>& outputs, UInt32 sizeLog2 = 2)
{
    kit_package::Graph graph;
    graph.name = name;
    // The size is a power of two: the default 2 gives 2^2 = 4 pixels a side.
    graph.widthLog2 = graph.heightLog2 = sizeLog2;
    for (const InputSpec& spec : inputs)
    {
        kit_package::Input input;
        input.id = spec.id;
        input.type = spec.kitType;
        input.name = spec.name;
        graph.inputs.push_back(input);
    }
    graph.outputs = outputs;
    return graph;
}

// The world of the tests: a recording device, the object world with the
// engine classes (so the substance system runs), and the asset cache in a
// temporary folder.
class SubstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Thread::SetCurrentThreadAsMain();
        ResetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.npotSupport = 2;
        caps.maxTextureSize = 16384;
        // Marks formats 1 to 23 as supported, so texture set-up does not depend on the machine
        // running the tests.
        for (int f = 1; f <= 23; ++f)
            caps.supportsTextureFormat[f] = 1;
        SetGfxDevice(&device);
        // Drops a caching manager left from earlier, so the next one takes the temporary folder as
        // its root.
        DestroyCachingManager();
        SetCachingRootPath(core::string(cacheRoot.path().c_str()));
        StartObjectWorld([](TypeRegistry&) {});
        // The tests reach the system through a plain dereference in System(), so a missing one is
        // caught here.
        ASSERT_NE(nullptr, GetSubstanceSystem());
    }
    void TearDown() override
    {
        // The worker may still be using the materials' data, so it has to be idle before any
        // object is deleted.
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->WaitForAll(nullptr);
        // Objects outlive the object world's stop: the next test must not
        // meet this one's.
        DeleteAllOf(ProceduralMaterial::GetClassTypeRecord());
        DeleteAllOf(ProceduralTexture::GetClassTypeRecord());
        DeleteAllOf(Texture2D::GetClassTypeRecord());
        StopObjectWorld();
        ClearSubstancePackages();
        DestroyCachingManager();
        // The device is destroyed with the fixture right after this, so the global pointer must be
        // cleared first.
        SetGfxDevice(nullptr);
        ResetGraphicsCaps();
    }

    SubstanceSystem& System() { return *GetSubstanceSystem(); }

    static void DeleteAllOf(const TypeRecord* type)
    {
        // The objects are gathered into a list first, so deleting them does not disturb the
        // search.
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindAllDerivedObjects(type, objects, false);
        for (Object* object : objects)
            Object::Delete(object);
    }

    void RegisterPackage(InstanceID id, const std::vector<kit_package::Graph>& graphs)
    {
        kit_package::Package package;
        package.graphs = graphs;
        // The graphs are written out as package bytes, so the system parses them as it would real
        // package data and linking is tested with it.
        const std::vector<uint8_t> bytes = kit_package::WritePackage(package);
        RegisterSubstancePackage(id, bytes.data(), bytes.size());
    }

    // A material of a registered package: one input for each entry of
    // inputs (identifiers as the package has them), one RAW texture per
    // output identifier.
    ProceduralMaterial* MakeMaterial(InstanceID package, const char* prototype, const std::vector<InputSpec>& inputs,
                                     const std::vector<UInt32>& outputs, int behaviour = 1, UInt32 flags = 0,
                                     bool awake = true)
    {
        ProceduralMaterial* material = CreateObject<ProceduralMaterial>();
        material->Reset();
        material->SetName(prototype);
        material->GetSubstancePackage().SetInstanceID(package);
        ProceduralMaterialData& data = material->GetData();
        data.prototypeName = prototype;
        data.loadingBehavior = behaviour;
        data.flags = flags;
        UInt32 index = 0;
        for (const InputSpec& spec : inputs)
        {
            SubstanceInput input;
            input.name = spec.name;
            input.type = spec.engineType;
            input.internalType = int(spec.kitType);
            input.internalIdentifier = spec.id;
            // Indices follow the order of the list, which must match the package's order for the
            // input to be found at that place.
            input.internalIndex = index++;
            // Each input is marked as affecting each output, so changing any one of them makes all
            // the material's textures due for a rebuild.
            for (UInt32 id : outputs)
                input.alteredTexturesUID.insert(id);
            // Outputs of 4 x 4 pixels unless a test says otherwise.
            if (input.name == "$outputsize")
                input.value.scalar[0] = input.value.scalar[1] = 2;
            data.inputs.push_back(input);
        }
        for (size_t i = 0; i < outputs.size(); ++i)
        {
            ProceduralTexture* texture = CreateObject<ProceduralTexture>();
            texture->Reset();
            texture->SetName((std::string(prototype) + "_out" + std::to_string(i)).c_str());
            ProceduralOutput& output = texture->GetOutput();
            output.outputFormat = 1;
            output.outputType = int(i) + 1;
            output.mipmaps = 1;
            // Alpha from the output's own alpha channel.
            output.alphaIsGrayscale = false;
            // The output identifier sits in the upper 32 bits and the lower half is zero:
            // identifier 21 becomes 21 * 2^32 = 90194313216.
            output.identifierPair = UInt64(outputs[i]) << 32;
            texture->GetSubstanceMaterialReference() = PPtr<ProceduralMaterial>(material);
            texture->SetOwnerMaterial(material->GetInstanceID());
            // Textures wake before the material does, so it finds them ready in its list.
            texture->AwakeAfterLoad(kDefaultAwakeFromLoad);
            material->GetTextures().push_back(PPtr<ProceduralTexture>(texture));
        }
        // A caller passing false must wake the material itself, after making its changes to
        // inputs, flags or textures.
        if (awake)
            material->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return material;
    }

    // The index is not checked, so it must be below the number of outputs given to MakeMaterial.
    ProceduralTexture* TextureOf(ProceduralMaterial* material, size_t i) { return material->GetTextures()[i].Get(); }

    // Runs the main-thread step until the system is idle.
    void Pump()
    {
        // WaitForAll finishes the queued work, and the extra step means that even an idle system
        // is stepped once. The game-time tests rely on that to have their animated materials
        // driven.
        System().WaitForAll(nullptr);
        System().Update(false);
    }

    FenceCountingDevice device;
    TempFolder cacheRoot;
};

// A colour input and the output size of the test graphs.
inline std::vector<InputSpec> ColourInputs()
{
    // Tests write to inputs[0] and inputs[1] directly and append inputs of their own, so the order
    // and the identifiers 11 and 12 must stay as they are.
    return {{"color", 11, 3, 1}, {"$outputsize", 12, 8, 1}};
}
} // namespace substance_test
