/*
 * Draws the interface atlas in code, wraps it in a material and fills the fields of a scene
 * component from its node's attributes. SetSampleInterfaceFields is the entry: it fetches the
 * material from the assets record, or has it drawn on first use, then writes the atlas's fields,
 * the rectangles, the texts and the booleans in that order. The cell constants serve both the
 * drawing and the rectangles handed to the component, so the two agree. A failure part way leaves
 * the fields already written as they are.
 */
#include "tools/SampleDataBuilder/builder/SampleUIAtlas.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/String.h"
#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"
#include "tools/SampleDataBuilder/builder/SampleDataWriter.h"
#include "tools/SampleDataBuilder/builder/SampleSceneAssets.h"

namespace sample_ui_atlas
{
constexpr const char* kHarbour = "Harbour";
constexpr const char* kShader = "Toolkit/Unlit Tinted";
constexpr int kWidth = 96, kHeight = 48;

// Four floats, laid out as the managed Vector4 the fields hold.
struct Four
{
    float v[4];
};

// A square cell in pixels, with y counted down from the atlas's top edge.
struct SpriteCell
{
    int x, y, size;
};
constexpr SpriteCell kButton{0, 0, 48};
// The button ends at column 47 and this cell starts at 56; the 8 clear columns between keep
// filtered samples at one cell's edge from picking up the other.
constexpr SpriteCell kBacking{56, 0, 32};
// Wider than both corner radii (10 and 8), so a sliced sprite keeps its rounded corners whole in
// the corner pieces.
constexpr float kBorder = 12.0f;

// Distance outside a rounded square of the cell's size (negative inside).
float RoundedDistance(float px, float py, float size, float radius)
{
    // The square is folded into one quadrant and measured from the centre of its corner arc. With
    // size 48 and radius 10, the point (24, 0.5) gives qx = -14 and qy = 9.5, so 9.5 + 0 - 10 =
    // -0.5, just inside; the corner pixel (0.5, 0.5) gives about 13.4 - 10 = 3.4, outside.
    const float half = size * 0.5f;
    const float qx = std::fabs(px - half) - (half - radius);
    const float qy = std::fabs(py - half) - (half - radius);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Overwrites the pixel without blending; adding 0.5 before the cast rounds to the nearest byte.
void Put(UInt8* pixel, float r, float g, float b, float a)
{
    const float c[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i)
        pixel[i] = UInt8(std::clamp(c[i], 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The atlas, rows stored from the bottom as the texture keeps them.
Texture2D* DrawHarbourAtlas()
{
    Texture2D* texture = CreateSampleObject<Texture2D>();
    texture->Reset();
    texture->SetName("HarbourAtlas");
    ImageReference image;
    if (!texture->InitTexture(kWidth, kHeight, kTexFormatRGBA32, 0, 1) || !texture->GetImageReference(image, 0, 0))
    {
        // Nothing else holds the texture yet, so it is deleted here.
        Object::Delete(texture);
        return nullptr;
    }
    for (int row = 0; row < kHeight; ++row)
    {
        // Stored row 0 is the atlas's bottom line, so it is drawn as top = 47. The row's address
        // goes by rowBytes, which need not equal the width times four.
        const int top = kHeight - 1 - row;
        UInt8* line = image.data + size_t(row) * size_t(image.rowBytes);
        for (int x = 0; x < kWidth; ++x)
        {
            UInt8* pixel = line + size_t(x) * 4;
            // Clears each pixel first, so what lies outside the cells is transparent whatever the
            // new texture held.
            Put(pixel, 0, 0, 0, 0);
            const float cx = float(x) + 0.5f, cy = float(top) + 0.5f;
            // Testing top against the size alone is enough because both cells start at y = 0; a
            // cell placed lower would need its y in the test.
            if (x >= kButton.x && x < kButton.x + kButton.size && top < kButton.size)
            {
                const float d = RoundedDistance(cx - kButton.x, cy - kButton.y, float(kButton.size), 10.0f);
                // Turns the distance into a one-pixel soft edge: -0.5 or less is fully covered, 0
                // is half covered, 0.5 or more is clear.
                const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
                // A dark rim, then a cool sky-blue face lighter towards its
                // top (the scene's warm colours are the crates' and the
                // lamp's).
                const float shade = 1.0f - 0.25f * (cy - kButton.y) / float(kButton.size);
                // The rim is the outer 4 pixels, and only it needs the coverage, as the face
                // begins well inside the edge. The face's shade falls from nearly 1 at the top to
                // about 0.75 at the bottom.
                if (d > -4.0f)
                    Put(pixel, 0.06f, 0.14f, 0.28f, coverage);
                else
                    Put(pixel, 0.66f * shade, 0.88f * shade, 1.0f * shade, 1.0f);
            }
            else if (x >= kBacking.x && x < kBacking.x + kBacking.size && top < kBacking.size)
            {
                const float d = RoundedDistance(cx - kBacking.x, cy - kBacking.y, float(kBacking.size), 8.0f);
                // The colour stays white even where alpha is 0, so a tint shows unaltered along
                // the soft edge.
                Put(pixel, 1.0f, 1.0f, 1.0f, std::clamp(0.5f - d, 0.0f, 1.0f));
            }
        }
    }
    texture->Apply();
    return texture;
}

Four CellRect(const SpriteCell& cell)
{
    return Four{{float(cell.x), float(cell.y), float(cell.size), float(cell.size)}};
}

// The atlas's material, drawn once per assets record.
Material* HarbourMaterial(SampleSceneAssets& assets, std::string& error)
{
    // The texture carries the same name, so the type test is what picks out the material. This
    // relies on adopted objects turning up in GetObjects.
    for (Object* object : assets.GetObjects())
        if (object->GetName() == core::string("HarbourAtlas") && object->Is<Material>())
            return static_cast<Material*>(object);
    // The shader is looked up before anything is drawn, so a missing one leaves no texture behind.
    // A message from the lookup itself is kept; the general one fills in only when error is still
    // empty.
    Shader* shader = assets.GetShader(kShader, error);
    if (shader == nullptr)
    {
        if (error.empty())
            error = std::string("the interface atlas needs the shader '") + kShader + "' in Shaders/";
        return nullptr;
    }
    Texture2D* texture = DrawHarbourAtlas();
    if (texture == nullptr)
    {
        error = "cannot draw the interface atlas";
        return nullptr;
    }
    assets.Adopt(texture);
    Material* material = CreateSampleObject<Material>();
    assets.Adopt(material);
    material->Reset();
    material->SetName("HarbourAtlas");
    material->SetShader(shader);
    material->m_SavedProperties.m_TexEnvs[FastPropertyName("_MainTex")].m_Texture = PPtr<Object>(texture);
    return material;
}
} // namespace sample_ui_atlas

bool SampleUIAtlasExists(const std::string& name)
{
    return name == sample_ui_atlas::kHarbour;
}

bool SetSampleInterfaceFields(MonoBehaviour& component, const SampleSceneNode& node, SampleSceneAssets& assets,
                              std::string& error)
{
    using sample_ui_atlas::Four;
    auto* managed = static_cast<System::Object*>(component.GetInstance());
    // With no managed object there is nowhere to write, which is fine only for a node that asks
    // for nothing.
    if (managed == nullptr)
        return node.atlas.empty() && node.rects.empty() && node.onFields.empty() && node.spriteNames.empty();
    const std::string where = SampleNodeWhere(node);
    auto fail = [&](const std::string& field)
    {
        error = where + "the component class '" + node.componentClass + "' has no field '" + field + "'";
        return false;
    };
    if (!node.atlas.empty())
    {
        // The problem is collected apart from error so that the node's location can go in front of
        // it.
        std::string problem;
        Material* material = sample_ui_atlas::HarbourMaterial(assets, problem);
        if (material == nullptr)
        {
            error = where + problem;
            return false;
        }
        if (!SetSampleField(managed, "atlasMaterial", static_cast<System::Object*>(GetScriptingWrapper(material))))
            return fail("atlasMaterial");
        const float b = sample_ui_atlas::kBorder;
        const std::pair<const char*, Four> fields[] = {
            {"buttonSprite", sample_ui_atlas::CellRect(sample_ui_atlas::kButton)},
            {"backingSprite", sample_ui_atlas::CellRect(sample_ui_atlas::kBacking)},
            {"buttonBorder", Four{{b, b, b, b}}},
        };
        for (const auto& [name, value] : fields)
            if (!SetSampleField(managed, name, value))
                return fail(name);
    }
    // Runs after the atlas's own fields, so a rectangle given for one of them replaces the atlas's
    // value.
    for (const auto& [name, rect] : node.rects)
        if (!SetSampleField(managed, name.c_str(), Four{{rect[0], rect[1], rect[2], rect[3]}}))
            return fail(name);
    for (const auto& [name, sprite] : node.spriteNames)
    {
        // The field's type is compared before the string is made and set, so a field of another
        // type is refused with its own message; the result of SetSampleField is then not looked
        // at.
        const ro2ded::FieldInfo* field = ro2ded::FindField(ro2ded::GetObjectClass(managed), name.c_str());
        if (field == nullptr || field->type == nullptr || field->type() != ro2ded::ClassOf<System::String>())
        {
            error = where + "the component class '" + node.componentClass + "' has no text field '" + name + "'";
            return false;
        }
        SetSampleField(managed, name.c_str(), System::String::New(sprite));
    }
    // Listed fields can only be switched on; a boolean that is not listed keeps the value it had.
    for (const std::string& name : node.onFields)
    {
        const ro2ded::FieldInfo* field = ro2ded::FindField(ro2ded::GetObjectClass(managed), name.c_str());
        if (field == nullptr || field->type == nullptr || field->type() != ro2ded::ClassOf<bool>())
        {
            error = where + "the component class '" + node.componentClass + "' has no boolean field '" + name + "'";
            return false;
        }
        SetSampleField(managed, name.c_str(), true);
    }
    return true;
}
