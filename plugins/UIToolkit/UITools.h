#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Component.h"
#include "managed/engine/Transform.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

namespace DazazEngine
{
struct BoxCollider;
struct BoxCollider2D;
} // namespace DazazEngine
struct UIWidget;
struct UIPanel;
struct UIAtlas;
struct UISprite;

// A callback of the generic creators: one component, no result.
struct UIToolsInitCallback : ro2ded::DelegateType<UIToolsInitCallback, void(DazazEngine::Component*)>
{
    static void DefineClass(ro2ded::ClassBuilder<UIToolsInitCallback>& c);
};

// What ShiftDepth changed.
enum class DepthShiftResult : int32_t
{
    None = 0,
    Panels = 1,
    Widgets = 2,
};
void DefineClass(ro2ded::ClassBuilder<DepthShiftResult>& c);

// The toolkit's static helpers: activation and hierarchy, children and
// destruction, type names and key captions, files and the clipboard, pixel
// snapping and colours, camera view geometry and interface sounds. The
// generic members are in UIToolsGeneric.h.
struct UITools : System::Object
{
    typedef UIToolsInitCallback InitCallback;

    // The keys the event camera scans for key events, in event order:
    // keyboard, then mouse buttons, then the first joystick's buttons.
    static constexpr int32_t kKeyCodeCount = 145;
    static constexpr int32_t keyCodeTable[kKeyCodeCount] = {
        8,   9,   12,  13,  19,  27,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,
        47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  91,  92,  93,
        94,  95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114,
        115, 116, 117, 118, 119, 120, 121, 122, 127, 256, 257, 258, 259, 260, 261, 262, 263, 264, 265, 266, 267,
        268, 269, 270, 271, 272, 273, 274, 275, 276, 277, 278, 279, 280, 281, 282, 283, 284, 285, 286, 287, 288,
        289, 290, 291, 292, 293, 294, 295, 296, 300, 301, 302, 303, 304, 305, 306, 307, 308, 323, 324, 325, 326,
        327, 328, 329, 330, 331, 332, 333, 334, 335, 336, 337, 338, 339, 340, 341, 342, 343, 344, 345};
    static const int32_t* KeyCodeTable() { return keyCodeTable; }

    static inline bool uiSoundsEnabled = true;
    static inline DazazEngine::Behaviour* cachedListener = nullptr;
    static inline bool volumeLoaded = false;
    static inline float volume = 1.0f;
    static inline float lastSoundTime = 0.0f;
    static inline DazazEngine::Object* lastClip = nullptr;
    static inline System::Collections::Generic::Dictionary<System::Type*, System::String*>* typeNameCache = nullptr;
    static inline System::ArrayOf<DazazEngine::Vector3>* viewPoints = nullptr;
    // Read and replaced through GetKeyTable/SetKeyTable, which run the class
    // set-up first (a set-up after a replacement would undo it).
    static inline System::ArrayOf<int32_t>* keyTable = nullptr;
    static inline System::Collections::Generic::Dictionary<System::String*, DazazEngine::Component*>* drawnWidgets =
        nullptr;
    static inline UIPanel* drawPanel = nullptr;
    static inline DazazEngine::GameObject* drawObject = nullptr;
    static inline int32_t colorSpace = -1;

    // The class initialisation; runs once before the first use.
    static void InitializeStatics();
    static void EnsureInitialized();
    // Back to the state before the set-up, allocating nothing (runtime
    // shut-down); the next use runs the set-up again.
    static void ForgetStatics();
    static System::ArrayOf<int32_t>* GetKeyTable()
    {
        EnsureInitialized();
        return keyTable;
    }
    static void SetKeyTable(System::ArrayOf<int32_t>* table)
    {
        EnsureInitialized();
        keyTable = table;
    }

