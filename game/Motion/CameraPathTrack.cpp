/*
 * Keeps a sorted list of keys along a camera path and finds the keys around a position for the
 * tracks built on it. Keys are fixed, tied to a marker or placed between two markers, and
 * UpdateKeys turns each of these into a position, a name and a world point. BindTrack registers
 * handlers with the director, through which path and marker changes reach the keys. For
 * evaluation, SegmentAt combines FindSegment, GetKeyChained and SegmentParameter into two keys and
 * a blend value. Changes to the list end in SortKeys, which puts a new list in place of the old
 * one.
 */
#include "game/Motion/CameraPathTrack.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/core/log/FiniteValueCheck.h"
#include "game/Motion/CameraPathDirector.h"
#include "game/Motion/CameraPathMarker.h"
#include "game/Motion/NumberedName.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Object.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"

namespace
{
System::String* Text(const std::string& text)
{
    return System::String::New(text.c_str());
}

std::string Utf8(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

// Asks the engine and not the pointer, since a destroyed object can still have a non-null pointer.
bool Alive(DazazEngine::Object* object)
{
    return DazazEngine::Object::ObjectToBool(object);
}
} // namespace

System::String* CameraPathKey::GetDisplayName()
{
    return System::String::IsNullOrEmpty(customName) ? generatedName : customName;
}

// A key on a marker never set stands at its own position until the key
// update gives it the marker nearest that position: the sort before that
// update must not fail on it.
float CameraPathKey::GetPosition()
{
    return kind == kOnMarker && marker != nullptr ? marker->percent : percent;
}

float CameraPathKey::GetAdjustedPosition()
{
    return kind == kOnMarker && marker != nullptr ? marker->adjustedPercent : adjustedPercent;
}

// The order of the markers does not matter: 0.5 between 0.4 and 0.8, or between 0.8 and 0.4, gives
// 0.25. The markers must lie apart, as their distance is the divisor.
float CameraPathKey::FractionBetween(float position, float markerA, float markerB)
{
    const float lower = std::min(markerA, markerB), higher = std::max(markerA, markerB);
    return std::clamp((position - lower) / (higher - lower), 0.0f, 1.0f);
}

// Creates the list on first use, so other methods never see a null list. Don't keep the pointer
// across a change, because SortKeys replaces the list.
CameraPathTrack::KeyList* CameraPathTrack::GetKeys()
{
    if (keys == nullptr)
        keys = ro2ded::New<KeyList>();
    return keys;
}

// A fixed key keeps the given percent: UpdateKeys does not move it and trimming does not remove
// it.
void CameraPathTrack::AddKeyAt(CameraPathKey* key, float position)
{
    ro2ded::NullCheck(key)->kind = CameraPathKey::kFixed;
    key->percent = position;
    GetKeys()->Add(key);
    SortKeys();
}

// The position is read from the marker, so percent need not be set here. A null marker is accepted
// and filled in by FillOnMarker.
void CameraPathTrack::AddKeyOnMarker(CameraPathKey* key, CameraPathMarker* m)
{
    ro2ded::NullCheck(key)->kind = CameraPathKey::kOnMarker;
    key->marker = m;
    GetKeys()->Add(key);
    SortKeys();
}

bool CameraPathTrack::CheckKeyFraction(const char* member, float fraction)
{
    // The temporary string from ToUtf8 lives until the end of the whole expression, so its c_str
    // stays valid during the call.
    return CheckFiniteValue(member, trackName != nullptr ? trackName->ToUtf8().c_str() : "", fraction);
}

// With a fraction that fails the check the key is left out of the list and unchanged. Otherwise
// only the fraction is stored, and UpdateKeys derives percent from it.
void CameraPathTrack::AddKeyBetween(CameraPathKey* key, CameraPathMarker* from, CameraPathMarker* to, float keyFraction)
{
    ro2ded::NullCheck(key);
    if (!CheckKeyFraction("CameraPathTrack.AddKeyBetween keyFraction", keyFraction))
        return;
    key->kind = CameraPathKey::kBetweenMarkers;
    key->fromMarker = from;
    key->toMarker = to;
    key->fraction = keyFraction;
    GetKeys()->Add(key);
    SortKeys();
}

void CameraPathTrack::RemoveKey(CameraPathKey* key)
{
    GetKeys()->Remove(key);
    SortKeys();
}

// Does nothing when already bound, so each handler is registered once. A handler added here needs
// its counterpart in UnbindTrack.
void CameraPathTrack::BindTrack(CameraPathDirector* d)
{
    if (bound)
        return;
    set_hideFlags(kHiddenInInspector);
    GetKeys();
    director = ro2ded::NullCheck(d);
    d->AddHandler(CameraPathDirector::kPathChanged, CameraPathChanged::Create(this, &CameraPathTrack::OnPathChanged));
    d->AddHandler(CameraPathDirector::kMarkerInserted,
                  CameraPathMarkerChanged::Create(this, &CameraPathTrack::OnMarkerInserted));
    d->AddHandler(CameraPathDirector::kMarkerRemoved,
                  CameraPathMarkerChanged::Create(this, &CameraPathTrack::OnMarkerRemoved));
    d->AddHandler(CameraPathDirector::kMarkerReplaced,
                  CameraPathMarkerReplaced::Create(this, &CameraPathTrack::OnMarkerReplaced));
    d->AddHandler(CameraPathDirector::kPathTrimmed, CameraPathTrimmed::Create(this, &CameraPathTrack::OnPathTrimmed));
    // Set last, so the track counts as bound only once all handlers are in place.
    bound = true;
}

// Leaves director set, so lookups that ask it about looping still work after unbinding.
void CameraPathTrack::UnbindTrack()
{
    if (director != nullptr)
    {
        director->RemoveHandler(CameraPathDirector::kPathChanged,
                                CameraPathChanged::Create(this, &CameraPathTrack::OnPathChanged));
        director->RemoveHandler(CameraPathDirector::kMarkerInserted,
                                CameraPathMarkerChanged::Create(this, &CameraPathTrack::OnMarkerInserted));
        director->RemoveHandler(CameraPathDirector::kMarkerRemoved,
                                CameraPathMarkerChanged::Create(this, &CameraPathTrack::OnMarkerRemoved));
        director->RemoveHandler(CameraPathDirector::kMarkerReplaced,
                                CameraPathMarkerReplaced::Create(this, &CameraPathTrack::OnMarkerReplaced));
        director->RemoveHandler(CameraPathDirector::kPathTrimmed,
                                CameraPathTrimmed::Create(this, &CameraPathTrack::OnPathTrimmed));
    }
    bound = false;
}

int32_t CameraPathTrack::GetKeyCount()
{
    return GetKeys()->get_Count();
}

// On a loop the first key is counted again as the end of the closing segment: 4 keys give 5, and
// GetKeyChained(4) returns key 0. The director is needed only if there are keys.
int32_t CameraPathTrack::GetKeyCountWithLoop()
{
    const int32_t n = GetKeyCount();
    if (n == 0)
        return 0;
    return ro2ded::NullCheck(director)->GetLoop() ? n + 1 : n;
}

void CameraPathTrack::LogEmptyOrOutOfRange(int32_t i)
{
    const int32_t n = GetKeyCount();
    GameLog::LogError(Text(n == 0 ? "Camera path track " + Utf8(trackName) + " has no keys"
                                  : "Camera path track " + Utf8(trackName) + ": key " + std::to_string(i) +
                                        " is outside 0.." + std::to_string(n - 1)));
}

// Works without a director, in which case the path counts as open. On a loop with 3 keys, index 5
// gives key 2.
CameraPathKey* CameraPathTrack::GetKey(int32_t i)
{
    const int32_t n = GetKeyCount();
    if (director != nullptr && director->GetLoop() && n > 0 && i > n - 1)
        i = i % n;
    // Logs the track name and valid range before the list is asked with the same index.
    if (i < 0 || i >= n)
        LogEmptyOrOutOfRange(i);
    return GetKeys()->get_Item(i);
}

// Accepts indexes just outside the list, as the segment search and the rotation spline produce
// them. They wrap on a loop, stop at the end keys on an open path, or run on into the next path's
// track. Needs a director, and returns null only for an empty track.
CameraPathKey* CameraPathTrack::GetKeyChained(int32_t i)
{
    const int32_t n = GetKeyCount();
    if (n == 0)
        return nullptr;
    CameraPathDirector* d = ro2ded::NullCheck(director);
    const bool loop = d->GetLoop();
    CameraPathTrack* partner = nullptr;
    const std::string name = Utf8(trackName);
    // Only lens, rotation and bank tracks continue into the next path. The choice goes by
    // trackName, so the bind methods must have set it.
    if (d->IsChained() && (name == kLensTrackName || name == kRotationTrackName || name == kBankTrackName))
        partner = d->GetChainedTrack(trackName);
    // A next path without keys of this kind has nothing to continue with.
    if (partner != nullptr && partner->GetKeyCount() == 0)
        partner = nullptr;
    // Wraps by one length only, which covers -n to 2n-1. With 3 keys, -1 becomes 2 and 4 becomes
    // 1.
    auto wrapped = [&](int32_t k)
    {
        if (k >= n)
            k -= n;
        if (k < 0)
            k += n;
        return k;
    };
    if (partner == nullptr)
        return GetKeys()->get_Item(loop ? wrapped(i) : std::clamp(i, 0, n - 1));
    const int32_t last = partner->GetKeyCount() - 1;
    if (loop)
        return i <= n ? GetKeys()->get_Item(wrapped(i)) : partner->GetKeys()->get_Item(std::clamp(i, 0, last));
    // Indexes past the end count on in the next path: with 4 keys here, 4 is its key 0 and 5 its
    // key 1, up to its last key.
    if (i > n - 1)
        return partner->GetKeys()->get_Item(std::clamp(i - n, 0, last));
    return GetKeys()->get_Item(std::max(i, 0));
}

CameraPathKey* CameraPathTrack::FindKeyOnMarker(CameraPathMarker* m)
{
    KeyList* list = GetKeys();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        CameraPathKey* key = list->get_Item(i);
        // The kind is tested too, because a key can still hold a marker from an earlier kind.
        if (key->kind == CameraPathKey::kOnMarker && key->marker == m)
            return key;
    }
    return nullptr;
}

