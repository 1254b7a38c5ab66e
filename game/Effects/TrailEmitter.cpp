/*
 * Builds, ages and draws ribbon trails made of timed points. Tick ages an emitter's strips,
 * rebuilds their meshes and queues them in a static map keyed by material, which all armed
 * emitters share. The first DrawAll after that merges each material's queue into one mesh and
 * draws it, and the next Tick destroys those merged meshes. AddPoint feeds the active strip; once
 * emission stops, that strip joins the fading ones and is disposed when its points have expired.
 * Arm must come before the other calls and be matched by one Disarm, since a count of armed
 * emitters decides when the shared map is made and dropped.
 */
#include "game/Effects/TrailEmitter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Application.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Gradient.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Object.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

using DazazEngine::Color;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

namespace trail_emitter
{
bool Live(DazazEngine::Object* object)
{
    return DazazEngine::Object::ObjectToBool(object);
}

// The keys sit at 0 and 1 because BuildMesh evaluates curves by a fraction of age or of place in
// the strip, which stays in that range.
DazazEngine::AnimationCurve* TwoKeyCurve(float startValue, float endValue)
{
    auto* keys = System::ArrayOf<DazazEngine::Keyframe>::New(2);
    keys->At(0) = DazazEngine::Keyframe{0.0f, startValue, 0.0f, 0.0f};
    keys->At(1) = DazazEngine::Keyframe{1.0f, endValue, 0.0f, 0.0f};
    return ro2ded::New<DazazEngine::AnimationCurve>(keys);
}

// Clamps t, so a fraction past the end holds the end value: from 1 to 0 at t = 1.5 gives 0, not
// -0.5.
float Lerp(float a, float b, float t)
{
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
} // namespace trail_emitter

namespace te = trail_emitter;

void TrailPoint::DefineClass(ro2ded::ClassBuilder<TrailPoint>& c)
{
    c.Name("Assembly-CSharp.dll", "", "TrailPoint")
        .Constructor<>()
        .Field("Facing", &TrailPoint::Facing)
        .Field("Position", &TrailPoint::Position)
        .Field("Sequence", &TrailPoint::Sequence)
        .Field("Age", &TrailPoint::Age)
        .Field("DistanceAlong", &TrailPoint::DistanceAlong)
        .Virtual("Update", UpdateSlot, &TrailPoint::UpdateImpl)
        .Method("GetAge", &TrailPoint::GetAge)
        .Method("SetAge", &TrailPoint::SetAge)
        .Method("GetDistanceAlong", &TrailPoint::GetDistanceAlong)
        .Method("SetDistanceAlong", &TrailPoint::SetDistanceAlong);
}

// Starts with a curve without keys; ResetStyle replaces it with one that runs from 1 to 0.
TrailStyle::TrailStyle() : WidthCurve(ro2ded::New<DazazEngine::AnimationCurve>()) {}

void TrailStyle::DefineClass(ro2ded::ClassBuilder<TrailStyle>& c)
{
    c.Name("Assembly-CSharp.dll", "", "TrailStyle")
        .Constructor<>()
        .Field("Material", &TrailStyle::Material)
        .Field("PointLifetime", &TrailStyle::PointLifetime)
        .Field("UseLinearWidth", &TrailStyle::UseLinearWidth)
        .Field("LinearWidthStart", &TrailStyle::LinearWidthStart)
        .Field("LinearWidthEnd", &TrailStyle::LinearWidthEnd)
        .Field("WidthCurve", &TrailStyle::WidthCurve)
        .Field("UseLinearColor", &TrailStyle::UseLinearColor)
        .Field("LinearColorStart", &TrailStyle::LinearColorStart)
        .Field("LinearColorEnd", &TrailStyle::LinearColorEnd)
        .Field("ColorGradient", &TrailStyle::ColorGradient)
        .Field("FitWidthToLength", &TrailStyle::FitWidthToLength)
        .Field("FitColorToLength", &TrailStyle::FitColorToLength)
        .Field("TextureTileLength", &TrailStyle::TextureTileLength)
        .Field("UseFixedFacing", &TrailStyle::UseFixedFacing)
        .Field("FixedFacing", &TrailStyle::FixedFacing)
        .Field("FixedFacingIsLocal", &TrailStyle::FixedFacingIsLocal);
}

// Sizes the arrays once for the fullest strip: two vertices per point, and six indices per point
// for the two triangles joining it to the next. With a capacity of 10 that is 20 vertices and 60
// indices, of which 10 live points use 54. BuildMesh relies on there never being more live points
// than the capacity.
TrailStrip::TrailStrip(int32_t capacity)
    : Points(ro2ded::New<PointBuffer>(capacity)), StripMesh(ro2ded::New<DazazEngine::Mesh>()),
      Positions(System::ArrayOf<Vector3>::New(capacity * 2)), Normals(System::ArrayOf<Vector3>::New(capacity * 2)),
      TexCoords(System::ArrayOf<Vector2>::New(capacity * 2)), Colors(System::ArrayOf<Color>::New(capacity * 2)),
      Indices(System::ArrayOf<int32_t>::New(capacity * 6))
{
    // The vertices are rewritten on every tick, so the mesh is marked for frequent updates.
    StripMesh->MarkDynamic();
}

// Ends the strip for good. Points stays null afterwards, which is how Disarm and Translate
// recognise a disposed strip; a second call would stop at the NullCheck.
void TrailStrip::Dispose()
{
    // The deferred destroy is not allowed in edit mode, so the editor takes the immediate one;
    // false keeps it from deleting assets.
    if (DazazEngine::Application::get_isEditor())
        DazazEngine::Object::DestroyImmediate(StripMesh, false);
    else
        DazazEngine::Object::ObjectDestroy(StripMesh);
    ro2ded::NullCheck(Points)->Clear();
    Points = nullptr;
}

void TrailStrip::DefineClass(ro2ded::ClassBuilder<TrailStrip>& c)
{
    c.Name("Assembly-CSharp.dll", "", "TrailStrip")
        .Constructor<int32_t>()
        .Field("Points", &TrailStrip::Points)
        .Field("StripMesh", &TrailStrip::StripMesh)
        .Field("Positions", &TrailStrip::Positions)
        .Field("Normals", &TrailStrip::Normals)
        .Field("TexCoords", &TrailStrip::TexCoords)
        .Field("Colors", &TrailStrip::Colors)
        .Field("Indices", &TrailStrip::Indices)
        .Field("LivePointCount", &TrailStrip::LivePointCount)
        .Field("IsEmitting", &TrailStrip::IsEmitting)
        .Method("Dispose", &TrailStrip::Dispose);
}

// Makes the same editor choice as TrailStrip::Dispose, here for the merged meshes that DrawAll
// creates.
void TrailEmitter::DestroyMesh(DazazEngine::Mesh* mesh)
{
    if (DazazEngine::Application::get_isEditor())
        DazazEngine::Object::DestroyImmediate(mesh, false);
    else
        DazazEngine::Object::ObjectDestroy(mesh);
}

// Only the emitter that raises the count from 0 to 1 creates the shared map and mesh list; later
// ones join what is there. The fading list is new on each arming, so nothing carries over from
// before.
void TrailEmitter::ArmImpl()
{
    if (liveEmitterCount++ == 0)
    {
        stripsByMaterial = ro2ded::New<StripMap>();
        meshesToDestroy = ro2ded::New<MeshList>();
    }
    fadingStrips = ro2ded::New<StripList>();
    cachedTransform = get_transform();
    // Copying the switch here keeps the next SyncEmitState from seeing a change and starting a
    // second strip.
    emitting = Emit;
    if (emitting)
    {
        // The strip exists before OnEmitStarted runs, so an override can already call AddPoint,
        // which does nothing without an active strip.
        activeStrip = ro2ded::New<TrailStrip>(GetPointCapacity());
        activeStrip->IsEmitting = true;
        OnEmitStarted();
    }
}

// Undoes one Arm. With two armed emitters the first Disarm takes the count to 1 and leaves the
// shared map alone; the second takes it to 0 and drops the map along with any merged meshes still
// waiting.
void TrailEmitter::DisarmImpl()
{
    if (--liveEmitterCount == 0)
    {
        for (DazazEngine::Mesh* mesh : *meshesToDestroy)
            DestroyMesh(mesh);
        meshesToDestroy = nullptr;
        stripsByMaterial->Clear();
        stripsByMaterial = nullptr;
    }
    if (activeStrip != nullptr)
        activeStrip->Dispose();
    activeStrip = nullptr;
    for (TrailStrip* strip : *ro2ded::NullCheck(fadingStrips))
        if (strip != nullptr && strip->Points != nullptr && strip->Points->get_Count() > 0)
            strip->Dispose();
    fadingStrips->Clear();
}

// Both paths leave the suspended flag false, so the next pause after enabling is handled afresh.
void TrailEmitter::OnDisable()
{
    // A suspended emitter was disarmed already: disarming it again would
    // unbalance the count of armed emitters.
    if (suspended)
        suspended = false;
    else
        DisarmOnExit();
}

// The suspended flag pairs each disarm on pause with one arm on resume: a repeated pause, or a
// resume without a pause before it, does nothing. A disabled emitter is passed over because
// OnDisable has already disarmed it.
void TrailEmitter::OnApplicationPause(bool paused)
{
    if (paused && !suspended && get_isActiveAndEnabled())
    {
        suspended = true;
        DisarmOnSuspend();
    }
    else if (!paused && suspended)
    {
        suspended = false;
        ArmOnResume();
    }
}

// Compares the public Emit switch with the state last acted on, so flipping Emit takes effect here
// and not at the moment it is set. Starting opens a fresh strip, which is why a restarted trail is
// not joined to the earlier one.
void TrailEmitter::SyncEmitState()
{
    if (emitting == Emit)
        return;
    emitting = Emit;
    if (emitting)
    {
        activeStrip = ro2ded::New<TrailStrip>(GetPointCapacity());
        activeStrip->IsEmitting = true;
        OnEmitStarted();
        return;
    }
    // Called while the active strip is still in place, so an override can add a closing point.
    OnEmitStopped();
    if (activeStrip != nullptr)
    {
        activeStrip->IsEmitting = false;
        // From here on the strip gets no new points; Tick keeps drawing it until the last one
        // expires.
        fadingStrips->Add(activeStrip);
        activeStrip = nullptr;
    }
}

// Turning the direction by the transform ignores scale, so the result keeps unit length either
// way.
Vector3 TrailEmitter::FixedFacingWorld()
{
    const Vector3 facing = Style->FixedFacing.Vector3Normalized();
    return Style->FixedFacingIsLocal ? ro2ded::NullCheck(cachedTransform)->TransformTransformDirection(facing) : facing;
}

// Gives the point its sequence number and running distance from the newest point, then stores it.
// If the newest lies at distance 4 and this one is 3 units further on, it gets 7; the first point
// of a strip gets 0 for both.
void TrailEmitter::AddPoint(TrailPoint* point, Vector3 position)
{
    if (activeStrip == nullptr)
        return;
    TrailStrip::PointBuffer* points = activeStrip->Points;
    const bool empty = points->get_Count() == 0;
    point->Position = position;
    point->Sequence = empty ? 0 : points->Newest()->Sequence + 1;
    // Runs once Position and Sequence are set, so an override can read them; whatever it writes to
    // DistanceAlong is replaced by the next statement.
    InitNewPoint(point);
    point->DistanceAlong =
        empty ? 0.0f : points->Newest()->DistanceAlong + Vector3::Vector3Distance(points->Newest()->Position, position);
    if (Style->UseFixedFacing)
        point->Facing = FixedFacingWorld();
    // Must come last: until now Newest() has to return the previous point, not this one.
    points->Add(point);
}

// Ageing comes first so that the mesh leaves out points that expired in this step, and UpdateStrip
// can still change points before they are meshed. The strip is only queued here; DrawAll does the
// drawing. A null list means there is no material to draw with.
void TrailEmitter::DrawStrip(TrailStrip* strip, float deltaTime, StripList* list)
{
    AgePoints(strip, deltaTime);
    UpdateStrip(strip, deltaTime);
    BuildMesh(strip);
    if (list != nullptr)
        list->Add(strip);
}

void TrailEmitter::TickImpl()
{
    // The first Tick after a DrawAll releases the merged meshes. They could not go sooner, because
    // DrawMesh only queues them for rendering. Clearing the flag also lets the next DrawAll work
    // again, while the other emitters' ticks skip this block.
    if (drawnThisFrame)
    {
        drawnThisFrame = false;
        for (DazazEngine::Mesh* mesh : *meshesToDestroy)
            DestroyMesh(mesh);
        meshesToDestroy->Clear();
    }
    const float dt = DazazEngine::Time::get_deltaTime();
    DazazEngine::Material* material = ro2ded::NullCheck(Style)->Material;
    // A material keys the shared map: without one the strips still age and
    // fade, but are not drawn.
    StripList* list = nullptr;
    if (material == nullptr)
    {
        if (!missingMaterialLogged)
        {
            missingMaterialLogged = true;
            GameLog::LogError(System::String::New("TrailEmitter: the style has no material; its trails are not drawn"));
        }
    }
    else if (!stripsByMaterial->TryGetValue(material, list))
    {
        list = ro2ded::New<StripList>();
        stripsByMaterial->Add(material, list);
    }
    if (activeStrip != nullptr)
        DrawStrip(activeStrip, dt, list);
    // Runs backwards because RemoveAt shifts the later entries, which have been visited by then.
    for (int32_t i = fadingStrips->get_Count() - 1; i >= 0; --i)
    {
        TrailStrip* strip = fadingStrips->At(i);
        // The count is taken before ageing, so a strip whose last point expires within DrawStrip
        // is queued once more with an empty mesh and removed on the next tick.
        if (strip != nullptr && CountLivePoints(strip) > 0)
        {
            DrawStrip(strip, dt, list);
            continue;
        }
        if (strip != nullptr)
            strip->Dispose();
        fadingStrips->RemoveAt(i);
    }
    // Comes last, so a strip that has just been stopped was drawn as the active one this tick and
    // first fades on the next.
    SyncEmitState();
}

// While ageing is frozen Update still runs, with a step of 0, so overrides in point classes keep
// being called.
void TrailEmitter::AgePoints(TrailStrip* strip, float deltaTime)
{
    TrailStrip::PointBuffer* points = strip->Points;
    for (int32_t i = 0; i < points->get_Count(); ++i)
        points->At(i)->Update(ageingFrozen ? 0.0f : deltaTime);
}

// The limit itself counts as expired: with a lifetime of 1, an age of 0.99 is live and 1.0 is not.
bool TrailEmitter::IsPointLive(TrailPoint* point)
{
    return point->Age < Style->PointLifetime;
}

// Checks every point rather than stopping at the first expired one, so it does not depend on ages
// being in order.
int32_t TrailEmitter::CountLivePoints(TrailStrip* strip)
{
    int32_t live = 0;
    TrailStrip::PointBuffer* points = strip->Points;
    for (int32_t i = 0; i < points->get_Count(); ++i)
        if (IsPointLive(points->At(i)))
            ++live;
    return live;
}

// Lays two vertices per live point, one on each side of the path, and joins them into a band of
// triangles. The arrays keep their full size and are reused, so the unused tail has to be
// neutralised on each call.
void TrailEmitter::BuildMesh(TrailStrip* strip)
{
    TrailStyle* style = Style;
    strip->StripMesh->Clear();
    // The facing is chosen in steps: world z without a main camera, else the camera's forward,
    // else the style's fixed direction. A local fixed direction is replaced again for each point
    // below.
    Vector3 facing{0.0f, 0.0f, 1.0f};
    DazazEngine::Camera* camera = DazazEngine::Camera::get_main();
    if (te::Live(camera))
        facing = camera->get_transform()->TransformGetForward();
    if (style->UseFixedFacing)
        facing = style->FixedFacing.Vector3Normalized();
    const int32_t live = CountLivePoints(strip);
    strip->LivePointCount = live;
    // One point gives no direction to build along. The mesh was cleared above, so such a strip
    // shows nothing.
    if (live < 2)
        return;
    TrailStrip::PointBuffer* points = strip->Points;
    const int32_t count = points->get_Count();
    const float liveCount = static_cast<float>(live);
    int32_t v = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        TrailPoint* p = points->At(i);
        if (!IsPointLive(p))
            continue;
        // Uses the direction stored by AddPoint, so older parts of the trail do not swing round
        // when the emitter turns.
        if (style->UseFixedFacing && style->FixedFacingIsLocal)
            facing = p->Facing;
        // Points towards the next point, and for the last one from the previous. The index i - 1
        // is valid because two live points mean at least two in the buffer. The neighbour may
        // itself be expired.
        const Vector3 dir =
            i < count - 1 ? points->At(i + 1)->Position - p->Position : p->Position - points->At(i - 1)->Position;
        // Perpendicular to both path and facing, so the band lies flat to the viewer: a path along
        // x with facing along z gives a side along -y. Where the path runs parallel to the facing,
        // the side is zero and the band has no width.
        const Vector3 side = Vector3::Vector3Cross(dir.Vector3Normalized(), facing).Vector3Normalized();
        // Expired points were skipped, so for ages from 0 up the lifetime is above 0 here and the
        // result lies below 1.
        const float tAge = p->Age / style->PointLifetime;
        // v grows by 2 per point, hence the half. With 4 live points v is 0, 2, 4, 6 and the
        // result 1, 0.75, 0.5, 0.25, so the end of the strip nearest the newest point gets the
        // smallest value.
        const float tPlace = 1.0f - (static_cast<float>(v) / liveCount) * 0.5f;
        const float colourAt = style->FitColorToLength ? tPlace : tAge;
        const Color colour = style->UseLinearColor
                                 ? Color{te::Lerp(style->LinearColorStart.r, style->LinearColorEnd.r, colourAt),
                                         te::Lerp(style->LinearColorStart.g, style->LinearColorEnd.g, colourAt),
                                         te::Lerp(style->LinearColorStart.b, style->LinearColorEnd.b, colourAt),
                                         te::Lerp(style->LinearColorStart.a, style->LinearColorEnd.a, colourAt)}
                                 : ro2ded::NullCheck(style->ColorGradient)->Evaluate(colourAt);
        const float widthAt = style->FitWidthToLength ? tPlace : tAge;
        const float width = style->UseLinearWidth ? te::Lerp(style->LinearWidthStart, style->LinearWidthEnd, widthAt)
                                                  : ro2ded::NullCheck(style->WidthCurve)->Evaluate(widthAt);
        float u0, u1;
        // With a tile length the texture repeats by distance: 6 units along at a length of 2 gives
        // u = 3 on both sides. Otherwise it is stretched over the live points: with 4 of them the
        // first pair gets 0 and 0.125, the last 0.75 and 0.875.
        if (style->TextureTileLength > 0.0f)
            u0 = u1 = p->DistanceAlong / style->TextureTileLength;
        else
        {
            u0 = static_cast<float>(v) / liveCount * 0.5f;
            u1 = static_cast<float>(v + 1) / liveCount * 0.5f;
        }
        // The width is applied to each side, so a width of 1 makes a band 2 units across.
        strip->Positions->At(v) = p->Position + side * width;
        strip->Positions->At(v + 1) = p->Position - side * width;
        strip->TexCoords->At(v) = Vector2{u0, 0.0f};
        strip->TexCoords->At(v + 1) = Vector2{u1, 1.0f};
        strip->Normals->At(v) = strip->Normals->At(v + 1) = facing;
        strip->Colors->At(v) = strip->Colors->At(v + 1) = colour;
        v += 2;
    }
    // The whole array goes to the mesh, so the tail is folded onto the last vertex; otherwise
    // positions from a longer earlier strip would remain. At least four vertices are written by
    // now, so v - 1 is valid.
    for (int32_t k = v; k < strip->Positions->get_Length(); ++k)
        strip->Positions->At(k) = strip->Positions->At(v - 1);
    int32_t j = 0;
    // Each step makes one triangle from three consecutive vertices, and odd steps are reversed so
    // that all wind the same way. Three live points give (0,1,2), (3,2,1), (2,3,4), (5,4,3).
    for (int32_t k = 0; k <= 2 * live - 3; ++k)
    {
        const bool even = k % 2 == 0;
        strip->Indices->At(j++) = even ? k : k + 2;
        strip->Indices->At(j++) = k + 1;
        strip->Indices->At(j++) = even ? k + 2 : k;
    }
    // Repeating one index yields triangles without area, which draw nothing; stale indices would
    // show parts of an earlier, longer strip.
    for (int32_t k = j; k < strip->Indices->get_Length(); ++k)
        strip->Indices->At(k) = strip->Indices->At(j - 1);
    DazazEngine::Mesh* mesh = strip->StripMesh;
    // Vertices go in before the triangles, because the mesh checks indices against its vertex
    // count.
    mesh->MeshSetVertices(strip->Positions);
    mesh->MeshSetSubMeshTriangles(strip->Indices, 0, true);
    mesh->MeshSetUVs(strip->TexCoords);
    mesh->MeshSetNormals(strip->Normals);
    mesh->MeshSetColors(strip->Colors);
}

