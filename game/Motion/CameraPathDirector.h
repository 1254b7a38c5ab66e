#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}
struct CameraPathMarker;
struct CameraPathKey;
struct CameraPathTrack;

// The path's change notifications that tracks follow.
struct CameraPathChanged : ro2ded::DelegateType<CameraPathChanged, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<CameraPathChanged>& c);
};
struct CameraPathMarkerChanged : ro2ded::DelegateType<CameraPathMarkerChanged, void(CameraPathMarker*)>
{
    static void DefineClass(ro2ded::ClassBuilder<CameraPathMarkerChanged>& c);
};
struct CameraPathMarkerReplaced
    : ro2ded::DelegateType<CameraPathMarkerReplaced, void(CameraPathMarker*, CameraPathMarker*)>
{
    static void DefineClass(ro2ded::ClassBuilder<CameraPathMarkerReplaced>& c);
};
// The path now runs only from start to end (0..1 positions).
struct CameraPathTrimmed : ro2ded::DelegateType<CameraPathTrimmed, void(float, float)>
{
    static void DefineClass(ro2ded::ClassBuilder<CameraPathTrimmed>& c);
};

// What a camera path's tracks and keys use of the path that owns them and
// its markers. The path component implements it.
struct CameraPathDirector : System::Object
{
    using Vector3 = DazazEngine::Vector3;

    // The notifications: Add/RemoveHandler take a delegate of the type named.
    enum Notification : int32_t
    {
        kPathChanged = 0,    // CameraPathChanged: points moved, keys need their update
        kMarkerInserted = 1, // CameraPathMarkerChanged
        kMarkerRemoved = 2,  // CameraPathMarkerChanged
        kMarkerReplaced = 3, // CameraPathMarkerReplaced
        kPathTrimmed = 4,    // CameraPathTrimmed
        kCameraChanged = 5,  // CameraPathChanged: the camera or the look targets changed
    };

    static inline ro2ded::VirtualSlot<System::String*()> GetDirectorNameSlot;
    static inline ro2ded::VirtualSlot<bool()> GetLoopSlot;
    static inline ro2ded::VirtualSlot<bool()> IsChainedSlot;
    static inline ro2ded::VirtualSlot<CameraPathTrack*(System::String*)> GetChainedTrackSlot;
    static inline ro2ded::VirtualSlot<int32_t()> GetPointCountSlot;
    static inline ro2ded::VirtualSlot<CameraPathMarker*(int32_t)> GetMarkerSlot;
    static inline ro2ded::VirtualSlot<CameraPathMarker*(float)> GetNearestMarkerSlot;
    static inline ro2ded::VirtualSlot<Vector3(float)> GetPathPositionSlot;
    static inline ro2ded::VirtualSlot<Vector3(float)> GetPathDirectionSlot;
    static inline ro2ded::VirtualSlot<float(CameraPathMarker*, CameraPathMarker*, float)> GetPositionBetweenSlot;
    static inline ro2ded::VirtualSlot<bool()> UsesArcLengthSlot;
    static inline ro2ded::VirtualSlot<float(float)> ToArcLengthSlot;
    static inline ro2ded::VirtualSlot<void(CameraPathKey*)> RecomputeFractionSlot;
    static inline ro2ded::VirtualSlot<void(int32_t, System::Delegate*)> AddHandlerSlot;
    static inline ro2ded::VirtualSlot<void(int32_t, System::Delegate*)> RemoveHandlerSlot;

    System::String* GetDirectorName() { return GetDirectorNameSlot(this); }
    bool GetLoop() { return GetLoopSlot(this); }
    // A next path is set and chaining is on.
    bool IsChained() { return IsChainedSlot(this); }
    // The next path's track of that name (lens, rotation and bank tracks only).
    CameraPathTrack* GetChainedTrack(System::String* trackName) { return GetChainedTrackSlot(this, trackName); }
    int32_t GetPointCount() { return GetPointCountSlot(this); }
    CameraPathMarker* GetMarker(int32_t index) { return GetMarkerSlot(this, index); }
    CameraPathMarker* GetNearestMarker(float position) { return GetNearestMarkerSlot(this, position); }
    Vector3 GetPathPosition(float position) { return GetPathPositionSlot(this, position); }
    Vector3 GetPathDirection(float position) { return GetPathDirectionSlot(this, position); }
    float GetPositionBetween(CameraPathMarker* from, CameraPathMarker* to, float fraction)
    {
        return GetPositionBetweenSlot(this, from, to, fraction);
    }
    bool UsesArcLength() { return UsesArcLengthSlot(this); }
    float ToArcLength(float position) { return ToArcLengthSlot(this, position); }
    // A between-markers key's fraction from its position and its markers'.
    void RecomputeFraction(CameraPathKey* key) { RecomputeFractionSlot(this, key); }
    void AddHandler(int32_t notification, System::Delegate* handler) { AddHandlerSlot(this, notification, handler); }
    void RemoveHandler(int32_t notification, System::Delegate* handler)
    {
        RemoveHandlerSlot(this, notification, handler);
    }

    static void DefineClass(ro2ded::ClassBuilder<CameraPathDirector>& c);
};
