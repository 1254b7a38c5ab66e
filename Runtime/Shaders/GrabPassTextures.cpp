/*
 * Hands out the temporary textures that grab passes copy the render target into, and binds them in
 * property sheets. One default texture and a list of named ones are shared by all callers until
 * ReleaseGrabPassTextures or ResetGrabPassTextures forgets them. GrabPass::Apply fetches, copies
 * and binds in one go. GrabPassCache splits this: Prepare picks texture and rectangle before
 * drawing, and Apply does the copy when the pass is reached, so Prepare has to come first for a
 * name.
 */
#include "Runtime/Shaders/GrabPassTextures.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Shaders/ShaderStaticPropertyNames.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace grab_pass_textures
{
struct NamedGrab
{
    SInt32 name;
    GrabPassRenderTexture* texture;
};

GrabPassEnvironment* gEnvironment = nullptr;
GrabPassRenderTexture* gDefaultTexture = nullptr;
dynamic_array<NamedGrab>& NamedGrabs()
{
    static dynamic_array<NamedGrab> grabs(kMemDynamicArray);
    return grabs;
}

constexpr int kFilterBilinear = 1;
const float kUnitScale[2] = {1, 1};
const float kZeroOffset[2] = {0, 0};

// Turns the -1 that stands for the default into the id of its real name, so both spellings reach
// the same sheet property and cache entry.
SInt32 GrabName(SInt32 name)
{
    return name == -1 ? ShaderForm::kGrabTextureName.index : name;
}

FastPropertyName NameOf(SInt32 id)
{
    FastPropertyName name;
    name.index = id;
    return name;
}
} // namespace grab_pass_textures

void SetGrabPassEnvironment(GrabPassEnvironment* environment)
{
    grab_pass_textures::gEnvironment = environment;
}

GrabRect RoundToPixelRect(const float rect[4])
{
    const int x0 = int(std::floor(rect[0] + 0.5f));
    const int y0 = int(std::floor(rect[1] + 0.5f));
    // Rounding the far edge rather than the size keeps rectangles that share an edge free of gaps
    // and overlaps. For x 10.4 and width 20.3 the edges become 10 and 31, so the width is 21,
    // though 20.3 alone would round to 20.
    const int x1 = int(std::floor(rect[0] + rect[2] + 0.5f));
    const int y1 = int(std::floor(rect[1] + rect[3] + 0.5f));
    return GrabRect{x0, y0, x1 - x0, y1 - y0};
}

GrabRect ClipGrabRect(const GrabRect& rect, int width, int height)
{
    GrabRect clipped = rect;
    if (clipped.x < 0)
    {
        // x -10 with width 100 becomes x 0 with width 90. With width 5 the sum is -5, which the
        // max below turns into 0, and GrabRegion then copies nothing.
        clipped.width += clipped.x;
        clipped.x = 0;
    }
    if (clipped.y < 0)
    {
        clipped.height += clipped.y;
        clipped.y = 0;
    }
    clipped.width = std::max(0, std::min(clipped.width, width));
    clipped.height = std::max(0, std::min(clipped.height, height));
    return clipped;
}

GrabRect GetGrabPassRect(const GrabPassCamera& camera)
{
    using grab_pass_textures::gEnvironment;
    // An active render texture is taken whole; the camera's viewport counts only when drawing to
    // the back buffer or when no environment is installed.
    if (gEnvironment != nullptr)
        if (const GrabPassRenderTexture* active = gEnvironment->GetActiveRenderTexture())
            return GrabRect{0, 0, active->GetWidth(), active->GetHeight()};
    float viewport[4];
    camera.GetScreenViewportRect(viewport);
    return RoundToPixelRect(viewport);
}

void GrabRegion(GrabPassRenderTexture& texture, const GrabRect& rect)
{
    const GrabRect clipped = ClipGrabRect(rect, texture.GetWidth(), texture.GetHeight());
    if (clipped.width > 0 && clipped.height > 0)
        texture.GrabSurfaceRegion(clipped);
}

GrabPassRenderTexture* GetGrabPassTexture(const GrabPassCamera& camera, FastPropertyName name, bool isDefault,
                                          bool grabNow, bool& found)
{
    using namespace grab_pass_textures;
    found = false;
    if (gEnvironment == nullptr)
        return nullptr;
    const GrabRect rect = GetGrabPassRect(camera);
    const int format = camera.GetTempTextureFormat();
    GrabPassRenderTexture* texture = nullptr;
    if (isDefault)
    {
        // The default is swapped for a fresh buffer on each call, so its size follows the current
        // rectangle. Storing the result even when null keeps the released pointer from being used
        // again.
        if (gDefaultTexture != nullptr)
            gEnvironment->ReleaseTempBuffer(gDefaultTexture);
        gDefaultTexture = texture = gEnvironment->GetTempBuffer(rect.width, rect.height, format);
    }
    else
    {
        for (const NamedGrab& grab : NamedGrabs())
            if (grab.name == name.index)
            {
                // A known name returns early, without a copy even if grabNow is set. This is what
                // limits a named texture to one grab until the list is cleared.
                found = true;
                return grab.texture;
            }
        texture = gEnvironment->GetTempBuffer(rect.width, rect.height, format);
        // A failed request is not recorded, so the next call for the name tries again.
        if (texture != nullptr)
            NamedGrabs().push_back(NamedGrab{name.index, texture});
    }
    if (texture == nullptr)
        return nullptr;
    texture->SetName("GrabPass Temp");
    texture->Create();
    texture->SetFlippedTexelHeight();
    if (grabNow)
        GrabRegion(*texture, rect);
    texture->SetFilterMode(kFilterBilinear);
    return texture;
}

