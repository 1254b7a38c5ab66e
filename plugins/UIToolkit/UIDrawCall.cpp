/*
 * Turns a panel's vertex lists into a mesh, a material and a renderer on a pooled game object.
 * CreateNamed takes a draw call from the pool and stores its settings, UpdateGeometry uploads the
 * filled lists and then empties them, and OnWillRenderObject refreshes the material and writes the
 * clip regions before drawing. Setters that affect the choice of shader only raise mRebuildMat,
 * and UpdateMaterials does the rebuild once panel is live. The pools, the index cache, the color
 * space and the shader property ids are static, so all draw calls share them until ForgetStatics
 * drops them.
 */
#include "plugins/UIToolkit/UIDrawCall.h"

#include <cmath>
#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/QualitySettings.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"

using DazazEngine::Color;
using DazazEngine::GameObject;
using DazazEngine::Material;
using DazazEngine::Shader;
using DazazEngine::Texture;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

namespace ui_draw_call
{
inline System::String* Str(const std::string& s)
{
    return System::String::New(s.c_str());
}

// A null string becomes an empty one, so names can be joined without a check at each call.
inline std::string Utf8(System::String* s)
{
    return s == nullptr ? std::string() : ro2ded::ToUtf8(s);
}

// Removes every occurrence of part from name.
inline void EraseAll(std::string& name, const char* part)
{
    const std::string p(part);
    // An empty part is found at position 0 every time and erases nothing, so the loop below would
    // never end.
    if (p.empty())
        return;
    // The search restarts at the beginning after each erase, so a match formed by closing the gap
    // goes too: removing "ab" from "aabb" leaves an empty string.
    for (size_t at = name.find(p); at != std::string::npos; at = name.find(p))
        name.erase(at, p.size());
}

// Reads exactly four names, so the array passed in must hold at least four. The length of the
// result is also the limit on clip regions in SetClipping.
inline System::ArrayOf<int32_t>* PropertyIds(const char* const* names)
{
    System::ArrayOf<int32_t>* ids = System::ArrayOf<int32_t>::New(4);
    for (int32_t i = 0; i < 4; ++i)
        ids->Data()[i] = Shader::PropertyToID(System::String::New(names[i]));
    return ids;
}

// Brings an angle in degrees into -180 to 180 by whole turns: 350 becomes -10 and -190 becomes
// 170, while 180 and -180 both stay as they are.
inline float AngleWrap(float angle)
{
    while (angle > 180.0f)
        angle -= 360.0f;
    while (angle < -180.0f)
        angle += 360.0f;
    return angle;
}
} // namespace ui_draw_call

using uitoolkit_live::Live;

// Pools.

GrowableList<UIDrawCall*>* UIDrawCall::get_activeList()
{
    if (mActiveList == nullptr)
        mActiveList = ro2ded::New<GrowableList<UIDrawCall*>>();
    return mActiveList;
}

GrowableList<UIDrawCall*>* UIDrawCall::get_inactiveList()
{
    if (mInactiveList == nullptr)
        mInactiveList = ro2ded::New<GrowableList<UIDrawCall*>>();
    return mInactiveList;
}

System::Collections::Generic::List<System::ArrayOf<int32_t>*>* UIDrawCall::IndexCache()
{
    if (mCache == nullptr)
        mCache = ro2ded::New<System::Collections::Generic::List<System::ArrayOf<int32_t>*>>(10);
    return mCache;
}

// Only drops the references; no game object is destroyed here. The getters, IndexCache and Awake
// create their objects again on the next use, and -1 makes LinearizeColors read the color space
// again.
void UIDrawCall::ForgetStatics()
{
    mActiveList = nullptr;
    mInactiveList = nullptr;
    mColorSpace = -1;
    mCache = nullptr;
    ClipRange = nullptr;
    ClipArgs = nullptr;
}

UIDrawCall* UIDrawCall::Create(UIPanel* panel, Material* mat, Texture* tex, Shader* shader)
{
    return CreateNamed(nullptr, panel, mat, tex, shader);
}

// The base material and shader are only recorded here, and the dynamic material is built later by
// UpdateMaterials. Note that ownerPanel is set but panel is not: they are separate fields, and
// UpdateMaterials does nothing until panel is live.
UIDrawCall* UIDrawCall::CreateNamed(System::String* name, UIPanel* pan, Material* mat, Texture* tex, Shader* shader)
{
    UIDrawCall* dc = CreateFromPool(name);
    dc->get_gameObject()->set_layer(ro2ded::NullCheck(pan)->get_cachedGameObject()->get_layer());
    dc->set_baseMaterial(mat);
    dc->set_mainTexture(tex);
    dc->set_shader(shader);
    dc->set_renderQueue(pan->startingRenderQueue);
    dc->set_sortingOrder(pan->get_sortingOrder());
    dc->ownerPanel = pan;
    return dc;
}

