/*
 * Turns a rectangle given by size, centre and height into one closed ring of four corners and
 * hands it to the obstacle base. Values from a stored scene pass a check for finite numbers after
 * loading, and their signs are dealt with only when the ring is built. The slot overrides in the
 * class definition are how the base reaches these methods.
 */
#include "plugins/pathfinding/RVOSquareObstacle.h"

#include <cmath>

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/SerializationAttributes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/StoredComponentValues.h"

namespace Pathfinding
{
using DazazEngine::Vector3;

void RVOSquareObstacle::BuildObstacleShapesOwn()
{
    // One negative extent would mirror the ring and reverse its winding, so signs are dropped
    // before the corners are computed. The fields themselves are changed, not copies.
    size.x = std::fabs(size.x);
    size.y = std::fabs(size.y);
    height = std::fabs(height);
    // Counter-clockwise seen from above.
    static constexpr float kCorners[4][2] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    auto* corners = System::ArrayOf<Vector3>::New(4);
    // The offset is half an extent from the centre. With size (4, 2) and center (1, 1) the ring is
    // (3, 0), (3, 2), (-1, 2), (-1, 0) in x and z.
    for (int32_t i = 0; i < 4; ++i)
        corners->Data()[i] =
            Vector3{kCorners[i][0] * size.x * 0.5f + center.x, 0.0f, kCorners[i][1] * size.y * 0.5f + center.y};
    AddObstacle(corners, height);
}

void RVOSquareObstacle::OnAfterDeserializeOwn()
{
    const StoredValueSite site = StoredSiteOf(this, "RVOSquareObstacle");
    height = StoredValueCheck::Finite(site, "height", height, 1.0f);
    // Both vectors default to (1, 1), so one fallback array serves both checks. Each check covers
    // two floats from the x member on.
    const float one[2] = {1.0f, 1.0f};
    StoredValueCheck::CheckComponents(site, "size", &size.x, 2, StoredValueContract::Finite(), one);
    StoredValueCheck::CheckComponents(site, "center", &center.x, 2, StoredValueContract::Finite(), one);
}

void RVOSquareObstacle::DefineClass(ro2ded::ClassBuilder<RVOSquareObstacle>& c)
{
    using R = RVOSquareObstacle;
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "RVOSquareObstacle")
        .Parent<RVOObstacleBase>()
        .Implements<DazazEngine::ISerializationCallbackReceiver>()
        .Attribute<DazazEngine::ComponentMenuAttribute>(
            []() -> Ro2DedObject*
            {
                return ro2ded::New<DazazEngine::ComponentMenuAttribute>(
                    System::String::New("Pathfinding/Local Avoidance/Square Obstacle"));
            })
        .Field("height", &R::height)
        .Field("size", &R::size)
        .Field("center", &R::center)
        .Constructor<>()
        .Override(BuildObstacleShapesSlot, &R::BuildObstacleShapesOwn)
        .Override(ExecuteInEditorSlot, &R::ExecuteInEditorOwn)
        .Override(UsesLocalCoordinatesSlot, &R::UsesLocalCoordinatesOwn)
        .Override(ClosedOutlineSlot, &R::ClosedOutlineOwn)
        .Override(ExtrusionHeightSlot, &R::ExtrusionHeightOwn)
        .Override(GizmoShapesDirtySlot, &R::GizmoShapesDirtyOwn)
        .Override(DazazEngine::ISerializationCallbackReceiver::OnBeforeSerializeSlot, &R::OnBeforeSerializeOwn)
        .Override(DazazEngine::ISerializationCallbackReceiver::OnAfterDeserializeSlot, &R::OnAfterDeserializeOwn);
}
} // namespace Pathfinding
