#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/2D/Sprite.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Texture/tests/TextureTestSupport.h"

namespace sprite_test
{
// Deletes every sprite still alive (script-made ones outlive a test) while
// the device that made their buffers is still the current one.
inline void DeleteSpritesLeft()
{
    dynamic_array<Object*> sprites(kMemTempAlloc);
    Object::FindAllDerivedObjects(Sprite::GetClassTypeRecord(), sprites, true);
    for (Object* sprite : sprites)
        Object::Delete(sprite);
}

// The object world with a recording device and textures to cut sprites from.
class SpriteTest : public TextureTest
{
protected:
    // A readable RGBA texture, transparent but for the opaque block
    // [bx0, bx1) x [by0, by1).
    Texture2D* MakeTexture(int width, int height, int bx0 = 0, int by0 = 0, int bx1 = 0, int by1 = 0)
    {
        Texture2D* texture = CreateObject<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(width, height, 4, 0, 1, -1, 0));
        std::vector<ColorRGBA32> pixels(static_cast<size_t>(width) * height, ColorRGBA32(255, 255, 255, 0));
        for (int y = by0; y < by1; ++y)
            for (int x = bx0; x < bx1; ++x)
                pixels[static_cast<size_t>(y) * width + x].a = 255;
        texture->SetAllPixels32(0, pixels.data(), static_cast<int>(pixels.size()));
        return texture;
    }
    Sprite* MakeSprite(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, int meshType = 0,
                       const Vector4f& border = Vector4f(0, 0, 0, 0))
    {
        Sprite* sprite = CreateObject<Sprite>();
        sprite->Initialize(texture, rect, pivot, 0, meshType, border, false, 100.0f, -1.0f, nullptr);
        return sprite;
    }
};
} // namespace sprite_test