// Compares positions exactly and returns the earlier key of the first match, or null if all
// positions differ.
CameraPathKey* CameraPathTrack::FindDuplicate()
{
    KeyList* list = GetKeys();
    for (int32_t i = 0; i < list->get_Count(); ++i)
        for (int32_t j = 0; j < list->get_Count(); ++j)
            if (i != j && list->get_Item(i)->GetPosition() == list->get_Item(j)->GetPosition())
                return list->get_Item(i);
    return nullptr;
}

void CameraPathTrack::Clear()
{
    GetKeys()->Clear();
}

// Returns the index of the key that starts the segment holding x. With keys at 0.1, 0.5 and 0.8, x
// at 0.3 gives 0, 0.6 gives 1 and 0.9 gives 2, the stretch after the last key.
int32_t CameraPathTrack::FindSegment(float x)
{
    const int32_t n = GetKeyCount();
    if (n == 0)
    {
        LogEmptyOrOutOfRange(0);
        return 0;
    }
    if (x == 0.0f)
        return 0;
    // On a loop or a chained path the last key starts one more segment; on an open path the last
    // segment starts one key earlier.
    if (x == 1.0f)
        return director != nullptr && (director->GetLoop() || director->IsChained()) ? n - 1 : n - 2;
    if (n < 2)
        return 0;
    for (int32_t i = 0; i < n; ++i)
    {
        if (x < GetKeys()->get_Item(i + 1)->GetPosition())
            return i;
        // Ends the search before get_Item(i + 1) could run past the list in the next round.
        if (i + 2 >= n)
            return n - 1;
    }
    return n - 1;
}