    // Activation and hierarchy.
    static bool GetActive(DazazEngine::GameObject* go);
    static bool GetActiveBehaviour(DazazEngine::Behaviour* behaviour);
    // Obsolete (uitoolkit::kIsEnabledAndActiveObsolete: the runtime's class
    // records carry no obsolete marker); kept from scripts.
    static bool IsEnabledAndActive(DazazEngine::Behaviour* behaviour) { return GetActiveBehaviour(behaviour); }
    static void SetActive(DazazEngine::GameObject* go, bool state) { SetActiveCompatible(go, state, true); }
    static void SetActiveCompatible(DazazEngine::GameObject* go, bool state, bool compatibility);
    static void ActivateTree(DazazEngine::Transform* t) { ActivateTreeCompatible(t, false); }
    static void ActivateTreeCompatible(DazazEngine::Transform* t, bool compatibility);
    static void DeactivateObject(DazazEngine::Transform* t);
    static void SetSelfActive(DazazEngine::GameObject* go, bool state);
    static void SetChildrenActive(DazazEngine::GameObject* go, bool state);
    static void CreatePanelsBelow(DazazEngine::Transform* t);
    static DazazEngine::GameObject* GetTopmostObject(DazazEngine::GameObject* go);
    static bool IsDescendant(DazazEngine::Transform* parent, DazazEngine::Transform* child);

    // Children, layers and destruction.
    static DazazEngine::GameObject* CreateChild(DazazEngine::GameObject* parent)
    {
        return CreateChildFull(parent, false, -1);
    }
    static DazazEngine::GameObject* CreateChildOnLayer(DazazEngine::GameObject* parent, int32_t layer)
    {
        return CreateChildFull(parent, false, layer);
    }
    static DazazEngine::GameObject* CreateChildUndo(DazazEngine::GameObject* parent, bool recordUndo)
    {
        return CreateChildFull(parent, recordUndo, -1);
    }
    static DazazEngine::GameObject* CreateChildFull(DazazEngine::GameObject* parent, bool recordUndo, int32_t layer);
    static DazazEngine::GameObject* InstantiateChild(DazazEngine::GameObject* parent, DazazEngine::GameObject* prefab)
    {
        return InstantiateChildOnLayer(parent, prefab, -1);
    }
    static DazazEngine::GameObject* InstantiateChildOnLayer(DazazEngine::GameObject* parent,
                                                            DazazEngine::GameObject* prefab, int32_t layer);
    static void SetLayerRecursive(DazazEngine::GameObject* go, int32_t layer);
    static void SetLayerOfDescendants(DazazEngine::Transform* t, int32_t layer);
    static void DestroyObject(DazazEngine::Object* obj);
    static void DestroyChildren(DazazEngine::Transform* t);
    static void DestroyNow(DazazEngine::Object* obj);
    static void BroadcastToAll(System::String* message) { BroadcastToAllWith(message, nullptr); }
    static void BroadcastToAllWith(System::String* message, System::Object* argument);
    static UISprite* AddSpriteWidget(DazazEngine::GameObject* parent, UIAtlas* atlas, System::String* spriteName,
                                     int32_t depth);
    // Widget colliders: a trigger box fitted to the widget (2D when the
    // layer's event camera casts 2D rays), or the existing box refitted.
    static void AddColliderToWidget(DazazEngine::GameObject* go) { AddColliderToWidgetInactive(go, false); }
    static void AddColliderToWidgetInactive(DazazEngine::GameObject* go, bool includeInactive);
    static void FitCollider(DazazEngine::GameObject* go) { FitColliderOf(go, false); }
    static void FitColliderOf(DazazEngine::GameObject* go, bool includeInactive);
    static void FitBoxCollider(DazazEngine::BoxCollider* box, bool includeInactive);
    static void FitBoxCollider2D(DazazEngine::BoxCollider2D* box, bool includeInactive);
    static void RecordUndo(DazazEngine::Object*, System::String*) {}
    static void MarkDirty(DazazEngine::Object*) {}
    // One more than the highest depth of the widgets on and below go (objects
    // inactive in the hierarchy skipped); 0 when there are none or go is gone.
    static int32_t NextFreeDepth(DazazEngine::GameObject* go);
    // The same with the widgets of inactive objects counted too: a widget
    // added at the next depth lands above every one under go, shown or not.
    static int32_t CalculateNextDepth(DazazEngine::GameObject* go);

