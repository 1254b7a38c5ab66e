/*
 * Validate looks the sprite up in an atlas and copies its padding, size and texture coordinates
 * into the symbol; the size and offset methods then work from those copies. So Validate has to
 * succeed before they mean anything, and UIText::requestedSize has to be set before the scaled
 * ones are read. A sprite shorter than that size is enlarged to it, while a taller one keeps its
 * size and has its vertical offset shifted instead.
 */
#include "plugins/UIToolkit/FontSymbol.h"

#include <algorithm>

#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIText.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

int32_t FontSymbol::Length()
{
    // Zero also means not counted yet, so an empty or null sequence is looked at again on each
    // call.
    if (length == 0)
        length = sequence != nullptr ? sequence->get_Length() : 0;
    return length;
}

int32_t FontSymbol::ScaledWidth()
{
    const int32_t fontSize = UIText::requestedSize;
    if (height >= fontSize)
        return width;
    // A zero height is always shorter than any positive size and would
    // divide by zero: such a sprite takes no width.
    if (height == 0)
        return 0;
    // Keeps the proportions: a 20 by 16 sprite at size 24 becomes 24 * 20 / 16 = 30 wide. The cast
    // comes first so that the division keeps its fraction for the rounding.
    return DazazEngine::Mathf::MathfRoundToInt(static_cast<float>(fontSize) * width / static_cast<float>(height));
}

int32_t FontSymbol::ScaledHeight()
{
    return std::max(UIText::requestedSize, height);
}

int32_t FontSymbol::ScaledOffsetY()
{
    // Half the excess height is taken off: offset 2, height 30 and size 24 give 2 - 6 / 2 = -1. A
    // sprite no taller than the text keeps its offset.
    return offsetY - std::max(height - UIText::requestedSize, 0) / 2;
}

int32_t FontSymbol::Advance()
{
    // The padding is added unscaled, even when the width between is enlarged.
    const int32_t left = sprite != nullptr ? sprite->paddingLeft : 0;
    const int32_t right = sprite != nullptr ? sprite->paddingRight : 0;
    return left + ScaledWidth() + right;
}

bool FontSymbol::Validate(UIAtlas* atlas)
{
    if (!DazazEngine::Object::ObjectToBool(atlas))
        return false;
    if (!isValid)
    {
        if (System::String::IsNullOrEmpty(spriteName))
            return false;
        sprite = atlas->GetSprite(spriteName);
        if (sprite != nullptr)
        {
            DazazEngine::Texture* tex = atlas->get_texture();
            // Without a texture there are no coordinates to compute. Dropping the sprite makes the
            // result false, and isValid stays false, so the next call tries again.
            if (!DazazEngine::Object::ObjectToBool(tex))
                sprite = nullptr;
            else
            {
                DazazEngine::Rect pixels{static_cast<float>(sprite->x), static_cast<float>(sprite->y),
                                         static_cast<float>(sprite->width), static_cast<float>(sprite->height)};
                uvRect = UIMath::ConvertToTexCoords(pixels, tex->get_width(), tex->get_height());
                offsetX = sprite->paddingLeft;
                offsetY = sprite->paddingTop;
                width = sprite->width;
                height = sprite->height;
                isValid = true;
            }
        }
    }
    return sprite != nullptr;
}

void FontSymbol::DefineClass(ro2ded::ClassBuilder<FontSymbol>& c)
{
    c.Name(uitoolkit::kAssembly, "", "FontSymbol")
        .Field("sequence", &FontSymbol::sequence)
        .Field("spriteName", &FontSymbol::spriteName)
        .Field("sprite", &FontSymbol::sprite, ro2ded::kFieldPrivate)
        .Field("isValid", &FontSymbol::isValid, ro2ded::kFieldPrivate)
        .Field("length", &FontSymbol::length, ro2ded::kFieldPrivate)
        .Field("offsetX", &FontSymbol::offsetX, ro2ded::kFieldPrivate)
        .Field("offsetY", &FontSymbol::offsetY, ro2ded::kFieldPrivate)
        .Field("width", &FontSymbol::width, ro2ded::kFieldPrivate)
        .Field("height", &FontSymbol::height, ro2ded::kFieldPrivate)
        .Field("uvRect", &FontSymbol::uvRect, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("Length", &FontSymbol::Length)
        .Method("OffsetX", &FontSymbol::OffsetX)
        .Method("ScaledOffsetY", &FontSymbol::ScaledOffsetY)
        .Method("Width", &FontSymbol::Width)
        .Method("Height", &FontSymbol::Height)
        .Method("ScaledWidth", &FontSymbol::ScaledWidth)
        .Method("ScaledHeight", &FontSymbol::ScaledHeight)
        .Method("Advance", &FontSymbol::Advance)
        .Method("UvRect", &FontSymbol::UvRect)
        .Method("MarkAsChanged", &FontSymbol::MarkAsChanged)
        .Method("Validate", &FontSymbol::Validate);
}