// Returns the first key strictly ahead of x, starting from key 1, so key 0 is never the answer
// when there are two or more keys. Past the last key it stays on that key.
int32_t CameraPathTrack::FindNextKey(float x)
{
    const int32_t n = GetKeyCount();
    if (n == 0)
    {
        LogEmptyOrOutOfRange(0);
        return 0;
    }
    if (x == 0.0f)
        return 1;
    if (x == 1.0f)
        return n - 1;
    for (int32_t i = 1; i < n; ++i)
        if (GetKeys()->get_Item(i)->GetPosition() > x)
            return i;
    return n - 1;
}

// An end before its start belongs to the next round or the next path, so it is moved up by one
// whole path. From 0.8 to 0.1 with x at 0.9, b becomes 1.1 and the result is 0.1 / 0.3, about
// 0.33.
float CameraPathTrack::SegmentParameter(float x, float a, float b)
{
    if (b < a)
        b += 1.0f;
    return (x - a) / (b - a);
}

// With fewer than two keys it returns false and leaves k1, k2 and u untouched. u is not limited to
// 0..1 here; lens and speed tracks clamp it themselves.
bool CameraPathTrack::SegmentAt(float x, bool smooth, CameraPathKey*& k1, CameraPathKey*& k2, float& u)
{
    if (GetKeyCount() < 2)
        return false;
    const int32_t s = FindSegment(x);
    k1 = GetKeyChained(s);
    k2 = GetKeyChained(s + 1);
    u = SegmentParameter(x, k1->GetPosition(), k2->GetPosition());
    // Eases in and out: 0.25 becomes 0.15625, while 0, 0.5 and 1 stay as they are.
    if (smooth)
        u = u * u * (3.0f - 2.0f * u);
    return true;
}

