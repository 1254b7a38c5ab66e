// Texture conversions: refused pairs copy nothing and take no temporary; a
// 2D source is blitted, a cube map drawn face by face, and the temporary is
// copied into the destination and handed back. Also the copies and blits of
// command buffers, which reach the same device paths.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "Runtime/Camera/GraphicsConvertTexture.h"
#include "Runtime/Camera/tests/BlitTestSupport.h"
#include "Runtime/Camera/tests/CommandStreamWriter.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "tests/support/LogCapture.h"

namespace graphics_convert_texture_tests
{
// Records texture copies instead of performing them. A whole-texture copy gives three numbers (-1,
// source ID, destination ID). An element copy gives six: source mip, source ID, destination ID,
// source element, destination element, destination mip. Index 2 is therefore the destination in
// both forms, while index 4 exists only after an element copy.
class ConvertDevice : public blit_test::BlitDevice
{
public:
    void CopyTexture(TextureID source, TextureID destination) override
    {
        // No mip level is negative, so -1 in the first place tells a whole-texture copy from an
        // element copy.
        copies.push_back({-1, int(source.m_ID), int(destination.m_ID)});
    }
    void CopyTextureElement(TextureID source, int sourceElement, int sourceMip, int, TextureID destination,
                            int destinationElement, int destinationMip, int) override
    {
        copies.push_back(
            {sourceMip, int(source.m_ID), int(destination.m_ID), sourceElement, destinationElement, destinationMip});
    }
    std::vector<std::vector<int>> copies;
};

class ConvertTextureTest : public blit_test::BlitTest
{
protected:
    // The base fixture gets its device through this override, and the static_cast in Device()
    // relies on it having returned a ConvertDevice.
    shader_form_test::RecordingShaderDevice* NewDevice() override { return NewWithLabel<ConvertDevice>(kMemGfxDevice); }
    void SetUp() override
    {
        BlitTest::SetUp();
        // The capabilities are adjusted after the base set-up and before a test makes its
        // textures. The two limits are only raised, so a larger value already there stays.
        GetGraphicsCaps().supports2DArrayTextures = true;
        GetGraphicsCaps().maxTextureArraySlices = std::max(GetGraphicsCaps().maxTextureArraySlices, 8);
        if (GetGraphicsCaps().maxTextureSize < 64)
            GetGraphicsCaps().maxTextureSize = 64;
    }
    ConvertDevice& Device() { return *static_cast<ConvertDevice*>(device); }
    // A failed initialisation is reported but the texture is still returned, because ASSERT_TRUE
    // can only be used in functions that return void.
    Texture2D* Make2D(int size, TextureFormat format, bool mips = false)
    {
        Texture2D* texture = CreateObject<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(size, size, format, mips ? Texture2D::kMipmapMask : 0, 1, -1, 0));
        return texture;
    }
    Cubemap* MakeCube(int size)
    {
        Cubemap* cube = CreateObject<Cubemap>();
        EXPECT_TRUE(cube->InitTexture(size, size, 4, 0, 6, -1, 0));
        return cube;
    }
};

