#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "tests/support/ObjectWorld.h"

// A static test font with known metrics: size 10, ascent 8, descent -2, line
// spacing 12; every printable ASCII glyph is 5 wide with a 5 advance and a
// quad from 8 above the baseline to 2 below, unless the test gives its own
// advance. The font is deleted with the helper.
struct TestFont
{
    TextRendering::Font* font = nullptr;

    explicit TestFont(const std::map<int, float>& advances = {}, int fontSize = 10)
    {
        font = CreateObject<TextRendering::Font>();
        font->Reset();
        font->SetFontSize(fontSize);
        font->SetLineSpacing(12.0f);
        TextRendering::FontImpl& impl = font->GetImpl();
        impl.SetAscent(8.0f);
        impl.SetDescent(-2.0f);
        dynamic_array<TextRendering::CharacterInfo>& rects = impl.GetCharacterRects();
        for (int code = 32; code < 128; ++code)
        {
            TextRendering::CharacterInfo info;
            info.index = code;
            auto found = advances.find(code);
            info.advance = found != advances.end() ? found->second : 5.0f;
            info.vert = Rectf(0.0f, 8.0f, code == 32 ? 0.0f : info.advance, -10.0f);
            info.uv = Rectf(float(code) / 128.0f, 0.0f, 1.0f / 128.0f, 1.0f / 8.0f);
            rects.push_back(info);
        }
        impl.RebuildCharacterCache();
    }
    ~TestFont() { Object::Delete(font); }
    TestFont(const TestFont&) = delete;
    TestFont& operator=(const TestFont&) = delete;
};

// The object world with a recording device and default caps (text meshes
// upload through the device) and the test font; the text mesh cache is
// emptied at the end.
class TextWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});
        ResetGraphicsCaps();
        SetGfxDevice(&device);
        testFont.reset(new TestFont());
    }
    void TearDown() override
    {
        TextMeshGenerator::Flush();
        testFont.reset();
        DestroyMeshVertexFormatManager();
        SetGfxDevice(nullptr);
        StopObjectWorld();
    }

    FakeGfxDevice device;
    std::unique_ptr<TestFont> testFont;
};
