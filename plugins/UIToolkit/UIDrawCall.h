/*
 * Declares the component that draws a run of a panel's widgets as one mesh with one material,
 * together with the callback type it offers before rendering. Geometry is gathered in growable
 * lists, one per vertex attribute, and UpdateGeometry takes a vertex count and works through the
 * private steps at the end of the class to bring those lists into the mesh. The static active and
 * inactive lists, the index cache and the colour space value are shared by all draw calls, while
 * the lists, materials and mesh belong to one instance.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Transform.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/UIToolkit/GrowableList.h"

// A forward declaration is enough because this header only handles pointers to panels; reading a
// panel's members needs its full header.
struct UIPanel;

// Called before a draw call renders, with the material it renders with.
struct UIDrawCallOnRenderCallback : ro2ded::DelegateType<UIDrawCallOnRenderCallback, void(DazazEngine::Material*)>
{
    static void DefineClass(ro2ded::ClassBuilder<UIDrawCallOnRenderCallback>& c);
};

// One mesh with one material: the quads of a run of widgets of a panel.
// Draw calls are pooled, and their objects survive scene loads.
struct UIDrawCall : DazazEngine::MonoBehaviour
{
    // The delegate is declared at namespace scope, and this alias lets callers name it as
    // UIDrawCall::OnRenderCallback too.
    typedef UIDrawCallOnRenderCallback OnRenderCallback;

    int32_t widgetCount = 0;
    int32_t depthStart = 2147483647;
    // The range starts out empty, with depthStart above depthEnd, so merging a first depth of 5 by
    // minimum and maximum gives 5 to 5. The lowest value is written as a subtraction because the
    // literal 2147483648 does not fit a 32-bit int and the minus sign applies only after the
    // literal is read.
    int32_t depthEnd = -2147483647 - 1;
    // Two separate pointers: nothing in this declaration keeps ownerPanel and panel equal, so code
    // that sets one has to decide about the other.
    UIPanel* ownerPanel = nullptr;
    UIPanel* panel = nullptr;
    DazazEngine::Texture2D* clipTexture = nullptr;
    bool alwaysOnScreen = false;
    // Entry i of a filled list belongs to vertex i, as mesh vertex attributes require, so lists
    // that are in use have to grow in step. The initializers create them with the object, and a
    // reused draw call keeps the same list objects unless a field is reassigned.
    GrowableList<DazazEngine::Vector3>* vertexList = ro2ded::New<GrowableList<DazazEngine::Vector3>>();
    GrowableList<DazazEngine::Vector3>* normalList = ro2ded::New<GrowableList<DazazEngine::Vector3>>();
    GrowableList<DazazEngine::Vector4>* tangentList = ro2ded::New<GrowableList<DazazEngine::Vector4>>();
    GrowableList<DazazEngine::Vector2>* uvList = ro2ded::New<GrowableList<DazazEngine::Vector2>>();
    GrowableList<DazazEngine::Color>* colorList = ro2ded::New<GrowableList<DazazEngine::Color>>();
    // get_baseMaterial returns this pointer and get_dynamicMaterial returns mDynamicMat, so
    // replacing one does not show through the other.
    DazazEngine::Material* mMaterial = nullptr;
    DazazEngine::Texture* mTexture = nullptr;
    DazazEngine::Shader* mShader = nullptr;
    // Zero means unclipped; get_isClipped treats every other value as clipped.
    int32_t mClipCount = 0;
    DazazEngine::Transform* mTrans = nullptr;
    DazazEngine::Mesh* mMesh = nullptr;
    DazazEngine::MeshFilter* mFilter = nullptr;
    DazazEngine::MeshRenderer* mRenderer = nullptr;
    DazazEngine::Material* mDynamicMat = nullptr;
    System::ArrayOf<int32_t>* mIndices = nullptr;
    bool mRebuildMat = true;
    bool mLegacyShader = false;
    int32_t mRenderQueue = 3000;
    // Read it through get_triangles, which reports 0 when there is no live mesh even if a count is
    // still stored here.
    int32_t mTriangles = 0;
    bool isDirty = false;
    bool mTextureClip = false;
    // Null until someone assigns a callback, so it has to be tested before it is invoked.
    OnRenderCallback* onRender = nullptr;
    System::String* mSortingLayerName = nullptr;

    // The static pointers start as null, so code that reads them directly, without the accessors
    // below, must allow for that.
    static inline GrowableList<UIDrawCall*>* mActiveList = nullptr;
    static inline GrowableList<UIDrawCall*>* mInactiveList = nullptr;
    static inline int32_t mColorSpace = -1;
    static inline System::Collections::Generic::List<System::ArrayOf<int32_t>*>* mCache = nullptr;
    static inline System::ArrayOf<int32_t>* ClipRange = nullptr;
    static inline System::ArrayOf<int32_t>* ClipArgs = nullptr;

    static GrowableList<UIDrawCall*>* get_activeList();
    static GrowableList<UIDrawCall*>* get_inactiveList();
    // Another name for the active list; inactive draw calls are not in it.
    static GrowableList<UIDrawCall*>* get_list() { return get_activeList(); }
    static System::Collections::Generic::List<System::ArrayOf<int32_t>*>* IndexCache();

    int32_t get_renderQueue() { return mRenderQueue; }
    void set_renderQueue(int32_t value);
    int32_t get_finalRenderQueue();
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
    System::String* get_sortingLayerName();
    void set_sortingLayerName(System::String* value);
    DazazEngine::Transform* get_cachedTransform();
    DazazEngine::Material* get_baseMaterial() { return mMaterial; }
    void set_baseMaterial(DazazEngine::Material* value);
    DazazEngine::Material* get_dynamicMaterial() { return mDynamicMat; }
    DazazEngine::Texture* get_mainTexture() { return mTexture; }
    void set_mainTexture(DazazEngine::Texture* value);
    DazazEngine::Shader* get_shader() { return mShader; }
    void set_shader(DazazEngine::Shader* value);
    int32_t get_triangles() { return DazazEngine::Object::ObjectToBool(mMesh) ? mTriangles : 0; }
    bool get_isClipped() { return mClipCount != 0; }

    void CreateMaterial();
    DazazEngine::Material* RebuildMaterial();
    void UpdateMaterials();
    void UpdateGeometry(int32_t count);
    void OnWillRenderObject();
    void SetClipping(int32_t index, DazazEngine::Vector4 cr, DazazEngine::Vector2 soft, float angle);

    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();

    static UIDrawCall* Create(UIPanel* panel, DazazEngine::Material* mat, DazazEngine::Texture* tex,
                              DazazEngine::Shader* shader);
    static UIDrawCall* CreateNamed(System::String* name, UIPanel* pan, DazazEngine::Material* mat,
                                   DazazEngine::Texture* tex, DazazEngine::Shader* shader);
    static UIDrawCall* CreateFromPool(System::String* name);
    static void ClearAll();
    static void ReleaseAll();
    static void ReleaseInactive();
    static int32_t Count(UIPanel* panel);
    static void Destroy(UIDrawCall* dc);
    // With quads, 4 vertices need two triangles and so 6 indices; 8 vertices go with 12 indices.
    static System::ArrayOf<int32_t>* GenerateCachedIndexBuffer(int32_t vertexCount, int32_t indexCount);
    // Runtime shut-down: forgets the pools and caches without managed calls.
    static void ForgetStatics();

    static void DefineClass(ro2ded::ClassBuilder<UIDrawCall>& c);

private:
    // The steps of UpdateGeometry.
    void LinearizeColors(int32_t n);
    void UploadMesh(int32_t n);
    // Whether the mesh takes arrays of the lists' exact size rather than
    // their buffers.
    bool MeshNeedsTrim();
    // setIndices is taken by reference, so this step can change the flag its caller goes on to
    // use.
    void UploadVertexLists(bool trim, bool& setIndices);
};