// Reuses the last pooled draw call that is still live, or makes a new game object when none is
// left. Either way the result is in the active list on return. A reused object keeps its old name
// when name is null.
UIDrawCall* UIDrawCall::CreateFromPool(System::String* name)
{
    GrowableList<UIDrawCall*>* inactive = get_inactiveList();
    while (inactive->size > 0)
    {
        UIDrawCall* dc = inactive->Pop();
        // The object may have been destroyed while it waited in the pool. Its entry has already
        // been popped, so skipping it also removes it from the list.
        if (!Live(dc))
            continue;
        get_activeList()->Add(dc);
        if (name != nullptr)
            dc->get_gameObject()->set_name(name);
        UITools::SetActive(dc->get_gameObject(), true);
        return dc;
    }
    GameObject* go = ro2ded::New<GameObject>(name);
    // The static lists outlive a scene change, so the objects they refer to have to outlive it as
    // well.
    DazazEngine::Object::DontDestroyOnLoad(go);
    UIDrawCall* dc = go->AddComponent<UIDrawCall>();
    get_activeList()->Add(dc);
    return dc;
}

void UIDrawCall::ClearAll()
{
    const bool playing = DazazEngine::Application::get_isPlaying();
    GrowableList<UIDrawCall*>* active = get_activeList();
    for (int32_t i = active->size - 1; i >= 0; --i)
    {
        UIDrawCall* dc = active->Get(i);
        if (!Live(dc))
            continue;
        // While playing, the object is only switched off; outside play mode it is destroyed. The
        // list is emptied after the loop, so indices stay valid during the walk.
        if (playing)
            UITools::SetActive(dc->get_gameObject(), false);
        else
            UITools::DestroyObject(dc->get_gameObject());
    }
    active->Clear();
}

void UIDrawCall::ReleaseAll()
{
    ClearAll();
    ReleaseInactive();
}

void UIDrawCall::ReleaseInactive()
{
    GrowableList<UIDrawCall*>* inactive = get_inactiveList();
    for (int32_t i = inactive->size - 1; i >= 0; --i)
    {
        UIDrawCall* dc = inactive->Get(i);
        if (Live(dc))
            UITools::DestroyObject(dc->get_gameObject());
    }
    inactive->Clear();
}

// Matches on ownerPanel, the panel given at creation, and not on panel. Null entries are skipped.
int32_t UIDrawCall::Count(UIPanel* panel)
{
    int32_t count = 0;
    GrowableList<UIDrawCall*>* active = get_activeList();
    for (int32_t i = 0; i < active->size; ++i)
    {
        UIDrawCall* dc = active->Get(i);
        if (dc != nullptr && DazazEngine::Object::ObjectEqual(dc->ownerPanel, panel))
            ++count;
    }
    return count;
}

void UIDrawCall::Destroy(UIDrawCall* dc)
{
    if (!Live(dc))
        return;
    // A pooled draw call may go to another owner next, which must not inherit this callback.
    dc->onRender = nullptr;
    if (DazazEngine::Application::get_isPlaying())
    {
        // Remove succeeds only for a draw call that is still active. A second Destroy on the same
        // one therefore does nothing more, and it cannot enter the inactive list twice.
        if (get_activeList()->Remove(dc))
        {
            UITools::SetActive(dc->get_gameObject(), false);
            get_inactiveList()->Add(dc);
        }
    }
    else
    {
        get_activeList()->Remove(dc);
        UITools::DestroyObject(dc->get_gameObject());
    }
}

// Builds two triangles for each group of four vertices, or returns a cached array of the same
// length. For 8 vertices and 12 indices the result is 0 1 2 2 3 0, 4 5 6 6 7 4. The pattern
// depends only on position, so the length is enough to find a match as long as callers pass one
// and a half times the vertex count. The array is shared between draw calls and must not be
// modified.
System::ArrayOf<int32_t>* UIDrawCall::GenerateCachedIndexBuffer(int32_t vertexCount, int32_t indexCount)
{
    System::Collections::Generic::List<System::ArrayOf<int32_t>*>* cache = IndexCache();
    for (int32_t i = 0; i < cache->get_Count(); ++i)
    {
        System::ArrayOf<int32_t>* cached = cache->get_Item(i);
        if (cached != nullptr && cached->get_Length() == indexCount)
            return cached;
    }
    System::ArrayOf<int32_t>* rv = System::ArrayOf<int32_t>::New(indexCount);
    int32_t* out = rv->Data();
    int32_t index = 0;
    // The second condition keeps the six writes inside the array when indexCount is smaller than
    // the vertex count calls for.
    for (int32_t v = 0; v < vertexCount && index + 6 <= indexCount; v += 4)
    {
        out[index++] = v;
        out[index++] = v + 1;
        out[index++] = v + 2;
        out[index++] = v + 2;
        out[index++] = v + 3;
        out[index++] = v;
    }
    // The test comes before the add, so the cache settles at 11 arrays, with the oldest dropped
    // first. A draw call that uses a dropped array still holds it through mIndices.
    if (cache->get_Count() > 10)
        cache->RemoveAt(0);
    cache->Add(rv);
    return rv;
}

// Properties.

void UIDrawCall::set_renderQueue(int32_t value)
{
    if (mRenderQueue == value)
        return;
    // Kept even when there is no material yet, because RebuildMaterial copies it to each new one.
    mRenderQueue = value;
    if (Live(mDynamicMat))
        mDynamicMat->set_renderQueue(value);
}

