/*
 * Runs the substance system end to end against a recording device and checks texels, queue counts,
 * fences and statistics. A test registers a package, makes a material from it, and then either
 * calls Pump to run everything through or calls Update by hand to stop between the stages. Work
 * travels from the incoming queue to a worker, back as copy-backs and outputs, and is uploaded by
 * a later main-thread step. Setting an input alone changes no texture: RebuildTextures has to
 * follow it, and then a pump. Package ids, the device's records and the system's statistics are
 * shared within one test, so several tests note a count first and compare with it later.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Substance/tests/SubstanceTestSupport.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SettableTimeManager.h"

namespace substance_system_tests
{
using namespace substance_test;

// Polls about once a millisecond for up to 20 seconds and returns false on time-out, so a stuck
// worker fails the test instead of hanging it. The condition is tried before the first sleep, so
// one that already holds costs no wait.
bool WaitUntil(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class SubstanceSystemTest : public SubstanceTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since it starts the object world and the substance
        // system. Graph "A" then has output 21 and graph "B" output 41; the materials made from
        // them must name the same identifiers.
        SubstanceTest::SetUp();
        RegisterPackage(kPackage, {MakeGraph("A", ColourInputs(), {21}), MakeGraph("B", {{"tint", 31, 2, 1}}, {41})});
    }
    // The top-left texel of the last upload to a texture.
    std::vector<UInt8> LastTexel(ProceduralTexture* texture)
    {
        // Walks the uploads from newest to oldest, so a regenerated texture gives its latest
        // bytes. A texture that was never uploaded gives an empty vector, which fails a comparison
        // with four expected bytes.
        for (auto it = device.uploads.rbegin(); it != device.uploads.rend(); ++it)
            if (it->id == texture->GetTextureID().m_ID)
                return std::vector<UInt8>(it->bytes.begin(), it->bytes.begin() + 4);
        return {};
    }
    void SetColour(ProceduralMaterial* material, float r, float g, float b, float a)
    {
        // Only stores the input. The texel changes after RebuildTextures and a pump.
        material->SetProceduralVector("color", Vector4f(r, g, b, a));
    }
    // A material of graph "A" of a package of its own whose inputs are the
    // colour inputs and one image input, "image".
    ProceduralMaterial* MaterialWithImageInput(InstanceID package)
    {
        std::vector<InputSpec> inputs = ColourInputs();
        // Identifier 14 must differ from the 11 and 12 of the colour inputs. Being third in the
        // list, the image gets internal index 2 in MakeMaterial.
        inputs.push_back({"image", 14, 5, kSubstanceTexture});
        RegisterPackage(package, {MakeGraph("A", inputs, {21})});
        ProceduralMaterial* material = MakeMaterial(package, "A", inputs, {21});
        // Links the material and runs its first generation, so a test that follows starts from a
        // linked, idle material.
        Pump();
        return material;
    }
    // A 4x4 texture of one colour, loaded as a file's would be.
    Texture2D* SolidTexture(ColorRGBA32 colour, int usageMode = 0)
    {
        Texture2D* texture = CreateObject<Texture2D>();
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
        std::vector<ColorRGBA32> pixels(16, colour);
        texture->SetAllPixels32(0, pixels.data(), 16);
        // The usage mode is set before the awake call, so the texture already has it when it
        // wakes. Zero leaves the mode as Reset gave it.
        if (usageMode != 0)
            texture->SetUsageMode(usageMode);
        texture->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return texture;
    }
    // Holds graphs "A" and "B" for the whole fixture. Tests needing other inputs register ids of
    // their own; 9002 serves two tests with different contents, which works because TearDown
    // clears the packages.
    static const InstanceID kPackage = 9001;
};

TEST_F(SubstanceSystemTest, AMaterialIsLinkedGeneratedAndUploadedOnTheMainThread)
{
    // Left asleep so that the inputs can be written before the first generation is asked for.
    // Input 0 is the colour and input 1 the output size, in the order of ColourInputs.
    ProceduralMaterial* material = MakeMaterial(kPackage, "A", ColourInputs(), {21}, 1, 0, false);
    material->GetData().inputs[0].value.scalar[0] = 1.0f;
    material->GetData().inputs[0].value.scalar[1] = 0.5f;
    material->GetData().inputs[0].value.scalar[3] = 1.0f;
    // The output size is given as powers of two: 2 and 3 ask for 4 by 8 pixels, which the width
    // and height checks below confirm.
    material->GetData().inputs[1].value.scalar[0] = 2;
    material->GetData().inputs[1].value.scalar[1] = 3;
    material->AwakeAfterLoad(kDefaultAwakeFromLoad);
    // The generation counts as pending from the moment of waking, before any step has run or the
    // worker has linked anything.
    EXPECT_EQ(1, material->GetPendingGenerations());
    Pump();
    EXPECT_EQ(0, material->GetPendingGenerations());
    EXPECT_FALSE(material->IsBroken());
    ProceduralTexture* texture = TextureOf(material, 0);
    EXPECT_EQ(ProceduralOutput::kUploadGenerated, texture->GetOutput().uploadState);
    EXPECT_TRUE(texture->HasGeneratedData());
    EXPECT_EQ(4, texture->GetDataWidth());
    EXPECT_EQ(8, texture->GetDataHeight());
    // Colour (1, 0.5, 0, 1) scaled by 255: 0.5 gives 127.5, which rounds to 128.
    EXPECT_EQ((std::vector<UInt8>{255, 128, 0, 255}), LastTexel(texture));
    EXPECT_EQ(1, device.inserted.load());
    EXPECT_EQ(1, device.waited.load());
    for (bool onMain : device.uploadsOnMainThread)
        EXPECT_TRUE(onMain);

    // A changed input and a rebuild give the colour the kit derives from it.
    SetColour(material, 0, 0, 1, 1);
    material->RebuildTextures();
    Pump();
    EXPECT_EQ((std::vector<UInt8>{0, 0, 255, 255}), LastTexel(texture));
}

// A generated texture stored without its owner is given the material that
// holds it when the material wakes, and is generated for it.
TEST_F(SubstanceSystemTest, ATextureStoredWithoutItsOwnerTakesTheMaterialThatHoldsIt)
{
    ProceduralMaterial* material = MakeMaterial(kPackage, "A", ColourInputs(), {21}, 1, 0, false);
    ProceduralTexture* texture = TextureOf(material, 0);
    // MakeMaterial has set the owner, so it is cleared here while the material still sleeps;
    // waking must fill it in again from the material's texture list.
    texture->SetOwnerMaterial(kInstanceIDNone);
    material->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(material->GetInstanceID(), texture->GetOwnerMaterial());
    Pump();
    EXPECT_FALSE(material->IsBroken());
    EXPECT_TRUE(texture->HasGeneratedData());
}

// An integer input set beyond an int reaches the kit as the largest int (the
// kit colours by the value / 255: full red), not as whatever a plain
// conversion gives.
TEST_F(SubstanceSystemTest, IntegerInputsBeyondAnIntReachTheKitAsItsLargestValue)
{
    const InstanceID package = 9002;
    const std::vector<InputSpec> inputs = {{"count", 51, 4, 1}, {"$outputsize", 52, 8, 1}};
    RegisterPackage(package, {MakeGraph("C", inputs, {61})});
    ProceduralMaterial* material = MakeMaterial(package, "C", inputs, {61});
    Pump();
    material->SetProceduralFloat("count", 1e20f);
    // The material keeps the float exactly as set. The limit to an int is applied later, on the
    // way to the kit.
    EXPECT_EQ(1e20f, material->GetProceduralFloat("count"));
    material->RebuildTextures();
    Pump();
    EXPECT_EQ((std::vector<UInt8>{255, 0, 0, 255}), LastTexel(TextureOf(material, 0)));
}

TEST_F(SubstanceSystemTest, AnUnchangedRequestComputesNothing)
{
    ProceduralMaterial* material = MakeMaterial(kPackage, "A", ColourInputs(), {21});
    Pump();
    const size_t uploads = device.uploads.size();
    // Writing back the value already held must not raise kInputChanged; with no input changed, the
    // rebuild below has nothing to compute and the upload count stays as it was.
    material->SetProceduralVector("color", material->GetProceduralVector("color"));
    EXPECT_EQ(0u, material->FindInput("color")->flags & kInputChanged);
    material->RebuildTextures();
    Pump();
    EXPECT_EQ(uploads, device.uploads.size());
    EXPECT_EQ(0, material->GetPendingGenerations());
}

// While a generation is pending, a further rebuild adds no second request and does not raise the
// pending count. Otherwise one result would leave the count above zero.
TEST_F(SubstanceSystemTest, TwoRebuildsBeforeTheWorkerRunsLeaveOneRequest)
{
    ProceduralMaterial* material = MakeMaterial(kPackage, "A", ColourInputs(), {21});
    Pump();
    ASSERT_EQ(0, material->GetPendingGenerations());
    material->RebuildTextures();
    material->RebuildTextures();
    // Each comparison adds 0 or 1, so this counts the generate requests. They can be read from the
    // incoming queue because no step has run since the rebuilds to hand them on.
    int generations = 0;
    for (size_t i = 0; i < System().GetIncoming().Size(); ++i)
        generations += System().GetIncoming()[i].kind == kSubstanceGenerate;
    EXPECT_EQ(1, generations);
    EXPECT_EQ(1, material->GetPendingGenerations());
    Pump();
    EXPECT_EQ(0, material->GetPendingGenerations());
}

// Stopping rebuilds drops a request that is queued but not yet computed. The pending count must
// still fall to zero, or later rebuilds would be taken for repeats and skipped.
TEST_F(SubstanceSystemTest, AGenerationQueuedWhenRebuildsStopIsDroppedAndEndsItsPendingCount)
{
    ProceduralMaterial* material = MakeMaterial(kPackage, "A", ColourInputs(), {21});
    Pump();
    const size_t uploads = device.uploads.size();
    SetColour(material, 0, 1, 0, 1);
    material->RebuildTextures();
    System().StopRebuilds(false);
    Pump();
    EXPECT_EQ(0, material->GetPendingGenerations());
    EXPECT_EQ(uploads, device.uploads.size());
    // The worker's acknowledgement lets the next request through.
    material->RebuildTextures();
    Pump();
    // Green was set once, before the dropped request, so seeing it now also shows that the drop
    // did not lose the changed input.
    EXPECT_EQ((std::vector<UInt8>{0, 255, 0, 255}), LastTexel(TextureOf(material, 0)));
}

// One main-thread step uploads at most 40 results and leaves the rest for the next. The steps are
// called by hand, since Pump would run past the point where 40 are done and 10 wait.
TEST_F(SubstanceSystemTest, FiftyResultsUploadFortyThenTenWithOneFenceAfterTheLast)
{
    std::vector<ProceduralMaterial*> materials;
    for (int i = 0; i < 50; ++i)
        materials.push_back(MakeMaterial(kPackage, "B", {{"tint", 31, 2, 1}}, {41}));
    // Link batch: 50 copy-backs and one cache release come back.
    System().Update(false);
    // The full count is awaited before the next step, because a step taken earlier would find only
    // part of the batch and the numbers below would depend on the worker's speed.
    ASSERT_TRUE(WaitUntil([&] { return System().GetToMainCount() == 51; }));
    // The copy-backs ask for 50 generations; each answers a copy-back and an
    // output.
    System().Update(false);
    ASSERT_TRUE(WaitUntil([&] { return System().GetToMainCount() == 100; }));
    System().Update(false);
    // Counts the materials whose first texture has reached the generated state, so it can be asked
    // again after each step.
    auto uploaded = [&]
    {
        int n = 0;
        for (ProceduralMaterial* m : materials)
            n += TextureOf(m, 0)->GetOutput().uploadState == ProceduralOutput::kUploadGenerated;
        return n;
    };
    EXPECT_EQ(40, uploaded());
    // No fence goes in while results are still waiting; the fence follows the step that uploads
    // the last of them.
    EXPECT_EQ(0, device.inserted.load());
    EXPECT_EQ(10u, System().GetResultCount());
    System().Update(false);
    EXPECT_EQ(50, uploaded());
    EXPECT_EQ(1, device.inserted.load());
    Pump();
    EXPECT_EQ(1, device.waited.load());
    EXPECT_FALSE(System().IsBusy());
}

// A load's update step runs the system's main-thread step while it has work:
// a load in progress does not hold back the procedural textures.
TEST_F(SubstanceSystemTest, ALoadsUpdateStepRunsTheSystemsMainThreadStep)
{
    MakeMaterial(kPackage, "B", {{"tint", 31, 2, 1}}, {41});
    ASSERT_TRUE(System().IsBusy());
    // Neither Update nor Pump is called in this test, so the load step alone must have moved the
    // link batch on.
    GetPreloadManager().UpdatePreloadingSingleStep(PreloadManager::kStepSynchronous, 0);
    // The link batch went to the worker: its copy-back and cache release come back.
    EXPECT_TRUE(WaitUntil([&] { return System().GetToMainCount() == 2; }));
    DestroyPreloadManager();
}

// Different prototypes of one package share a push within a batch, so "A" and "B" together cost 1.
// Two materials of prototype "A" in one batch cannot share it and cost 2 more, which makes 3.
TEST_F(SubstanceSystemTest, OnePackageIsPushedOncePerBatchUnlessAPrototypeRepeats)
{
    ProceduralMaterial* a = MakeMaterial(kPackage, "A", ColourInputs(), {21});
    ProceduralMaterial* b = MakeMaterial(kPackage, "B", {{"tint", 31, 2, 1}}, {41});
    Pump();
    EXPECT_EQ(1, System().GetStatistics().packagePushes);
    EXPECT_FALSE(a->IsBroken());
    EXPECT_FALSE(b->IsBroken());
    EXPECT_EQ(ProceduralOutput::kUploadGenerated, TextureOf(b, 0)->GetOutput().uploadState);

    MakeMaterial(kPackage, "A", ColourInputs(), {21});
    MakeMaterial(kPackage, "A", ColourInputs(), {21});
    Pump();
    EXPECT_EQ(3, System().GetStatistics().packagePushes);
}

TEST_F(SubstanceSystemTest, BrokenMaterialsAreNeverQueued)
{
    // The first texture reference does not resolve.
    ProceduralMaterial* material = MakeMaterial(kPackage, "A", ColourInputs(), {21}, 1, 0, false);
    // No object has this id. The material is woken only after the swap, so it breaks on waking,
    // before anything is queued.
    material->GetTextures()[0].SetInstanceID(123456);
    material->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(material->IsBroken());
    EXPECT_EQ(0u, System().GetIncomingCount());
    EXPECT_FALSE(material->IsProcessing());

    // A package the kit cannot read breaks the material at link time and
    // ends its pending generation.
    const UInt8 junk[4] = {1, 2, 3, 4};
    RegisterSubstancePackage(9002, junk, sizeof(junk));
    // Capturing starts before the material is made, so the link error raised during the pump is
    // counted.
    LogCapture log;
    ProceduralMaterial* unreadable = MakeMaterial(9002, "A", ColourInputs(), {21});
    Pump();
    EXPECT_TRUE(unreadable->IsBroken());
    EXPECT_EQ(0, unreadable->GetPendingGenerations());
    EXPECT_EQ(1,
              log.CountMessages("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", kLogTypeError));
    // With its link failed, the material gets no generated result and its texture stays at the
    // placeholder.
    EXPECT_EQ(ProceduralOutput::kUploadPlaceholder, TextureOf(unreadable, 0)->GetOutput().uploadState);
}

// Stops the flow by hand at the point where a finished output waits for the main thread, then
// deletes the material. The result must be discarded without an upload, yet still lower the
// pending uploads, or the system would wait for it forever.
TEST_F(SubstanceSystemTest, AResultForADestroyedMaterialOnlyLowersThePendingUploads)
{
    ProceduralMaterial* material = MakeMaterial(kPackage, "A", ColourInputs(), {21});
    System().Update(false);
    // These two are the link's copy-back and its cache release. The two awaited after the next
    // step are the generation's copy-back and its output.
    ASSERT_TRUE(WaitUntil([&] { return System().GetToMainCount() == 2; }));
    System().Update(false);
    ASSERT_TRUE(WaitUntil([&] { return System().GetToMainCount() == 2; }));
    // Taken before the deletion, because TextureOf reads the material. The texture itself outlives
    // the material and can be checked afterwards.
    ProceduralTexture* texture = TextureOf(material, 0);
    const size_t uploads = device.uploads.size();
    Object::Delete(material);
    Pump();
    EXPECT_EQ(0, System().GetPendingUploads());
    EXPECT_EQ(uploads, device.uploads.size());
    EXPECT_NE(ProceduralOutput::kUploadGenerated, texture->GetOutput().uploadState);
}

// Calls ApplyTextureInput directly on a record built by hand, with no package or material, to see
// the pixel values it hands to the kit for several formats.
TEST_F(SubstanceSystemTest, ASixteenBitLuminanceImageOfWhiteHolds65280)
{
    Texture2D* white = CreateObject<Texture2D>();
    white->Reset();
    ASSERT_TRUE(white->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
    std::vector<ColorRGBA32> pixels(16, ColorRGBA32(255, 255, 255, 255));
    white->SetAllPixels32(0, pixels.data(), 16);
    white->AwakeAfterLoad(kDefaultAwakeFromLoad);

    ProceduralMaterialData record;
    SubstanceInput input;
    input.name = "image";
    input.internalType = 5;
    // Index 0 is the one passed to ApplyTextureInput below, and the slot at the same position
    // holds the texture.
    input.internalIndex = 0;
    record.inputs.push_back(input);
    record.slots.resize(1);
    record.slots[0].texture = white->GetInstanceID();

    struct Case
    {
        // For white, format 28 is expected to give 65280, which is 255 * 256, while format 16
        // gives the full 65535. The other two formats hold bytes and give 255.
        UInt8 format;
        UInt32 expected;
    } cases[] = {{28, 65280}, {16, 65535}, {12, 255}, {0, 255}};
    for (const Case& c : cases)
    {
        // The call runs on a second thread while this one keeps stepping the system, and the flag
        // ends that loop. It is set after the call returns, and the join comes before the record
        // is read, so the results are complete by then.
        std::atomic<bool> done{false};
        std::thread worker(
            [&]
            {
                System().ApplyTextureInput(record, 0, KitImageRequest{8, 2, c.format, 1});
                done = true;
            });
        while (!done)
        {
            System().Update(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        worker.join();
        const KitTexture& kit = record.slots[0].kitInput;
        ASSERT_NE(nullptr, kit.pixels);
        // The source texture is 4 texels wide and the request asks for 8, so the image takes its
        // size from the request and not from the texture.
        EXPECT_EQ(8, kit.width);
        // Bit 16 of the format decides how the pixels are read: 28 and 16 have it and are read as
        // 16-bit values, 12 and 0 lack it and are read as bytes.
        const UInt32 first =
            (c.format & 16) != 0 ? static_cast<const UInt16*>(kit.pixels)[0] : static_cast<const UInt8*>(kit.pixels)[0];
        EXPECT_EQ(c.expected, first) << int(c.format);
    }
    System().Update(false);
    LogCapture log;
    // A format that cannot be made is reported with one error naming the format and the input.
    // This call returns on the main thread without any stepping.
    System().ApplyTextureInput(record, 0, KitImageRequest{8, 2, 5, 1});
    EXPECT_EQ(1, log.CountMessages("unsupported format 5 for input image", kLogTypeError));
}

// A texture given to an image input reaches the generator through the
// kit's image request: the output adds the texture's colour; without a
// texture the input is a cleared image and adds nothing.
TEST_F(SubstanceSystemTest, ATextureInputReachesTheGeneratorThroughTheImageRequest)
{
    ProceduralMaterial* material = MaterialWithImageInput(9005);
    Texture2D* red = SolidTexture(ColorRGBA32(255, 0, 0, 255));

    // Red is zero in the colour input, so red in the output can only come from the image. Blue 0.5
    // gives 128 with or without it.
    SetColour(material, 0, 0, 0.5f, 1);
    material->SetProceduralTexture("image", red);
    EXPECT_EQ(red, material->GetProceduralTexture("image"));
    material->RebuildTextures();
    Pump();
    std::vector<UInt8> texel = LastTexel(TextureOf(material, 0));
    // Only red, green and blue are compared; alpha is left out.
    EXPECT_EQ((std::vector<UInt8>{255, 0, 128}), std::vector<UInt8>(texel.begin(), texel.begin() + 3));

    material->SetProceduralTexture("image", nullptr);
    EXPECT_EQ(nullptr, material->GetProceduralTexture("image"));
    material->RebuildTextures();
    Pump();
    texel = LastTexel(TextureOf(material, 0));
    EXPECT_EQ((std::vector<UInt8>{0, 0, 128}), std::vector<UInt8>(texel.begin(), texel.begin() + 3));
}

// Clearing a linked material's cache (the call a script's ClearCache makes)
// lets go of the image its texture input was decoded into; the next rebuild
// decodes the texture again and the output still holds its colour.
TEST_F(SubstanceSystemTest, ClearingTheCacheFreesTheDecodedInputImageAndARebuildDecodesItAgain)
{
    ProceduralMaterial* material = MaterialWithImageInput(9007);
    Texture2D* red = SolidTexture(ColorRGBA32(255, 0, 0, 255));
    SetColour(material, 0, 0, 0.5f, 1);
    material->SetProceduralTexture("image", red);
    material->RebuildTextures();
    Pump();
    ASSERT_EQ(1u, material->GetData().slots.size());
    // The reference is held across ClearCache, so it relies on the slot list keeping its storage
    // while the slot's contents are released.
    const TextureInputSlot& slot = material->GetData().slots[0];
    ASSERT_NE(nullptr, slot.image);
    ASSERT_NE(nullptr, slot.kitInput.pixels);

    material->ClearCache();
    EXPECT_EQ(nullptr, slot.image);
    EXPECT_EQ(nullptr, slot.wideBuffer);
    EXPECT_EQ(nullptr, slot.kitInput.pixels);
    // The texture's id must survive the clearing, since the next decode finds its source through
    // it.
    EXPECT_EQ(red->GetInstanceID(), slot.texture);
    Pump();

    material->RebuildTextures();
    Pump();
    const std::vector<UInt8> texel = LastTexel(TextureOf(material, 0));
    EXPECT_EQ((std::vector<UInt8>{255, 0, 128}), std::vector<UInt8>(texel.begin(), texel.begin() + 3));
}

// A normal-map texture given as an input reaches the generator unpacked:
// its x from alpha into red, its y kept, z rebuilt into blue.
TEST_F(SubstanceSystemTest, ANormalMapInputReachesTheGeneratorUnpacked)
{
    ProceduralMaterial* material = MaterialWithImageInput(9006);
    // Stored as x in alpha (255: +1) and y in green (128: about 0).
    Texture2D* normals = SolidTexture(ColorRGBA32(10, 128, 20, 255), 3);

    // A black colour adds nothing, so the output shows the unpacked image alone.
    SetColour(material, 0, 0, 0, 1);
    material->SetProceduralTexture("image", normals);
    material->RebuildTextures();
    Pump();
    const std::vector<UInt8> texel = LastTexel(TextureOf(material, 0));
    // Red is 255 from alpha, not the stored 10, and green stays 128. With x at 1 nothing is left
    // for z, so blue is 0 and not the stored 20.
    EXPECT_EQ((std::vector<UInt8>{255, 128, 0}), std::vector<UInt8>(texel.begin(), texel.begin() + 3));
}

// A linked material's cache size goes to its linked substance, and the
// property reads back the budget level it gives; unlinked, it reads 4.
TEST_F(SubstanceSystemTest, ACacheSizeSetOnALinkedMaterialGivesItsBudgetLevel)
{
    ProceduralMaterial* unlinked = CreateObject<ProceduralMaterial>();
    unlinked->Reset();
    // Setting a size while unlinked does not change what is read back, which stays at 4.
    unlinked->SetCacheSize(0);
    EXPECT_EQ(4, unlinked->GetCacheSize());
    ProceduralMaterial* material = MakeMaterial(kPackage, "A", ColourInputs(), {21});
    Pump();
    ASSERT_NE(nullptr, material->GetData().linked);
    const struct
    {
        // Sizes 2 and 3 both give level 3, so the level cannot tell them apart; the size itself is
        // kept in cacheSizeSetting and checked separately.
        int size, level;
    } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 3}, {4, 0}};
    for (const auto& c : cases)
    {
        material->SetCacheSize(c.size);
        EXPECT_EQ(c.level, material->GetCacheSize()) << c.size;
        EXPECT_EQ(c.size, material->GetData().linked->cacheSizeSetting);
    }
    Object::Delete(unlinked);
}

// Changing the limit and putting it back frees the textures on the device and uploads them again.
// The counts are compared as "greater than", so the test does not depend on how many reloads the
// two calls cause.
TEST_F(SubstanceSystemTest, AMasterTextureLimitReloadRegeneratesProceduralTextures)
{
    ProceduralMaterial* material = MakeMaterial(kPackage, "A", ColourInputs(), {21});
    Pump();
    ProceduralTexture* texture = TextureOf(material, 0);
    const size_t deleted = device.deleted.size(), uploads = device.uploads.size();
    Texture::SetMasterTextureLimit(1, true);
    Texture::SetMasterTextureLimit(0, false);
    Pump();
    EXPECT_GT(device.deleted.size(), deleted);
    EXPECT_GT(device.uploads.size(), uploads);
    EXPECT_EQ(ProceduralOutput::kUploadGenerated, texture->GetOutput().uploadState);
    EXPECT_NE(0u, material->GetData().flags & kSubstanceReloaded);
}

// A copy shares its source's textures until its first rebuild, which replaces them with clones of
// its own. Without that step, generating the copy would overwrite the source's images.
TEST_F(SubstanceSystemTest, AMaterialCopyIsProceduralAndGetsItsOwnTexturesOnItsFirstRebuild)
{
    ProceduralMaterial* source = MakeMaterial(kPackage, "A", ColourInputs(), {21});
    Pump();
    Material* made = Material::CreateMaterialCopy(*source, 0);
    ASSERT_TRUE(made->IsDerivedFrom(ProceduralMaterial::GetClassTypeRecord()));
    ProceduralMaterial* copy = static_cast<ProceduralMaterial*>(made);
    // The mask looks at bits 0x80, 0x20 and 0x08: the first and last must be set and the middle
    // one clear.
    EXPECT_EQ(0x88u, copy->GetData().flags & 0xA8u);
    EXPECT_EQ(TextureOf(source, 0), TextureOf(copy, 0));
    Pump();
    copy->RebuildTextures();
    // Fetched again after the rebuild, because the rebuild has replaced the reference in the
    // copy's texture list.
    ProceduralTexture* own = TextureOf(copy, 0);
    ASSERT_NE(TextureOf(source, 0), own);
    EXPECT_EQ(std::string(TextureOf(source, 0)->GetName()) + " (Clone)", own->GetName());
    Pump();
    EXPECT_FALSE(copy->IsBroken());
    EXPECT_EQ(ProceduralOutput::kUploadGenerated, own->GetOutput().uploadState);
    EXPECT_EQ(0, copy->GetPendingGenerations());

    // Linked again alone, the copy reuses the linked data its package keeps.
    const int links = System().GetStatistics().linkCalls;
    // A fixed output size set again relinks with the real inputs.
    copy->GetData().flags |= kSubstanceFixedSystemInputs;
    // With the fixed flag on, setting the output size drops the link at once. The rebuild links
    // again, and the new size 3 gives a width of 2^3 = 8.
    copy->SetProceduralVector("$outputsize", Vector4f(3, 3, 0, 0));
    EXPECT_EQ(nullptr, copy->GetData().linked);
    copy->RebuildTextures();
    Pump();
    EXPECT_EQ(links, System().GetStatistics().linkCalls);
    EXPECT_FALSE(copy->IsBroken());
    EXPECT_NE(nullptr, copy->GetData().linked);
    EXPECT_EQ(8, own->GetDataWidth());
}

// Graph "A" has no input 999. A material with the fixed flag accepts that and marks the input with
// index 0xFFFFFFFF; one without the flag breaks at link time.
TEST_F(SubstanceSystemTest, FixedSystemInputsMayBeMissingFromTheLinkedGraph)
{
    std::vector<InputSpec> inputs = {{"color", 11, 3, 1}, {"$randomseed", 999, 4, 1}};
    ProceduralMaterial* fixed = MakeMaterial(kPackage, "A", inputs, {21}, 1, kSubstanceFixedSystemInputs);
    // Both materials link only in the pump below, so an error from either would be captured. The
    // single message is therefore the loose material's.
    LogCapture log;
    ProceduralMaterial* loose = MakeMaterial(kPackage, "A", inputs, {21});
    Pump();
    EXPECT_FALSE(fixed->IsBroken());
    EXPECT_EQ(0xFFFFFFFFu, fixed->FindInput("$randomseed")->internalIndex);
    EXPECT_EQ(ProceduralOutput::kUploadGenerated, TextureOf(fixed, 0)->GetOutput().uploadState);
    EXPECT_TRUE(loose->IsBroken());
    EXPECT_EQ(1, log.CountMessages("Failed to pack substances (SubstanceInputDesc)", kLogTypeError));
}

TEST_F(SubstanceSystemTest, AnimatedMaterialsDriveTimeAtTheirUpdateRate)
{
    std::vector<InputSpec> inputs = ColourInputs();
    inputs.push_back({"$time", 13, 0, 1});
    RegisterPackage(9003, {MakeGraph("A", inputs, {21})});
    ProceduralMaterial* material = MakeMaterial(9003, "A", inputs, {21}, 1, kSubstanceAnimated);
    // Waking alone puts a material with the animated flag in the list; no step has run yet.
    EXPECT_EQ((std::vector<InstanceID>{material->GetInstanceID()}), System().GetAnimatedMaterials());
    Pump();
    material->DriveTime(1.0f);
    EXPECT_EQ(1.0f, material->GetProceduralFloat("$time"));
    EXPECT_EQ(1, material->GetPendingGenerations());
    // Within 42 ms of the last update nothing happens; going back in time
    // updates at once.
    material->DriveTime(1.03f);
    EXPECT_EQ(1.0f, material->GetProceduralFloat("$time"));
    material->DriveTime(0.5f);
    EXPECT_EQ(0.5f, material->GetProceduralFloat("$time"));
    Pump();
    EXPECT_EQ(0, material->GetPendingGenerations());
    Object::Delete(material);
    EXPECT_TRUE(System().GetAnimatedMaterials().empty());
}

// The system's main-thread step drives each animated material with the
// game time, at most every 42 ms; a material deleted meanwhile leaves the
// animated list at the next step.
TEST_F(SubstanceSystemTest, TheMainThreadStepDrivesAnimatedMaterialsWithTheGameTime)
{
    std::vector<InputSpec> inputs = ColourInputs();
    inputs.push_back({"$time", 13, 0, 1});
    RegisterPackage(9004, {MakeGraph("A", inputs, {21})});
    ProceduralMaterial* material = MakeMaterial(9004, "A", inputs, {21}, 1, kSubstanceAnimated);
    ProceduralMaterial* other = MakeMaterial(9004, "A", inputs, {21}, 1, kSubstanceAnimated);
    SettableTimeManager clock;
    clock.Frame(0.5);
    Pump();
    const float start = float(clock.time->GetCurTime());
    // A start above zero keeps the checks below from passing on a time input that was never driven
    // and still holds zero.
    ASSERT_GT(start, 0.0f);
    EXPECT_EQ(start, material->GetProceduralFloat("$time"));
    EXPECT_EQ(start, other->GetProceduralFloat("$time"));
    // 10 ms after the last update is too soon, so the input keeps the old time. The next frame
    // brings the gap to 60 ms and the input follows the clock.
    clock.Frame(0.01);
    Pump();
    EXPECT_EQ(start, material->GetProceduralFloat("$time"));
    clock.Frame(0.05);
    Pump();
    EXPECT_EQ(float(clock.time->GetCurTime()), material->GetProceduralFloat("$time"));
    Object::Delete(other);
    clock.Frame(0.05);
    Pump();
    EXPECT_EQ((std::vector<InstanceID>{material->GetInstanceID()}), System().GetAnimatedMaterials());
}

// Checks the byte layout of the resource record and the mapping from cache size to budget without
// using a material or the worker.
TEST_F(SubstanceSystemTest, ProcessorUsageAndCacheSizeGiveTheResourceRecord)
{
    const KitResources half = SubstanceSystem::MakeResources(2, 6, 0);
    // The record holds one byte for each of 32 entries, from byte 4 on. Usage 2 with a count of 6
    // marks 6 / 2 = 3 entries with 9 and the rest with 1.
    for (int e = 0; e < 32; ++e)
        EXPECT_EQ(e < 3 ? 9 : 1, half.bytes[4 + e]) << e;
    const KitResources one = SubstanceSystem::MakeResources(1, 6, 0);
    EXPECT_EQ(9, one.bytes[4]);
    EXPECT_EQ(1, one.bytes[5]);
    const KitResources all = SubstanceSystem::MakeResources(7, 6, 12345);
    // Byte 35 is the last of the 32 entries (4 + 31), so usage 7 marks entries beyond the count of
    // 6 as well.
    EXPECT_EQ(9, all.bytes[35]);
    UInt64 budget = 0;
    // The budget is an 8-byte value inside a byte array, so it is copied out and not read through
    // a cast pointer.
    std::memcpy(&budget, all.bytes + 72, 8);
    EXPECT_EQ(12345u, budget);

    LinkedSubstance linked;
    SubstanceSystem::SetCacheSize(linked, 4);
    EXPECT_EQ(0, linked.budgetLevel);
    EXPECT_EQ(1u, SubstanceSystem::BudgetOfLevel(linked.cacheSizeSetting, false));
    // The same level 4 gives 1 or 67108864 (64 * 1024 * 1024) depending on the second argument.
    EXPECT_EQ(67108864u, SubstanceSystem::BudgetOfLevel(4, true));
    SubstanceSystem::SetCacheSize(linked, 2);
    EXPECT_EQ(3, linked.budgetLevel);
    EXPECT_EQ(0u, SubstanceSystem::BudgetOfLevel(linked.budgetLevel, true));
}
} // namespace substance_system_tests
