/*
 * Tests the software version of the platform's graphics classes through their public calls, from
 * device creation to reading pixels back. Most rendering tests follow one path: make textures,
 * describe a pass, encode into a command buffer, commit, wait until completed, then compare bytes
 * from getBytes. The wait must come before the read, because the work runs on another thread.
 * Objects from new... calls are owned by the test, which either adopts them into a Ref or calls
 * release() itself. Two settings are process-wide, and the tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/metal/MetalCommands.h"
#include "platform/metal/MetalDevice.h"

namespace
{
using mtl::Ref;

// Makes a 2D texture. More than one sample also needs the multisample texture type, so both are
// set together.
Ref<mtl::Texture> MakeTexture(mtl::Device& device, std::uint32_t format, std::uint32_t w, std::uint32_t h,
                              bool mipmapped = false, std::uint32_t samples = 1)
{
    Ref<mtl::TextureDescriptor> d = Ref<mtl::TextureDescriptor>::Adopt(
        mtl::TextureDescriptor::texture2DDescriptorWithPixelFormat(format, w, h, mipmapped));
    d->sampleCount = samples;
    if (samples > 1)
        d->textureType = mtl::TextureType2DMultisample;
    return Ref<mtl::Texture>::Adopt(device.newTextureWithDescriptor(d.get()));
}

// Gives each test its own device and queue. The queue is made from the device, so device has to be
// declared first: members are initialised in declaration order.
struct StandIn : ::testing::Test
{
    Ref<mtl::Device> device = Ref<mtl::Device>::Adopt(new mtl::Device());
    Ref<mtl::CommandQueue> queue = Ref<mtl::CommandQueue>::Adopt(device->newCommandQueue());
};

// Uses plain TEST, as it asks for the system device and not for one made directly. It expects the
// switch to be off on entry.
TEST(MetalStandInSwitch, TheSystemHasNoDeviceUntilEnabled)
{
    EXPECT_EQ(nullptr, mtl::CreateSystemDefaultDevice());
    mtl::SetSystemDeviceEnabled(true);
    Ref<mtl::Device> device = Ref<mtl::Device>::Adopt(mtl::CreateSystemDefaultDevice());
    // Switched off again before the check, so that a failure cannot leave the setting on for other
    // tests.
    mtl::SetSystemDeviceEnabled(false);
    EXPECT_TRUE(device);
}

TEST_F(StandIn, ALibraryHasTheFunctionsItsSourceNamesAndReportsConfiguredErrors)
{
    // The function name is looked up in this text: vmain occurs in it and is found, fmain does not
    // and gives null.
    Ref<mtl::String> source = Ref<mtl::String>::Adopt(new mtl::String("vertex float4 vmain() {}"));
    mtl::Error* error = nullptr;
    Ref<mtl::Library> library = Ref<mtl::Library>::Adopt(device->newLibraryWithSource(source.get(), nullptr, &error));
    ASSERT_TRUE(library);
    EXPECT_EQ(nullptr, error);
    Ref<mtl::Function> found = Ref<mtl::Function>::Adopt(library->newFunctionWithName("vmain"));
    ASSERT_TRUE(found);
    EXPECT_EQ("vmain", found->name());
    EXPECT_EQ(nullptr, library->newFunctionWithName("fmain"));

    // From here the device reports the configured error, even for the source that has just built
    // successfully.
    device->SetLibraryError("compile failed", "line 1", false);
    EXPECT_EQ(nullptr, device->newLibraryWithSource(source.get(), nullptr, &error));
    ASSERT_NE(nullptr, error);
    EXPECT_EQ("compile failed", error->localizedDescription());
    // The error came back through the out parameter and belongs to the test, which has to release
    // it.
    error->release();
}

// Classes are reached by their platform names, and instances are made without naming the C++ type.
TEST_F(StandIn, DescriptorClassesAreFoundByName)
{
    for (const char* name : {"MTLDepthStencilDescriptor", "MTLSamplerDescriptor", "MTLTextureDescriptor",
                             "MTLCompileOptions", "MTLRenderPassColorAttachmentDescriptor"})
    {
        const mtl::Class* c = mtl::ClassNamed(name);
        ASSERT_NE(nullptr, c) << name;
        mtl::Object* o = c->alloc_init();
        ASSERT_NE(nullptr, o);
        o->release();
    }
    EXPECT_EQ(nullptr, mtl::ClassNamed("MTLNothing"));
    EXPECT_TRUE(mtl::ClassNamed("MTLTextureDescriptor")->instancesRespondToProperty("usage"));
    // This stands for a platform whose texture descriptor has no usage property. The setting is
    // global, so it is switched back on below.
    mtl::SetTextureDescriptorHasUsage(false);
    EXPECT_FALSE(mtl::ClassNamed("MTLTextureDescriptor")->instancesRespondToProperty("usage"));
    mtl::SetTextureDescriptorHasUsage(true);
}

TEST_F(StandIn, TexturesKeepTheBytesWrittenIntoARegion)
{
    Ref<mtl::Texture> t = MakeTexture(*device, mtl::PixelFormatRGBA8Unorm, 4, 4);
    const std::uint8_t texels[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Writes a 2 x 2 block at column 1, row 2 of the 4 x 4 texture; 8 bytes per row is two texels
    // of 4 bytes.
    t->replaceRegion(mtl::MakeRegion2D(1, 2, 2, 2), 0, texels, 8);
    std::uint8_t back[16] = {};
    t->getBytes(back, 8, mtl::MakeRegion2D(1, 2, 2, 2), 0);
    EXPECT_EQ(0, std::memcmp(texels, back, 16));
    // Filled with 9 beforehand, so reading 0 shows both that getBytes wrote here and that the
    // texel outside the region stayed zero.
    std::uint8_t corner[4] = {9, 9, 9, 9};
    t->getBytes(corner, 4, mtl::MakeRegion2D(0, 0, 1, 1), 0);
    EXPECT_EQ(0, corner[0]);
    // A zero stride reads the rows packed, one after the other.
    std::uint8_t packed[16] = {};
    t->getBytes(packed, 0, mtl::MakeRegion2D(1, 2, 2, 2), 0);
    EXPECT_EQ(0, std::memcmp(texels, packed, 16));
}

// Bytes per row (and per image) 0 is how block formats such as PVRTC are
// written: the source rows and images are packed.
TEST_F(StandIn, ZeroStridesWriteRegionsFromPackedRowsAndImages)
{
    struct Case
    {
        const char* name;
        std::uint32_t format, type, width, height, depth;
        // Also passed as the stride when reading back. For 4 bpp PVRTC, 16 texels are 4 blocks of
        // 8 bytes; for 2 bpp the blocks are 8 texels wide, so 2 blocks.
        std::size_t packedRow; // bytes of one row of blocks
        std::uint32_t blockRows;
    };
    // The last case is the only one with more than one image, so it alone shows that an image
    // stride of 0 works: its second plane starts at byte 8 * 3 = 24.
    const Case cases[] = {
        {"PVRTC 4 bpp, 4 block rows", 162, mtl::TextureType2D, 16, 16, 1, 4 * 8, 4},
        {"PVRTC 2 bpp, 2 block rows", 160, mtl::TextureType2D, 16, 8, 1, 2 * 8, 2},
        {"RGBA8 rows", mtl::PixelFormatRGBA8Unorm, mtl::TextureType2D, 3, 5, 1, 3 * 4, 5},
        {"RGBA8 3D images", mtl::PixelFormatRGBA8Unorm, mtl::TextureType3D, 2, 3, 2, 2 * 4, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<mtl::TextureDescriptor> d = Ref<mtl::TextureDescriptor>::Adopt(
            mtl::TextureDescriptor::texture2DDescriptorWithPixelFormat(c.format, c.width, c.height, false));
        // The factory call describes a plain 2D texture, so type and depth are replaced before the
        // texture is made.
        d->textureType = c.type;
        d->depth = c.depth;
        Ref<mtl::Texture> t = Ref<mtl::Texture>::Adopt(device->newTextureWithDescriptor(d.get()));
        ASSERT_TRUE(t);
        const std::size_t image = c.packedRow * c.blockRows;
        std::vector<std::uint8_t> source(image * c.depth);
        // A step of 7 repeats only after 256 bytes, and the largest case has 128, so no byte value
        // occurs twice and a misplaced row or image cannot compare equal.
        for (std::size_t i = 0; i < source.size(); ++i)
            source[i] = std::uint8_t(i * 7 + 1);
        mtl::Region region = mtl::MakeRegion2D(0, 0, c.width, c.height);
        region.size.depth = c.depth;
        t->replaceRegion(region, 0, 0, source.data(), 0, 0);
        std::vector<std::uint8_t> back(source.size());
        // Reads with the strides written out in full. Using 0 here as well could hide an error
        // made the same way in both directions.
        t->getBytes(back.data(), c.packedRow, image, region, 0, 0);
        EXPECT_EQ(source, back);
    }
}

TEST_F(StandIn, CommittedBuffersRunTheirCompletionHandlersOnTheGpuThread)
{
    mtl::CommandBuffer* buffer = queue->commandBuffer();
    buffer->enqueue();
    EXPECT_EQ(mtl::CommandBufferStatusEnqueued, buffer->status());
    // Atomic because the handler sets them on another thread. They are captured by reference, so
    // the test must wait for the buffer before they go out of scope.
    std::atomic<bool> onGpu{false}, ran{false};
    buffer->addCompletedHandler(
        [&](mtl::CommandBuffer*)
        {
            onGpu = mtl::IsGpuThread();
            ran = true;
        });
    // Shows that the test's own thread is not taken for the GPU thread; without this, the check
    // made inside the handler would prove little.
    EXPECT_FALSE(mtl::IsGpuThread());
    buffer->commit();
    buffer->waitUntilCompleted();
    EXPECT_TRUE(ran.load());
    EXPECT_TRUE(onGpu.load());
    EXPECT_EQ(mtl::CommandBufferStatusCompleted, buffer->status());
    buffer->release();
}

// Enqueueing reserves a place in the queue. A buffer committed early has to wait for the ones
// enqueued ahead of it.
TEST_F(StandIn, BuffersRunInEnqueueOrderWhateverTheCommitOrder)
{
    mtl::CommandBuffer* first = queue->commandBuffer();
    mtl::CommandBuffer* second = queue->commandBuffer();
    first->enqueue();
    second->enqueue();
    // Each handler takes the next number, so the first to run stores 1 and the other 2. The plain
    // ints are read only after both waits.
    std::atomic<int> order{0};
    int firstAt = 0, secondAt = 0;
    first->addCompletedHandler([&](mtl::CommandBuffer*) { firstAt = ++order; });
    second->addCompletedHandler([&](mtl::CommandBuffer*) { secondAt = ++order; });
    second->commit();
    // Gives a queue that wrongly ran the second buffer some time to do so. Its status must still
    // be Committed, since the first buffer has not been committed.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(mtl::CommandBufferStatusCommitted, second->status());
    // This lets both buffers run, the first one before the second.
    first->commit();
    second->waitUntilCompleted();
    first->waitUntilCompleted();
    EXPECT_EQ(1, firstAt);
    EXPECT_EQ(2, secondAt);
    first->release();
    second->release();
}

// Uses two attachments: one is cleared and stored, the other is a 4-sample texture that is cleared
// and then resolved into a single-sample one.
TEST_F(StandIn, ARenderPassClearsStoresAndResolvesItsAttachments)
{
    Ref<mtl::Texture> color = MakeTexture(*device, mtl::PixelFormatBGRA8Unorm, 4, 2);
    Ref<mtl::Texture> msaa = MakeTexture(*device, mtl::PixelFormatRGBA8Unorm, 2, 2, false, 4);
    Ref<mtl::Texture> resolved = MakeTexture(*device, mtl::PixelFormatRGBA8Unorm, 2, 2);
    Ref<mtl::RenderPassDescriptor> pass = Ref<mtl::RenderPassDescriptor>::Adopt(new mtl::RenderPassDescriptor());
    pass->colorAttachment(0)->setTexture(color.get());
    pass->colorAttachment(0)->loadAction = mtl::LoadActionClear;
    pass->colorAttachment(0)->storeAction = mtl::StoreActionStore;
    pass->colorAttachment(0)->clearColor = {1.0, 0.5, 0.0, 1.0};
    pass->colorAttachment(1)->setTexture(msaa.get());
    pass->colorAttachment(1)->setResolveTexture(resolved.get());
    pass->colorAttachment(1)->loadAction = mtl::LoadActionClear;
    // Only the resolved texture is read later, so the samples themselves need not be stored.
    pass->colorAttachment(1)->storeAction = mtl::StoreActionMultisampleResolve;
    pass->colorAttachment(1)->clearColor = {0.0, 0.0, 1.0, 0.0};

    mtl::CommandBuffer* buffer = queue->commandBuffer();
    mtl::RenderCommandEncoder* encoder = buffer->renderCommandEncoderWithDescriptor(pass.get());
    // No pipeline has been set, so this draw is only recorded and the clear colours stay visible.
    encoder->drawPrimitives(mtl::PrimitiveTypeTriangle, 0, 3);
    encoder->endEncoding();
    // The three-argument draw is counted under the long selector that also names instance count
    // and base instance.
    EXPECT_EQ(1, encoder->CountCalls("drawPrimitives:vertexStart:vertexCount:instanceCount:baseInstance:"));
    // The encoder is given up before the commit, so the pass has to live on in the command buffer.
    encoder->release();
    buffer->commit();
    buffer->waitUntilCompleted();
    buffer->release();

    std::uint8_t bgra[4];
    // Reads the last pixel, column 3 of row 1, which also shows that the clear reached the far
    // corner.
    color->getBytes(bgra, 16, mtl::MakeRegion2D(3, 1, 1, 1), 0);
    // The clear colour red 1, green 0.5, blue 0 comes back in BGRA order as 0, 128, 255, with
    // 127.5 rounded up to 128.
    EXPECT_EQ(0, bgra[0]);
    EXPECT_EQ(128, bgra[1]);
    EXPECT_EQ(255, bgra[2]);
    EXPECT_EQ(255, bgra[3]);
    std::uint8_t rgba[4];
    resolved->getBytes(rgba, 8, mtl::MakeRegion2D(1, 1, 1, 1), 0);
    // All four samples hold the same blue, so their average is that blue, with the clear's alpha
    // of 0.
    EXPECT_EQ(0, rgba[0]);
    EXPECT_EQ(255, rgba[2]);
    EXPECT_EQ(0, rgba[3]);
}

// Half-float attachments hold what a GPU's conversion gives: rounded to
// nearest, denormals kept, overflow to infinity; a blit reads them back as
// floats.
TEST_F(StandIn, HalfFloatTargetsRoundClearsAndBlitsReadThemBack)
{
    const struct
    {
        double clear[4];
        // Expected half bits. 65519 is just below the halfway point 65520 and becomes the largest
        // half, 0x7BFF, while 65520 itself becomes infinity, 0x7C00. 2^-20 is 16 units of 2^-24,
        // so it is stored as the denormal 0x0010.
        std::uint16_t bits[4];
    } cases[] = {
        {{0.5, -2.0, 0.0, 1.0}, {0x3800, 0xC000, 0x0000, 0x3C00}},
        {{0.1, 65519.0, 65520.0, 1.0 / (1 << 20)}, {0x2E66, 0x7BFF, 0x7C00, 0x0010}},
    };
    for (const auto& c : cases)
    {
        Ref<mtl::Texture> half = MakeTexture(*device, mtl::PixelFormatRGBA16Float, 1, 1);
        Ref<mtl::RenderPassDescriptor> pass = Ref<mtl::RenderPassDescriptor>::Adopt(new mtl::RenderPassDescriptor());
        pass->colorAttachment(0)->setTexture(half.get());
        pass->colorAttachment(0)->loadAction = mtl::LoadActionClear;
        pass->colorAttachment(0)->storeAction = mtl::StoreActionStore;
        pass->colorAttachment(0)->clearColor = {c.clear[0], c.clear[1], c.clear[2], c.clear[3]};
        mtl::CommandBuffer* buffer = queue->commandBuffer();
        mtl::RenderCommandEncoder* encoder = buffer->renderCommandEncoderWithDescriptor(pass.get());
        encoder->endEncoding();
        encoder->release();
        buffer->commit();
        buffer->waitUntilCompleted();
        buffer->release();
        std::uint16_t stored[4];
        half->getBytes(stored, 8, mtl::MakeRegion2D(0, 0, 1, 1), 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.bits[i], stored[i]) << c.clear[i];
    }

    // Read through the engine's blit into a float target.
    Ref<mtl::Texture> source = MakeTexture(*device, mtl::PixelFormatRGBA16Float, 1, 1);
    // In order: just under a third, the smallest negative denormal, infinity and -2.
    const std::uint16_t texel[4] = {0x3555, 0x8001, 0x7C00, 0xC000};
    source->replaceRegion(mtl::MakeRegion2D(0, 0, 1, 1), 0, texel, 8);
    Ref<mtl::Texture> target = MakeTexture(*device, mtl::PixelFormatRGBA32Float, 1, 1);
    // Not real shader code: the library only needs the function names to occur in the text. The
    // name fshader matters, as it is the one whose draws are carried out in software.
    Ref<mtl::String> text = Ref<mtl::String>::Adopt(new mtl::String("vertex vprog ... fragment fshader"));
    Ref<mtl::Library> library = Ref<mtl::Library>::Adopt(device->newLibraryWithSource(text.get(), nullptr, nullptr));
    Ref<mtl::RenderPipelineDescriptor> pd =
        Ref<mtl::RenderPipelineDescriptor>::Adopt(new mtl::RenderPipelineDescriptor());
    // The temporary Ref lets go of the function at the end of this statement, so the test relies
    // on the descriptor holding its own reference.
    pd->setVertexFunction(Ref<mtl::Function>::Adopt(library->newFunctionWithName("vprog")).get());
    pd->setFragmentFunction(Ref<mtl::Function>::Adopt(library->newFunctionWithName("fshader")).get());
    pd->colorAttachment(0)->pixelFormat = mtl::PixelFormatRGBA32Float;
    Ref<mtl::RenderPipelineState> pipeline =
        Ref<mtl::RenderPipelineState>::Adopt(device->newRenderPipelineStateWithDescriptor(pd.get(), nullptr));
    ASSERT_TRUE(pipeline);
    Ref<mtl::RenderPassDescriptor> pass = Ref<mtl::RenderPassDescriptor>::Adopt(new mtl::RenderPassDescriptor());
    pass->colorAttachment(0)->setTexture(target.get());
    // Left at its defaults, which here have to mean nearest filtering. Linear weights would
    // multiply infinity by 0 and turn the third channel into NaN.
    mtl::SamplerDescriptor nearest;
    Ref<mtl::SamplerState> sampler = Ref<mtl::SamplerState>::Adopt(device->newSamplerStateWithDescriptor(&nearest));
    mtl::CommandBuffer* buffer = queue->commandBuffer();
    mtl::RenderCommandEncoder* e = buffer->renderCommandEncoderWithDescriptor(pass.get());
    e->setRenderPipelineState(pipeline.get());
    e->setFragmentTexture(source.get(), 0);
    e->setFragmentSamplerState(sampler.get(), 0);
    e->drawPrimitives(mtl::PrimitiveTypeTriangle, 0, 6);
    e->endEncoding();
    e->release();
    buffer->commit();
    buffer->waitUntilCompleted();
    buffer->release();
    float out[4];
    target->getBytes(out, 16, mtl::MakeRegion2D(0, 0, 1, 1), 0);
    // Exact comparison is right here, since each half value has an exact float: 0x3555 is 1365 /
    // 4096.
    EXPECT_EQ(0.333251953125f, out[0]);
    EXPECT_EQ(-std::ldexp(1.0f, -24), out[1]);
    EXPECT_EQ(INFINITY, out[2]);
    EXPECT_EQ(-2.0f, out[3]);
}

// Presentation is scheduled on the command buffer and takes effect only when the buffer runs,
// after its pass.
TEST_F(StandIn, ADrawableIsPresentedAfterItsBuffersPassHasRun)
{
    Ref<mtl::Texture> screen = MakeTexture(*device, mtl::PixelFormatBGRA8Unorm, 2, 2);
    Ref<mtl::Drawable> drawable = Ref<mtl::Drawable>::Adopt(new mtl::Drawable(screen.get()));
    EXPECT_EQ(screen.get(), drawable->texture());
    Ref<mtl::RenderPassDescriptor> pass = Ref<mtl::RenderPassDescriptor>::Adopt(new mtl::RenderPassDescriptor());
    pass->colorAttachment(0)->setTexture(screen.get());
    pass->colorAttachment(0)->loadAction = mtl::LoadActionClear;
    pass->colorAttachment(0)->storeAction = mtl::StoreActionStore;
    pass->colorAttachment(0)->clearColor = {0.0, 0.0, 1.0, 1.0};

    mtl::CommandBuffer* buffer = queue->commandBuffer();
    mtl::RenderCommandEncoder* encoder = buffer->renderCommandEncoderWithDescriptor(pass.get());
    encoder->endEncoding();
    encoder->release();
    buffer->presentDrawable(drawable.get());
    std::atomic<bool> presentedWithPass{false};
    buffer->addCompletedHandler(
        [&](mtl::CommandBuffer*)
        {
            std::uint8_t bgra[4] = {};
            screen->getBytes(bgra, 8, mtl::MakeRegion2D(1, 1, 1, 1), 0);
            // Both conditions are read inside the handler: by then the drawable must be marked as
            // presented, and its blue byte, first in BGRA order, must hold the clear colour.
            presentedWithPass = drawable->presented() && bgra[0] == 255;
        });
    // Scheduling alone must not present anything.
    EXPECT_FALSE(drawable->presented());
    buffer->commit();
    buffer->waitUntilCompleted();
    EXPECT_TRUE(presentedWithPass);

    // A committed buffer schedules no more presentations.
    Ref<mtl::Drawable> late = Ref<mtl::Drawable>::Adopt(new mtl::Drawable(screen.get()));
    // The buffer has already completed, so this call must leave the second drawable unpresented.
    buffer->presentDrawable(late.get());
    buffer->release();
    EXPECT_FALSE(late->presented());
}

// Puts four blits into one encoder and checks them after a single wait. They run in the order they
// were encoded.
TEST_F(StandIn, BlitsCopyBuffersAndTexturesAndBoxFilterMipmaps)
{
    Ref<mtl::Buffer> source = Ref<mtl::Buffer>::Adopt(device->newBufferWithLength(16, 0));
    Ref<mtl::Buffer> target = Ref<mtl::Buffer>::Adopt(device->newBufferWithLength(16, 0));
    for (int i = 0; i < 16; ++i)
        static_cast<std::uint8_t*>(source->contents())[i] = std::uint8_t(i);
    // Mipmapped, so the 2 x 2 texture also has a 1 x 1 level for the filter to fill.
    Ref<mtl::Texture> texture = MakeTexture(*device, mtl::PixelFormatR8Unorm, 2, 2, true);
    const std::uint8_t level0[4] = {0, 100, 200, 100};
    texture->replaceRegion(mtl::MakeRegion2D(0, 0, 2, 2), 0, level0, 2);
    Ref<mtl::Texture> copy = MakeTexture(*device, mtl::PixelFormatR8Unorm, 2, 2, true);

    mtl::CommandBuffer* buffer = queue->commandBuffer();
    mtl::BlitCommandEncoder* blit = buffer->blitCommandEncoder();
    // Copies source bytes 4 to 11 to the start of the target, so target byte 0 becomes 4 and byte
    // 7 becomes 11.
    blit->copyFromBuffer(source.get(), 4, target.get(), 0, 8);
    blit->copyFromBuffer(source.get(), 12, target.get(), 10, 8); // past the source: skipped
    blit->generateMipmapsForTexture(texture.get());
    blit->copyFromTexture(texture.get(), 0, 0, {}, {2, 2, 1}, copy.get(), 0, 0, {});
    blit->endEncoding();
    blit->release();
    buffer->commit();
    buffer->waitUntilCompleted();
    buffer->release();

    EXPECT_EQ(4, static_cast<std::uint8_t*>(target->contents())[0]);
    EXPECT_EQ(11, static_cast<std::uint8_t*>(target->contents())[7]);
    // The second copy asked for source bytes 12 to 19 of 16. It is dropped as a whole: a shortened
    // copy would have left 12 here.
    EXPECT_EQ(0, static_cast<std::uint8_t*>(target->contents())[10]);
    std::uint8_t mip = 0;
    texture->getBytes(&mip, 1, mtl::MakeRegion2D(0, 0, 1, 1), 1);
    // The average of the four texels: (0 + 100 + 200 + 100) / 4 = 100.
    EXPECT_EQ(100, mip);
    std::uint8_t copied[4] = {};
    copy->getBytes(copied, 2, mtl::MakeRegion2D(0, 0, 2, 2), 0);
    EXPECT_EQ(0, std::memcmp(level0, copied, 4));
}

// Stretches a source of one red and one blue texel over a target four pixels wide. Source and
// target differ in channel order, so the draw has to convert colours and cannot just copy bytes.
TEST_F(StandIn, TheEngineBlitQuadSamplesItsSourceIntoTheTarget)
{
    Ref<mtl::Texture> source = MakeTexture(*device, mtl::PixelFormatRGBA8Unorm, 2, 1);
    const std::uint8_t texels[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    source->replaceRegion(mtl::MakeRegion2D(0, 0, 2, 1), 0, texels, 8);
    Ref<mtl::Texture> target = MakeTexture(*device, mtl::PixelFormatBGRA8Unorm, 4, 1);

    Ref<mtl::String> text = Ref<mtl::String>::Adopt(new mtl::String("vertex vprog ... fragment fshader"));
    Ref<mtl::Library> library = Ref<mtl::Library>::Adopt(device->newLibraryWithSource(text.get(), nullptr, nullptr));
    Ref<mtl::RenderPipelineDescriptor> pd =
        Ref<mtl::RenderPipelineDescriptor>::Adopt(new mtl::RenderPipelineDescriptor());
    pd->setVertexFunction(Ref<mtl::Function>::Adopt(library->newFunctionWithName("vprog")).get());
    pd->setFragmentFunction(Ref<mtl::Function>::Adopt(library->newFunctionWithName("fshader")).get());
    pd->colorAttachment(0)->pixelFormat = mtl::PixelFormatBGRA8Unorm;
    Ref<mtl::RenderPipelineState> pipeline =
        Ref<mtl::RenderPipelineState>::Adopt(device->newRenderPipelineStateWithDescriptor(pd.get(), nullptr));
    ASSERT_TRUE(pipeline);

    Ref<mtl::RenderPassDescriptor> pass = Ref<mtl::RenderPassDescriptor>::Adopt(new mtl::RenderPassDescriptor());
    pass->colorAttachment(0)->setTexture(target.get());
    mtl::SamplerDescriptor nearest;
    Ref<mtl::SamplerState> sampler = Ref<mtl::SamplerState>::Adopt(device->newSamplerStateWithDescriptor(&nearest));
    mtl::CommandBuffer* buffer = queue->commandBuffer();
    mtl::RenderCommandEncoder* e = buffer->renderCommandEncoderWithDescriptor(pass.get());
    e->setRenderPipelineState(pipeline.get());
    e->setFragmentTexture(source.get(), 0);
    e->setFragmentSamplerState(sampler.get(), 0);
    // Six vertices make the two triangles of the quad; no vertex buffer is bound, as the software
    // blit covers the target by itself.
    e->drawPrimitives(mtl::PrimitiveTypeTriangle, 0, 6);
    e->endEncoding();
    e->release();
    buffer->commit();
    buffer->waitUntilCompleted();
    buffer->release();

    std::uint8_t out[16];
    target->getBytes(out, 16, mtl::MakeRegion2D(0, 0, 4, 1), 0);
    // Nearest: the left half red, the right half blue (stored BGRA).
    EXPECT_EQ(255, out[2]);
    EXPECT_EQ(0, out[0]);
    // Byte 12 is the blue of pixel 3 and byte 14 its red. The centre of pixel 3 falls on source
    // texel 1, the blue one.
    EXPECT_EQ(255, out[12]);
    EXPECT_EQ(0, out[14]);
}

// Checks the software clear quad: its colour comes from the vertex buffer, its area from viewport
// and scissor together, and its channels from the write mask.
TEST_F(StandIn, TheEngineClearQuadFillsViewportAndScissorWithItsVertexColour)
{
    Ref<mtl::Texture> target = MakeTexture(*device, mtl::PixelFormatRGBA8Unorm, 4, 4);
    Ref<mtl::String> text = Ref<mtl::String>::Adopt(new mtl::String("mtlClearVertexShader mtlClearFragmentShader"));
    Ref<mtl::Library> library = Ref<mtl::Library>::Adopt(device->newLibraryWithSource(text.get(), nullptr, nullptr));
    Ref<mtl::RenderPipelineDescriptor> pd =
        Ref<mtl::RenderPipelineDescriptor>::Adopt(new mtl::RenderPipelineDescriptor());
    pd->setVertexFunction(Ref<mtl::Function>::Adopt(library->newFunctionWithName("mtlClearVertexShader")).get());
    pd->setFragmentFunction(Ref<mtl::Function>::Adopt(library->newFunctionWithName("mtlClearFragmentShader")).get());
    Ref<mtl::VertexDescriptor> vd = Ref<mtl::VertexDescriptor>::Adopt(new mtl::VertexDescriptor());
    vd->attribute(1)->format = 9; // four normalised bytes
    // The colour takes the last 4 bytes of each 16-byte vertex.
    vd->attribute(1)->offset = 12;
    vd->layout(0)->stride = 16;
    pd->setVertexDescriptor(vd.get());
    // The mask bits are red 8, green 4, blue 2 and alpha 1, so 0xE leaves out alpha only.
    pd->colorAttachment(0)->writeMask = 0xE; // no alpha
    Ref<mtl::RenderPipelineState> pipeline =
        Ref<mtl::RenderPipelineState>::Adopt(device->newRenderPipelineStateWithDescriptor(pd.get(), nullptr));
    ASSERT_TRUE(pipeline);
    std::uint8_t vertices[32] = {};
    const std::uint8_t colour[4] = {10, 20, 30, 40};
    // Only vertex 1 has a colour; vertex 0 stays zero. The draw starts at vertex 1, so the colour
    // is read at 1 * 16 + 12 = byte 28, and a draw that ignored its start would write black.
    std::memcpy(vertices + 16 + 12, colour, 4); // vertex 1
    Ref<mtl::Buffer> vb = Ref<mtl::Buffer>::Adopt(device->newBufferWithBytes(vertices, sizeof vertices, 0));

    Ref<mtl::RenderPassDescriptor> pass = Ref<mtl::RenderPassDescriptor>::Adopt(new mtl::RenderPassDescriptor());
    pass->colorAttachment(0)->setTexture(target.get());
    mtl::CommandBuffer* buffer = queue->commandBuffer();
    mtl::RenderCommandEncoder* e = buffer->renderCommandEncoderWithDescriptor(pass.get());
    e->setRenderPipelineState(pipeline.get());
    e->setVertexBuffer(vb.get(), 0, 0);
    // The viewport covers columns 1 to 3 of all rows, and the scissor below covers rows 0 and 1 of
    // all columns. Together they leave 3 x 2 pixels to fill.
    e->setViewport({1, 0, 3, 4, 0, 1});
    e->setScissorRect({0, 0, 4, 2});
    e->drawPrimitives(mtl::PrimitiveTypeTriangle, 1, 6);
    e->endEncoding();
    e->release();
    buffer->commit();
    buffer->waitUntilCompleted();
    buffer->release();

    std::uint8_t out[4 * 4 * 4];
    // With 16 bytes per row, pixel (x, y) starts at y * 16 + x * 4, which is how the offsets below
    // are formed.
    target->getBytes(out, 16, mtl::MakeRegion2D(0, 0, 4, 4), 0);
    EXPECT_EQ(0, out[0]);      // (0, 0): left of the viewport
    EXPECT_EQ(10, out[4 + 0]); // (1, 0)
    EXPECT_EQ(30, out[4 + 2]);
    EXPECT_EQ(0, out[4 + 3]);      // alpha not written
    EXPECT_EQ(10, out[16 + 12]);   // (3, 1)
    EXPECT_EQ(0, out[2 * 16 + 4]); // (1, 2): below the scissor
}

TEST_F(StandIn, ViewsShareTheirParentsBytesOnlyForFormatsOfTheSameSize)
{
    Ref<mtl::Texture> t = MakeTexture(*device, mtl::PixelFormatRGBA8Unorm, 2, 2, true);
    // The view starts at level 1 of the parent and has one level and one slice. RGBA8 and BGRA8
    // both take 4 bytes per texel, so the format change is allowed.
    Ref<mtl::Texture> view = Ref<mtl::Texture>::Adopt(
        t->newTextureViewWithPixelFormat(mtl::PixelFormatBGRA8Unorm, mtl::TextureType2D, 1, 1, 0, 1));
    ASSERT_TRUE(view);
    // Level 0 of the view is level 1 of the 2 x 2 parent, so it is 1 texel wide.
    EXPECT_EQ(1u, view->width());
    const std::uint8_t texel[4] = {1, 2, 3, 4};
    view->replaceRegion(mtl::MakeRegion2D(0, 0, 1, 1), 0, texel, 4);
    std::uint8_t back[4] = {};
    // Reading level 1 of the parent returns the bytes written through the view, in the same order:
    // the storage is shared, and a view's format changes only how bytes are interpreted.
    t->getBytes(back, 4, mtl::MakeRegion2D(0, 0, 1, 1), 1);
    EXPECT_EQ(0, std::memcmp(texel, back, 4));
    // One byte per texel against four: the sizes differ, so no view is made.
    EXPECT_EQ(nullptr, t->newTextureViewWithPixelFormat(mtl::PixelFormatR8Unorm));
}
} // namespace
