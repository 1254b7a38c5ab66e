/*
 * Exercises cubemaps and cubemap arrays: creation rules, edge smoothing, mip refusal, uploads and
 * pixel access. The fixture swaps in a device that writes the sizes of each cube upload to a list
 * instead of sending anything to a GPU. Tests read that list to see whether an upload happened and
 * how much data it covered, and a LogCapture to see why a call was refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/Graphics/Texture/tests/TextureTestSupport.h"
#include "tests/support/LogCapture.h"

namespace cubemap_tests
{
bool Has(const LogCapture& log, const std::string& text)
{
    // Matches a part of the message, so a test needs no exact text around it.
    for (const LogCapture::Message& m : log.messages)
        if (m.text.find(text) != std::string::npos)
            return true;
    return false;
}

class CubeRecordingDevice : public TextureRecordingDevice
{
public:
    // One recorded upload. The array call receives no total size, so dataSize is 0 there, while
    // count is 1 for a plain cubemap and the number of cubes for an array.
    struct Cube
    {
        int dataSize, faceSize, size, count;
    };
    void UploadTextureCube(TextureID, const UInt8*, int dataSize, int faceDataSize, int size, TextureFormat, int,
                           UInt32, int) override
    {
        cubes.push_back({dataSize, faceDataSize, size, 1});
    }
    void UploadTextureCubeArray(TextureID, const UInt8*, UInt64 faceDataSize, int width, int cubeCount, TextureFormat,
                                int, UInt32, int) override
    {
        cubes.push_back({0, int(faceDataSize), width, cubeCount});
    }
    std::vector<Cube> cubes;
};

class CubemapTest : public TextureTest
{
protected:
    // The recording device is installed after the base set-up, so it is the one in use when the
    // test body starts. The cap is raised here because the array test needs cubemap arrays to be
    // supported.
    void SetUp() override
    {
        TextureTest::SetUp();
        SetGfxDevice(&cubeDevice);
        GetGraphicsCaps().supportsCubemapArrayTextures = 1;
    }
    CubeRecordingDevice cubeDevice;
};

TEST_F(CubemapTest, InitialisationRules)
{
    Cubemap* cube = CreateObject<Cubemap>();
    {
        LogCapture log;
        EXPECT_FALSE(cube->InitTexture(256, 128, 4, 0, 6, -1, 0));
        EXPECT_TRUE(Has(log, "Cubemap faces must be square"));
    }
    // Even with this cap at 1, a 100 x 100 cube is refused when it asks for mipmaps; the same size
    // without mipmaps passes below.
    GetGraphicsCaps().npotSupport = 1;
    {
        LogCapture log;
        EXPECT_FALSE(cube->InitTexture(100, 100, 4, Texture2D::kMipmapMask, 6, 3, 0));
        EXPECT_TRUE(Has(log, "NPOT Cubemaps are not supported"));
    }
    EXPECT_TRUE(cube->InitTexture(100, 100, 4, 0, 1, 1, 0));
    EXPECT_EQ(6, cube->GetImageCount()); // whatever the caller passed
    EXPECT_EQ(4, cube->GetDimension());
    cube->UploadImage();
    ASSERT_EQ(1u, cubeDevice.cubes.size());
    // All six faces go up in one call: 100 * 100 * 4 * 6 = 240000 bytes.
    EXPECT_EQ(100 * 100 * 4 * 6, cubeDevice.cubes[0].dataSize);
    EXPECT_EQ(1, cube->GetSettings().wrapMode);
}

// The device may read the faces after the call returns (the render thread):
// it holds a reference until it releases them, so a texture that drops its
// CPU copy after the upload does not free the faces under it.
TEST_F(CubemapTest, UploadKeepsTheFacesForTheDeviceUntilItReleasesThem)
{
    Cubemap* cube = CreateObject<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(4, 4, 4, 0, 6, -1, 0));
    SharedTextureData* data = cube->GetTextureData();
    ASSERT_NE(nullptr, data);
    std::memset(data->GetData(), 0x5A, size_t(data->GetImageSize()) * 6);
    // A texture that is not readable drops its CPU data once uploaded, which is what leaves the
    // device as the only owner below.
    cube->SetIsReadable(false);
    cubeDevice.holdReleased = true;
    cube->UploadImage();
    EXPECT_EQ(nullptr, cube->GetTextureData());
    ASSERT_EQ(1u, cubeDevice.held.size());
    EXPECT_EQ(data, cubeDevice.held[0]);
    // The one remaining reference is the device's. The raw pointer stays valid only until
    // ReleaseHeld, so the bytes have to be checked before that call.
    EXPECT_EQ(1, data->GetRefCount());
    // The last byte of the sixth face, index 383, shows that all six faces are still there.
    EXPECT_EQ(0x5A, data->GetData()[6 * 4 * 4 * 4 - 1]);
    cubeDevice.ReleaseHeld();
}

TEST_F(CubemapTest, OneTexelFacesSmoothToTheirAverage)
{
    float data[6][4];
    float* faces[6];
    // Channel c holds c, 4 + c, up to 20 + c over the six faces. The sum is 60 + 6c, so the
    // average is 10 + c.
    for (int f = 0; f < 6; ++f)
    {
        for (int c = 0; c < 4; ++c)
            data[f][c] = float(f * 4 + c);
        faces[f] = data[f];
    }
    // Smoothing works in place through the face pointers, so the results are read from the same
    // arrays.
    FixupCubeEdges(faces, 1, 4);
    for (int f = 0; f < 6; ++f)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(float(c) + 10.0f, data[f][c]);

    // Larger faces: the seams meet, corners are shared by their three faces.
    std::vector<float> big[6];
    for (int f = 0; f < 6; ++f)
    {
        // Each face gets its own constant, so a seam can only match if smoothing changed the
        // texels on its sides.
        big[f].assign(8 * 8 * 4, float(f));
        faces[f] = big[f].data();
    }
    FixupCubeEdges(faces, 8, 100);
    // Face 0's right side meets face 5's left side, walked the same way.
    for (int y = 1; y < 7; ++y)
        EXPECT_FLOAT_EQ(big[0][(y * 8 + 7) * 4], big[5][(y * 8 + 0) * 4]);
    EXPECT_FLOAT_EQ(big[0][0], big[4][(0 * 8 + 7) * 4]);
}

// An sRGB cubemap (as loaded) is smoothed in linear light and stored back in
// sRGB: faces of one grey keep that grey on every level.
TEST_F(CubemapTest, SmoothingAnSRGBCubeKeepsAUniformGrey)
{
    Cubemap* cube = CreateObject<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(8, 8, 4, Texture2D::kMipmapMask, 6, -1, 0));
    // Set before smoothing, since the stored colour space decides whether bytes are converted to
    // linear and back. Grey 128 in sRGB is about 55 in linear light, so a conversion done in one
    // direction only would miss the tolerance below by far.
    cube->SetStoredColorSpaceNoApply(1);
    ASSERT_GT(cube->GetMipCount(), 1);
    for (int f = 0; f < 6; ++f)
        for (int mip = 0; mip < cube->GetMipCount(); ++mip)
        {
            ImageReference image;
            ASSERT_TRUE(cube->GetTextureData()->GetImageReference(image, f, mip));
            // Rows are filled one by one through rowBytes, as a row may take more bytes than its
            // pixels do.
            for (int y = 0; y < image.height; ++y)
                std::memset(image.data + size_t(y) * image.rowBytes, 128, size_t(image.width) * 4);
        }
    cube->FixupEdges(2);
    for (int f = 0; f < 6; ++f)
        for (int mip = 0; mip < cube->GetMipCount(); ++mip)
        {
            ImageReference image;
            ASSERT_TRUE(cube->GetTextureData()->GetImageReference(image, f, mip));
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width * 4; ++x)
                    ASSERT_NEAR(128, image.data[size_t(y) * image.rowBytes + x], 1) << f << " " << mip << " " << x;
        }
    Object::Delete(cube);
}

TEST_F(CubemapTest, CompressedAndIncompleteCubesRefuseMips)
{
    Cubemap* cube = CreateObject<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(16, 16, 12, Texture2D::kMipmapMask, 6, -1, 0));
    LogCapture log;
    cube->RebuildMipMaps();
    EXPECT_TRUE(Has(log, "Rebuilding mipmaps of compressed textures is not supported"));

    // Data of one image: the message, and no upload reading six images.
    Cubemap* one = CreateObject<Cubemap>();
    // Calling the base version explicitly goes round the cubemap's own rule of always having six
    // images, which is the only way here to get a cube with one.
    ASSERT_TRUE(one->Texture2D::InitTexture(16, 16, 4, 0, 1, 1, 0));
    log.messages.clear();
    one->UploadImage();
    EXPECT_TRUE(Has(log, "GetGPUWidth() != GetGPUHeight() || GetImageCount() != 6"));
    EXPECT_TRUE(cubeDevice.cubes.empty());
}

// A 2 x 2 DXT1 cube would need a 4 x 4 copy as a 2D texture; streamed faces
// go up as stored, without converted copies or an unscaled target.
TEST_F(CubemapTest, StreamedCubeRequestsUploadTheFacesAsStored)
{
    Cubemap* cube = CreateObject<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(2, 2, 10, 0, 6, -1, 0));
    AsyncUploadRequest request;
    // At 2 x 2 a DXT1 face still takes one whole 4 x 4 block of 8 bytes, so six faces make 48. The
    // request counts the cube as one image, not as six.
    cube->PrepareUpload(&request, 0);
    EXPECT_FALSE(request.convert);
    EXPECT_FALSE(request.secondTarget);
    EXPECT_FALSE(cube->IsUnscaledInUse());
    EXPECT_EQ(4, request.dimension);
    EXPECT_EQ(1, request.imageCount);
    EXPECT_EQ(8u, request.faceDataSize);
    EXPECT_EQ(48u, request.imageDataSize);
    EXPECT_EQ(1, request.wrapMode);
    // The cube counts as uploaded as soon as the request is prepared.
    EXPECT_TRUE(cube->IsUploaded());
}

TEST_F(CubemapTest, CubemapArraySizesPixelsAndChecks)
{
    CubemapArray* array = CreateObject<CubemapArray>();
    ASSERT_TRUE(array->InitTexture(64, 64, 2, 4, true));
    // Sizes 64 down to 1 give 7 levels with 5461 texels. At 4 bytes each that is 21844 bytes per
    // face, and 2 cubes of 6 faces make 262128.
    EXPECT_EQ(7, array->GetMipCount());
    EXPECT_EQ(21844u, array->GetBytesPerFace());
    EXPECT_EQ(262128u, array->GetDataSize());
    for (UInt64 i = 0; i < array->GetDataSize(); ++i)
        ASSERT_EQ(0xFF, array->GetData()[i]);
    EXPECT_EQ(12, array->GetLayerCount());

    std::vector<ColorRGBA32> colors(64 * 64);
    LogCapture log;
    // One pixel short of the level is enough for a refusal; nothing is read or written in part.
    EXPECT_FALSE(array->SetPixels32(64 * 64 - 1, colors.data(), 0, 0, 0));
    EXPECT_TRUE(Has(log, "SetPixels32 called with invalid number of pixels in the array"));
    std::vector<ColorRGBA> out(64 * 64);
    EXPECT_FALSE(array->GetPixels(64 * 64 - 1, out.data(), 0, 0, 0));
    EXPECT_TRUE(Has(log, "GetPixels called with insufficient pixel buffer size (4095), must be at least 64x64"));
    EXPECT_FALSE(array->GetPixels(64 * 64, out.data(), 6, 0, 0));
    EXPECT_TRUE(Has(log, "Invalid CubemapArray face 6"));
    EXPECT_FALSE(array->GetPixels(64 * 64, out.data(), -1, 0, 0));
    EXPECT_TRUE(Has(log, "Invalid CubemapArray face -1"));

    // Slices are counted in faces, so 12 slices allow 12 / 6 = 2 cubes. The refused call leaves
    // the array as it was, and the pixel calls below still work on its 2 cubes.
    GetGraphicsCaps().maxTextureArraySlices = 12;
    EXPECT_FALSE(array->InitTexture(64, 64, 3, 4, false));
    EXPECT_TRUE(Has(log, "TextureCubeArray has out of range cubemap count (got 3 max supported 2)"));

    colors.assign(32 * 32, ColorRGBA32{10, 20, 30, 40});
    // Level 1 of a 64 texel face is 32 x 32, hence the smaller buffers.
    EXPECT_TRUE(array->SetPixels32(32 * 32, colors.data(), 3, 1, 1));
    std::vector<ColorRGBA32> back(32 * 32);
    EXPECT_TRUE(array->GetPixels32(32 * 32, back.data(), 3, 1, 1));
    EXPECT_EQ(20, back[5].g);

    // The second argument gives up the CPU copy after the upload, so GetData is null and the array
    // is no longer readable.
    array->ApplyFromScript(false, true);
    ASSERT_EQ(1u, cubeDevice.cubes.size());
    EXPECT_EQ(2, cubeDevice.cubes[0].count);
    EXPECT_EQ(nullptr, array->GetData());
    EXPECT_FALSE(array->IsReadable());
    // With the CPU data gone there is nothing to upload again: neither call adds an upload, and
    // the array stays uploaded.
    array->UploadToGpu();
    array->UnloadFromGpu(false);
    EXPECT_EQ(1u, cubeDevice.cubes.size());
    EXPECT_TRUE(array->IsUploaded());
}
} // namespace cubemap_tests