int32_t UIDrawCall::get_finalRenderQueue()
{
    return Live(mDynamicMat) ? mDynamicMat->get_renderQueue() : mRenderQueue;
}

int32_t UIDrawCall::get_sortingOrder()
{
    return Live(mRenderer) ? mRenderer->get_sortingOrder() : 0;
}

// The order is stored in the renderer alone, so the call has no effect while there is none;
// UpdateGeometry is what creates it.
void UIDrawCall::set_sortingOrder(int32_t value)
{
    if (Live(mRenderer) && mRenderer->get_sortingOrder() != value)
        mRenderer->set_sortingOrder(value);
}

System::String* UIDrawCall::get_sortingLayerName()
{
    // A name that was set or read before is returned without asking the renderer again. A null or
    // empty one is fetched from the renderer and remembered.
    if (mSortingLayerName != nullptr && mSortingLayerName->get_Length() > 0)
        return mSortingLayerName;
    if (!Live(mRenderer))
        return nullptr;
    mSortingLayerName = mRenderer->get_sortingLayerName();
    return mSortingLayerName;
}

void UIDrawCall::set_sortingLayerName(System::String* value)
{
    if (!Live(mRenderer) || System::String::Equals(mSortingLayerName, value))
        return;
    mSortingLayerName = value;
    mRenderer->set_sortingLayerName(value);
}

DazazEngine::Transform* UIDrawCall::get_cachedTransform()
{
    if (mTrans == nullptr)
        mTrans = get_transform();
    return mTrans;
}

// Swapping the base material can change the shader, keywords and properties of the copy, so the
// dynamic material is marked for a rebuild instead of being patched.
void UIDrawCall::set_baseMaterial(Material* value)
{
    if (DazazEngine::Object::ObjectEqual(mMaterial, value))
        return;
    mMaterial = value;
    mRebuildMat = true;
}

// A texture can be changed on the existing material, so no rebuild is asked for. The stored
// reference lets RebuildMaterial apply it again.
void UIDrawCall::set_mainTexture(Texture* value)
{
    mTexture = value;
    if (Live(mDynamicMat))
        mDynamicMat->MaterialSetMainTexture(value);
}

// CreateMaterial also calls this with the variant it picks, so building a material can itself
// raise mRebuildMat. UpdateMaterials lowers the flag afterwards.
void UIDrawCall::set_shader(Shader* value)
{
    if (DazazEngine::Object::ObjectEqual(mShader, value))
        return;
    mShader = value;
    mRebuildMat = true;
}

// Materials.

void UIDrawCall::CreateMaterial()
{
    // The clip state is worked out afresh for each material. UpdateMaterials later compares
    // mClipCount and mTextureClip with the panel to notice that another shader variant is needed.
    mTextureClip = false;
    mLegacyShader = false;
    mClipCount = Live(panel) ? panel->get_clipCount() : 0;

    std::string name;
    // An explicit shader wins over that of the base material, and the default name is the last
    // resort. From here the name is reduced to its plain form, since mShader may already be a clip
    // variant chosen by an earlier call and its additions would otherwise pile up.
    if (Live(mShader))
        name = ui_draw_call::Utf8(mShader->get_name());
    else if (Live(mMaterial) && Live(mMaterial->get_shader()))
        name = ui_draw_call::Utf8(mMaterial->get_shader()->get_name());
    else
        name = uitoolkit::kDefaultShaderName;

    {
        const std::string from(uitoolkit::kShaderFragmentFrom);
        const size_t at = name.find(from);
        if (!from.empty() && at != std::string::npos)
            name.replace(at, from.size(), uitoolkit::kShaderFragmentTo);
    }
    // Cuts a trailing space and digit from 1 to 9, so "Foo 2" becomes "Foo". Names of two
    // characters or fewer are left alone.
    if (name.size() > 2 && name[name.size() - 2] == ' ' && name.back() >= '1' && name.back() <= '9')
        name.resize(name.size() - 2);
    const std::string hidden(uitoolkit::kHiddenShaderPrefix);
    // Only a prefix at the very start counts. It is added back below where a hidden variant is
    // looked up.
    if (name.compare(0, hidden.size(), hidden) == 0)
        name.erase(0, hidden.size());
    ui_draw_call::EraseAll(name, uitoolkit::kLegacyClipSuffix);
    ui_draw_call::EraseAll(name, uitoolkit::kTextureClipSuffix);

    using ui_draw_call::Str;
    // A texture mask takes precedence over the clip count. Otherwise a clipped panel tries the
    // hidden variant for its count, then the same name without the prefix, and, for a count of
    // one, the legacy variant. An unclipped panel uses the plain name.
    if (Live(panel) && panel->get_clipping() == UIPanelClipping::TextureMask)
    {
        mTextureClip = true;
        set_shader(Shader::Find(Str(hidden + name + uitoolkit::kTextureClipSuffix)));
    }
    else if (mClipCount > 0)
    {
        const std::string count = uitoolkit::kClipCountSeparator + std::to_string(mClipCount);
        set_shader(Shader::Find(Str(hidden + name + count)));
        if (!Live(mShader))
            set_shader(Shader::Find(Str(name + count)));
        if (!Live(mShader) && mClipCount == 1)
        {
            // Tells OnWillRenderObject to pass the region through the main texture offset and
            // scale instead of the ClipRange and ClipArgs properties.
            mLegacyShader = true;
            set_shader(Shader::Find(Str(name + uitoolkit::kLegacyClipSuffix)));
        }
    }
    else
        set_shader(Shader::Find(Str(name)));

    if (!Live(mShader))
        set_shader(Shader::Find(Str(uitoolkit::kDefaultShaderName)));

    const std::string prefix(uitoolkit::kObjectNamePrefix);
    if (!Live(mMaterial))
    {
        mDynamicMat = ro2ded::New<Material>(mShader);
        mDynamicMat->set_name(Str(prefix + ui_draw_call::Utf8(Live(mShader) ? mShader->get_name() : nullptr)));
    }
    else
    {
        // Works on a copy, so queue, texture and clip values written later do not reach the base
        // material, which other draw calls may share.
        mDynamicMat = ro2ded::New<Material>(mMaterial);
        mDynamicMat->set_name(Str(prefix + ui_draw_call::Utf8(mMaterial->get_name())));
        mDynamicMat->CopyPropertiesFromMaterial(mMaterial);
        if (System::ArrayOf<System::String*>* keywords = mMaterial->get_shaderKeywords())
        {
            for (System::String* keyword : *keywords)
                mDynamicMat->EnableKeyword(keyword);
        }
        // The copy came with the base material's own shader, which is replaced by the variant
        // chosen above.
        if (Live(mShader))
            mDynamicMat->set_shader(mShader);
        else if (mClipCount != 0)
            GameLog::LogError(
                Str(std::string(uitoolkit::kClipShaderMissingText) + name + " (" + std::to_string(mClipCount) + ")"));
    }
    mDynamicMat->set_hideFlags(60);
}

