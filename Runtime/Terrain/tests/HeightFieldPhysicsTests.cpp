/*
 * Follows a height map's physics shape from the samples handed to the physics module to the
 * release of the shape. A fake module records each description and counts what it makes and
 * releases, while a counting collider shows when a rebuild reaches it. The module is set before
 * the map is sized, and it stays set until the data that owns the last shape is deleted.
 */
#include <vector>

#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/tests/TerrainTestSupport.h"
#include "Runtime/core/modules/IPhysics.h"

namespace height_field_physics_tests
{
// Records what the height field is made from.
class RecordingPhysics : public IPhysics
{
public:
    void* CreateHeightField(const void* descriptor) override
    {
        const PhysicsHeightFieldDescription& d = *static_cast<const PhysicsHeightFieldDescription*>(descriptor);
        last = d;
        const UInt32* samples = static_cast<const UInt32*>(d.samples);
        // The description holds just a pointer to the samples, so the rows x columns values are
        // copied for the checks that come after this call.
        copied.assign(samples, samples + size_t(d.rows) * d.columns);
        ++created;
        // The counter's address serves as the handle: it is never null, and ReleaseKitObject
        // counts a release only when this pointer comes back.
        return &created;
    }
    void ReleaseKitObject(void* object) override { released += object == &created; }

    PhysicsHeightFieldDescription last;
    std::vector<UInt32> copied;
    int created = 0;
    int released = 0;
};

struct CountingCollider : HeightmapCollider
{
    void RebuildHeightFieldShape() override { ++rebuilt; }
    int rebuilt = 0;
};

using HeightFieldPhysicsTest = TerrainDataTest;

TEST_F(HeightFieldPhysicsTest, WithoutAPhysicsModuleThereIsNoShapeAndNothingFails)
{
    SetPhysicsModule(nullptr);
    Map().SetResolution(0);
    EXPECT_EQ(nullptr, Map().GetPhysicsShape());
    CountingCollider collider;
    Map().AddCollider(&collider);
    Map().UpdatePhysicsShape();
    EXPECT_EQ(1, collider.rebuilt);
    Map().RemoveCollider(&collider);
}

TEST_F(HeightFieldPhysicsTest, SamplesCarryTheHeightAndTheModuleIsToldTheDescription)
{
    RecordingPhysics physics;
    SetPhysicsModule(&physics);
    Map().SetResolution(0);
    Map().SetThickness(3.5f);
    Map().SetRawHeight(2, 5, 1234);
    CountingCollider collider;
    Map().AddCollider(&collider);
    // Other modules ask the terrain manager for it: made once, the same one.
    TerrainManager manager;
    EXPECT_EQ(&physics.created, static_cast<ITerrainManager&>(manager).GetHeightmapPhysicsShape(Map()));
    EXPECT_EQ(&physics.created, Map().GetPhysicsShape());
    EXPECT_EQ(1, physics.created);
    EXPECT_EQ(17u, physics.last.rows);
    EXPECT_EQ(17u, physics.last.columns);
    EXPECT_EQ(1, physics.last.sampleFormat);
    EXPECT_EQ(4u, physics.last.sampleStride);
    // The thickness set as 3.5 reaches the module negated.
    EXPECT_EQ(-3.5f, physics.last.thickness);
    EXPECT_EQ(4.0f, physics.last.convexEdgeThreshold);
    // Sample (2, 5) is entry 2 * 17 + 5 = 39, so x picks the row of 17.
    EXPECT_EQ(0x800000u + 1234u, physics.copied[2 * 17 + 5]);
    EXPECT_EQ(0x800000u, physics.copied[0]);
    // Made again, the old one released, every collider told.
    Map().UpdatePhysicsShape();
    EXPECT_EQ(2, physics.created);
    EXPECT_EQ(1, physics.released);
    EXPECT_EQ(1, collider.rebuilt);
    Map().RemoveCollider(&collider);
    // Deleting the data has to release the second shape, so the module is still set here; the
    // fixture then gets fresh data.
    Object::Delete(data);
    data = nullptr;
    EXPECT_EQ(2, physics.released);
    SetPhysicsModule(nullptr);
    data = CreateObject<TerrainData>();
}
} // namespace height_field_physics_tests
