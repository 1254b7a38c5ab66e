/*
 * Turns an atlas text and its page materials into an Atlas, caches it, and makes quad meshes from
 * its regions. BaseGetAtlas checks the inputs, constructs the Atlas with a loader that ties pages
 * to materials, flips v, drops regions that leave their page, and only then stores the result. The
 * loader reads the materials array of the same asset, so that array must be set before the atlas
 * is requested. Two factories make an asset at run time, one from ready materials and one that
 * first makes a material per page from textures. GenerateMesh uses the cached atlas and does not
 * build it.
 */
#include "plugins/SkeletalAnimation/AtlasAsset.h"

#include <string>
#include <vector>

#include "Runtime/core/strings/FormatString.h"
#include "managed/engine/Debug.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/GcAllocator.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/IO/File.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletalFileTexts.h"

namespace SkeletalAnimation
{
namespace atlas_asset
{
// The context object goes along with the message, so the log entry is tied to the asset or
// material concerned.
void LogError(const std::string& message, DazazEngine::Object* context)
{
    DazazEngine::Debug::DebugLogErrorWithContext(System::String::New(message), context);
}

// The object is dereferenced directly, so it must not be null.
std::string NameOf(DazazEngine::Object* object)
{
    return ro2ded::ToUtf8(object->get_name());
}
} // namespace atlas_asset

Atlas* AtlasAsset::BaseGetAtlas()
{
    // Both input checks come before the cached atlas is looked at. An asset that loses its text or
    // its materials therefore stops returning an atlas built earlier, and Clear drops that atlas
    // as well.
    if (!DazazEngine::Object::ObjectToBool(atlasFile))
    {
        atlas_asset::LogError(texts::kAtlasNoFile + atlas_asset::NameOf(this), this);
        Clear();
        return nullptr;
    }
    // An array of length zero counts as missing, but empty slots inside a longer array are found
    // only when the loader reaches them.
    if (materials == nullptr || materials->get_Length() == 0)
    {
        atlas_asset::LogError(texts::kAtlasNoMaterials + atlas_asset::NameOf(this), this);
        Clear();
        return nullptr;
    }
    if (atlas != nullptr)
        return atlas;
    try
    {
        // The loader gets this asset, not a copy of its materials, and looks through the array as
        // it stands during the build.
        Atlas* built = ro2ded::New<Atlas>(atlasFile->get_text(), System::String::Empty(),
                                          ro2ded::New<AssetMaterialTextureLoader>(this));
        built->FlipV();
        DropRegionsOutsideTheirPages(built);
        // The field is set only after every step has succeeded. An exception from the constructor,
        // FlipV or the region check leaves it null, so a half-built atlas is not cached.
        atlas = built;
        return atlas;
    }
    catch (const ro2ded::ManagedException& e)
    {
        // Only managed exceptions end here, as a log line with the message and stack trace and a
        // null result; other C++ exceptions pass on to the caller.
        System::Exception* failure = e.GetException();
        atlas_asset::LogError(texts::kAtlasReadFailed + atlas_asset::NameOf(this) + texts::kLogSeparator +
                                  ro2ded::ToUtf8(failure->get_Message()) + texts::kLogSeparator +
                                  ro2ded::ToUtf8(failure->get_StackTrace()),
                              this);
        return nullptr;
    }
}

// A region whose rectangle does not lie inside its page (of a known size)
// would sample past the texture or nothing at all: it is dropped with a line
// naming the file, the region and its rectangle, and attachments that use it
// fail as for a missing region.
void AtlasAsset::DropRegionsOutsideTheirPages(Atlas* built)
{
    // Runs from the last region to the first, because RemoveAt moves the later entries down by
    // one. Going forwards, the entry after a dropped one would be skipped.
    for (int32_t i = built->regions->get_Count() - 1; i >= 0; --i)
    {
        AtlasRegion* region = built->regions->At(i);
        AtlasPage* page = region->page;
        // Without a page or a positive page size there is nothing to measure against, so the
        // region is kept.
        if (page == nullptr || page->width <= 0 || page->height <= 0)
            continue;
        // Sizes are stored as absolute values; a size that has none (the
        // smallest integer) stays negative and is outside every page.
        const int64_t across = region->rotate ? region->height : region->width;
        // The swap gives the rectangle as it lies on the page. A rotated region of width 30 and
        // height 10 at x 100 has across 10 and ends at 110, so it fits a page 110 wide; unrotated
        // it would end at 130 and be dropped. The 64-bit type keeps x plus across from overflowing
        // when both are large.
        const int64_t down = region->rotate ? region->width : region->height;
        // Touching the far edge still counts as inside: x 100 with across 28 ends at 128 and fits
        // a page 128 wide.
        if (region->x >= 0 && region->y >= 0 && across >= 0 && down >= 0 && region->x + across <= page->width &&
            region->y + down <= page->height)
            continue;
        atlas_asset::LogError(FormatString("Atlas %s: region \"%s\" is dropped: its rectangle (x %d, y %d, width %d, "
                                           "height %d) lies outside its page \"%s\" (%d x %d)",
                                           atlas_asset::NameOf(this).c_str(), ro2ded::ToUtf8(region->name).c_str(),
                                           region->x, region->y, region->width, region->height,
                                           ro2ded::ToUtf8(page->name).c_str(), page->width, page->height)
                                  .c_str(),
                              this);
        built->regions->RemoveAt(i);
    }
}

// Clear runs before the inputs are stored, so the new asset starts with no cached atlas. With
// initialize false the atlas is built by the first GetAtlas call. With it true a failed build is
// only logged, and the asset is returned all the same.
AtlasAsset* AtlasAsset::CreateRuntimeInstance(DazazEngine::TextAsset* atlasText,
                                              System::ArrayOf<DazazEngine::Material*>* materials_, bool initialize)
{
    AtlasAsset* asset = DazazEngine::ScriptableObject::CreateInstance<AtlasAsset>();
    asset->Clear();
    asset->atlasFile = atlasText;
    asset->materials = materials_;
    if (initialize)
        asset->GetAtlas();
    return asset;
}

// Finds the page names in the text, pairs each with a texture of that name, wraps the texture in a
// new material, and hands the array to CreateRuntimeInstance. Only a missing or destroyed shader
// is replaced by the default one.
AtlasAsset* AtlasAsset::CreateRuntimeInstanceFromTextures(DazazEngine::TextAsset* atlasText,
                                                          System::ArrayOf<DazazEngine::Texture2D*>* textures,
                                                          DazazEngine::Shader* shader, bool initialize)
{
    if (!DazazEngine::Object::ObjectToBool(shader))
        shader = DazazEngine::Shader::Find(System::String::New(texts::kDefaultAtlasShader));
    System::String* text = ro2ded::NullCheck(atlasText)->get_text();
    text = ro2ded::NullCheck(text)->Replace(System::String::New(texts::kPageTextDrop), System::String::Empty());
    System::ArrayOf<System::String*>* lines = text->Split(u'\n');
    // New strings held only here while the materials are made: scanned memory.
    ro2ded::gc_vector<System::String*> pageNames;
    // A page name is the line that follows a blank line. For the lines "", "hero", "size: 64,64"
    // the list becomes just "hero". The bound i + 1 keeps the look-ahead inside the array, so a
    // blank last line adds no name.
    for (int32_t i = 0; i + 1 < lines->get_Length(); ++i)
    {
        if (lines->Data()[i]->Trim()->get_Length() == 0)
            pageNames.push_back(lines->Data()[i + 1]->Trim()->Replace(System::String::New(texts::kPageNameDrop),
                                                                      System::String::Empty()));
    }
    ro2ded::NullCheck(textures);
    auto* made = System::ArrayOf<DazazEngine::Material*>::New(static_cast<int32_t>(pageNames.size()));
    for (size_t i = 0; i < pageNames.size(); ++i)
    {
        DazazEngine::Texture2D* found = nullptr;
        for (DazazEngine::Texture2D* texture : *textures)
        {
            // The last argument makes the comparison ignore case, so a texture "Hero" serves the
            // page "hero". The first match in array order wins.
            if (System::String::Compare(ro2ded::NullCheck(texture)->get_name(), pageNames[i], true) == 0)
            {
                found = texture;
                break;
            }
        }
        // One page without a texture fails the whole call, so the material array has no gaps when
        // it is passed on.
        if (found == nullptr)
            ro2ded::RaiseArgumentException(texts::kNoPageTexture, "textures");
        DazazEngine::Material* material = ro2ded::New<DazazEngine::Material>(shader);
        material->MaterialSetMainTexture(found);
        // Materials are stored in the order in which the pages appear in the text, whatever the
        // order of the textures.
        made->Data()[i] = material;
    }
    return CreateRuntimeInstance(atlasText, made, initialize);
}

// Builds a quad centred on the origin for the named region. A mesh that is passed in is
// overwritten and returned under its old name; a new one is made, named after the region, only
// when none is given. An unknown region returns null with material null and leaves a given mesh
// untouched.
DazazEngine::Mesh* AtlasAsset::GenerateMesh(System::String* name, DazazEngine::Mesh* mesh,
                                            DazazEngine::Material*& material, float scale)
{
    // Reads the field directly, so GetAtlas must have succeeded before this call.
    AtlasRegion* region = ro2ded::NullCheck(atlas)->FindRegion(name);
    material = nullptr;
    if (region == nullptr)
        return nullptr;
    if (!DazazEngine::Object::ObjectToBool(mesh))
    {
        mesh = ro2ded::New<DazazEngine::Mesh>();
        mesh->set_name(name);
    }
    // Half sizes put the centre at zero: 64 by 32 at scale 0.01 gives corners at x plus or minus
    // 0.32 and y plus or minus 0.16.
    const float halfWidth = static_cast<float>(region->width) / 2.0f;
    const float halfHeight = static_cast<float>(region->height) / 2.0f;
    auto* vertices = System::ArrayOf<DazazEngine::Vector3>::New(4);
    vertices->Data()[0] = DazazEngine::Vector3{-halfWidth * scale, -halfHeight * scale, 0};
    vertices->Data()[1] = DazazEngine::Vector3{-halfWidth * scale, halfHeight * scale, 0};
    vertices->Data()[2] = DazazEngine::Vector3{halfWidth * scale, halfHeight * scale, 0};
    vertices->Data()[3] = DazazEngine::Vector3{halfWidth * scale, -halfHeight * scale, 0};
    const bool rotate = region->rotate;
    auto* uvs = System::ArrayOf<DazazEngine::Vector2>::New(4);
    // The vertices run bottom left, top left, top right, bottom right. For a rotated region each
    // vertex takes the pair that the vertex before it has when unrotated, so vertex 1 gets
    // (uStart, vEnd) instead of (uStart, vStart). This turns the image upright by a quarter turn.
    uvs->Data()[0] = DazazEngine::Vector2{rotate ? region->uEnd : region->uStart, region->vEnd};
    uvs->Data()[1] = DazazEngine::Vector2{region->uStart, rotate ? region->vEnd : region->vStart};
    uvs->Data()[2] = DazazEngine::Vector2{rotate ? region->uStart : region->uEnd, region->vStart};
    uvs->Data()[3] = DazazEngine::Vector2{region->uEnd, rotate ? region->vStart : region->vEnd};
    auto* colors = System::ArrayOf<DazazEngine::Color>::New(4);
    for (int32_t i = 0; i < 4; ++i)
        colors->Data()[i] = DazazEngine::Color{1, 1, 1, 1};
    auto* triangles = System::ArrayOf<int32_t>::New(6);
    // Two triangles that share the diagonal from vertex 0 to vertex 2.
    const int32_t quad[6] = {0, 1, 2, 2, 3, 0};
    std::copy(quad, quad + 6, triangles->Data());
    // Emptied first so that a reused mesh holds no old indices that could point past the four new
    // vertices. The real triangles follow once the vertices are in place.
    mesh->MeshSetTriangles(System::ArrayOf<int32_t>::New(0));
    mesh->MeshSetVertices(vertices);
    mesh->MeshSetUVs(uvs);
    mesh->MeshSetColors(colors);
    mesh->MeshSetTriangles(triangles);
    // Normals are derived from the triangles and bounds from the vertices, so both come last.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    material = ro2ded::Cast<DazazEngine::Material>(region->page->renderObject);
    return mesh;
}

void AtlasAsset::DefineClass(ro2ded::ClassBuilder<AtlasAsset>& c)
{
    // Both factories are registered under one managed name and are told apart by their parameter
    // types.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "AtlasAsset")
        .Parent<DazazEngine::ScriptableObject>()
        .Field("atlasFile", &AtlasAsset::atlasFile, ro2ded::kFieldPublic)
        .Field("materials", &AtlasAsset::materials, ro2ded::kFieldPublic)
        .Field("atlas", &AtlasAsset::atlas, ro2ded::kFieldPrivate)
        .Method("get_IsLoaded", &AtlasAsset::get_IsLoaded)
        .Virtual("Clear", ClearSlot, &AtlasAsset::BaseClear)
        .Method("Reset", &AtlasAsset::Reset)
        .Virtual("GetAtlas", GetAtlasSlot, &AtlasAsset::BaseGetAtlas)
        .Method("CreateRuntimeInstance", &AtlasAsset::CreateRuntimeInstance)
        .Method("CreateRuntimeInstance", &AtlasAsset::CreateRuntimeInstanceFromTextures);
}

// Looks for the first material whose main texture carries the page's file name and stores that
// material as the page's renderObject. When none fits, the page keeps its null renderObject and
// the error is only logged, so building the atlas goes on.
void AssetMaterialTextureLoader::LoadImpl(AtlasPage* page, System::String* path)
{
    // The folder and the extension are cut off: "images/hero.png" is looked up as "hero".
    System::String* wanted = System::IO::Path::GetFileNameWithoutExtension(path);
    DazazEngine::Material* material = nullptr;
    for (DazazEngine::Material* candidate : *atlasAsset->materials)
    {
        // An empty slot fails the whole read: GetAtlas logs it and caches
        // nothing, rather than keeping an atlas with a page that has no
        // material.
        DazazEngine::Texture* texture = ro2ded::NullCheck(candidate)->MaterialGetMainTexture();
        // A material without a texture ends the search for this page, even if a later material
        // would match.
        if (!DazazEngine::Object::ObjectToBool(texture))
        {
            atlas_asset::LogError(texts::kMaterialNoTexture + atlas_asset::NameOf(candidate), candidate);
            return;
        }
        if (System::String::Equals(texture->get_name(), wanted))
        {
            material = candidate;
            break;
        }
    }
    if (material == nullptr)
    {
        atlas_asset::LogError(texts::kMaterialNotFoundLead + ro2ded::ToUtf8(wanted) + texts::kMaterialNotFoundMiddle +
                                  atlas_asset::NameOf(atlasAsset),
                              atlasAsset);
        return;
    }
    page->renderObject = material;
    // A size given by the atlas text is kept. If either number is zero, both are taken from the
    // texture, so width and height come from the same source. BaseGetAtlas later checks regions
    // against this size.
    if (page->width == 0 || page->height == 0)
    {
        DazazEngine::Texture* texture = material->MaterialGetMainTexture();
        page->width = texture->get_width();
        page->height = texture->get_height();
    }
}

void AssetMaterialTextureLoader::DefineClass(ro2ded::ClassBuilder<AssetMaterialTextureLoader>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "AssetMaterialTextureLoader")
        .Implements<AtlasTextureLoader>()
        .Field("atlasAsset", &AssetMaterialTextureLoader::atlasAsset, ro2ded::kFieldPrivate)
        .Constructor<AtlasAsset*>()
        .Override(LoadSlot, &AssetMaterialTextureLoader::LoadImpl)
        .Override(UnloadSlot, &AssetMaterialTextureLoader::UnloadImpl);
}
} // namespace SkeletalAnimation
