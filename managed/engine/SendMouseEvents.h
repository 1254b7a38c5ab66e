#pragma once

#include <cstdint>

#include "managed/engine/Camera.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

// Pointer messages to the game objects under the pointer: the engine calls
// DoSendMouseEvents once a frame; each call finds, over all cameras, what the
// GUI layer, a 3D physics ray and a 2D physics ray hit (slots 0, 1, 2; later
// cameras win) and sends press, drag, release, click, enter, over and exit.
namespace DazazEngine
{
struct HitInfo
{
    GameObject* target;
    Camera* camera;

    void HitInfoSendMessage(System::String* name) const;
    static bool HitInfoToBool(const HitInfo& hit)
    {
        return Object::ObjectNotEqual(hit.target, nullptr) && Object::ObjectNotEqual(hit.camera, nullptr);
    }
    static bool HitInfoCompare(const HitInfo& a, const HitInfo& b)
    {
        return Object::ObjectEqual(a.target, b.target) && Object::ObjectEqual(a.camera, b.camera);
    }

    static void DefineClass(ro2ded::ClassBuilder<HitInfo>& c);
};

struct SendMouseEvents : System::Object
{
    static constexpr int32_t kHitSlots = 3;
    // The message of each role, as scripts name their handlers.
    static constexpr const char* kPressMessage = "OnMouseDown";
    static constexpr const char* kDragMessage = "OnMouseDrag";
    static constexpr const char* kReleaseMessage = "OnMouseUp";
    static constexpr const char* kClickMessage = "OnMouseUpAsButton";
    static constexpr const char* kEnterMessage = "OnMouseEnter";
    static constexpr const char* kOverMessage = "OnMouseOver";
    static constexpr const char* kExitMessage = "OnMouseExit";

    static inline bool s_MouseUsed = false;
    static inline System::ArrayOf<HitInfo>* m_LastHit = nullptr;
    static inline System::ArrayOf<HitInfo>* m_MouseDownHit = nullptr;
    static inline System::ArrayOf<HitInfo>* m_CurrentHit = nullptr;
    static inline System::ArrayOf<Camera*>* m_Cameras = nullptr;
    // The message texts, made once so that a frame of messages allocates
    // nothing.
    static inline System::ArrayOf<System::String*>* s_MessageNames = nullptr;
    enum MessageRole
    {
        kPress,
        kDrag,
        kRelease,
        kClick,
        kEnter,
        kOver,
        kExit,
        kMessageRoleCount
    };
    static System::String* Message(MessageRole role) { return s_MessageNames->Data()[role]; }
    static inline ro2ded::ClassConstructorState s_ClassConstructor;
    static void SendMouseEventsStaticInit();
    static void EnsureClassConstructed()
    {
        ro2ded::EnsureClassConstructed(s_ClassConstructor, &SendMouseEventsStaticInit);
    }

    static void SetMouseMoved();
    static void DoSendMouseEvents(int32_t skipRTCameras);
    static void SendMouseEventsDispatchSlot(int32_t slot, HitInfo hit);

    static void DefineClass(ro2ded::ClassBuilder<SendMouseEvents>& c);
};
} // namespace DazazEngine