    // Widget and panel depths.
    static int32_t LowestRaycastDepth(DazazEngine::GameObject* go);
    static int32_t NextFreeDepthSkipping(DazazEngine::GameObject* go, bool skipWidgetsWithColliders);
    static DepthShiftResult ShiftDepth(DazazEngine::GameObject* go, int32_t amount);
    static void MoveToFront(DazazEngine::GameObject* go);
    static void MoveToBack(DazazEngine::GameObject* go);
    static void RenumberDepths();
    static void RenumberSceneWidgetDepths();
    static void RenumberWidgetDepthsBelow(DazazEngine::GameObject* go);
    static void RenumberWidgetDepths(System::ArrayOf<UIWidget*>* widgets);
    static void RenumberPanelDepths();

    // Type names, key captions, files, clipboard and other tools.
    static System::String* ShortTypeName(DazazEngine::Object* obj);
    static System::String* ShortTypeNameOf(System::Type* type);
    static System::String* DescribeCallback(System::Object* target, System::String* method);
    static System::String* KeyCaption(int32_t key);
    static System::String* GetClipboard();
    static void SetClipboard(System::String* text);
    static bool CanUseFiles();
    static bool SaveFile(System::String* fileName, System::ArrayOf<uint8_t>* data);
    static System::ArrayOf<uint8_t>* LoadFile(System::String* fileName);
    static int32_t RandomInclusive(int32_t min, int32_t max);
    static void ForceDrawCallsNow(DazazEngine::GameObject* root);
    static void NotifyParentChanged(DazazEngine::GameObject* go);
    // The path of go in its hierarchy ("Root/Child/Leaf").
    static System::String* GetHierarchyPath(DazazEngine::GameObject* go);

    // Pixel snapping and colours.
    static DazazEngine::Vector3 RoundVector(DazazEngine::Vector3 v);
    static void SnapToPixels(DazazEngine::Transform* t);
    static DazazEngine::Color PremultiplyAlpha(DazazEngine::Color c);
    static DazazEngine::Color ToLinearColor(DazazEngine::Color c);
    // Obsolete (uitoolkit::kColorToHexObsolete, kHexToColorObsolete,
    // kRemoveMarkupObsolete): forwarders to the text engine, not offered to
    // scripts.
    static System::String* ColorToHex(DazazEngine::Color c);
    static DazazEngine::Color HexToColor(System::String* text, int32_t offset);
    static System::String* RemoveMarkup(System::String* text);

    // The camera that draws the layer: an event camera first, then the main
    // camera, then any enabled camera; null when none does.
    static DazazEngine::Camera* CameraForLayer(int32_t layer);

    // The panel that holds (or would hold) content: an existing root or panel
    // of the layer, else a new root with its own camera and panel. use3D asks
    // for a perspective camera; layer -1 picks the UI layer by name.
    static UIPanel* FindOrCreateUIPanel(bool use3D) { return FindOrCreateUIPanelFor(nullptr, use3D, -1); }
    static UIPanel* FindOrCreateUIPanelOnLayer(bool use3D, int32_t layer)
    {
        return FindOrCreateUIPanelFor(nullptr, use3D, layer);
    }
    static UIPanel* FindOrCreateUIPanelFor(DazazEngine::Transform* content, bool use3D, int32_t layer);
    // A new UI root on the layer with its own camera; its panel. use3D asks
    // for a perspective camera.
    static UIPanel* CreateUIRoot(bool use3D, int32_t layer);
    // The panel that named widgets are drawn on, made on first use (under
    // the first event camera that draws orthographically, else in a new
    // root) above every other panel.
    static UIPanel* SharedTopPanel();

