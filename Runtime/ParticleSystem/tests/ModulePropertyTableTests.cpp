#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/ParticleSystem/ClampVelocityModule.h"
#include "Runtime/ParticleSystem/ColorModule.h"
#include "Runtime/ParticleSystem/CustomDataModule.h"
#include "Runtime/ParticleSystem/ForceModule.h"
#include "Runtime/ParticleSystem/InheritVelocityModule.h"
#include "Runtime/ParticleSystem/NoiseModule.h"
#include "Runtime/ParticleSystem/RotationModule.h"
#include "Runtime/ParticleSystem/ShapeModule.h"

namespace module_property_table_tests
{
// Every property of a table written with its own value, then all read
// back: two entries on one field, or an entry on the wrong field, show up
// as a lost value. Names carry the module's prefix and are unique.
template <class Module, class Bindings> void CheckTable(const char* prefix, int expectedCount)
{
    const Bindings bindings;
    Module module;
    ASSERT_EQ(expectedCount, bindings.GetCount()) << prefix;
    std::set<std::string> names;
    for (int i = 0; i < bindings.GetCount(); ++i)
    {
        const std::string name = bindings.GetName(i);
        EXPECT_EQ(0u, name.rfind(prefix, 0)) << name;
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(i, bindings.FindIndex(name.c_str())) << name;
    }
    const auto valueOf = [&](int i) { return bindings.IsBool(i) ? float(i % 2) : float(i + 2); };
    for (int i = 0; i < bindings.GetCount(); ++i)
        bindings.SetFloatValue(module, i, valueOf(i));
    for (int i = 0; i < bindings.GetCount(); ++i)
        EXPECT_EQ(valueOf(i), bindings.GetFloatValue(module, i)) << bindings.GetName(i);
    EXPECT_EQ(0.0f, bindings.GetFloatValue(module, bindings.GetCount()));
    EXPECT_EQ(nullptr, bindings.GetName(-1));
}

TEST(ModulePropertyTables, EveryEntryReadsAndWritesItsOwnField)
{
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
}

TEST(ModulePropertyTables, CurveScalarsRebuildTheirCache)
{
    // A curve scalar written through the table is in the polynomial form
    // the kernels evaluate.
    ClampVelocityModulePropertyBindings bindings;
    ClampVelocityModule module;
    module.magnitude.Reset(kMinMaxCurveCurve, 1.0f);
    ASSERT_TRUE(module.magnitude.IsPolynomialCacheValid());
    bindings.SetFloatValue(module, bindings.FindIndex("ClampVelocityModule.magnitude"), 4.0f);
    EXPECT_TRUE(module.magnitude.IsPolynomialCacheValid());
    EXPECT_NEAR(2.0f, module.magnitude.Evaluate(0.5f, 0.0f), 1e-5f);
}
} // namespace module_property_table_tests
