#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

namespace System
{
struct String;
}

// A control point of a camera path: its object's position plus a local
// offset, with two Bezier handles around it. The path numbers its markers
// and stores on each where it lies along the path.
struct CameraPathMarker : DazazEngine::MonoBehaviour
{
    using Vector3 = DazazEngine::Vector3;

    System::String* markerName = nullptr;
    System::String* customName = nullptr;
    System::String* fullName = nullptr;
    Vector3 pointOffset{};
    bool splitHandles = false;
    Vector3 inHandle{};
    Vector3 outHandle{};
    Vector3 forward{0.0f, 0.0f, 1.0f};
    int32_t markerIndex = 0;
    float percent = 0.0f;
    float adjustedPercent = 0.0f;

    System::String* GetDisplayName();

    Vector3 GetWorldOffset();
    void SetWorldOffset(Vector3 v);
    Vector3 GetWorldPoint();
    void SetWorldPoint(Vector3 p);
    Vector3 LocalToWorld(Vector3 v);
    Vector3 WorldToLocal(Vector3 p);
    Vector3 GetInHandlePoint();
    void SetInHandlePoint(Vector3 p);
    Vector3 GetInHandleVector();
    void SetInHandleVector(Vector3 v);
    // Without split handles the out handle is the mirrored in handle, and
    // setting it moves the in handle.
    Vector3 GetOutHandlePoint();
    void SetOutHandlePoint(Vector3 p);
    // Switching keeps the curve: the out handle starts as the mirrored in handle.
    void SetSplitHandles(bool value);
    // A zero vector is refused (zero is returned); otherwise the normalised value.
    Vector3 SetForward(Vector3 v);
    void CopyTo(CameraPathMarker* target);

    static void DefineClass(ro2ded::ClassBuilder<CameraPathMarker>& c);
};