// One call draws the queued strips of all emitters, and further calls return until a Tick clears
// the flag. The layer is therefore that of the emitter whose call comes first.
void TrailEmitter::DrawAllImpl()
{
    if (drawnThisFrame)
        return;
    drawnThisFrame = true;
    const int32_t layer = get_gameObject()->get_layer();
    for (auto entry : *stripsByMaterial)
    {
        StripList* list = entry.value;
        auto* combine = System::ArrayOf<DazazEngine::CombineInstance>::New(list->get_Count());
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            DazazEngine::CombineInstance& part = combine->At(i);
            part.CombineInstanceSetMesh(list->At(i)->StripMesh);
            part.set_subMeshIndex(0);
            part.set_transform(DazazEngine::Matrix4x4::Matrix4x4Identity());
        }
        auto* merged = ro2ded::New<DazazEngine::Mesh>();
        // Merges into a single submesh and ignores the part matrices, since the strip vertices are
        // already in world space.
        merged->CombineMeshes(combine, true, false);
        meshesToDestroy->Add(merged);
        DazazEngine::Graphics::DrawMesh(merged, DazazEngine::Matrix4x4::Matrix4x4Identity(), entry.key, layer);
        // The list stays in the map for reuse, but must be emptied or the next ticks would queue
        // the same strips twice.
        list->Clear();
    }
}

