#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

// A flag the pointer scripts raise and lower: held by what follows the
// pointer and by the pick cursor's visible part.
struct PointerFlag : System::Object
{
    bool on = false;

    static void DefineClass(ro2ded::ClassBuilder<PointerFlag>& c);
};

// Marks the root of an object the pick cursor can select.
struct Pickable : DazazEngine::MonoBehaviour
{
    bool selected = false;

    static void DefineClass(ro2ded::ClassBuilder<Pickable>& c);
};

// Turns its object by the mouse axes, angles clamped, relative to the
// rotation it had at start.
struct MouseLook : DazazEngine::MonoBehaviour
{
    static constexpr int32_t kBothAxes = 0;
    static constexpr int32_t kHorizontal = 1;
    static constexpr const char* kAxisX = "Mouse X";
    static constexpr const char* kAxisY = "Mouse Y";

    int32_t axes = kBothAxes;
    float sensitivityX = 15.0f;
    float sensitivityY = 15.0f;
    float minimumX = -360.0f;
    float maximumX = 360.0f;
    float minimumY = -60.0f;
    float maximumY = 60.0f;
    float rotationX = 0.0f;
    float rotationY = 0.0f;
    DazazEngine::Quaternion startRotation{0.0f, 0.0f, 0.0f, 0.0f};

    // One turn's wrap each way, then the limits.
    static float ClampAngle(float angle, float lo, float hi);
    void Start();
    void Update();

    static void DefineClass(ro2ded::ClassBuilder<MouseLook>& c);
};

// While the primary button is held, its object sits under the pointer just
// in front of the main camera and the items' flags are up.
struct PointerFollow : DazazEngine::MonoBehaviour
{
    System::Collections::Generic::List<PointerFlag*>* items = nullptr;

    void Start() {}
    void Update();
    // Scripts hand the list over as a plain object: anything but a list of
    // flags (or null) is refused and the old list kept.
    System::Object* GetItems() { return items; }
    void SetItems(System::Object* value);

    static void DefineClass(ro2ded::ClassBuilder<PointerFollow>& c);
};

// A cursor that jumps to, grows over and spins above the pickable under the
// pointer, and selects it on click.
struct PickCursor : DazazEngine::MonoBehaviour
{
    static constexpr float kPickDistance = 1000.0f;

    float hoverScale = 1.5f;
    float spinSpeed = 1.0f;
    PointerFlag* marker = nullptr;
    Pickable* selected = nullptr;
    DazazEngine::Vector3 targetPosition{};

    void Start() { targetPosition = DazazEngine::Vector3{}; }
    void Update();
    // The frame's step once the pointer's ray was cast: hit, or nothing.
    void PointAt(const DazazEngine::RaycastHit* hit);

    static void DefineClass(ro2ded::ClassBuilder<PickCursor>& c);

private:
    void ShowMarker(bool on);
};

// Keeps its object just above the ground and optionally unrotated.
struct GroundSnap : DazazEngine::MonoBehaviour
{
    static constexpr float kHeight = 0.01f;

    bool snapToGround = false;
    bool resetRotation = false;
    DazazEngine::Transform* cachedTransform = nullptr;

    void Start();
    void Update();

    static void DefineClass(ro2ded::ClassBuilder<GroundSnap>& c);
};
