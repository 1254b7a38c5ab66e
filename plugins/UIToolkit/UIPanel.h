/*
 * Declares a panel that keeps its widgets and draw calls in two lists of its own, next to the
 * clip, alpha, depth and sorting state that goes with them. Most getters hand back a field as it
 * stands, while the setters are separate methods, so writing a field directly bypasses whatever
 * its setter does besides. Requests such as RequestRebuild only raise a flag and return. The panel
 * list, two arrays and the last update frame are static, hence shared by all panels.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/UIToolkit/GrowableList.h"
#include "plugins/UIToolkit/UIAnchoredRect.h"
#include "plugins/UIToolkit/UIDrawCall.h"
#include "plugins/UIToolkit/UIWidget.h"

// The callback type below takes a UIPanel* before the struct is complete, and a pointer needs no
// more than this declaration.
struct UIPanel;

// Two inline tests sort these modes differently: get_hasClipping accepts only TextureMask and
// SoftClip, while PanelCanBeAnchored accepts everything but None. A new mode has to be weighed
// against both.
enum class UIPanelClipping : int32_t
{
    None = 0,
    TextureMask = 1,
    CullOnly = 2,
    SoftClip = 3,
    ConstrainOnly = 4,
};
void DefineClass(ro2ded::ClassBuilder<UIPanelClipping>& c);

enum class UIPanelRenderQueue : int32_t
{
    Automatic = 0,
    StartAt = 1,
    Explicit = 2,
};
void DefineClass(ro2ded::ClassBuilder<UIPanelRenderQueue>& c);

struct UIPanelClipMoveCallback : ro2ded::DelegateType<UIPanelClipMoveCallback, void(UIPanel*)>
{
    static void DefineClass(ro2ded::ClassBuilder<UIPanelClipMoveCallback>& c);
};

// Unlike the clip move callback, this one passes no panel, so a handler shared by several panels
// cannot tell from its arguments which one called.
struct UIPanelGeometryCallback : ro2ded::DelegateType<UIPanelGeometryCallback, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<UIPanelGeometryCallback>& c);
};

// Draws the widgets below it through draw calls; may clip them to a
// rectangle, fade them and order its draw calls among other panels.
struct UIPanel : UIAnchoredRect
{
    typedef UIPanelClipping Clipping;
    typedef UIPanelRenderQueue RenderQueue;
    typedef UIPanelClipMoveCallback ClipMoveCallback;
    typedef UIPanelGeometryCallback GeometryCallback;

    GeometryCallback* onGeometryChanged = nullptr;
    bool reservedFlag = true;
    bool writeNormals = false;
    bool fixedWidgets = false;
    bool cullDuringScroll = true;
    bool keepAllVisible = false;
    bool shiftByPosition = false;
    bool padSoftEdges = true;
    RenderQueue renderQueue = RenderQueue::Automatic;
    int32_t startingRenderQueue = 3000;
    // Both lists are created with the panel itself, so they exist before any life cycle method
    // runs and are not shared between panels.
    GrowableList<UIWidget*>* widgets = ro2ded::New<GrowableList<UIWidget*>>();
    GrowableList<UIDrawCall*>* drawCalls = ro2ded::New<GrowableList<UIDrawCall*>>();
    // Identity until it is first computed, so up to then world and local coordinates coincide.
    DazazEngine::Matrix4x4 worldToLocal = DazazEngine::Matrix4x4::Matrix4x4Identity();
    DazazEngine::Vector4 drawCallClipRange{0.0f, 0.0f, 1.0f, 1.0f};
    ClipMoveCallback* onClipMove = nullptr;
    DazazEngine::Texture2D* mClipTexture = nullptr;
    float mAlpha = 1.0f;
    Clipping mClipping = Clipping::None;
    DazazEngine::Vector4 mClipRegion{0.0f, 0.0f, 300.0f, 200.0f};
    DazazEngine::Vector2 mClipSoftness{4.0f, 4.0f};
    int32_t mDepth = 0;
    int32_t mSortingOrder = 0;
    System::String* mSortingLayerName = nullptr;
    bool mRebuildPending = false;
    bool mRecheckVisibility = false;
    DazazEngine::Vector2 mClipOffset{0.0f, 0.0f};
    // A frame number counted from zero never equals -1, so a comparison with the current frame
    // cannot match before the first update. lastUpdateFrame starts the same way for the whole
    // class.
    int32_t mTransformFrame = -1;
    int32_t mAlphaFrame = 0;
    int32_t mLayer = -1;
    DazazEngine::Vector2 mClipMin{0.0f, 0.0f};
    DazazEngine::Vector2 mClipMax{0.0f, 0.0f};
    bool mHalfPixelOffset = false;
    bool mSortPending = false;
    bool mScrollBarsPending = false;
    UIPanel* mParentPanel = nullptr;
    bool mMoved = false;
    UIDrawCallOnRenderCallback* mRenderCallbacks = nullptr;
    bool mAllVisible = false;

    // Starts as null, unlike the lists each panel creates for itself, so a direct read must allow
    // for null.
    static inline GrowableList<UIPanel*>* allPanels = nullptr;
    static inline System::ArrayOf<float>* mTemp = nullptr;
    // One array for all panels: values left here by one panel are overwritten as soon as another
    // fills it, so copy what has to last.
    static inline System::ArrayOf<DazazEngine::Vector3>* mCorners = nullptr;
    static inline int32_t lastUpdateFrame = -1;

    static GrowableList<UIPanel*>* AllPanels();
    static System::ArrayOf<DazazEngine::Vector3>* CornerBuffer();
    static void ForgetStatics();

    // Data, clipping and visibility.
    int32_t get_depth() { return mDepth; }
    void set_depth(int32_t value);
    // Returns this panel's own alpha only; PanelCalculateFinalAlpha is the separate call for the
    // final value.
    float PanelGetAlpha() { return mAlpha; }
    void PanelSetAlpha(float value);
    int32_t get_sortingOrder() { return mSortingOrder; }
    void set_sortingOrder(int32_t value);
    System::String* get_sortingLayerName() { return mSortingLayerName; }
    void set_sortingLayerName(System::String* value);
    Clipping get_clipping() { return mClipping; }
    void set_clipping(Clipping value);
    DazazEngine::Texture2D* get_clipTexture() { return mClipTexture; }
    void set_clipTexture(DazazEngine::Texture2D* value);
    DazazEngine::Vector2 get_clipOffset() { return mClipOffset; }
    void set_clipOffset(DazazEngine::Vector2 value);
    // Returns the region as stored, without mClipOffset applied. By default that is (0, 0, 300,
    // 200), whatever the offset holds.
    DazazEngine::Vector4 get_baseClipRegion() { return mClipRegion; }
    void set_baseClipRegion(DazazEngine::Vector4 value);
    DazazEngine::Vector2 get_clipSoftness() { return mClipSoftness; }
    void set_clipSoftness(DazazEngine::Vector2 value);
    DazazEngine::Vector4 get_finalClipRegion();
    // Width and height each call GetViewSize and drop the other half, so code that needs both can
    // call it once.
    float get_width() { return GetViewSize().x; }
    float get_height() { return GetViewSize().y; }
    // Hands back the stored pointer without searching; it is null until a parent has been
    // recorded.
    UIPanel* get_parentPanel() { return mParentPanel; }
    int32_t get_clipCount();
    // False for CullOnly and ConstrainOnly, although those modes are not None.
    bool get_hasClipping() { return mClipping == Clipping::TextureMask || mClipping == Clipping::SoftClip; }
    bool get_hasCumulativeClipping() { return get_clipCount() != 0; }
    // A ConstrainOnly panel passes here even though get_hasClipping is false for it.
    bool PanelCanBeAnchored() { return mClipping != Clipping::None; }
    DazazEngine::Vector2 GetViewSize();
    void InvalidateClipping();
    float PanelCalculateFinalAlpha(int32_t frameID);
    void PanelInvalidate(bool includeChildren);
    System::ArrayOf<DazazEngine::Vector3>* PanelLocalCorners();
    System::ArrayOf<DazazEngine::Vector3>* PanelWorldCorners();
    System::ArrayOf<DazazEngine::Vector3>* PanelGetSides(DazazEngine::Transform* relativeTo);
    bool IsVisibleQuad(DazazEngine::Vector3 a, DazazEngine::Vector3 b, DazazEngine::Vector3 c, DazazEngine::Vector3 d);
    bool IsVisiblePoint(DazazEngine::Vector3 worldPos);
    bool IsVisibleWidget(UIWidget* w);
    bool ClipsWidget(UIWidget* w);
    static int32_t ComparePanels(UIPanel* a, UIPanel* b);
    // Forwards to ComparePanels, so both names give one order and a change there reaches callers
    // of either.
    static int32_t CompareByDepth(UIPanel* a, UIPanel* b) { return ComparePanels(a, b); }
    static int32_t NextFreeDepth();
    void UpdateClipTransform();

    // Frame update and draw calls.
    void LateUpdate();
    static void UpdateAllPanels();
    void Refresh();
    // Builds nothing by itself. Repeated calls while the flag is still set add up to a single
    // request.
    void RequestRebuild() { mRebuildPending = true; }
    void MarkDrawCallsDirty();
    UIDrawCall* AddWidget(UIWidget* w);
    void RemoveWidget(UIWidget* w);
    void SortWidgets();
    UIDrawCall* AssignDrawCall(UIWidget* w);
    void PlaceDrawCalls();
    DazazEngine::Vector3 get_drawCallOffset();
    bool get_usesOrthographicCamera();
    bool get_halfPixelOffset() { return mHalfPixelOffset; }
    DazazEngine::Vector2 GetWindowSize();
    void UpdatePanel();
    void SyncLayer();
    void UpdateWidgets();
    void RebuildDrawCalls();
    bool RefillDrawCall(UIDrawCall* dc);
    void FinishDrawCall(UIDrawCall* dc, int32_t count);
    void WriteWidget(UIWidget* w, UIDrawCall* dc);

    // Life cycle, anchoring, constraint and lookup.
    void PanelAwake();
    void PanelOnStart();
    void PanelOnEnable();
    void PanelOnInit();
    void PanelOnDisable();
    void FindParentPanel();
    void PanelParentHasChanged();
    void PanelOnAnchor();
    void PanelSetRect(float x, float y, float width, float height);
    // The slot is static, and the object is passed in on each call. Calling
    // PanelGetConstrainOffset directly skips this dispatch and with it any override.
    static inline ro2ded::VirtualSlot<DazazEngine::Vector3(DazazEngine::Vector2, DazazEngine::Vector2)>
        GetConstrainOffsetSlot;
    DazazEngine::Vector3 GetConstrainOffset(DazazEngine::Vector2 min, DazazEngine::Vector2 max)
    {
        return GetConstrainOffsetSlot(this, min, max);
    }
    DazazEngine::Vector3 PanelGetConstrainOffset(DazazEngine::Vector2 min, DazazEngine::Vector2 max);
    // The bounds come in by non-const reference, so the caller's own copy can be changed by the
    // call.
    bool ConstrainTargetToBoundsWith(DazazEngine::Transform* target, DazazEngine::Bounds& targetBounds, bool immediate);
    bool ConstrainTargetToBounds(DazazEngine::Transform* target, bool immediate);
    // Passes false for createIfMissing, so a plain lookup asks for no new panel; FindCreate leaves
    // that choice to the caller.
    static UIPanel* Find(DazazEngine::Transform* t) { return FindWith(t, false, -1); }
    static UIPanel* FindCreate(DazazEngine::Transform* t, bool createIfMissing)
    {
        return FindWith(t, createIfMissing, -1);
    }
    static UIPanel* FindWith(DazazEngine::Transform* t, bool createIfMissing, int32_t layer);

    static void DefineClass(ro2ded::ClassBuilder<UIPanel>& c);
};
