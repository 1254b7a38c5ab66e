/*
 * Declares a rectangle whose four edges are each tied to a target by a small anchor record,
 * together with the state its derived types build on. Overridable behaviour is a static slot plus
 * a forwarding member with the plain name; where this level has a body of its own, it sits in a
 * function with the Base prefix. Start and Update are ordinary members, while OnStart and OnUpdate
 * are slots that derived types can fill. Parent and root are kept in fields beside flags that
 * record whether they were found. The array in sides is one buffer for all rects, so its contents
 * last only until the next fill.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Camera.h"
#include "managed/engine/Component.h"
#include "managed/engine/Transform.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "plugins/UIToolkit/GrowableList.h"

// Pointers are all that is needed of these two types here: the anchor record points back to its
// rect, which is defined further down and holds anchors itself, and UIRoot stays a bare pointer,
// so its header need not be included.
struct UIAnchoredRect;
struct UIRoot;

// When a rect applies its anchors again: after every enable, every frame, or
// once after creation and after each explicit reset.
enum class UIAnchoredRectAnchorUpdate : int32_t
{
    OnEnable = 0,
    OnUpdate = 1,
    OnStart = 2,
};
// A free function, because an enum cannot hold the static DefineClass member that the structs use.
void DefineClass(ro2ded::ClassBuilder<UIAnchoredRectAnchorUpdate>& c);

// Ties one edge of a rect to a point of a target: a fraction of the way
// between two of the target's sides plus whole pixels.
struct UIAnchoredRectSideAnchor : System::Object
{
    DazazEngine::Transform* target = nullptr;
    // Zero is one side of the target and one the opposite side. On a target spanning 100 to 300,
    // relative 0.5 with absolute -10 means 200 - 10 = 190.
    float relative = 0.0f;
    // Stored whole, although Set and SetTarget take the offset as a float, so a fraction passed to
    // them cannot survive.
    int32_t absolute = 0;
    UIAnchoredRect* rect = nullptr;
    DazazEngine::Camera* targetCamera = nullptr;

    UIAnchoredRectSideAnchor() = default;
    explicit UIAnchoredRectSideAnchor(float value) : relative(value) {}
    // Does for an already allocated record what the float constructor does for a new one. Only
    // relative is written, so a target set earlier stays.
    void ConstructWithRelative(float value) { relative = value; }

    void Set(float rel, float abs);
    void SetTarget(DazazEngine::Transform* t, float rel, float abs);
    // Offsets pair with fractions by position: abs0 goes with 0, abs1 with the middle at 0.5 and
    // abs2 with 1.
    void SetToNearest(float abs0, float abs1, float abs2) { SetToNearestOf(0.0f, 0.5f, 1.0f, abs0, abs1, abs2); }
    void SetToNearestOf(float rel0, float rel1, float rel2, float abs0, float abs1, float abs2);
    void SetHorizontal(DazazEngine::Transform* parent, float localX);
    void SetVertical(DazazEngine::Transform* parent, float localY);
    System::ArrayOf<DazazEngine::Vector3>* GetSides(DazazEngine::Transform* relativeTo);

    static void DefineClass(ro2ded::ClassBuilder<UIAnchoredRectSideAnchor>& c);
};

// The base of widgets and panels: a rectangle placed relative to its parent
// rectangle, with four side anchors applied once per frame.
struct UIAnchoredRect : DazazEngine::MonoBehaviour
{
    typedef UIAnchoredRectSideAnchor SideAnchor;
    typedef UIAnchoredRectAnchorUpdate AnchorUpdate;

    // The fractions 0 and 1 put left and bottom on one side of the target and right and top on the
    // other, with no pixel offset. Each rect allocates its own four records, so editing an anchor
    // here does not touch another rect's.
    SideAnchor* leftAnchor = ro2ded::New<SideAnchor>(0.0f);
    SideAnchor* rightAnchor = ro2ded::New<SideAnchor>(1.0f);
    SideAnchor* bottomAnchor = ro2ded::New<SideAnchor>(0.0f);
    SideAnchor* topAnchor = ro2ded::New<SideAnchor>(1.0f);
    AnchorUpdate updateAnchors = AnchorUpdate::OnUpdate;
    DazazEngine::GameObject* mGameObject = nullptr;
    DazazEngine::Transform* mTransform = nullptr;
    GrowableList<UIAnchoredRect*>* mChildren = ro2ded::New<GrowableList<UIAnchoredRect*>>();
    bool mChanged = true;
    // Kept apart from mParent because a null pointer alone cannot tell "not looked for yet" from
    // "there is no parent". mRootFound stands beside mRoot in the same way.
    bool mParentFound = false;
    bool mAnchorsPending = true;
    // Starts at -1, which no frame number counted from zero can equal.
    int32_t mUpdateFrame = -1;
    bool mAnchorsCached = false;
    UIRoot* mRoot = nullptr;
    UIAnchoredRect* mParent = nullptr;
    bool mRootFound = false;
    DazazEngine::Camera* mAnchorCamera = nullptr;
    bool mStarted = false;
    float finalAlpha = 1.0f;

    // Shared by every rect; each GetSides call overwrites it.
    static inline System::ArrayOf<DazazEngine::Vector3>* sides = nullptr;
    // Two results held at once can be the same array, so copy the corners out before asking for
    // the next rect's sides.
    static System::ArrayOf<DazazEngine::Vector3>* SideBuffer();

    // Asks the engine instead of comparing with null, since a destroyed engine object can still
    // have a non-null pointer.
    static bool IsLive(DazazEngine::Object* o) { return DazazEngine::Object::ObjectToBool(o); }

    DazazEngine::GameObject* get_cachedGameObject();
    DazazEngine::Transform* get_cachedTransform();
    DazazEngine::Camera* get_anchorCamera();
    bool get_isFullyAnchored();
    bool get_isAnchored();
    UIAnchoredRect* get_parent();
    UIRoot* get_root();
    float CameraDepth();

    // Virtual members, in slot order.
    static inline ro2ded::VirtualSlot<bool()> isAnchoredHorizontallySlot;
    // Goes through the slot, so a derived type's version answers. An override that wants this
    // level's result must call the Base function, because calling the plain name again would lead
    // back into the override.
    bool get_isAnchoredHorizontally() { return isAnchoredHorizontallySlot(this); }
    bool BaseIsAnchoredHorizontally();
    static inline ro2ded::VirtualSlot<bool()> isAnchoredVerticallySlot;
    bool get_isAnchoredVertically() { return isAnchoredVerticallySlot(this); }
    bool BaseIsAnchoredVertically();
    static inline ro2ded::VirtualSlot<bool()> canBeAnchoredSlot;
    bool get_canBeAnchored() { return canBeAnchoredSlot(this); }
    bool BaseCanBeAnchored() { return true; }
    static inline ro2ded::VirtualSlot<float()> getAlphaSlot;
    // No Base function is declared for alpha, final alpha, the corners, OnAnchor, SetRect or
    // OnStart: this level offers no body for them, so derived types have to supply one.
    float get_alpha() { return getAlphaSlot(this); }
    static inline ro2ded::VirtualSlot<void(float)> setAlphaSlot;
    void set_alpha(float value) { setAlphaSlot(this, value); }
    static inline ro2ded::VirtualSlot<float(int32_t)> CalculateFinalAlphaSlot;
    float CalculateFinalAlpha(int32_t frameID) { return CalculateFinalAlphaSlot(this, frameID); }
    static inline ro2ded::VirtualSlot<System::ArrayOf<DazazEngine::Vector3>*()> localCornersSlot;
    System::ArrayOf<DazazEngine::Vector3>* get_localCorners() { return localCornersSlot(this); }
    static inline ro2ded::VirtualSlot<System::ArrayOf<DazazEngine::Vector3>*()> worldCornersSlot;
    System::ArrayOf<DazazEngine::Vector3>* get_worldCorners() { return worldCornersSlot(this); }
    static inline ro2ded::VirtualSlot<void(bool)> InvalidateSlot;
    void Invalidate(bool includeChildren) { InvalidateSlot(this, includeChildren); }
    void BaseInvalidate(bool includeChildren);
    static inline ro2ded::VirtualSlot<System::ArrayOf<DazazEngine::Vector3>*(DazazEngine::Transform*)> GetSidesSlot;
    System::ArrayOf<DazazEngine::Vector3>* GetSides(DazazEngine::Transform* relativeTo)
    {
        return GetSidesSlot(this, relativeTo);
    }
    System::ArrayOf<DazazEngine::Vector3>* BaseGetSides(DazazEngine::Transform* relativeTo);
    static inline ro2ded::VirtualSlot<void()> OnEnableSlot;
    void OnEnable() { OnEnableSlot(this); }
    void BaseOnEnable();
    static inline ro2ded::VirtualSlot<void()> OnInitSlot;
    void OnInit() { OnInitSlot(this); }
    void BaseOnInit();
    static inline ro2ded::VirtualSlot<void()> OnDisableSlot;
    void OnDisable() { OnDisableSlot(this); }
    void BaseOnDisable();
    static inline ro2ded::VirtualSlot<void()> AwakeSlot;
    void Awake() { AwakeSlot(this); }
    void BaseAwake();
    static inline ro2ded::VirtualSlot<void()> OnAnchorSlot;
    void OnAnchor() { OnAnchorSlot(this); }
    static inline ro2ded::VirtualSlot<void(float, float, float, float)> SetRectSlot;
    void SetRect(float x, float y, float width, float height) { SetRectSlot(this, x, y, width, height); }
    static inline ro2ded::VirtualSlot<void()> ParentHasChangedSlot;
    void ParentHasChanged() { ParentHasChangedSlot(this); }
    void BaseParentHasChanged();
    static inline ro2ded::VirtualSlot<void()> OnStartSlot;
    void OnStart() { OnStartSlot(this); }
    static inline ro2ded::VirtualSlot<void()> OnUpdateSlot;
    void OnUpdate() { OnUpdateSlot(this); }
    // Empty, so an override of OnUpdate loses nothing by not calling it.
    void BaseOnUpdate() {}

    // Engine messages.
    void Start();
    void Update();

    // Anchors.
    void ResetAnchors();
    void UpdateAnchors();
    void ResetAndUpdateAnchors();
    void RunAnchorUpdate(int32_t frame);
    void SetAnchorTransform(DazazEngine::Transform* t);
    void SetAnchorObject(DazazEngine::GameObject* go);
    // The edge order is left, bottom, right, top here and in the other anchor setters. The
    // arguments share one type, so a swapped pair still compiles.
    void SetAnchorPixels(DazazEngine::GameObject* go, int32_t left, int32_t bottom, int32_t right, int32_t top);
    void SetAnchorRelative(DazazEngine::GameObject* go, float left, float bottom, float right, float top);
    void SetAnchorFull(DazazEngine::GameObject* go, float leftRelative, int32_t leftAbsolute, float bottomRelative,
                       int32_t bottomAbsolute, float rightRelative, int32_t rightAbsolute, float topRelative,
                       int32_t topAbsolute);
    void SetAnchorToParent(float leftRelative, int32_t leftAbsolute, float bottomRelative, int32_t bottomAbsolute,
                           float rightRelative, int32_t rightAbsolute, float topRelative, int32_t topAbsolute);
    // Unlike the anchor setters, this takes top second, followed by a size instead of the opposite
    // edges.
    void SetScreenRect(int32_t left, int32_t top, int32_t width, int32_t height);
    DazazEngine::Vector3 GetLocalPos(SideAnchor* anchor, DazazEngine::Transform* relativeTo);
    static void FindCameraFor(SideAnchor* anchor);

    static void DefineClass(ro2ded::ClassBuilder<UIAnchoredRect>& c);
};