void CameraPathTrack::SortKeys()
{
    // By position, keys of equal position in the order they were in; each
    // key's position is read once (it walks to its marker), and the sort
    // costs k log k, not k squared, for a track of k keys.
    KeyList* old = GetKeys();
    std::vector<std::pair<float, CameraPathKey*>> placed;
    placed.reserve(static_cast<size_t>(old->get_Count()));
    for (int32_t i = 0; i < old->get_Count(); ++i)
    {
        CameraPathKey* key = old->get_Item(i);
        // Destroyed keys are dropped here, so any operation that sorts also cleans the list.
        if (!Alive(key))
            continue;
        // A position that is not a number sorts last, keeping the order strict.
        const float position = key->GetPosition();
        placed.emplace_back(std::isnan(position) ? std::numeric_limits<float>::infinity() : position, key);
    }
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Filling a new list leaves the old one intact for a loop that is still walking it.
    KeyList* sorted = ro2ded::New<KeyList>();
    for (const auto& entry : placed)
        sorted->Add(entry.second);
    keys = sorted;
}

// A key whose marker is missing or destroyed moves to the marker nearest its last known percent,
// which is why percent is kept up to date here even though GetPosition reads the marker.
void CameraPathTrack::FillOnMarker(CameraPathKey* key)
{
    if (!Alive(key->marker))
        key->marker = director->GetNearestMarker(key->percent);
    CameraPathMarker* m = ro2ded::NullCheck(key->marker);
    key->percent = m->percent;
    key->adjustedPercent = director->UsesArcLength() ? m->adjustedPercent : m->percent;
    key->worldPosition = m->GetWorldPoint();
}

// Refreshes index, names and place of all keys. Sorting comes first because the number j goes into
// index and both names.
void CameraPathTrack::UpdateKeys()
{
    if (director == nullptr)
    {
        GameLog::LogError(Text("Camera path track " + Utf8(trackName) + " is not bound to a path"));
        return;
    }
    if (GetKeyCount() == 0)
        return;
    SortKeys();
    const std::string prefix = Utf8(director->GetDirectorName()) + kSeparator + Utf8(trackName) + kSeparator;
    System::String* fullPrefix = Text(prefix);
    System::String* generatedPrefix = Text(Utf8(trackName) + kSeparator);
    // Below two points there is no curve to place keys on, so only names and indexes are
    // refreshed.
    const bool placed = director->GetPointCount() >= 2;
    for (int32_t j = 0; j < keys->get_Count(); ++j)
    {
        CameraPathKey* key = keys->get_Item(j);
        // A name that already fits is kept, so an update that changes no order creates no new name
        // strings.
        if (!IsNumberedName(key->generatedName, generatedPrefix, j))
            key->generatedName = Text(Utf8(trackName) + kSeparator + std::to_string(j));
        if (!IsNumberedName(key->fullName, fullPrefix, j))
            key->fullName = Text(prefix + std::to_string(j));
        key->index = j;
        if (!placed)
            continue;
        // Between a marker and itself there is no span for a fraction, so the key becomes a marker
        // key. If both are null, FillOnMarker picks the nearest marker.
        if (key->kind == CameraPathKey::kBetweenMarkers && key->fromMarker == key->toMarker)
        {
            key->kind = CameraPathKey::kOnMarker;
            key->marker = key->fromMarker;
            key->fromMarker = nullptr;
            key->toMarker = nullptr;
        }
        if (key->kind == CameraPathKey::kOnMarker)
        {
            FillOnMarker(key);
            continue;
        }
        // Has to precede the next two steps, which both start from percent. A fixed key skips this
        // and keeps its own.
        if (key->kind == CameraPathKey::kBetweenMarkers)
            key->percent = director->GetPositionBetween(key->fromMarker, key->toMarker, key->fraction);
        key->adjustedPercent = director->UsesArcLength() ? director->ToArcLength(key->percent) : key->percent;
        key->worldPosition = director->GetPathPosition(key->percent);
    }
}

