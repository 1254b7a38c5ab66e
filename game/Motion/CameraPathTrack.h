#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace System
{
struct String;
}
struct CameraPathDirector;
struct CameraPathMarker;

// A key of a camera-path track: at a fixed position, on a marker, or a
// fraction of the way between two markers.
struct CameraPathKey : DazazEngine::MonoBehaviour
{
    enum Kind : int32_t
    {
        kBetweenMarkers = 0,
        kOnMarker = 1,
        kFixed = 2,
    };

    int32_t kind = kFixed;
    System::String* generatedName = nullptr;
    System::String* customName = nullptr;
    System::String* fullName = nullptr;
    float percent = 0.0f;
    float adjustedPercent = 0.0f;
    CameraPathMarker* marker = nullptr;
    int32_t index = 0;
    CameraPathMarker* fromMarker = nullptr;
    CameraPathMarker* toMarker = nullptr;
    float fraction = 0.0f;
    DazazEngine::Vector3 worldPosition{};

    System::String* GetDisplayName();
    // On a marker: the marker's; else the key's own.
    float GetPosition();
    float GetAdjustedPosition();
    // clamp01((position - lower marker) / (higher marker - lower marker)).
    static float FractionBetween(float position, float markerA, float markerB);

    static void DefineClass(ro2ded::ClassBuilder<CameraPathKey>& c);
};

// A track of keys along a camera path's 0..1 axis, bound to the path that
// created it: sorted keys, lookup with looping and chaining into the next
// path, the segment search and the edits the path makes when its markers
// change.
struct CameraPathTrack : DazazEngine::MonoBehaviour
{
    using KeyList = System::Collections::Generic::List<CameraPathKey*>;
    static constexpr int32_t kHiddenInInspector = 2;
    static constexpr const char* kSeparator = " - ";
    // The kinds whose keys continue on a chained next path.
    static constexpr const char* kLensTrackName = "Lens";
    static constexpr const char* kRotationTrackName = "Rotation";
    static constexpr const char* kBankTrackName = "Bank";
    static constexpr const char* kEventTrackName = "Events";
    static constexpr const char* kSpeedTrackName = "Speed";
    static constexpr const char* kWeightTrackName = "Weight";

    KeyList* keys = nullptr;
    CameraPathDirector* director = nullptr;
    System::String* trackName = nullptr;
    bool bound = false;

    static inline ro2ded::VirtualSlot<void(CameraPathDirector*)> BindSlot;
    static inline ro2ded::VirtualSlot<void()> UnbindSlot;
    void Bind(CameraPathDirector* d) { BindSlot(this, d); }
    void Unbind() { UnbindSlot(this); }
    void BindTrack(CameraPathDirector* d);
    void UnbindTrack();

    KeyList* GetKeys();
    void AddKeyAt(CameraPathKey* key, float position);
    void AddKeyOnMarker(CameraPathKey* key, CameraPathMarker* m);
    // A fraction that is not a number or infinite adds no key (a line says
    // so): the key's position and every interpolation past it would read it.
    void AddKeyBetween(CameraPathKey* key, CameraPathMarker* from, CameraPathMarker* to, float keyFraction);
    // true when fraction is finite; else one bounded line naming member and
    // this track.
    bool CheckKeyFraction(const char* member, float fraction);
    void RemoveKey(CameraPathKey* key);
    // Adds a hidden key component of type T to this object.
    template <typename T> T* NewKey()
    {
        T* key = get_gameObject()->template AddComponent<T>();
        key->set_hideFlags(kHiddenInInspector);
        return key;
    }

    int32_t GetKeyCount();
    int32_t GetKeyCountWithLoop();
    // Wraps on a looping path; otherwise an index out of range logs an error
    // and raises an out-of-range error.
    CameraPathKey* GetKey(int32_t i);
    CameraPathKey* GetKeyChained(int32_t i);
    CameraPathKey* FindKeyOnMarker(CameraPathMarker* m);
    CameraPathKey* FindDuplicate();
    void Clear();

    // Index of the key that starts the segment holding x.
    int32_t FindSegment(float x);
    int32_t FindNextKey(float x);
    // 0..1 between the positions of two keys; a segment across the path's end wraps.
    static float SegmentParameter(float x, float a, float b);
    void UpdateKeys();
    void SortKeys();
    // The keys around x and x's parameter between them (smooth: smoothstep
    // of it); false with fewer than two keys.
    bool SegmentAt(float x, bool smooth, CameraPathKey*& k1, CameraPathKey*& k2, float& u);

    void OnPathChanged();
    void OnMarkerInserted(CameraPathMarker* m);
    void OnMarkerRemoved(CameraPathMarker* m);
    void OnMarkerReplaced(CameraPathMarker* oldMarker, CameraPathMarker* newMarker);
    void OnPathTrimmed(float start, float end);
    void RemoveKeysAfter(float x);
    void RemoveKeysBefore(float x);

    static void DefineClass(ro2ded::ClassBuilder<CameraPathTrack>& c);

private:
    void FillOnMarker(CameraPathKey* key);
    void LogEmptyOrOutOfRange(int32_t i);
};