// Drops all strips at once, without fading, then starts again in the wanted state.
void TrailEmitter::ClearAll(bool emit)
{
    if (activeStrip != nullptr)
        activeStrip->Dispose();
    activeStrip = nullptr;
    for (TrailStrip* strip : *ro2ded::NullCheck(fadingStrips))
        if (strip != nullptr)
            strip->Dispose();
    fadingStrips->Clear();
    Emit = emit;
    // Setting the opposite state forces SyncEmitState to see a change: true opens a new strip and
    // calls OnEmitStarted, false calls OnEmitStopped with no strip left to move.
    emitting = !emit;
    SyncEmitState();
}

// Virtual, so a derived emitter can have AddStraightStrip fill strips with its own point type.
TrailPoint* TrailEmitter::NewPointImpl()
{
    return ro2ded::New<TrailPoint>();
}

// Places points every spacing units and one exactly at the end: a length of 10 with spacing 4
// gives points at 0, 4, 8 and 10. A spacing of zero or less gives just the two ends, and equal
// ends give a single point. The strip goes straight to the fading ones, so it ages at once and
// does not depend on Emit.
void TrailEmitter::AddStraightStrip(Vector3 from, Vector3 to, float spacing)
{
    const float length = Vector3::Vector3Distance(from, to);
    // Scripts choose the spacing: a strip of more points than this would
    // take unbounded time (a spacing too small to move s never ends).
    if (!std::isfinite(length) || (spacing > 0.0f && length / spacing > kMaxStraightStripPoints))
    {
        GameLog::LogWarning(System::String::New(
            "TrailEmitter.AddStraightStrip: a spacing of " + std::to_string(spacing) + " over a length of " +
            std::to_string(length) + " is refused (more than " + std::to_string(kMaxStraightStripPoints) + " points)"));
        return;
    }
    const Vector3 dir = (to - from).Vector3Normalized();
    const int32_t capacity = GetPointCapacity();
    auto* buffer = ro2ded::New<TrailStrip::PointBuffer>(capacity);
    float s = 0.0f;
    int32_t k = 0;
    while (s < length)
    {
        TrailPoint* point = NewPoint();
        point->Sequence = k;
        point->Position = from + dir * s;
        buffer->Add(point);
        InitNewPoint(point);
        ++k;
        if (spacing <= 0.0f)
            break;
        s += spacing;
    }
    TrailPoint* last = NewPoint();
    last->Sequence = k;
    last->Position = to;
    buffer->Add(last);
    InitNewPoint(last);
    auto* strip = ro2ded::New<TrailStrip>(capacity);
    // Replaces the empty buffer the constructor made. Both have the same capacity, so the mesh
    // arrays fit the points.
    strip->Points = buffer;
    ro2ded::NullCheck(fadingStrips)->Add(strip);
}