void CameraPathTrack::OnPathChanged()
{
    UpdateKeys();
}

// Narrows the span of keys around the new marker without moving them. For a key at 0.5 between
// markers at 0.2 and 0.6, a marker at 0.4 becomes fromMarker and one at 0.55 becomes toMarker.
void CameraPathTrack::OnMarkerInserted(CameraPathMarker* m)
{
    const float x = ro2ded::NullCheck(m)->percent;
    KeyList* list = GetKeys();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        CameraPathKey* key = list->get_Item(i);
        if (key->kind != CameraPathKey::kBetweenMarkers || !Alive(key->fromMarker) || !Alive(key->toMarker))
            continue;
        if (!(key->fromMarker->percent < x && x < key->toMarker->percent))
            continue;
        if (x < key->GetPosition())
            key->fromMarker = m;
        else
            key->toMarker = m;
        // The old fraction was measured over the wider span and no longer fits.
        director->RecomputeFraction(key);
    }
}

// Keys on the marker go with it; keys between markers are stretched to its neighbours. Removing
// marker 3 turns a fromMarker into marker 2 and a toMarker into marker 4, so m must still carry
// its old markerIndex.
void CameraPathTrack::OnMarkerRemoved(CameraPathMarker* m)
{
    ro2ded::NullCheck(m);
    KeyList* list = GetKeys();
    // Runs backwards so that RemoveAt shifts only keys already visited.
    for (int32_t i = list->get_Count() - 1; i >= 0; --i)
    {
        CameraPathKey* key = list->get_Item(i);
        if (key->kind == CameraPathKey::kOnMarker && key->marker == m)
        {
            list->RemoveAt(i);
            continue;
        }
        if (key->kind != CameraPathKey::kBetweenMarkers || (key->fromMarker != m && key->toMarker != m))
            continue;
        if (key->fromMarker == m)
            key->fromMarker = director->GetMarker(m->markerIndex - 1);
        if (key->toMarker == m)
            key->toMarker = director->GetMarker(m->markerIndex + 1);
        director->RecomputeFraction(key);
    }
    SortKeys();
}

// Swaps the references whatever the key's kind. Positions and order are left as they are until the
// next UpdateKeys.
void CameraPathTrack::OnMarkerReplaced(CameraPathMarker* oldMarker, CameraPathMarker* newMarker)
{
    KeyList* list = GetKeys();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        CameraPathKey* key = list->get_Item(i);
        if (key->marker == oldMarker)
            key->marker = newMarker;
        if (key->fromMarker == oldMarker)
            key->fromMarker = newMarker;
        if (key->toMarker == oldMarker)
            key->toMarker = newMarker;
    }
}

// Keeps marker-based keys from start to end, both included, and all fixed keys.
void CameraPathTrack::OnPathTrimmed(float start, float end)
{
    RemoveKeysBefore(start);
    RemoveKeysAfter(end);
}

void CameraPathTrack::RemoveKeysAfter(float x)
{
    KeyList* list = GetKeys();
    // With x at 0.8 a key at 0.85 goes and one exactly at 0.8 stays.
    for (int32_t i = list->get_Count() - 1; i >= 0; --i)
        if (list->get_Item(i)->kind != CameraPathKey::kFixed && list->get_Item(i)->GetPosition() > x)
            list->RemoveAt(i);
    SortKeys();
}