// A new material starts without the settings made on the old one, so the queue and texture are
// applied again from their stored values, and the renderer is pointed at the new material in place
// of the destroyed one.
Material* UIDrawCall::RebuildMaterial()
{
    UITools::DestroyObject(mDynamicMat);
    CreateMaterial();
    mDynamicMat->set_renderQueue(mRenderQueue);
    if (Live(mTexture))
        mDynamicMat->MaterialSetMainTexture(mTexture);
    if (Live(mRenderer))
    {
        System::ArrayOf<Material*>* materials = System::ArrayOf<Material*>::New(1);
        materials->Data()[0] = mDynamicMat;
        mRenderer->set_sharedMaterials(materials);
    }
    return mDynamicMat;
}

void UIDrawCall::UpdateMaterials()
{
    if (!Live(panel))
        return;
    // A rebuild is due when a setter or OnEnable asked for it, when the material is gone, or when
    // the panel's clipping no longer matches the variant in use. Otherwise the renderer is only
    // given its material back if it holds a different one.
    if (mRebuildMat || !Live(mDynamicMat) || mClipCount != panel->get_clipCount() ||
        mTextureClip != (panel->get_clipping() == UIPanelClipping::TextureMask))
    {
        RebuildMaterial();
        // Must come after RebuildMaterial, whose shader choice can raise the flag again; clearing
        // it first would cause another rebuild at the next call.
        mRebuildMat = false;
    }
    else if (Live(mRenderer) && DazazEngine::Object::ObjectNotEqual(mRenderer->get_sharedMaterial(), mDynamicMat))
    {
        System::ArrayOf<Material*>* materials = System::ArrayOf<Material*>::New(1);
        materials->Data()[0] = mDynamicMat;
        mRenderer->set_sharedMaterials(materials);
    }
}

// Geometry.

void UIDrawCall::UpdateGeometry(int32_t count)
{
    // The three required lists are public fields a script may have cleared.
    ro2ded::NullCheck(vertexList);
    ro2ded::NullCheck(uvList);
    ro2ded::NullCheck(colorList);
    widgetCount = count;
    const int32_t n = vertexList->size;
    // Geometry comes in quads, so the count must be a multiple of four, with one UV and one color
    // per vertex. Six vertices, for example, fail the test and lead to the error branch, which
    // clears the mesh so that old geometry is not left on screen.
    if (n > 0 && uvList->size == n && (n % 4) == 0 && colorList->size == n)
    {
        // Converts the list in place, before the upload. Since the lists are emptied at the end, a
        // color is not converted twice.
        LinearizeColors(n);
        if (!Live(mFilter))
            mFilter = get_gameObject()->GetComponent<DazazEngine::MeshFilter>();
        if (!Live(mFilter))
            mFilter = get_gameObject()->AddComponent<DazazEngine::MeshFilter>();
        // The limit itself is refused, so the largest accepted count is 64996, the next lower
        // multiple of four.
        if (n >= 65000)
        {
            mTriangles = 0;
            if (Live(mFilter->get_mesh()))
                mFilter->get_mesh()->Clear();
            GameLog::LogError(ui_draw_call::Str(std::string(uitoolkit::kTooManyVerticesText) + std::to_string(n)));
        }
        else
            UploadMesh(n);
        if (!Live(mRenderer))
            mRenderer = get_gameObject()->GetComponent<DazazEngine::MeshRenderer>();
        if (!Live(mRenderer))
            mRenderer = get_gameObject()->AddComponent<DazazEngine::MeshRenderer>();
        // Comes after the renderer has been found or added, because the material is assigned to
        // it.
        UpdateMaterials();
    }
    else
    {
        if (Live(mFilter) && Live(mFilter->get_mesh()))
            mFilter->get_mesh()->Clear();
        GameLog::LogError(ui_draw_call::Str(std::string(uitoolkit::kBadGeometryText) + std::to_string(n)));
    }
    // The lists are emptied after success and failure alike, so they must be filled again before
    // the next call.
    vertexList->Clear();
    uvList->Clear();
    colorList->Clear();
    if (normalList != nullptr)
        normalList->Clear();
    if (tangentList != nullptr)
        tangentList->Clear();
}