void ReleaseGrabPassTextures()
{
    using namespace grab_pass_textures;
    if (gEnvironment != nullptr)
    {
        if (gDefaultTexture != nullptr)
            gEnvironment->ReleaseTempBuffer(gDefaultTexture);
        for (const NamedGrab& grab : NamedGrabs())
            gEnvironment->ReleaseTempBuffer(grab.texture);
    }
    gDefaultTexture = nullptr;
    // Clearing the list lets the next loop grab each named texture anew.
    NamedGrabs().clear();
}

void ResetGrabPassTextures()
{
    grab_pass_textures::gDefaultTexture = nullptr;
    grab_pass_textures::NamedGrabs().clear();
}

void GrabPass::Apply(SInt32 name, ShaderPropertySheet& contextSheet)
{
    using namespace grab_pass_textures;
    const GrabPassCamera* camera = gEnvironment != nullptr ? gEnvironment->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return;
    const FastPropertyName grabName = NameOf(GrabName(name));
    bool found = false;
    // A named texture that was already grabbed is only bound here; the default is copied anew each
    // time.
    if (GrabPassRenderTexture* texture = GetGrabPassTexture(*camera, grabName, name == -1, true, found))
        contextSheet.SetTextureWithScaleOffset(grabName, texture, kUnitScale, kZeroOffset);
}

GrabPassCache::~GrabPassCache()
{
    // The cache owns its Grab records but not their surfaces, which go back to the pool through
    // ReleaseGrabPassTextures.
    for (auto& entry : m_Grabs)
        DeleteWithLabel(entry.second, m_Label);
}

bool GrabPassCache::Prepare(SInt32 name, const GrabPassCamera& camera, ShaderPropertySheet& globalSheet)
{
    using namespace grab_pass_textures;
    const bool isDefault = name == -1;
    const FastPropertyName grabName = NameOf(GrabName(name));
    if (m_Grabs.count(grabName.index) != 0)
        return true;
    bool found = false;
    // grabNow is false because the content to be copied is not drawn yet; Apply copies it at pass
    // time.
    GrabPassRenderTexture* texture = GetGrabPassTexture(camera, grabName, isDefault, false, found);
    if (texture == nullptr || !texture->HasColorSurface())
        return false;
    Grab* grab = NewWithLabel<Grab>(m_Label, m_Label);
    // Out of memory (reported by the allocator): no grab, as without a
    // texture; the next pass asks again.
    if (grab == nullptr)
        return false;
    grab->surface = texture;
    if (camera.UsesSharedStereoEyeTexture())
        grab->rect = GrabRect{0, 0, camera.GetTargetTextureWidth(), camera.GetTargetTextureHeight()};
    else
    {
        float viewport[4];
        camera.GetGrabViewport(viewport);
        grab->rect = RoundToPixelRect(viewport);
    }
    grab->rect = ClipGrabRect(grab->rect, texture->GetWidth(), texture->GetHeight());
    grab->sheet.SetTextureWithScaleOffset(grabName, texture, kUnitScale, kZeroOffset);
    // found means an earlier call already put the named texture in the shared list, so it is
    // marked done and Apply will only bind it. The default never comes back as found and starts
    // with kGrabDefault alone.
    grab->flags = UInt8((isDefault ? kGrabDefault : 0) | (found ? kGrabDone : 0));
    m_Grabs[grabName.index] = grab;
    globalSheet.CopyTextureProperty(grabName, grab->sheet);
    return true;
}

void GrabPassCache::Apply(SInt32 name, ShaderPropertySheet& contextSheet)
{
    const SInt32 grabName = grab_pass_textures::GrabName(name);
    const auto found = m_Grabs.find(grabName);
    if (found == m_Grabs.end() || found->second == nullptr || found->second->surface == nullptr)
        return;
    Grab& grab = *found->second;
    // Flags of 2 (done, named) skip the copy; 0 (named, first time), 1 and 3 (default) all perform
    // it.
    const bool namedAndGrabbed = (grab.flags & kGrabDone) != 0 && (grab.flags & kGrabDefault) == 0;
    if (!namedAndGrabbed)
    {
        GrabRegion(*grab.surface, grab.rect);
        grab.flags |= kGrabDone;
    }
    contextSheet.CopyTextureProperty(grab_pass_textures::NameOf(grabName), grab.sheet);
}