    // Camera view geometry and screen fitting.
    static DazazEngine::Vector2 GetScreenSize();
    // Both write into viewPoints and return it: the next call overwrites it.
    static System::ArrayOf<DazazEngine::Vector3>* GetCameraSides(DazazEngine::Camera* camera);
    static System::ArrayOf<DazazEngine::Vector3>* GetCameraSidesAt(DazazEngine::Camera* camera, float depth);
    static System::ArrayOf<DazazEngine::Vector3>* GetCameraSidesIn(DazazEngine::Camera* camera,
                                                                   DazazEngine::Transform* relativeTo);
    static System::ArrayOf<DazazEngine::Vector3>* GetCameraSidesAtIn(DazazEngine::Camera* camera, float depth,
                                                                     DazazEngine::Transform* relativeTo);
    static System::ArrayOf<DazazEngine::Vector3>* GetCameraCorners(DazazEngine::Camera* camera);
    static System::ArrayOf<DazazEngine::Vector3>* GetCameraCornersAt(DazazEngine::Camera* camera, float depth);
    static System::ArrayOf<DazazEngine::Vector3>* GetCameraCornersIn(DazazEngine::Camera* camera,
                                                                     DazazEngine::Transform* relativeTo);
    static System::ArrayOf<DazazEngine::Vector3>* GetCameraCornersAtIn(DazazEngine::Camera* camera, float depth,
                                                                       DazazEngine::Transform* relativeTo);
    static void KeepOnScreen(DazazEngine::Camera* camera, DazazEngine::Transform* target, DazazEngine::Vector3 position)
    {
        KeepOnScreenContent(camera, target, target, position);
    }
    static void KeepOnScreenContent(DazazEngine::Camera* camera, DazazEngine::Transform* target,
                                    DazazEngine::Transform* content, DazazEngine::Vector3 position)
    {
        DazazEngine::Bounds bounds{};
        KeepOnScreenBounds(camera, target, content, position, bounds);
    }
    static void KeepOnScreenBounds(DazazEngine::Camera* camera, DazazEngine::Transform* target,
                                   DazazEngine::Transform* content, DazazEngine::Vector3 position,
                                   DazazEngine::Bounds& bounds);

    // Interface sounds.
    static float GetSoundVolume();
    static void SetSoundVolume(float value);
    static DazazEngine::Component* PlayClip(DazazEngine::Object* clip) { return PlayClipAt(clip, 1.0f, 1.0f); }
    static DazazEngine::Component* PlayClipVolume(DazazEngine::Object* clip, float volume)
    {
        return PlayClipAt(clip, volume, 1.0f);
    }
    static DazazEngine::Component* PlayClipAt(DazazEngine::Object* clip, float volume, float pitch);

    // The generic members; their bodies are in UIToolsGeneric.h, which their
    // callers include.
    static constexpr int32_t kNextFreeDepth = 2147483647;
    template <typename T> static T* AddChild(DazazEngine::GameObject* parent);
    template <typename T> static T* AddChild(DazazEngine::GameObject* parent, bool recordUndo);
    template <typename T> static T* AddWidget(DazazEngine::GameObject* go, int32_t depth);
    template <typename T> static T* AddMissingComponent(DazazEngine::GameObject* go);
    template <typename T> static T* FindInParents(DazazEngine::GameObject* go);
    template <typename T> static T* FindInParents(DazazEngine::Transform* t);
    template <typename T> static System::ArrayOf<T*>* FindActive();
    template <typename T> static void CallOnComponents(DazazEngine::GameObject* go, System::String* name);
    template <typename T> static void CallInHierarchy(DazazEngine::GameObject* go, System::String* name);
    // The live widget made for name, else a new one on the shared top panel
    // that callback (may be null) is shown first.
    template <typename T> static T* GetOrCreateNamedWidget(System::String* name, InitCallback* callback);

    static void DefineClass(ro2ded::ClassBuilder<UITools>& c);
};

// The clock that ignores the game's time scale.
struct RealTime : System::Object
{
    static float real_time_unscaled_time();
    static float real_time_unscaled_delta();

    static void DefineClass(ro2ded::ClassBuilder<RealTime>& c);
};