void UIDrawCall::LinearizeColors(int32_t n)
{
    // -1 means not read yet. The answer is static, so one query serves all draw calls.
    if (mColorSpace == -1)
        mColorSpace = static_cast<int32_t>(DazazEngine::QualitySettings::get_activeColorSpace());
    if (mColorSpace != 1)
        return;
    // Writes straight to the backing array, which may be longer than the list; only the first n
    // entries are in use.
    Color* c = colorList->buffer->Data();
    for (int32_t i = 0; i < n; ++i)
    {
        c[i].r = DazazEngine::Mathf::GammaToLinearSpace(c[i].r);
        c[i].g = DazazEngine::Mathf::GammaToLinearSpace(c[i].g);
        c[i].b = DazazEngine::Mathf::GammaToLinearSpace(c[i].b);
        c[i].a = DazazEngine::Mathf::GammaToLinearSpace(c[i].a);
    }
}

void UIDrawCall::UploadMesh(int32_t n)
{
    // Six indices for every four vertices: 8 vertices give 8 + 4 = 12.
    const int32_t indexCount = n + n / 2;
    // The index pattern depends only on its length, so unchanged counts can keep the triangles
    // already in the mesh.
    bool setIndices = mIndices == nullptr || mIndices->get_Length() != indexCount;
    if (!Live(mMesh))
    {
        mMesh = ro2ded::New<DazazEngine::Mesh>();
        mMesh->set_hideFlags(52);
        mMesh->set_name(ui_draw_call::Str(
            std::string(uitoolkit::kObjectNamePrefix) +
            (Live(mMaterial) ? ui_draw_call::Utf8(mMaterial->get_name()) : uitoolkit::kDefaultMeshName)));
        mMesh->MarkDynamic();
        setIndices = true;
    }
    // Decided before the upload, because it looks at the vertex count the mesh still has from last
    // time.
    const bool trim = MeshNeedsTrim();
    // Two triangles per quad is half the vertex count: 8 vertices make 4 triangles.
    mTriangles = vertexList->size >> 1;
    UploadVertexLists(trim, setIndices);
    // UploadVertexLists may have raised this flag by clearing the mesh, which loses its triangles.
    // They are set after the vertices because they refer to them.
    if (setIndices)
    {
        mIndices = GenerateCachedIndexBuffer(n, indexCount);
        mMesh->MeshSetTriangles(mIndices);
    }
    if (trim || !alwaysOnScreen)
        mMesh->RecalculateBounds();
    mFilter->set_mesh(mMesh);
}

// Decides between uploading exact-size copies (true) and the lists' own backing arrays (false),
// which saves the copying.
bool UIDrawCall::MeshNeedsTrim()
{
    // The normal and tangent lists are optional: a null list is one not used.
    const bool normals = normalList != nullptr;
    const bool tangents = tangentList != nullptr;
    const int32_t vertexArray = vertexList->buffer->get_Length();
    // A mesh needs its per-vertex arrays to be equally long, so backing arrays of different
    // lengths cannot be uploaded as they are.
    bool trim = uvList->buffer->get_Length() != vertexArray || colorList->buffer->get_Length() != vertexArray ||
                (normals && normalList->buffer != nullptr && normalList->buffer->get_Length() != vertexArray) ||
                (tangents && tangentList->buffer != nullptr && tangentList->buffer->get_Length() != vertexArray);
    // With a render queue mode other than Automatic, the backing array is used only if the mesh
    // already has that many vertices. In Automatic mode it is used unless less than half full: in
    // an array of 256, 100 vertices are trimmed (200 < 256) and 128 are not.
    if (!trim && Live(panel) && panel->renderQueue != UIPanelRenderQueue::Automatic)
        trim = mMesh->get_vertexCount() != vertexArray;
    else if (!trim)
        trim = vertexList->size * 2 < vertexArray;
    return trim;
}

