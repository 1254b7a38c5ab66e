/*
 * Animates materials and objects over time: sprite sheet cells, scrolling textures, a fading tint
 * and a steady spin. The sprite sheet and TextureScroller work out their state from the game time
 * in each frame, while MaterialScroller and MaterialFader add up frame times in their own fields.
 * Most of the updates end in a write to a material reached through a renderer, and a missing
 * renderer raises.
 */
#include "game/Utilities/MaterialAnimators.h"

#include "Runtime/core/log/ValueContract.h"
#include "managed/engine/Material.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"

using DazazEngine::Color;
using DazazEngine::Material;
using DazazEngine::Renderer;
using DazazEngine::Vector2;

namespace material_animators
{
System::String* TextureName()
{
    return System::String::New(kTextureProperty);
}

// The material of the object's renderer; a missing renderer raises as the
// managed member access would.
Material* MaterialOf(DazazEngine::Component* component)
{
    return ro2ded::NullCheck(component->GetComponent<Renderer>())->get_material();
}
} // namespace material_animators

void SpriteSheetAnimator::Update()
{
    // One cell's share of the texture: 4 columns and 2 rows give 0.25 by 0.5.
    const Vector2 size{1.0f / float(columns), 1.0f / float(rows)};
    // Multiplied in 64 bits, since two large int32 counts could overflow a 32-bit product.
    const int64_t cells = int64_t(columns) * int64_t(rows);
    // No cells: cell 0, not a division by zero.
    int32_t index = 0, u = 0, v = 0;
    if (columns > 0 && rows > 0)
    {
        // A script-set rate may be NaN or beyond a frame count's range: the
        // count saturates instead of converting out of range.
        const double frame = double(DazazEngine::Time::get_time()) * double(framesPerSecond);
        // The remainder makes the animation loop. At time 3 and 10 frames per second, frame 30 of
        // 8 cells is cell 6; with 4 columns that is column 2, row 1.
        index = int32_t(int64_t(SaturateToInt32(frame)) % cells);
        u = index % columns;
        v = index / columns;
    }
    // Texture v grows upwards while row 0 is the top one, so rows count down from 1. Cell 6 of the
    // 4 by 2 sheet gets u = 2 * 0.25 = 0.5 and v = 1 - 0.5 - 0.5 = 0. The tests for 0 matter when
    // there are no columns or rows: the size is then infinite, and 0 times infinity would be NaN.
    const Vector2 offset{u == 0 ? 0.0f : float(u) * size.x, 1.0f - size.y - (v == 0 ? 0.0f : float(v) * size.y)};
    Material* m = material_animators::MaterialOf(this);
    ro2ded::NullCheck(m)->MaterialSetTextureOffset(material_animators::TextureName(), offset);
    // The scale narrows the view to one cell and the offset picks which; both are needed.
    m->MaterialSetTextureScale(material_animators::TextureName(), size);
}

void ConstantRotator::Update()
{
    const float dt = DazazEngine::Time::get_deltaTime();
    // Speeds are per second about the object's own axes; the frame time turns them into this
    // frame's angles.
    get_transform()->TransformRotateEulerSelf(DazazEngine::Vector3{speedX * dt, speedY * dt, speedZ * dt});
}

void MaterialScroller::Update()
{
    const float dt = DazazEngine::Time::get_deltaTime();
    // Adding up steps lets a speed change carry on from the current offset without a jump.
    vOffset += dt * vSpeed;
    uOffset += dt * uSpeed;
    System::ArrayOf<Material*>* materials = ro2ded::NullCheck(GetComponent<Renderer>())->get_materials();
    // materialIndex picks one of the renderer's materials, so an object with several can scroll
    // just one.
    Material* m = ro2ded::NullCheck(materials)->At(materialIndex);
    ro2ded::NullCheck(m)->MaterialSetTextureOffset(material_animators::TextureName(), Vector2{uOffset, vOffset});
}

// Only the alpha varies; the colour stays at half grey throughout the fade.
void MaterialFader::Tint(float a)
{
    Material* m = ro2ded::NullCheck(target)->get_material();
    ro2ded::NullCheck(m)->MaterialSetColor(System::String::New(material_animators::kTintProperty),
                                           Color{0.5f, 0.5f, 0.5f, a});
}

