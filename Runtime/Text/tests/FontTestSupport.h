#pragma once

#include <algorithm>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Text/Font.h"
#include "tests/support/ObjectWorld.h"

// The capabilities fonts draw their glyphs with in tests: a 4096 texture
// limit, any size and every format, glyphs through the texture's CPU image.
inline void SetFontTestCaps()
{
    ResetGraphicsCaps();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxTextureSize = 4096;
    caps.npotSupport = 2;
    for (int f = 1; f <= 23; ++f)
        caps.supportsTextureFormat[f] = 1;
    caps.fontGlyphsThroughCpuImage = true;
}

// A device that keeps the glyph sub-image uploads of font textures.
class FontRecordingDevice : public FakeGfxDevice
{
public:
    struct SubUpload
    {
        int x, y, width, height, format;
    };
    void UploadTextureSubData2D(TextureID, const UInt8*, int, int, int x, int y, int width, int height,
                                TextureFormat format, int) override
    {
        subUploads.push_back({x, y, width, height, format});
    }
    std::vector<SubUpload> subUploads;

    // The first image of the last whole-texture upload.
    void UploadTexture2D(TextureID, TextureDimension, const UInt8* data, int dataSize, int width, int height,
                         TextureFormat, int, UInt32, int, int) override
    {
        lastUpload.assign(data, data + std::min(dataSize, width * height));
        lastUploadWidth = width;
    }
    std::vector<UInt8> lastUpload;
    int lastUploadWidth = 0;
};

// The object world with the engine classes, the recording device and a
// 4096 texture limit; glyphs through the texture's CPU image unless a test
// turns that off.
class FontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetFontTestCaps();
        SetGfxDevice(&device);
        StartObjectWorld([](TypeRegistry&) {});
    }
    void TearDown() override
    {
        for (Object* object : created)
            Object::Delete(object);
        TextRendering::SetTextMeshRefreshHandlers(nullptr, nullptr);
        TextRendering::SetTextureRebuiltNotifier(nullptr);
        StopObjectWorld();
        SetGfxDevice(nullptr);
        ResetGraphicsCaps();
    }

    TextRendering::Font* NewFont()
    {
        TextRendering::Font* font = CreateObject<TextRendering::Font>();
        font->Reset();
        created.push_back(font);
        return font;
    }
    // A dynamic font over system typefaces, with its texture and material
    // deleted at the end of the test.
    TextRendering::Font* NewDynamicFont(const std::vector<core::string>& names, int size)
    {
        TextRendering::Font* font = TextRendering::CreateDynamicFont(names, size);
        created.push_back(font->GetTexture().Get());
        created.push_back(font->GetDefaultMaterial().Get());
        created.push_back(font);
        return font;
    }
    static Texture2D* TextureOf(TextRendering::Font& font) { return dynamic_cast<Texture2D*>(font.GetTexture().Get()); }
    static std::vector<UInt16> Utf16(const char* text)
    {
        std::vector<UInt16> units;
        for (const char* c = text; *c != '\0'; ++c)
            units.push_back(static_cast<UInt8>(*c));
        return units;
    }
    static bool Request(TextRendering::Font& font, const char* text, int size = 0, int style = 0)
    {
        const std::vector<UInt16> units = Utf16(text);
        return font.GetImpl().RequestCharactersInTexture(units.data(), int(units.size()), size, style, nullptr, 0,
                                                         1.0f);
    }

    FontRecordingDevice device;
    std::vector<Object*> created;
};