void CameraPathTrack::RemoveKeysBefore(float x)
{
    KeyList* list = GetKeys();
    for (int32_t i = list->get_Count() - 1; i >= 0; --i)
        if (list->get_Item(i)->kind != CameraPathKey::kFixed && list->get_Item(i)->GetPosition() < x)
            list->RemoveAt(i);
    SortKeys();
}

void CameraPathKey::DefineClass(ro2ded::ClassBuilder<CameraPathKey>& c)
{
    c.Name("Assembly-CSharp.dll", "", "CameraPathKey")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("kind", &CameraPathKey::kind)
        .Field("generatedName", &CameraPathKey::generatedName)
        .Field("customName", &CameraPathKey::customName)
        .Field("fullName", &CameraPathKey::fullName)
        .Field("percent", &CameraPathKey::percent)
        .Field("adjustedPercent", &CameraPathKey::adjustedPercent)
        .Field("marker", &CameraPathKey::marker)
        .Field("index", &CameraPathKey::index)
        .Field("fromMarker", &CameraPathKey::fromMarker)
        .Field("toMarker", &CameraPathKey::toMarker)
        .Field("fraction", &CameraPathKey::fraction)
        .Field("worldPosition", &CameraPathKey::worldPosition)
        .Method("GetDisplayName", &CameraPathKey::GetDisplayName)
        .Method("GetPosition", &CameraPathKey::GetPosition)
        .Method("GetAdjustedPosition", &CameraPathKey::GetAdjustedPosition);
}

void CameraPathTrack::DefineClass(ro2ded::ClassBuilder<CameraPathTrack>& c)
{
    // Bind and Unbind are virtual slots. Lens and rotation tracks override both, while event and
    // speed tracks override Bind only and use UnbindTrack as it is.
    c.Name("Assembly-CSharp.dll", "", "CameraPathTrack")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("keys", &CameraPathTrack::keys)
        .Field("director", &CameraPathTrack::director)
        .Field("trackName", &CameraPathTrack::trackName)
        .Field("bound", &CameraPathTrack::bound)
        .Virtual("Bind", BindSlot, &CameraPathTrack::BindTrack)
        .Virtual("Unbind", UnbindSlot, &CameraPathTrack::UnbindTrack)
        .Method("AddKeyAt", &CameraPathTrack::AddKeyAt)
        .Method("AddKeyOnMarker", &CameraPathTrack::AddKeyOnMarker)
        .Method("AddKeyBetween", &CameraPathTrack::AddKeyBetween)
        .Method("RemoveKey", &CameraPathTrack::RemoveKey)
        .Method("GetKeyCount", &CameraPathTrack::GetKeyCount)
        .Method("GetKeyCountWithLoop", &CameraPathTrack::GetKeyCountWithLoop)
        .Method("GetKey", &CameraPathTrack::GetKey)
        .Method("GetKeyChained", &CameraPathTrack::GetKeyChained)
        .Method("FindKeyOnMarker", &CameraPathTrack::FindKeyOnMarker)
        .Method("FindDuplicate", &CameraPathTrack::FindDuplicate)
        .Method("Clear", &CameraPathTrack::Clear)
        .Method("FindSegment", &CameraPathTrack::FindSegment)
        .Method("FindNextKey", &CameraPathTrack::FindNextKey)
        .Method("UpdateKeys", &CameraPathTrack::UpdateKeys)
        .Method("OnPathChanged", &CameraPathTrack::OnPathChanged)
        .Method("OnMarkerInserted", &CameraPathTrack::OnMarkerInserted)
        .Method("OnMarkerRemoved", &CameraPathTrack::OnMarkerRemoved)
        .Method("OnMarkerReplaced", &CameraPathTrack::OnMarkerReplaced)
        .Method("OnPathTrimmed", &CameraPathTrack::OnPathTrimmed)
        .Method("RemoveKeysAfter", &CameraPathTrack::RemoveKeysAfter)
        .Method("RemoveKeysBefore", &CameraPathTrack::RemoveKeysBefore);
}
