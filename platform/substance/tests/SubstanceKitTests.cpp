/*
 * Exercises the kit from both ends: packages are written and read back as bytes, then pushed to
 * the linker, linked and computed by the engine. An engine test runs Push, Shuffle, Link,
 * KitPushOutputs and KitCompute in that order, with inputs pushed before the compute where it
 * needs them, since each step uses what an earlier one produced. The host's side is a set of free
 * callbacks that record into the running test's Host through gHost, and the tests assert on that
 * record afterwards. Expected ids and sizes come from the package TwoGraphs() builds.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/substance/KitPackage.h"
#include "platform/substance/SubstanceKit.h"

namespace
{
using namespace kit_package;

// Input indices run on across the graphs: 11, 12 and 13 are inputs 0, 1 and 2 to the engine, so
// adding an input to the first graph shifts the image input of the second. The ids stay below
// 1000, which OnCollision relies on.
Package TwoGraphs()
{
    Package package;
    Graph a;
    a.name = "A";
    a.widthLog2 = 1;
    a.heightLog2 = 2;
    a.inputs.push_back({11, 3, "color", {0, 0, 0, 0}});
    a.inputs.push_back({12, 8, "$outputsize", {1, 2, 0, 0}});
    a.outputs = {21, 22};
    Graph b;
    b.name = "B";
    b.inputs.push_back({13, 5, "image", {0, 0, 0, 0}});
    b.outputs = {23};
    package.graphs = {a, b};
    return package;
}

// The calls a test makes of the engine's side of the kit.
struct Host
{
    // First is kind * 1000 + old id, second is the new id.
    std::vector<std::pair<uint32_t, uint32_t>> collisions;
    std::vector<uint32_t> ready;
    std::vector<uint32_t> imageRequests;
    int overBudget = 0;
    KitTexture image{};
    std::vector<uint8_t> pixels;
};
// The callbacks reach the current test through this pointer and do not check it, so it must be set
// before the kit can call back.
Host* gHost = nullptr;

void OnCollision(KitLinkerHandle*, uint32_t kind, uint32_t oldId, uint32_t newId)
{
    // Packs two numbers into one: kind 1 with old id 12 is stored as 1012, and % 1000 gives the 12
    // back.
    gHost->collisions.push_back({kind * 1000 + oldId, newId});
}
// The engine reports an output by index; the id is looked up here so that tests can compare with
// what Shuffle returned. A failed ASSERT leaves only this callback, and the missing entry in ready
// then shows up in the test.
void OnReady(KitHandle* handle, uint32_t output, void*)
{
    uint32_t id = 0;
    ASSERT_EQ(kKitOk, KitReadOutputInfo(handle, output, &id));
    gHost->ready.push_back(id);
}
// Plain malloc, so that the tests can release the pixels of a taken texture with std::free.
void* OnMalloc(size_t size, size_t, void*)
{
    return std::malloc(size);
}
void OnFree(void* p, void*)
{
    std::free(p);
}
// Answers with an image of the requested size whose texels are all (40, 0, 0, 255). Host owns the
// pixels and the texture only points at them, so a further request overwrites or moves what an
// earlier one handed out.
void OnImage(KitHandle*, void*, uint32_t index, const KitImageRequest* request)
{
    gHost->imageRequests.push_back(index);
    gHost->pixels.assign(size_t(request->width) * request->height * 4, 0);
    for (size_t i = 0; i < gHost->pixels.size(); i += 4)
    {
        gHost->pixels[i] = 40;
        gHost->pixels[i + 3] = 255;
    }
    gHost->image.pixels = gHost->pixels.data();
    gHost->image.width = uint16_t(request->width);
    gHost->image.height = uint16_t(request->height);
    gHost->image.pixelFormat = 0;
}
void OnOverBudget(KitHandle*, void*)
{
    ++gHost->overBudget;
}

// A new fixture is built for each test, so the Host record starts empty and no ids carry over from
// another test.
class SubstanceKit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gHost = &host;
        ASSERT_EQ(kKitOk, KitLinkerCreateContext(&linker, kKitLinkerApiVersion, kKitLinkerPlatform));
        ASSERT_EQ(kKitOk, KitLinkerSetCollisionCallback(linker, &OnCollision));
        ASSERT_EQ(kKitOk, KitLinkerCreateHandle(linker, &link));
        ASSERT_EQ(kKitOk, KitCreateContext(&engine, nullptr, kKitEngineVersion));
        KitSetCallback(engine, kKitCallbackOutputReady, reinterpret_cast<KitCallback>(&OnReady));
        KitSetCallback(engine, kKitCallbackMalloc, reinterpret_cast<KitCallback>(&OnMalloc));
        KitSetCallback(engine, kKitCallbackFree, reinterpret_cast<KitCallback>(&OnFree));
        KitSetCallback(engine, kKitCallbackImageRequest, reinterpret_cast<KitCallback>(&OnImage));
        KitSetCallback(engine, kKitCallbackOverBudget, reinterpret_cast<KitCallback>(&OnOverBudget));
    }
    void TearDown() override
    {
        // Only tests that call Link() have a handle. It goes before the engine context it was
        // created on and before the link handle whose data it was initialised from.
        if (handle != nullptr)
            KitDestroyHandle(handle);
        KitDestroyContext(engine);
        KitLinkerDestroyHandle(link);
        KitLinkerDestroyContext(linker);
        gHost = nullptr;
    }
    // A shuffled RGBA8 output of a package output, selected.
    uint32_t Shuffle(uint32_t source, int mips = 1, uint32_t alphaSource = 0, bool inverted = false)
    {
        // As a start each channel takes the same channel of the source over the range 0 to 1,
        // which copies the output unchanged.
        KitChannelDescriptor d{};
        for (int c = 0; c < 4; ++c)
            d.entries[c] = {source, c, 0, 1};
        if (alphaSource != 0)
            d.entries[3] = {alphaSource, 0, 0, 1};
        if (inverted)
        {
            // Alpha reads channel 0, red, with its range turned round from 1 down to 0, so a red
            // of 40 comes out as 255 - 40 = 215.
            d.levelsUsed = 1;
            d.entries[3].channel = 0;
            d.entries[3].levelLow = 1;
            d.entries[3].levelHigh = 0;
        }
        uint32_t id = 0;
        // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
        EXPECT_EQ(kKitOk, KitLinkerShuffleOutput(link, 0, mips, kKitShuffleMode, &d, &id));
        EXPECT_EQ(kKitOk, substanceLinkerHandleSelectOutputs(link, kKitSelectOne, id));
        return id;
    }
    // Call it after every Push and Shuffle of the test: the engine handle is made from the data
    // linked at this moment. A failed ASSERT here returns from the helper, not from the test.
    void Link()
    {
        const void* data = nullptr;
        size_t size = 0;
        ASSERT_EQ(kKitOk, substanceLinkerHandleLink(link, &data, &size));
        ASSERT_EQ(kKitOk, substanceHandleInit(&handle, engine, data, size));
    }
    void Push(const Package& package)
    {
        // The bytes live only until Push returns while linking comes later, so the tests rely on
        // the linker holding no pointer into them.
        const std::vector<uint8_t> bytes = WritePackage(package);
        ASSERT_EQ(kKitOk, substanceLinkerHandlePushAssemblyMemory(link, bytes.data(), bytes.size()));
    }

    Host host;
    KitLinkerContext* linker = nullptr;
    KitLinkerHandle* link = nullptr;
    KitContext* engine = nullptr;
    KitHandle* handle = nullptr;
};
} // namespace

TEST(KitPackage, RoundTripsAndRefusesEveryCutAndBadCount)
{
    const std::vector<uint8_t> bytes = WritePackage(TwoGraphs());
    Package read;
    ASSERT_TRUE(ReadPackage(bytes.data(), bytes.size(), read));
    ASSERT_EQ(2u, read.graphs.size());
    EXPECT_EQ("A", read.graphs[0].name);
    EXPECT_EQ(2u, read.graphs[0].heightLog2);
    EXPECT_EQ("$outputsize", read.graphs[0].inputs[1].name);
    EXPECT_EQ(2.0f, read.graphs[0].inputs[1].defaults[1]);
    EXPECT_EQ((std::vector<uint32_t>{21, 22}), read.graphs[0].outputs);
    // Every proper prefix must be refused, the empty one included, and one byte too many is
    // refused as well: the size has to match exactly.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(ReadPackage(bytes.data(), cut, read)) << cut;
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(ReadPackage(longer.data(), longer.size(), read));

    // A graph count, a name length and an input type beyond what is there.
    struct Patch
    {
        // These offsets fit the bytes of TwoGraphs() only; changing its first graph can move them.
        size_t offset;
        uint32_t value;
    } patches[] = {{8, 0x40000000u}, {12, 0xFFFFFFF0u}, {33, 77u}};
    for (const Patch& p : patches)
    {
        std::vector<uint8_t> bad = bytes;
        // Copied with memcpy because offset 33 is not aligned for a 32-bit write. Each patch
        // starts from a fresh copy, so just one value is wrong at a time.
        std::memcpy(bad.data() + p.offset, &p.value, 4);
        EXPECT_FALSE(ReadPackage(bad.data(), bad.size(), read)) << p.offset;
    }
    Package duplicate = TwoGraphs();
    // An id used twice inside one package is refused, whereas the same id in two pushed packages
    // is renumbered, as the next test shows.
    duplicate.graphs[1].outputs = {21};
    const std::vector<uint8_t> twice = WritePackage(duplicate);
    EXPECT_FALSE(ReadPackage(twice.data(), twice.size(), read));
}

TEST_F(SubstanceKit, ASecondPushRenumbersEveryIdentifierThroughTheCallback)
{
    Push(TwoGraphs());
    EXPECT_TRUE(host.collisions.empty());
    Push(TwoGraphs());
    // Outputs 21..23 (kind 0) and inputs 11..13 (kind 1) collide once each.
    ASSERT_EQ(6u, host.collisions.size());
    for (const auto& c : host.collisions)
        EXPECT_NE(c.first % 1000, c.second);
    const std::vector<uint8_t> junk = {1, 2, 3};
    EXPECT_EQ(kKitErrorFormat, substanceLinkerHandlePushAssemblyMemory(link, junk.data(), junk.size()));
}

TEST_F(SubstanceKit, ComputesTheColourOfTheInputsAtTheOutputSize)
{
    Push(TwoGraphs());
    const uint32_t out = Shuffle(21);
    Link();
    KitInputDesc desc{};
    ASSERT_EQ(kKitOk, KitQueryInputDesc(handle, 0, &desc));
    EXPECT_EQ(11u, desc.id);
    // Three inputs in all, so index 3 is the first past the end.
    EXPECT_EQ(kKitErrorEnd, KitQueryInputDesc(handle, 3, &desc));
    const float colour[4] = {1.0f, 0.5f, 0.0f, 0.25f};
    ASSERT_EQ(kKitOk, KitPushInput(handle, 0, 0, 3, colour));
    // The size is given as powers of two: 3 and 1 ask for 2^3 = 8 by 2^1 = 2 texels, replacing the
    // default of 1 and 2.
    const int32_t size[2] = {3, 1};
    ASSERT_EQ(kKitOk, KitPushInput(handle, 0, 1, 8, size));
    // Input 1 was declared with type 8, so pushing it as type 3 is refused even though the index
    // is valid.
    EXPECT_EQ(kKitErrorArgument, KitPushInput(handle, 0, 1, 3, colour));
    ASSERT_EQ(kKitOk, KitPushOutputs(handle, kKitOutputsRegular, &out, 1));
    ASSERT_EQ(kKitOk, KitCompute(handle, 0));
    // Only the shuffled output is reported, under its new id and not under 21.
    ASSERT_EQ((std::vector<uint32_t>{out}), host.ready);
    KitTexture texture{};
    ASSERT_EQ(kKitOk, KitTakeOutput(handle, 2, out, &texture));
    EXPECT_EQ(8, texture.width);
    EXPECT_EQ(2, texture.height);
    const uint8_t* p = static_cast<const uint8_t*>(texture.pixels);
    // Floats are scaled by 255 and rounded: 0.5 gives 127.5 and becomes 128, 0.25 gives 63.75 and
    // becomes 64.
    EXPECT_EQ((std::vector<uint8_t>{255, 128, 0, 64}), std::vector<uint8_t>(p, p + 4));
    std::free(texture.pixels);
    EXPECT_EQ(kKitOk, KitEndCompute(handle));
}

TEST_F(SubstanceKit, ImageInputsAreFetchedThroughTheImageRequest)
{
    Push(TwoGraphs());
    const uint32_t out = Shuffle(23, 0, 0, true);
    Link();
    // The image is still empty here. OnImage fills the same object during KitCompute, so it must
    // stay alive until then.
    ASSERT_EQ(kKitOk, KitPushInput(handle, 0, 2, 5, &host.image));
    ASSERT_EQ(kKitOk, KitPushOutputs(handle, kKitOutputsRegular, &out, 1));
    ASSERT_EQ(kKitOk, KitCompute(handle, 0));
    EXPECT_EQ((std::vector<uint32_t>{2}), host.imageRequests);
    KitTexture texture{};
    ASSERT_EQ(kKitOk, KitTakeOutput(handle, 2, out, &texture));
    // 512 x 512 with the full chain; red from the image, alpha inverted.
    EXPECT_EQ(512, texture.width);
    EXPECT_EQ(0, texture.mipCount);
    const uint8_t* p = static_cast<const uint8_t*>(texture.pixels);
    EXPECT_EQ(40, p[0]);
    EXPECT_EQ(255 - 40, p[3]);
    std::free(texture.pixels);
    KitEndCompute(handle);
}

// The kit reads an image's pixels at the address the host's pass-through
// callback hands back: another buffer when the host translates it, none
// when the host answers null (the input then adds nothing).
std::vector<uint8_t> gTranslated;
std::vector<const void*> gPassedThrough;
void* TranslateToOtherBuffer(void* argument)
{
    // Recorded so the test can check both the address and that it was asked for once.
    gPassedThrough.push_back(argument);
    return gTranslated.data();
}
void* AnswerNull(void* argument)
{
    gPassedThrough.push_back(argument);
    return nullptr;
}

TEST_F(SubstanceKit, ImagePixelsAreReadWhereThePassThroughPoints)
{
    // Red 90 differs from the 40 that OnImage writes, so a result of 90 proves the other buffer
    // was read.
    const struct
    {
        KitPassThroughCallback callback;
        uint8_t red;
    } cases[] = {{&TranslateToOtherBuffer, 90}, {&AnswerNull, 0}};
    Push(TwoGraphs());
    const uint32_t out = Shuffle(23, 1);
    Link();
    // As large as the 512 x 512 RGBA image the kit will read through the translated address; a
    // smaller buffer would be read past its end.
    gTranslated.assign(size_t(512) * 512 * 4, 90);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.red));
        gPassedThrough.clear();
        // Replaced on the engine after the handle exists, so both cases run on one handle, with
        // inputs and outputs pushed anew for each compute.
        KitSetCallback(engine, kKitCallbackPassThrough, reinterpret_cast<KitCallback>(c.callback));
        ASSERT_EQ(kKitOk, KitPushInput(handle, 0, 2, 5, &host.image));
        ASSERT_EQ(kKitOk, KitPushOutputs(handle, kKitOutputsRegular, &out, 1));
        ASSERT_EQ(kKitOk, KitCompute(handle, 0));
        // The address handed over is the one the image request filled in.
        ASSERT_EQ(1u, gPassedThrough.size());
        EXPECT_EQ(host.pixels.data(), gPassedThrough[0]);
        KitTexture texture{};
        ASSERT_EQ(kKitOk, KitTakeOutput(handle, 2, out, &texture));
        EXPECT_EQ(c.red, static_cast<const uint8_t*>(texture.pixels)[0]);
        std::free(texture.pixels);
        KitEndCompute(handle);
    }
}

TEST_F(SubstanceKit, OnlyRgba8OutputsLinkAndUnknownIdentifiersFail)
{
    Push(TwoGraphs());
    KitChannelDescriptor d{};
    for (int c = 0; c < 4; ++c)
        d.entries[c] = {21, c, 0, 1};
    uint32_t id = 0;
    EXPECT_EQ(kKitErrorFormat, KitLinkerShuffleOutput(link, 7, 1, kKitShuffleMode, &d, &id));
    // One unknown source among the four channels is enough to refuse the whole shuffle. The format
    // is back to 0, so only the id is at fault.
    d.entries[2].outputId = 999;
    EXPECT_EQ(kKitErrorUnknownId, KitLinkerShuffleOutput(link, 0, 1, kKitShuffleMode, &d, &id));
    EXPECT_EQ(kKitErrorUnknownId, substanceLinkerHandleSelectOutputs(link, kKitSelectOne, 999));
    const int32_t values[4] = {1, 1, 0, 0};
    // Inputs are addressed by id on the linker's side, 12 here, and by index on the engine's side.
    EXPECT_EQ(kKitOk, KitLinkerFixConstant(link, 12, values));
    EXPECT_EQ(kKitErrorUnknownId, KitLinkerFixConstant(link, 999, values));
}

TEST_F(SubstanceKit, ABudgetBelowTheOutputsCallsTheEscalation)
{
    Push(TwoGraphs());
    const uint32_t out = Shuffle(21);
    Link();
    KitResources resources{};
    // No size is pushed, so the output keeps its default of 2 x 4 texels, 32 bytes as RGBA8 and
    // twice this budget. The compute still succeeds, because the callback merely counts.
    const uint64_t budget = 16;
    std::memcpy(resources.bytes + 72, &budget, 8);
    ASSERT_EQ(kKitOk, KitSetResources(handle, &resources));
    ASSERT_EQ(kKitOk, KitPushOutputs(handle, kKitOutputsRegular, &out, 1));
    ASSERT_EQ(kKitOk, KitCompute(handle, 0));
    EXPECT_EQ(1, host.overBudget);
    KitEndCompute(handle);
}