void MaterialFader::Start()
{
    Tint(1.0f);
    // Keeps the divisions by fadeIn away from 0, so a fade-in time of 0 becomes a very short one.
    if (fadeIn < 0.01f)
        fadeIn = 0.01f;
    // elapsed is not reset here, so a nonzero starting value begins part-way through the fade.
    alpha = elapsed / fadeIn;
}

void MaterialFader::Update()
{
    const float dt = DazazEngine::Time::get_deltaTime();
    elapsed += dt;
    // With fadeIn 1, hold 2 and fadeOut 1, alpha climbs until 1 s, stays full until 3 s and falls
    // until 4 s. After that nothing is written and the tint keeps its last alpha.
    if (elapsed <= fadeIn)
    {
        alpha = elapsed / fadeIn;
        Tint(alpha);
    }
    else if (elapsed < fadeIn + hold)
        Tint(1.0f);
    else if (elapsed < fadeIn + hold + fadeOut)
    {
        // The fade-out has its own clock, starting with the first frame of this phase: 0.25 s into
        // a fadeOut of 1 gives alpha 0.75. This branch cannot be reached with a fadeOut of 0, so
        // the division below has a positive divisor.
        fadeOutElapsed += dt;
        alpha = 1.0f - fadeOutElapsed / fadeOut;
        Tint(alpha);
    }
}

void TextureScroller::Update()
{
    Material* m = material_animators::MaterialOf(this);
    // Computed from the total time, so there is no stored offset, and changing speed makes the
    // texture jump. At time 2 and speed 0.5 the offset is -1.
    ro2ded::NullCheck(m)->MaterialSetTextureOffset(material_animators::TextureName(),
                                                   Vector2{-(DazazEngine::Time::get_time() * speed), 0.0f});
}

void SpriteSheetAnimator::DefineClass(ro2ded::ClassBuilder<SpriteSheetAnimator>& c)
{
    c.Name("Assembly-CSharp.dll", "", "SpriteSheetAnimator")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("columns", &SpriteSheetAnimator::columns)
        .Field("rows", &SpriteSheetAnimator::rows)
        .Field("framesPerSecond", &SpriteSheetAnimator::framesPerSecond)
        .Method("Update", &SpriteSheetAnimator::Update);
}

void ConstantRotator::DefineClass(ro2ded::ClassBuilder<ConstantRotator>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ConstantRotator")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("speedX", &ConstantRotator::speedX)
        .Field("speedY", &ConstantRotator::speedY)
        .Field("speedZ", &ConstantRotator::speedZ)
        .Method("Update", &ConstantRotator::Update);
}

void MaterialScroller::DefineClass(ro2ded::ClassBuilder<MaterialScroller>& c)
{
    c.Name("Assembly-CSharp.dll", "", "MaterialScroller")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("materialIndex", &MaterialScroller::materialIndex)
        .Field("vSpeed", &MaterialScroller::vSpeed)
        .Field("uSpeed", &MaterialScroller::uSpeed)
        .Field("uOffset", &MaterialScroller::uOffset)
        .Field("vOffset", &MaterialScroller::vOffset)
        .Method("Update", &MaterialScroller::Update);
}

void MaterialFader::DefineClass(ro2ded::ClassBuilder<MaterialFader>& c)
{
    c.Name("Assembly-CSharp.dll", "", "MaterialFader")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("fadeIn", &MaterialFader::fadeIn)
        .Field("hold", &MaterialFader::hold)
        .Field("fadeOut", &MaterialFader::fadeOut)
        .Field("target", &MaterialFader::target)
        .Field("elapsed", &MaterialFader::elapsed)
        .Field("fadeOutElapsed", &MaterialFader::fadeOutElapsed)
        .Field("alpha", &MaterialFader::alpha)
        .Method("Start", &MaterialFader::Start)
        .Method("Update", &MaterialFader::Update);
}

void TextureScroller::DefineClass(ro2ded::ClassBuilder<TextureScroller>& c)
{
    c.Name("Assembly-CSharp.dll", "", "TextureScroller")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("speed", &TextureScroller::speed)
        .Method("Update", &TextureScroller::Update);
}

// Unlike the components above, this class names no parent and registers a constructor body of its
// own.
void ColorPair::DefineClass(ro2ded::ClassBuilder<ColorPair>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ColorPair")
        .Field("first", &ColorPair::first, ro2ded::kFieldPublic)
        .Field("second", &ColorPair::second, ro2ded::kFieldPublic)
        .ConstructorBody(&ColorPair::ColorPairConstruct);
}
