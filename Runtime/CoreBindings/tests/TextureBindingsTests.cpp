#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Texture.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LogCapture.h"

namespace texture_bindings_tests
{
using DazazEngine::Color;
using ManagedTexture2D = DazazEngine::Texture2D;

class TextureBindingsTest : public EngineWorldTest
{
protected:
    static ::Texture2D* Native(ManagedTexture2D* texture)
    {
        return static_cast<::Texture2D*>(GetCachedNativePtr(texture));
    }
    static size_t CountTextures()
    {
        dynamic_array<Object*> found;
        Object::FindAllDerivedObjects(::TypeOf<::Texture2D>(), found, false);
        return found.size();
    }
    template <typename E, typename F> static std::string ExpectManaged(F body)
    {
        try
        {
            body();
            ADD_FAILURE() << "no exception";
        }
        catch (const ro2ded::ManagedException& e)
        {
            EXPECT_TRUE(e.Is(ro2ded::ClassOf<E>())) << e.what();
            return e.what();
        }
        return {};
    }
};

TEST_F(TextureBindingsTest, SizeOnlyTexturesAreMipmappedRGBA32)
{
    ManagedTexture2D* texture = ro2ded::New<ManagedTexture2D>(256, 128);
    EXPECT_EQ(256, texture->get_width());
    EXPECT_EQ(128, texture->get_height());
    EXPECT_EQ(4, texture->get_format());
    EXPECT_EQ(9, texture->get_mipmapCount());
    EXPECT_NE(nullptr, Native(texture));
}

TEST_F(TextureBindingsTest, WholeLevelWritesUseTheLevelSizeAtLeastOne)
{
    ManagedTexture2D* texture = ro2ded::New<ManagedTexture2D>(256, 128);
    ::Texture2D* native = Native(texture);
    ASSERT_NE(nullptr, native);
    // Level 8 is 1 x 1 already; 9 and beyond are clamped to 1 x 1 by the
    // managed side and the engine reports the level it does not have.
    auto* one = System::ArrayOf<Color>::New(1);
    one->Data()[0] = Color{0.0f, 1.0f, 0.0f, 1.0f};
    texture->SetPixelsLevel(one, 8);
    auto* back = texture->GetPixelsLevel(8);
    ASSERT_EQ(1, back->get_Length());
    EXPECT_EQ(1.0f, back->Data()[0].g);

    EXPECT_EQ(1, ManagedTexture2D::LevelSize(256, 9));
    EXPECT_EQ(1, ManagedTexture2D::LevelSize(128, 9));
    EXPECT_EQ(256, ManagedTexture2D::LevelSize(256, 32));
    EXPECT_EQ(1, ManagedTexture2D::LevelSize(256, -1));
    EXPECT_EQ(64, ManagedTexture2D::LevelSize(128, 1));

    // Level 9 goes to the engine as a 1 x 1 block, which reports the missing level.
    {
        LogCapture log;
        texture->SetPixelsLevel(one, 9);
        ASSERT_EQ(1u, log.messages.size());
        EXPECT_NE(std::string::npos, log.messages[0].text.find("Invalid mip level"));
    }

    const float levelZeroRed = texture->GetPixel(0, 0).r;
    auto* level1 = System::ArrayOf<Color>::New(128 * 64);
    for (int i = 0; i < level1->get_Length(); ++i)
        level1->Data()[i] = Color{1.0f, 0.0f, 0.0f, 1.0f};
    texture->SetPixelsLevel(level1, 1);
    auto* read = texture->GetPixelsLevel(1);
    ASSERT_EQ(128 * 64, read->get_Length());
    EXPECT_EQ(1.0f, read->Data()[128 * 64 - 1].r);
    EXPECT_EQ(levelZeroRed, texture->GetPixel(0, 0).r);
}

TEST_F(TextureBindingsTest, SizeSettersAlwaysRaise)
{
    ManagedTexture2D* texture = ro2ded::New<ManagedTexture2D>(16, 8);
    ExpectManaged<System::Exception>([&] { texture->set_width(16); });
    ExpectManaged<System::Exception>([&] { texture->set_height(3); });
    ExpectManaged<System::Exception>([&] { texture->set_dimension(2); });
    EXPECT_EQ(16, texture->get_width());
    EXPECT_EQ(8, texture->get_height());
}

TEST_F(TextureBindingsTest, InvalidParametersDestroyTheHalfMadeTexture)
{
    LogCapture log;
    const size_t before = CountTextures();
    const std::string message =
        ExpectManaged<DazazEngine::DazazException>([] { ro2ded::New<ManagedTexture2D>(-1, 8); });
    EXPECT_NE(std::string::npos, message.find("Failed to create texture because of invalid parameters."));
    ExpectManaged<DazazEngine::DazazException>([] { ro2ded::New<ManagedTexture2D>(8, 8, 9999, false); });
    EXPECT_EQ(before, CountTextures());
}
} // namespace texture_bindings_tests