void UIDrawCall::UploadVertexLists(bool trim, bool& setIndices)
{
    const bool normals = normalList != nullptr;
    const bool tangents = tangentList != nullptr;
    const int32_t vertexArray = vertexList->buffer->get_Length();
    // A backing array can exceed the limit even when the list does not: 40000 vertices in an array
    // of 65536 are over half, so trim is false, yet the array is too long to upload whole.
    if (trim || vertexArray > 65000)
    {
        // Arrays of the lists' exact size.
        if (trim || mMesh->get_vertexCount() != vertexList->size)
        {
            mMesh->Clear();
            setIndices = true;
        }
        // Vertices go first, since they set the count the other arrays have to match. The same
        // order holds for the backing arrays below.
        mMesh->MeshSetVertices(vertexList->ToArray());
        mMesh->MeshSetUVs(uvList->ToArray());
        mMesh->MeshSetColors(colorList->ToArray());
        if (normals && normalList->size > 0)
            mMesh->MeshSetNormals(normalList->ToArray());
        if (tangents && tangentList->size > 0)
            mMesh->MeshSetTangents(tangentList->ToArray());
        return;
    }
    // The lists' own buffers.
    if (mMesh->get_vertexCount() != vertexArray)
    {
        mMesh->Clear();
        setIndices = true;
    }
    // Entries past the list's size are uploaded too but not drawn, because the index buffer covers
    // only the first n vertices.
    mMesh->MeshSetVertices(vertexList->buffer);
    mMesh->MeshSetUVs(uvList->buffer);
    mMesh->MeshSetColors(colorList->buffer);
    if (normals && normalList->buffer != nullptr)
        mMesh->MeshSetNormals(normalList->buffer);
    if (tangents && tangentList->buffer != nullptr)
        mMesh->MeshSetTangents(tangentList->buffer);
}

// Rendering.

void UIDrawCall::OnWillRenderObject()
{
    // Runs first, so the callback and the clip values below reach the material that will be drawn.
    UpdateMaterials();
    if (onRender != nullptr)
        onRender->Invoke(Live(mDynamicMat) ? mDynamicMat : mMaterial);
    if (!Live(mDynamicMat) || mClipCount == 0)
        return;
    // ForgetStatics may have dropped the ids since this object awoke; Awake fills in whichever is
    // null.
    if (ClipRange == nullptr || ClipArgs == nullptr)
        Awake();
    if (mTextureClip)
    {
        // A script may have taken the panel away; that is a null reference, not a crash.
        const Vector4 cr = ro2ded::NullCheck(panel)->drawCallClipRange;
        // Packs the region as an offset and a scale. For (100, 50, 200, 100) this gives (-0.5,
        // -0.5, 0.005, 0.01), so x = 300 maps to 1 and x = -100 to -1. The divisors z and w must
        // not be zero.
        mDynamicMat->MaterialSetVector(ClipRange->Data()[0],
                                       Vector4{-cr.x / cr.z, -cr.y / cr.w, 1.0f / cr.z, 1.0f / cr.w});
        mDynamicMat->MaterialSetTexture(System::String::New(uitoolkit::kClipTextureProperty), clipTexture);
    }
    else if (mLegacyShader)
    {
        const Vector4 cr = ro2ded::NullCheck(panel)->drawCallClipRange;
        const Vector2 soft = panel->get_clipSoftness();
        mDynamicMat->MaterialSetMainTextureOffset(Vector2{-cr.x / cr.z, -cr.y / cr.w});
        mDynamicMat->MaterialSetMainTextureScale(Vector2{1.0f / cr.z, 1.0f / cr.w});
        // 1000 stands for an edge without softness. Otherwise the value is the extent divided by
        // the softness, so 200 with a softness of 20 gives 10.
        Vector2 sharpness{1000.0f, 1000.0f};
        if (soft.x > 0.0f)
            sharpness.x = cr.z / soft.x;
        if (soft.y > 0.0f)
            sharpness.y = cr.w / soft.y;
        mDynamicMat->MaterialSetVector(System::String::New(uitoolkit::kLegacyClipSharpnessProperty),
                                       Vector4{sharpness.x, sharpness.y, 0.0f, 0.0f});
    }
    else
    {
        UIPanel* p = panel;
        // Counts only panels that clip, so the nearest clipping panel gets slot 0 however many
        // others lie between. The continue below still moves on to the parent.
        int32_t i = 0;
        // Bounded by the depth of any real hierarchy; a parent cycle cannot
        // hang the render.
        for (int32_t guard = 0; Live(p) && guard < 100000; ++guard, p = p->get_parentPanel())
        {
            if (!p->get_hasClipping())
                continue;
            float angle = 0.0f;
            Vector4 cr = p->drawCallClipRange;
            if (p != panel)
            {
                // A parent's region is in the parent's own space. Subtracting this panel's
                // position there makes its center relative to the panel being drawn.
                Vector3 pos = p->get_cachedTransform()->TransformInverseTransformPoint(
                    panel->get_cachedTransform()->TransformGetPosition());
                cr.x -= pos.x;
                cr.y -= pos.y;
                const Vector3 v0 = p->get_cachedTransform()->TransformGetEulerAngles();
                const Vector3 v1 = panel->get_cachedTransform()->TransformGetEulerAngles();
                // Wrapping keeps small turns small across the 0 to 360 seam: 10 against 350 gives
                // -340, which becomes 20.
                const Vector3 diff{ui_draw_call::AngleWrap(v0.x - v1.x), ui_draw_call::AngleWrap(v0.y - v1.y),
                                   ui_draw_call::AngleWrap(v0.z - v1.z)};
                // Only the z angle is passed to SetClipping, so a relative tilt around x or y
                // cannot be reproduced and is reported instead.
                if (std::fabs(diff.x) > 0.001f || std::fabs(diff.y) > 0.001f)
                    GameLog::LogWarningWithContext(System::String::New(uitoolkit::kClipRotationText), panel);
                angle = diff.z;
            }
            SetClipping(i++, cr, p->get_clipSoftness(), angle);
        }
    }
}

