/*
 * Checks the tables that expose module fields by name and index as floats, and the byte sizes of
 * the modules' stored records. CheckTable runs one procedure on each table: names and lookups
 * first, then a full round of writes followed by a full round of reads. A separate test makes sure
 * that a scalar written through a table also renews the cached curve form. The layout tests
 * measure the parts of a record with the plain writer and add the fixed bytes around them.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/ParticleSystem/ClampVelocityModule.h"
#include "Runtime/ParticleSystem/CollisionModule.h"
#include "Runtime/ParticleSystem/ColorModule.h"
#include "Runtime/ParticleSystem/CustomDataModule.h"
#include "Runtime/ParticleSystem/ForceModule.h"
#include "Runtime/ParticleSystem/InheritVelocityModule.h"
#include "Runtime/ParticleSystem/LightsModule.h"
#include "Runtime/ParticleSystem/NoiseModule.h"
#include "Runtime/ParticleSystem/RotationModule.h"
#include "Runtime/ParticleSystem/ShapeModule.h"
#include "Runtime/ParticleSystem/SizeModule.h"
#include "Runtime/ParticleSystem/TrailModule.h"
#include "Runtime/ParticleSystem/TriggerModule.h"
#include "Runtime/ParticleSystem/UVModule.h"
#include "Runtime/ParticleSystem/VelocityModule.h"
#include "Runtime/ParticleSystem/tests/ParticleModuleTestSupport.h"

namespace module_property_table_tests
{
// Every property of a table written with its own value, then all read
// back: two entries on one field, or an entry on the wrong field, show up
// as a lost value. Names carry the module's prefix and are unique.
template <class Module, class Bindings> void CheckTable(const char* prefix, int expectedCount)
{
    const Bindings bindings;
    Module module;
    // Asserted first, because the loops below trust the count and a wrong one would bury the cause
    // under many later failures.
    ASSERT_EQ(expectedCount, bindings.GetCount()) << prefix;
    std::set<std::string> names;
    for (int i = 0; i < bindings.GetCount(); ++i)
    {
        const std::string name = bindings.GetName(i);
        // Searching backwards from position 0 can match at the very start alone, so this is a test
        // that the name begins with the prefix.
        EXPECT_EQ(0u, name.rfind(prefix, 0)) << name;
        EXPECT_TRUE(names.insert(name).second) << name;
        // Looking up a name must lead back to the index it came from.
        EXPECT_EQ(i, bindings.FindIndex(name.c_str())) << name;
    }
    // A float entry gets its index plus 2, so a field left at 0 or 1 cannot pass for a written
    // one, and no two float entries share a value. A bool can carry just 0 or 1, so it alternates
    // with the index: at index 3 a float gets 5 and a bool gets 1.
    const auto valueOf = [&](int i) { return bindings.IsBool(i) ? float(i % 2) : float(i + 2); };
    // All the writes finish before the first read. Reading each entry straight after its own write
    // would hide a later entry that overwrites the same field.
    for (int i = 0; i < bindings.GetCount(); ++i)
        bindings.SetFloatValue(module, i, valueOf(i));
    for (int i = 0; i < bindings.GetCount(); ++i)
        EXPECT_EQ(valueOf(i), bindings.GetFloatValue(module, i)) << bindings.GetName(i);
    // Out of range indices are tolerated: one past the end reads as 0, and -1 has a null name.
    EXPECT_EQ(0.0f, bindings.GetFloatValue(module, bindings.GetCount()));
    EXPECT_EQ(nullptr, bindings.GetName(-1));
}

TEST(ModulePropertyTables, EveryEntryReadsAndWritesItsOwnField)
{
    // The counts are written by hand, so a property added to a table or dropped from it needs its
    // number changed here as well.
    CheckTable<ShapeModule, ShapeModulePropertyBindings>("ShapeModule.", 20);
    CheckTable<ClampVelocityModule, ClampVelocityModulePropertyBindings>("ClampVelocityModule.", 6);
    CheckTable<RotationModule, RotationModulePropertyBindings>("RotationModule.", 4);
    CheckTable<RotationBySpeedModule, RotationBySpeedModulePropertyBindings>("RotationBySpeedModule.", 6);
    CheckTable<InheritVelocityModule, InheritVelocityModulePropertyBindings>("InheritVelocityModule.", 2);
    CheckTable<ColorModule, ColorModulePropertyBindings>("ColorModule.", 9);
    CheckTable<ColorBySpeedModule, ColorBySpeedModulePropertyBindings>("ColorBySpeedModule.", 11);
    CheckTable<ForceModule, ForceModulePropertyBindings>("ForceModule.", 5);
    CheckTable<ExternalForcesModule, ExternalForcesModulePropertyBindings>("ExternalForcesModule.", 2);
    CheckTable<NoiseModule, NoiseModulePropertyBindings>("NoiseModule.", 12);
    CheckTable<CustomDataModule, CustomDataModulePropertyBindings>("CustomDataModule.", 25);
    CheckTable<CollisionModule, CollisionModulePropertyBindings>("CollisionModule.", 9);
    CheckTable<SizeModule, SizeModulePropertyBindings>("SizeModule.", 4);
    CheckTable<SizeBySpeedModule, SizeBySpeedModulePropertyBindings>("SizeBySpeedModule.", 6);
    CheckTable<TrailModule, TrailModulePropertyBindings>("TrailModule.", 25);
    CheckTable<TriggerModule, TriggerModulePropertyBindings>("TriggerModule.", 2);
    CheckTable<UVModule, UVModulePropertyBindings>("UVModule.", 3);
    CheckTable<VelocityModule, VelocityModulePropertyBindings>("VelocityModule.", 4);
    CheckTable<LightsModule, LightsModulePropertyBindings>("LightsModule.", 8);
}

TEST(ModulePropertyTables, CurveScalarsRebuildTheirCache)
{
    // A curve scalar written through the table is in the polynomial form
    // the kernels evaluate.
    ClampVelocityModulePropertyBindings bindings;
    ClampVelocityModule module;
    // The cached form starts out built for a scalar of 1, so a stale one can be told apart after
    // the write.
    module.magnitude.Reset(kMinMaxCurveCurve, 1.0f);
    ASSERT_TRUE(module.magnitude.IsPolynomialCacheValid());
    bindings.SetFloatValue(module, bindings.FindIndex("ClampVelocityModule.magnitude"), 4.0f);
    EXPECT_TRUE(module.magnitude.IsPolynomialCacheValid());
    // The rising line gives 0.5 * 4 = 2. A cache still built for the scalar 1 would give 0.5, so a
    // flag that is merely valid is not enough.
    EXPECT_NEAR(2.0f, module.magnitude.Evaluate(0.5f, 0.0f), 1e-5f);
}
} // namespace module_property_table_tests

namespace module_layout_tests
{
// Measures the parts with the same writer as the whole record. When a curve or gradient changes
// its own stored size, both sides of a sum move together, and what is pinned down is the fixed
// bytes between them.
template <class T> size_t Bytes(T& value)
{
    return settings_test::WriteStructure(value).size();
}

// The plain writer's byte counts against each record's documented layout:
// 4 for the enabled byte and its padding, each value's own bytes, and the
// alignment each record asks for.
TEST(ModuleLayouts, StoredFormsHaveTheirAlignments)
{
    // Records start out with default contents, so their curves hold the default keys. The sum is
    // the leading 4, three curves and a closing 4.
    ForceModule force;
    EXPECT_EQ(4 + Bytes(force.x) + Bytes(force.y) + Bytes(force.z) + 4, Bytes(force));
    RotationModule rotation;
    EXPECT_EQ(4 + Bytes(rotation.x) + Bytes(rotation.y) + Bytes(rotation.curve) + 4, Bytes(rotation));
    RotationBySpeedModule bySpeed;
    // The by-speed record has the same shape as the rotation one, with 8 more bytes at the end.
    EXPECT_EQ(4 + Bytes(bySpeed.x) + Bytes(bySpeed.y) + Bytes(bySpeed.curve) + 4 + 8, Bytes(bySpeed));
    ClampVelocityModule clamp;
    // One default curve is measured and counted four times, which holds while the four have equal
    // stored sizes.
    EXPECT_EQ(4 + 4 * Bytes(clamp.x) + 4 + 4, Bytes(clamp));
    InheritVelocityModule inherit;
    EXPECT_EQ(4 + 4 + Bytes(inherit.m_Curve), Bytes(inherit));
    ExternalForcesModule external;
    EXPECT_EQ(8u, Bytes(external));
    ColorModule color;
    EXPECT_EQ(4 + Bytes(color.gradient), Bytes(color));
    ColorBySpeedModule colorBySpeed;
    EXPECT_EQ(4 + Bytes(colorBySpeed.gradient) + 8, Bytes(colorBySpeed));
    NoiseModule noise;
    // The closing 1 is a single byte with no alignment after it, unlike the 4 that ends the force
    // and rotation records. Adding padding there would change the stored form.
    EXPECT_EQ(4 + 3 * Bytes(noise.strength) + 4 + 4 + 4 + 16 + Bytes(noise.scrollSpeed) + 3 * Bytes(noise.remap) + 1,
              Bytes(noise));
    CustomDataModule custom;
    // Two equal blocks, each made of 8 fixed bytes, one colour value and four curves.
    EXPECT_EQ(4 + 2 * (8 + Bytes(custom.colors[0]) + 4 * Bytes(custom.vectors[0][0])), Bytes(custom));
    ShapeModule shape;
    // Just the two speed curves are measured. The fixed parts add up to 4 + 4 + 20 + 24 + 4 + 36 +
    // 12 + 4 + 8 = 116 bytes.
    EXPECT_EQ(4 + 4 + 20 + 2 * 12 + Bytes(shape.radius.speed) + Bytes(shape.arc.speed) + 4 + 3 * 12 + 12 + 4 + 8,
              Bytes(shape));
}
} // namespace module_layout_tests
