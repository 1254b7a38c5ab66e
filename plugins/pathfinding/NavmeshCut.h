#pragma once

#include <clipper.hpp>
#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/pathfinding/Int3.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace ClipperLib
{
// The clipper's integer point as a managed value type (lists of outlines).
void DefineClass(ro2ded::ClassBuilder<IntPoint>& c);
} // namespace ClipperLib

namespace DazazEngine
{
struct Mesh;
struct Transform;
} // namespace DazazEngine

namespace Pathfinding
{
struct NavmeshCut;

struct NavmeshCutDelegate : ro2ded::DelegateType<NavmeshCutDelegate, void(NavmeshCut*)>
{
    static void DefineClass(ro2ded::ClassBuilder<NavmeshCutDelegate>& c);
};

// Removes an area from navmesh tiles at run time: a rectangle, a circle as a
// polygon or a mesh's outline, extruded to a height and placed by the
// transform. The tile code polls RequiresUpdate, rebuilds the tiles under
// the old and new bounds and asks the cuts in range for their outlines.
struct NavmeshCut : DazazEngine::MonoBehaviour
{
    enum CutShape : int32_t
    {
        Rectangle = 0,
        Circle = 1,
        CustomMesh = 2,
    };
    using Outline = System::Collections::Generic::List<ClipperLib::IntPoint>;
    using Outlines = System::Collections::Generic::List<Outline*>;

    int32_t shape = Rectangle;
    DazazEngine::Mesh* mesh = nullptr;
    DazazEngine::Vector2 rectangleSize{1, 1};
    float circleRadius = 1;
    int32_t circleResolution = 6;
    // More corners than this cost every cut of every tile and draw nothing finer.
    static constexpr int32_t kMostCircleCorners = 1024;
    float height = 1;
    float meshScale = 1;
    DazazEngine::Vector3 center{0, 0, 0};
    float updateDistance = 0.4f;
    bool dualCut = false;
    bool cutsAdditions = true;
    float updateRotationDistance = 10;
    bool useRotation = false;
    System::ArrayOf<System::ArrayOf<DazazEngine::Vector3>*>* meshContours = nullptr;
    DazazEngine::Transform* cachedTransform = nullptr;
    DazazEngine::Mesh* lastMesh = nullptr;
    DazazEngine::Vector3 lastPosition{};
    DazazEngine::Quaternion lastRotation{};
    bool wasEnabled = false;
    DazazEngine::Bounds lastBounds{};

    static inline System::Collections::Generic::List<NavmeshCut*>* activeCuts = nullptr;
    static inline NavmeshCutDelegate* cutDestroyed = nullptr;
    static inline const DazazEngine::Color cutGizmoColor{37 / 255.0f, 184 / 255.0f, 239 / 255.0f, 1};

    static void Register(NavmeshCut* cut);
    static void Unregister(NavmeshCut* cut);
    static System::Collections::Generic::List<NavmeshCut*>* GetAll();
    // A pooled list (ListPool) the caller releases.
    static System::Collections::Generic::List<NavmeshCut*>* GetAllInRange(DazazEngine::Bounds b);
    static bool Intersects(DazazEngine::Bounds a, DazazEngine::Bounds b);
    static void AddDestroyedListener(NavmeshCutDelegate* handler);
    static void RemoveDestroyedListener(NavmeshCutDelegate* handler);

    void Awake();
    void OnEnable() { Register(this); }
    void OnDestroy();
    void DrawGizmos();
    void DrawGizmosSelected();
    // Called by the tile cutting after it used this cut's outline.
    void OnCutApplied() {}

    bool RequiresUpdate();
    void NotifyUpdated();
    void ForceUpdate();
    DazazEngine::Bounds GetLastBounds() const { return lastBounds; }

    DazazEngine::Bounds GetBounds();
    // Appends this cut's outline loops, each a pooled list the caller
    // releases.
    void GetContour(Outlines* output);
    void ComputeMeshContour();
    static ClipperLib::IntPoint ToIntPoint(DazazEngine::Vector3 v);
    static DazazEngine::Vector3 FromIntPoint(ClipperLib::IntPoint p);

    static void DefineClass(ro2ded::ClassBuilder<NavmeshCut>& c);

private:
    static System::Collections::Generic::List<NavmeshCut*>* Active();
    DazazEngine::Transform* CachedTransform();
};
} // namespace Pathfinding