void UIDrawCall::SetClipping(int32_t index, Vector4 cr, Vector2 soft, float angle)
{
    // Converts degrees to radians and flips the sign: 90 becomes about -1.571, whose sine is -1
    // and cosine about 0.
    angle *= -0.017453292f;
    Vector2 sharpness{1000.0f, 1000.0f};
    if (soft.x > 0.0f)
        sharpness.x = cr.z / soft.x;
    if (soft.y > 0.0f)
        sharpness.y = cr.w / soft.y;
    // There are four property ids per array, so regions from the fifth clipping panel upward are
    // ignored.
    if (ClipRange == nullptr || ClipArgs == nullptr || index >= ClipRange->get_Length())
        return;
    mDynamicMat->MaterialSetVector(ClipRange->Data()[index],
                                   Vector4{-cr.x / cr.z, -cr.y / cr.w, 1.0f / cr.z, 1.0f / cr.w});
    mDynamicMat->MaterialSetVector(ClipArgs->Data()[index],
                                   Vector4{sharpness.x, sharpness.y, std::sin(angle), std::cos(angle)});
}

// Messages.

void UIDrawCall::Awake()
{
    // The ids are static, so the first draw call looks them up for all. The null tests make
    // repeated calls cheap, which OnWillRenderObject relies on.
    if (ClipRange == nullptr)
        ClipRange = ui_draw_call::PropertyIds(uitoolkit::kClipRangeProperties);
    if (ClipArgs == nullptr)
        ClipArgs = ui_draw_call::PropertyIds(uitoolkit::kClipArgsProperties);
}

void UIDrawCall::OnEnable()
{
    // OnDisable destroyed the dynamic material, so a draw call coming back from the pool needs a
    // new one.
    mRebuildMat = true;
}

void UIDrawCall::OnDisable()
{
    // Start at the highest and end at the lowest integer form an empty range, which the first
    // depth merged by minimum and maximum replaces on both sides. The lowest value is written as a
    // subtraction because 2147483648 does not fit in an int.
    depthStart = 2147483647;
    depthEnd = -2147483647 - 1;
    panel = nullptr;
    clipTexture = nullptr;
    ownerPanel = nullptr;
    mMaterial = nullptr;
    mTexture = nullptr;
    // The renderer lets go of the dynamic material before it is destroyed. The renderer, filter,
    // mesh and indices are kept for reuse from the pool.
    if (Live(mRenderer))
        mRenderer->set_sharedMaterials(System::ArrayOf<Material*>::New(0));
    UITools::DestroyObject(mDynamicMat);
    mDynamicMat = nullptr;
}

// The mesh survives being disabled and is released only here, together with the component.
void UIDrawCall::OnDestroy()
{
    UITools::DestroyObject(mMesh);
    mMesh = nullptr;
}