// The active strip counts only while it has a live point; a fading one counts until Tick removes
// it, even if its points have expired.
int32_t TrailEmitter::StripCount()
{
    const int32_t active = activeStrip != nullptr && CountLivePoints(activeStrip) > 0 ? 1 : 0;
    return active + ro2ded::NullCheck(fadingStrips)->get_Count();
}

// Shifts the stored points; the meshes follow when Tick next rebuilds them. All points of a strip
// move alike, so DistanceAlong stays valid.
void TrailEmitter::Translate(Vector3 offset)
{
    auto move = [offset](TrailStrip* strip)
    {
        if (strip == nullptr || strip->Points == nullptr)
            return;
        for (int32_t i = 0; i < strip->Points->get_Count(); ++i)
            strip->Points->At(i)->Position = strip->Points->At(i)->Position + offset;
    };
    move(activeStrip);
    for (TrailStrip* strip : *ro2ded::NullCheck(fadingStrips))
        move(strip);
    // Called last, so an override can shift positions it keeps itself after the points have moved.
    OnTranslated(offset);
}

// BuildMesh reads the flag on each rebuild, so strips already in flight change as well.
void TrailEmitter::ToggleLinearWidth()
{
    Style->UseLinearWidth = !Style->UseLinearWidth;
}

void TrailEmitter::ToggleLinearColor()
{
    Style->UseLinearColor = !Style->UseLinearColor;
}

