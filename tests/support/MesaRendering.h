#pragma once

// Drawing into render textures on the Mesa context: stored GLSL shaders read
// back through the serialized-file reader, render textures made as a loaded
// one would be, and the active target's pixels. Tests that use it link the
// shader, texture and device modules.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "tests/support/ObjectWorld.h"

namespace mesa_rendering
{
// A fresh file under /tmp for a stored shader, removed with the object.
class TempFilePath
{
public:
    explicit TempFilePath(const char* prefix)
    {
        std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
        const int fd = mkstemp(pattern.data());
        if (fd >= 0)
            close(fd);
        m_Path = pattern;
    }
    ~TempFilePath() { unlink(m_Path.c_str()); }
    TempFilePath(const TempFilePath&) = delete;
    TempFilePath& operator=(const TempFilePath&) = delete;

    const std::string& path() const { return m_Path; }

private:
    std::string m_Path;
};

// Writes the shader as the build stores it, reads it into a new Shader and
// wakes it as loading does. The caller deletes the shader.
inline Shader* LoadStoredShader(stored_shader_test::StoredShader& stored, const std::string& path)
{
    EXPECT_TRUE(stored_shader_test::WriteStoredShader(stored, path.c_str(), false));
    Shader* shader = static_cast<Shader*>(Object::CreateByType(TypeOf<Shader>(), kInstanceIDNone, kMemBaseObject));
    SerializedFile* file = NewWithLabel<SerializedFile>(kMemSerialization, kMemSerialization);
    EXPECT_EQ(int(SerializedFile::kReady),
              file->InitializeRead(path.c_str(), SerializedFile::kCacheBlockSize, false, 0));
    file->ReadObject(1, 1, true, nullptr, nullptr, *shader);
    file->Release();
    shader->AwakeAfterLoadThreaded();
    shader->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_NE(nullptr, shader->GetRuntimeShader()) << stored.name.c_str();
    return shader;
}

// A render texture of the size, created on first activation. The caller
// deletes it.
inline RenderTexture* MakeRenderTexture(int width, int height, int dimension = 2)
{
    RenderTexture* rt = CreateObject<RenderTexture>();
    rt->Reset();
    rt->SetWidth(width);
    rt->SetHeight(height);
    rt->SetDimension(dimension);
    rt->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    return rt;
}

// RGBA bytes of the active target, bottom row first.
inline std::vector<UInt8> ReadBackActiveTarget(GfxDevice& device, int width, int height)
{
    std::vector<UInt8> read(size_t(width) * height * 4, 0xCD);
    ImageReference image(4, width, height, width * 4, read.data());
    EXPECT_TRUE(device.ReadbackImage(image, 0, 0, width, height, 0, 0));
    return read;
}

// The pixel at (x, y) counted from the bottom left.
inline const UInt8* PixelAt(const std::vector<UInt8>& read, int width, int x, int y)
{
    return &read[(size_t(y) * width + x) * 4];
}

// The pixel at (x, y) from the bottom left has colour (r, g, b), each channel
// within tolerance.
inline void ExpectPixelNear(const std::vector<UInt8>& read, int width, int x, int y, int r, int g, int b,
                            int tolerance = 1)
{
    const UInt8* pixel = PixelAt(read, width, x, y);
    EXPECT_NEAR(r, pixel[0], tolerance) << "(" << x << ", " << y << ")";
    EXPECT_NEAR(g, pixel[1], tolerance) << "(" << x << ", " << y << ")";
    EXPECT_NEAR(b, pixel[2], tolerance) << "(" << x << ", " << y << ")";
}

// The centre pixel has colour (r, g, b) and the four corners the default
// camera background (49, 77, 121), each channel within 2.
inline void ExpectCentreOnDefaultBackground(const std::vector<UInt8>& read, int width, int height, int r, int g, int b)
{
    const UInt8* centre = PixelAt(read, width, width / 2, height / 2);
    EXPECT_NEAR(r, centre[0], 2);
    EXPECT_NEAR(g, centre[1], 2);
    EXPECT_NEAR(b, centre[2], 2);
    for (const UInt8* corner : {PixelAt(read, width, 0, 0), PixelAt(read, width, width - 1, 0),
                                PixelAt(read, width, 0, height - 1), PixelAt(read, width, width - 1, height - 1)})
    {
        EXPECT_NEAR(49, corner[0], 2);
        EXPECT_NEAR(77, corner[1], 2);
        EXPECT_NEAR(121, corner[2], 2);
    }
}
} // namespace mesa_rendering