TEST_F(ConvertTextureTest, RefusedConversionsCopyNothingAndTakeNoTemporary)
{
    Texture2D* rgba = Make2D(8, 4);
    Texture2D* dxt1 = Make2D(8, 10);
    Cubemap* cube = MakeCube(8);
    Texture2DArray* array = CreateObject<Texture2DArray>();
    ASSERT_TRUE(array->InitTexture(8, 8, 2, 4, false));
    RenderTexture* target = MakeTexture(8, 8);
    ASSERT_TRUE(target->Create());
    // The conversion is held as a callable so that it runs inside the loop, after the log capture
    // has started and the recorded copies have been cleared.
    struct Case
    {
        std::function<bool()> convert;
        const char* message;
    };
    // The numbers in the messages show how textures are classed: 2 for a 2D texture, 4 for a cube
    // map and 5 for a 2D array. A render texture also reports 2, so the fifth case is refused
    // although both sides give the same number.
    const Case cases[] = {
        {[&] { return Graphics::ConvertTextureFull(nullptr, rgba); },
         "Graphics.CopyTexture called with null source texture"},
        {[&] { return Graphics::ConvertTextureFull(rgba, dxt1); },
         "Unsupported destination format in Graphics.ConvertTexture (10)"},
        {[&] { return Graphics::ConvertTextureFull(rgba, cube); },
         "Graphics.ConvertTexture called with mismatched texture types (src=2 dst=4)"},
        {[&] { return Graphics::ConvertTextureSlice(cube, 0, array, 1); },
         "Graphics.ConvertTexture called with unsupported source and destination texture types (src=4 dst=5)"},
        // Nothing would be drawn from a render texture: refused rather than
        // copying undefined pixels.
        {[&] { return Graphics::ConvertTextureFull(target, rgba); },
         "Graphics.ConvertTexture called with unsupported source and destination texture types (src=2 dst=2)"},
        {[&] { return Graphics::ConvertTextureSlice(rgba, 1, array, 0); },
         "Graphics.CopyTexture called with invalid source element index (got 1, have 1 elements/layers)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        LogCapture log;
        Device().copies.clear();
        EXPECT_FALSE(c.convert());
        // Exactly one error per refusal: a second report of the same problem further down would
        // fail here too.
        EXPECT_EQ(1, log.CountMessages(c.message, kLogTypeError)) << log.ConsoleText();
        EXPECT_TRUE(Device().copies.empty());
        EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
        // A temporary that was taken and handed back would wait in the free list, as the blit test
        // below shows with a count of 1. Zero taken and zero free together mean that none was
        // requested.
        EXPECT_EQ(0u, GetRenderBufferManager().GetFreeCount());
    }
}

TEST_F(ConvertTextureTest, TwoDSourceIsBlittedThenCopiedAndTheTemporaryReturned)
{
    Texture2D* source = Make2D(8, 4);
    Texture2D* destination = Make2D(8, 5);
    // Without the blit shader nothing is drawn and nothing is copied.
    {
        LogCapture log;
        EXPECT_FALSE(Graphics::ConvertTextureFull(source, destination));
        EXPECT_EQ(1, log.CountMessages("Unable to use Blit. Shader is not yet initialized!", kLogTypeError));
        EXPECT_TRUE(Device().copies.empty());
        EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    }
    // The same call that just failed succeeds once a shader with this name exists; nothing else
    // changes between the two attempts.
    MakeNamedShader("Hidden/BlitCopy", 1, {"_MainTex"});
    ASSERT_TRUE(Graphics::ConvertTextureFull(source, destination));
    ASSERT_EQ(1u, blit->quads.size());
    ASSERT_FALSE(blit->mainTextures.empty());
    EXPECT_EQ(SInt32(source->GetTextureID().m_ID), blit->mainTextures.back());
    ASSERT_EQ(1u, Device().copies.size());
    // Neither texture has mips, so the temporary reaches the destination in one whole-texture
    // copy. The source ID in that record belongs to the temporary and is not compared.
    EXPECT_EQ(-1, Device().copies[0][0]);
    EXPECT_EQ(int(destination->GetTextureID().m_ID), Device().copies[0][2]);
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    // One free texture after both attempts: the failed one cannot have left a second temporary
    // behind in the pool.
    EXPECT_EQ(1u, GetRenderBufferManager().GetFreeCount());

    // Into one slice of a mipped array: one element copy per mip level.
    Texture2DArray* array = CreateObject<Texture2DArray>();
    // An 8x8 texture with mips has levels of 8, 4, 2 and 1 pixels, hence the four copies expected
    // below. Slice 2 is the last of the three.
    ASSERT_TRUE(array->InitTexture(8, 8, 3, 4, true));
    Device().copies.clear();
    ASSERT_TRUE(Graphics::ConvertTextureSlice(source, 0, array, 2));
    ASSERT_EQ(4u, Device().copies.size());
    for (int mip = 0; mip < 4; ++mip)
    {
        // Record n must hold mip n, so the levels are copied in rising order, each into element 2
        // of the array.
        EXPECT_EQ(mip, Device().copies[size_t(mip)][0]);
        EXPECT_EQ(2, Device().copies[size_t(mip)][4]);
        EXPECT_EQ(int(array->GetTextureID().m_ID), Device().copies[size_t(mip)][2]);
    }
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
}

TEST_F(ConvertTextureTest, CubeMapIsDrawnFaceByFace)
{
    // Without the conversion shader nothing is drawn: the conversion fails and
    // copies nothing, and the temporary goes back to the pool.
    {
        LogCapture log;
        EXPECT_FALSE(Graphics::ConvertTextureFull(MakeCube(8), MakeCube(8)));
        EXPECT_EQ(1, log.CountMessages("Unable to use Blit. Shader is not yet initialized!", kLogTypeError));
        EXPECT_TRUE(Device().copies.empty());
        EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    }

    // Cube maps need a different shader from the one that serves 2D sources.
    MakeNamedShader("Hidden/ConvertTexture", 1, {"_MainTex"});
    Cubemap* source = MakeCube(8);
    Cubemap* destination = MakeCube(8);
    // Starts the face record afresh, so that only the faces of this conversion are compared.
    blit->targetFaces.clear();
    ASSERT_TRUE(Graphics::ConvertTextureFull(source, destination));
    EXPECT_EQ(6u, blit->quads.size());
    std::vector<int> faces;
    // Folds runs of the same face into one entry, so 0, 0, 1, 1 becomes 0, 1. How often a face is
    // recorded while it stays the target does not matter, but going back to an earlier face would
    // still show up.
    for (int face : blit->targetFaces)
        if (faces.empty() || faces.back() != face)
            faces.push_back(face);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5}), faces);
    // The six faces are drawn first and then copied together: one record, not one per face.
    ASSERT_EQ(1u, Device().copies.size());
    EXPECT_EQ(int(destination->GetTextureID().m_ID), Device().copies[0][2]);
}
// A command buffer's copy and blit take their source as the stream names it,
// a render texture or any other texture.
TEST_F(ConvertTextureTest, CommandBufferCopiesAndBlitsTakeAnyTextureAsSource)
{
    using command_stream_writer::StreamWriter;
    MakeNamedShader("Hidden/BlitCopy", 1, {"_MainTex"});
    Material* material = MakeNamedMaterial("OnePass", 1, true);
    RenderTexture* renderSource = MakeTexture(8, 8);
    ASSERT_TRUE(renderSource->Create());
    struct Case
    {
        Texture* source;
        Texture* copyDestination;
    };
    const Case cases[] = {{Make2D(8, 4), Make2D(8, 4)}, {renderSource, MakeTexture(8, 8)}};
    RenderTexture* blitDestination = MakeTexture(8, 8);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source->GetName());
        // The stream names textures by instance ID while the device records device texture IDs, so
        // the test needs both for the same texture.
        const SInt32 sourceID = c.source->GetInstanceID();
        StreamWriter w;
        // A whole-texture copy, then a blit with the material and a plain one.
        w.Command(kRenderCommandCopyTexture).Put(TextureTarget{sourceID, 0, -1}).Zeros(24);
        // The order and size of these writes are the layout of the command. The zeros fill the
        // fields that are left at zero, and a wrong count would shift everything read after it.
        w.Put(TextureTarget{c.copyDestination->GetInstanceID(), 0, -1}).Zeros(16).Put(SInt32(1));
        for (InstanceID materialID : {material->GetInstanceID(), kInstanceIDNone})
        {
            w.Command(kRenderCommandBlit).Put(TextureTarget{sourceID, 0, -1});
            w.Put(TextureTarget{blitDestination->GetInstanceID(), 0, -1}).Put(materialID).Put(SInt16(0)).Zeros(2);
        }
        // Cleared once the textures exist and the stream is written, so that what is recorded from
        // here on comes from executing it.
        Device().copies.clear();
        blit->mainTextures.clear();
        blit->quads.clear();
        LogCapture log;
        w.ExecuteOnce();
        EXPECT_TRUE(log.messages.empty());
        const int source = int(c.source->GetTextureID().m_ID);
        // The whole list is compared, so the two blits must not add copies of their own.
        EXPECT_EQ((std::vector<std::vector<int>>{{-1, source, int(c.copyDestination->GetTextureID().m_ID)}}),
                  Device().copies);
        EXPECT_EQ(2u, blit->quads.size());
        // One entry for the blit with the material and one for the plain blit; both must have
        // bound the source as the main texture.
        EXPECT_EQ((std::vector<SInt32>{source, source}), blit->mainTextures);
    }
}
} // namespace graphics_convert_texture_tests