// Keeps an existing style object and leaves fields not set here, such as the material and the tile
// length, as they are. The linear values are filled in although their flags are off, so the
// toggles have a fade ready to switch to.
void TrailEmitter::ResetStyleImpl()
{
    if (Style == nullptr)
        Style = ro2ded::New<TrailStyle>();
    Style->PointLifetime = 1.0f;
    Style->UseLinearColor = false;
    Style->UseLinearWidth = false;
    Style->ColorGradient = ro2ded::New<DazazEngine::Gradient>();
    Style->LinearColorStart = Color{1.0f, 1.0f, 1.0f, 1.0f};
    Style->LinearColorEnd = Color{1.0f, 1.0f, 1.0f, 0.0f};
    Style->WidthCurve = te::TwoKeyCurve(1.0f, 0.0f);
    Style->LinearWidthStart = 1.0f;
    Style->LinearWidthEnd = 0.0f;
}

// Overridable steps are registered with a slot, the rest as plain methods. GetPointCapacity has no
// body here, so a concrete emitter must supply it before a strip can be made.
void TrailEmitter::DefineClass(ro2ded::ClassBuilder<TrailEmitter>& c)
{
    c.Name("Assembly-CSharp.dll", "", "TrailEmitter")
        .Parent<DazazEngine::MonoBehaviour>()
        .Abstract()
        .Field("Style", &TrailEmitter::Style)
        .Field("Emit", &TrailEmitter::Emit)
        .Field("emitting", &TrailEmitter::emitting, ro2ded::kFieldPrivate)
        .Field("ageingFrozen", &TrailEmitter::ageingFrozen, ro2ded::kFieldPrivate)
        .Field("activeStrip", &TrailEmitter::activeStrip, ro2ded::kFieldPrivate)
        .Field("fadingStrips", &TrailEmitter::fadingStrips, ro2ded::kFieldPrivate)
        .Field("cachedTransform", &TrailEmitter::cachedTransform, ro2ded::kFieldPrivate)
        .Field("missingMaterialLogged", &TrailEmitter::missingMaterialLogged, ro2ded::kFieldPrivate)
        .StaticField("stripsByMaterial", &TrailEmitter::stripsByMaterial, ro2ded::kFieldPrivate)
        .StaticField("meshesToDestroy", &TrailEmitter::meshesToDestroy, ro2ded::kFieldPrivate)
        .StaticField("drawnThisFrame", &TrailEmitter::drawnThisFrame, ro2ded::kFieldPrivate)
        .StaticField("liveEmitterCount", &TrailEmitter::liveEmitterCount, ro2ded::kFieldPrivate)
        .Method("OnEnable", &TrailEmitter::OnEnable)
        .Method("Start", &TrailEmitter::Start)
        .Method("Update", &TrailEmitter::Update)
        .Method("LateUpdate", &TrailEmitter::LateUpdate)
        .Method("OnDisable", &TrailEmitter::OnDisable)
        .Method("OnApplicationPause", &TrailEmitter::OnApplicationPause)
        .Virtual("ArmOnEntry", ArmOnEntrySlot, &TrailEmitter::ArmOnEntryImpl)
        .Virtual("Begin", BeginSlot, &TrailEmitter::BeginImpl)
        .Virtual("DrawAll", DrawAllSlot, &TrailEmitter::DrawAllImpl)
        .Virtual("Tick", TickSlot, &TrailEmitter::TickImpl)
        .Virtual("DisarmOnExit", DisarmOnExitSlot, &TrailEmitter::DisarmOnExitImpl)
        .Virtual("ArmOnResume", ArmOnResumeSlot, &TrailEmitter::ArmOnResumeImpl)
        .Virtual("DisarmOnSuspend", DisarmOnSuspendSlot, &TrailEmitter::DisarmOnSuspendImpl)
        .Virtual("Arm", ArmSlot, &TrailEmitter::ArmImpl)
        .Virtual("Disarm", DisarmSlot, &TrailEmitter::DisarmImpl)
        .Virtual("OnEmitStopped", OnEmitStoppedSlot, &TrailEmitter::NothingImpl)
        .Virtual("OnEmitStarted", OnEmitStartedSlot, &TrailEmitter::NothingImpl)
        .Virtual("OnTranslated", OnTranslatedSlot, &TrailEmitter::OnTranslatedImpl)
        .AbstractMethod("GetPointCapacity", GetPointCapacitySlot)
        .Virtual("ResetStyle", ResetStyleSlot, &TrailEmitter::ResetStyleImpl)
        .Virtual("InitNewPoint", InitNewPointSlot, &TrailEmitter::InitNewPointImpl)
        .Virtual("UpdateStrip", UpdateStripSlot, &TrailEmitter::UpdateStripImpl)
        .Virtual("NewPoint", NewPointSlot, &TrailEmitter::NewPointImpl)
        .Method("ClearAll", &TrailEmitter::ClearAll)
        .Method("AddStraightStrip", &TrailEmitter::AddStraightStrip)
        .Method("SetAgeing", &TrailEmitter::SetAgeing)
        .Method("StripCount", &TrailEmitter::StripCount)
        .Method("Translate", &TrailEmitter::Translate)
        .Method("ToggleLinearWidth", &TrailEmitter::ToggleLinearWidth)
        .Method("ToggleLinearColor", &TrailEmitter::ToggleLinearColor)
        .Method("AddPoint", &TrailEmitter::AddPoint)
        .Method("BuildMesh", &TrailEmitter::BuildMesh)
        .Method("AgePoints", &TrailEmitter::AgePoints)
        .Method("CountLivePoints", &TrailEmitter::CountLivePoints)
        .Method("IsPointLive", &TrailEmitter::IsPointLive)
        .Method("SyncEmitState", &TrailEmitter::SyncEmitState);
}