void UIDrawCallOnRenderCallback::DefineClass(ro2ded::ClassBuilder<UIDrawCallOnRenderCallback>& c)
{
    c.NestedIn<UIDrawCall>("OnRenderCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &UIDrawCallOnRenderCallback::Invoke);
}

// Both creation functions are registered as "Create" and differ only in their parameters. The
// strings are the registered names, so renaming a C++ member does not change them.
void UIDrawCall::DefineClass(ro2ded::ClassBuilder<UIDrawCall>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIDrawCall")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("widgetCount", &UIDrawCall::widgetCount)
        .Field("depthStart", &UIDrawCall::depthStart)
        .Field("depthEnd", &UIDrawCall::depthEnd)
        .Field("ownerPanel", &UIDrawCall::ownerPanel)
        .Field("panel", &UIDrawCall::panel)
        .Field("clipTexture", &UIDrawCall::clipTexture)
        .Field("alwaysOnScreen", &UIDrawCall::alwaysOnScreen)
        .Field("vertexList", &UIDrawCall::vertexList)
        .Field("normalList", &UIDrawCall::normalList)
        .Field("tangentList", &UIDrawCall::tangentList)
        .Field("uvList", &UIDrawCall::uvList)
        .Field("colorList", &UIDrawCall::colorList)
        .Field("mMaterial", &UIDrawCall::mMaterial, ro2ded::kFieldPrivate)
        .Field("mTexture", &UIDrawCall::mTexture, ro2ded::kFieldPrivate)
        .Field("mShader", &UIDrawCall::mShader, ro2ded::kFieldPrivate)
        .Field("mClipCount", &UIDrawCall::mClipCount, ro2ded::kFieldPrivate)
        .Field("mTrans", &UIDrawCall::mTrans, ro2ded::kFieldPrivate)
        .Field("mMesh", &UIDrawCall::mMesh, ro2ded::kFieldPrivate)
        .Field("mFilter", &UIDrawCall::mFilter, ro2ded::kFieldPrivate)
        .Field("mRenderer", &UIDrawCall::mRenderer, ro2ded::kFieldPrivate)
        .Field("mDynamicMat", &UIDrawCall::mDynamicMat, ro2ded::kFieldPrivate)
        .Field("mIndices", &UIDrawCall::mIndices, ro2ded::kFieldPrivate)
        .Field("mRebuildMat", &UIDrawCall::mRebuildMat, ro2ded::kFieldPrivate)
        .Field("mLegacyShader", &UIDrawCall::mLegacyShader, ro2ded::kFieldPrivate)
        .Field("mRenderQueue", &UIDrawCall::mRenderQueue, ro2ded::kFieldPrivate)
        .Field("mTriangles", &UIDrawCall::mTriangles, ro2ded::kFieldPrivate)
        .Field("isDirty", &UIDrawCall::isDirty)
        .Field("mTextureClip", &UIDrawCall::mTextureClip, ro2ded::kFieldPrivate)
        .Field("onRender", &UIDrawCall::onRender)
        .Field("mSortingLayerName", &UIDrawCall::mSortingLayerName, ro2ded::kFieldPrivate)
        .StaticField("mActiveList", &UIDrawCall::mActiveList, ro2ded::kFieldPrivate)
        .StaticField("mInactiveList", &UIDrawCall::mInactiveList, ro2ded::kFieldPrivate)
        .StaticField("mColorSpace", &UIDrawCall::mColorSpace, ro2ded::kFieldPrivate)
        .StaticField("mCache", &UIDrawCall::mCache, ro2ded::kFieldPrivate)
        .StaticField("ClipRange", &UIDrawCall::ClipRange, ro2ded::kFieldPrivate)
        .StaticField("ClipArgs", &UIDrawCall::ClipArgs, ro2ded::kFieldPrivate)
        .Method("get_activeList", &UIDrawCall::get_activeList)
        .Method("get_inactiveList", &UIDrawCall::get_inactiveList)
        .Method("get_list", &UIDrawCall::get_list)
        .Method("get_renderQueue", &UIDrawCall::get_renderQueue)
        .Method("set_renderQueue", &UIDrawCall::set_renderQueue)
        .Method("get_finalRenderQueue", &UIDrawCall::get_finalRenderQueue)
        .Method("get_sortingOrder", &UIDrawCall::get_sortingOrder)
        .Method("set_sortingOrder", &UIDrawCall::set_sortingOrder)
        .Method("get_sortingLayerName", &UIDrawCall::get_sortingLayerName)
        .Method("set_sortingLayerName", &UIDrawCall::set_sortingLayerName)
        .Method("get_cachedTransform", &UIDrawCall::get_cachedTransform)
        .Method("get_baseMaterial", &UIDrawCall::get_baseMaterial)
        .Method("set_baseMaterial", &UIDrawCall::set_baseMaterial)
        .Method("get_dynamicMaterial", &UIDrawCall::get_dynamicMaterial)
        .Method("get_mainTexture", &UIDrawCall::get_mainTexture)
        .Method("set_mainTexture", &UIDrawCall::set_mainTexture)
        .Method("get_shader", &UIDrawCall::get_shader)
        .Method("set_shader", &UIDrawCall::set_shader)
        .Method("get_triangles", &UIDrawCall::get_triangles)
        .Method("get_isClipped", &UIDrawCall::get_isClipped)
        .Method("CreateMaterial", &UIDrawCall::CreateMaterial)
        .Method("RebuildMaterial", &UIDrawCall::RebuildMaterial)
        .Method("UpdateMaterials", &UIDrawCall::UpdateMaterials)
        .Method("UpdateGeometry", &UIDrawCall::UpdateGeometry)
        .Method("OnWillRenderObject", &UIDrawCall::OnWillRenderObject)
        .Method("SetClipping", &UIDrawCall::SetClipping)
        .Method("Awake", &UIDrawCall::Awake)
        .Method("OnEnable", &UIDrawCall::OnEnable)
        .Method("OnDisable", &UIDrawCall::OnDisable)
        .Method("OnDestroy", &UIDrawCall::OnDestroy)
        .Method("Create", &UIDrawCall::Create)
        .Method("Create", &UIDrawCall::CreateNamed)
        .Method("ClearAll", &UIDrawCall::ClearAll)
        .Method("ReleaseAll", &UIDrawCall::ReleaseAll)
        .Method("ReleaseInactive", &UIDrawCall::ReleaseInactive)
        .Method("Count", &UIDrawCall::Count)
        .Method("Destroy", &UIDrawCall::Destroy)
        .Method("GenerateCachedIndexBuffer", &UIDrawCall::GenerateCachedIndexBuffer);
}
