/*
 * Pins down how a renderer is stored and how animation curves reach it. The first tests compare
 * the type tree with a fixed field order and read back bytes altered by hand. The binding tests
 * then turn property paths into a packed attribute and check its parts. The last test follows the
 * whole route: a path gives an attribute, the attribute a bound index, and a curve made of
 * renderer and index reads and writes the value.
 */
#include <string>
#include <vector>

#include "Runtime/Renderers/RendererAnimationBinding.h"
#include "Runtime/Renderers/tests/RendererTestSupport.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/modules/GenericPropertyBinding.h"
#include "Runtime/core/modules/IAnimation.h"
#include "Runtime/core/modules/IEnlighten.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"

namespace renderer_stored_form_tests
{
using renderer_test::RendererWorldTest;
using serialize_test::ReadObjectBytes;
using serialize_test::WriteObjectBytes;

// Adds nothing to the world fixture; it gives these tests a suite name of their own.
class RendererStoredFormTest : public RendererWorldTest
{
};

TEST_F(RendererStoredFormTest, TypeTreeListsTheFieldsInStoredOrder)
{
    MeshRenderer* renderer = MakeRenderer("A", nullptr);
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*renderer), tree, 0);
    std::vector<std::string> names;
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        names.push_back(child.Name());
    const std::vector<std::string> expected = {"m_GameObject",
                                               "m_Enabled",
                                               "m_CastShadows",
                                               "m_ReceiveShadows",
                                               "m_MotionVectors",
                                               "m_LightProbeUsage",
                                               "m_ReflectionProbeUsage",
                                               "m_LightmapIndex",
                                               "m_LightmapIndexDynamic",
                                               "m_LightmapTilingOffset",
                                               "m_LightmapTilingOffsetDynamic",
                                               "m_Materials",
                                               "m_StaticBatchInfo",
                                               "m_StaticBatchRoot",
                                               "m_ProbeAnchor",
                                               "m_LightProbeVolumeOverride",
                                               "m_SortingLayerID",
                                               "m_SortingLayer",
                                               "m_SortingOrder",
                                               "m_AdditionalVertexStreams"};
    // Vectors compare element by element, so a renamed, missing, added or swapped field fails
    // here. A change to this list means the stored layout has changed.
    EXPECT_EQ(expected, names);
    // The third child is m_CastShadows, which is stored as a whole byte although the renderer
    // keeps only two bits of it.
    EXPECT_STREQ("UInt8", tree.Root().FirstChild().NextSibling().NextSibling().Type());
}

TEST_F(RendererStoredFormTest, SettingBytesAreMaskedIntoTheirBits)
{
    MeshRenderer* source = MakeRenderer("A", nullptr);
    source->SetMaterialCount(2);
    source->SetMaterial(1234, 1);
    source->SetStaticBatchInfo(1, 2);
    source->SetLightmapIndex(7, 1);
    source->SetSortingOrder(-3);
    std::vector<UInt8> bytes = WriteObjectBytes(*source);
    // After the owner reference (12 bytes) and the enabled flag.
    ASSERT_EQ(1, bytes[13]); // cast shadows
    ASSERT_EQ(1, bytes[14]); // receive shadows
    // Both values are too wide for their fields. Of 7 (binary 111) the low two bits remain, giving
    // 3; of 2 (binary 10) the lowest bit is 0, so receive shadows reads as false and not as "any
    // non-zero value is true".
    bytes[13] = 7;
    bytes[14] = 2;

    MeshRenderer* read = CreateObject<MeshRenderer>();
    ASSERT_TRUE(ReadObjectBytes<BinaryReadTransfer>(*read, bytes));
    EXPECT_EQ(3, read->GetShadowCastingMode());
    EXPECT_FALSE(read->GetReceiveShadows());
    // The excess bits must not spill into other settings, so the motion vector mode and renderer
    // type still have their usual values.
    EXPECT_EQ(1, read->GetMotionVectorGenerationMode());
    EXPECT_EQ(kRendererTypeMesh, read->GetRendererType());
    ASSERT_EQ(2, read->GetMaterialCount());
    EXPECT_EQ(1234, read->GetMaterialID(1));
    EXPECT_EQ(1, read->m_StaticBatchFirstSubMesh);
    EXPECT_EQ(2, read->m_StaticBatchSubMeshCount);
    EXPECT_EQ(7, read->GetLightmapIndex(1));
    EXPECT_EQ(-3, read->GetSortingOrder());
    Object::Delete(read);
}

TEST(RendererBindings, MaterialSlotPathsBindPositiveSlotsOfReferenceCurvesOnly)
{
    RendererAnimationBinding binding;
    struct Case
    {
        const char* path;
        bool pptr;
        bool binds;
        UInt32 slot;
    };
    // A negative index or a missing closing bracket is refused, and so is a path to another array.
    // Text that is no number still binds, as slot 0. The same valid path binds for a reference
    // curve but not for a float curve.
    const Case cases[] = {
        {"m_Materials.Array.data[3]", true, true, 3},   {"m_Materials.Array.data[-1]", true, false, 0},
        {"m_Materials.Array.data[-5]", true, false, 0}, {"m_Materials.Array.data[3]", false, false, 0},
        {"m_Materials.Array.data[x]", true, true, 0},   {"m_Materials.Array.data[2", true, false, 0},
        {"m_Other.Array.data[2]", true, false, 0},
    };
    for (const Case& c : cases)
    {
        // The marker differs from every expected slot, so the "[x]" case shows that 0 was really
        // written and not just left in place.
        UInt32 attribute = 0xDEAD;
        EXPECT_EQ(c.binds, binding.GenerateBinding(c.path, c.pptr, attribute)) << c.path;
        if (c.binds)
        {
            EXPECT_EQ(c.slot, attribute) << c.path;
        }
    }
}

TEST(RendererBindings, MaterialPropertyPathsSelectKindAndComponent)
{
    RendererMaterialAnimationBinding binding;
    using B = RendererMaterialAnimationBinding;
    struct Case
    {
        const char* path;
        bool binds;
        int kind;
        int component;
    };
    // The suffix picks both kind and component: r, g, b, a mark a colour, so ".a" is component 3,
    // and ".z" is component 2 of a vector. Without a suffix the property is a plain float. Unknown
    // or two-letter suffixes do not bind.
    const Case cases[] = {
        {"material._Color.a", true, B::kColorComponent, 3},
        {"material._MainTex_ST.z", true, B::kVectorComponent, 2},
        {"material._Glossiness", true, B::kFloat, 0},
        {"material._Color.q", false, 0, 0},
        {"material._Color.rg", false, 0, 0},
        {"materials._Color.r", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        UInt32 attribute = 0;
        EXPECT_EQ(c.binds, binding.GenerateBinding(c.path, false, attribute)) << c.path;
        if (!c.binds)
            continue;
        EXPECT_EQ(c.kind, B::GetKind(attribute)) << c.path;
        EXPECT_EQ(c.component, B::GetComponent(attribute)) << c.path;
    }
    UInt32 attribute = 0;
    // Material properties are numbers, so a valid path is still refused for a reference curve.
    EXPECT_FALSE(binding.GenerateBinding("material._Color.r", true, attribute));
    ASSERT_TRUE(binding.GenerateBinding("material._Color.a", false, attribute));
    // Only the low 28 bits of the name hash are kept in the attribute, which leaves four of its 32
    // bits for kind and component. Comparing with the full hash would fail whenever one of the top
    // bits is set.
    EXPECT_EQ(GetPropertyNameHash("_Color") & 0x0FFFFFFFu, B::GetName(attribute));
}

// Records the emission colours the realtime GI module is given.
class RecordingEnlighten : public IEnlighten
{
public:
    void SetEmissive(InstanceID renderer, const float color[4]) override
    {
        // One entry per call: the renderer id as a float, then red, green and blue. Alpha is
        // dropped.
        calls.push_back({float(renderer), color[0], color[1], color[2]});
    }
    std::vector<std::vector<float>> calls;
};

TEST_F(RendererStoredFormTest, CurvesWriteSlotsAndPropertiesOfTheBoundRenderer)
{
    MeshRenderer* renderer = MakeRenderer("A", nullptr);
    renderer->SetMaterialCount(2);

    RendererAnimationBinding slots;
    slots.SetPPtrValue(RendererBoundCurve{renderer, 1}, 77);
    // Writes past the last slot are ignored and do not grow the material list; reads there give 0.
    // UInt32(-1) wraps to the largest index and must be caught by the same range rule.
    slots.SetPPtrValue(RendererBoundCurve{renderer, 5}, 88);
    slots.SetPPtrValue(RendererBoundCurve{renderer, UInt32(-1)}, 99);
    EXPECT_EQ(2, renderer->GetMaterialCount());
    EXPECT_EQ(77, slots.GetPPtrValue(RendererBoundCurve{renderer, 1}));
    EXPECT_EQ(0, slots.GetPPtrValue(RendererBoundCurve{renderer, 5}));
    EXPECT_EQ(0, slots.GetPPtrValue(RendererBoundCurve{renderer, UInt32(-1)}));

    // Without the realtime GI module the emission colour only lands in the
    // block; with it, blue completes the colour once.
    RendererMaterialAnimationBinding properties;
    renderer->SetLightmapIndex(0, 1);
    RecordingEnlighten gi;
    // The pass without the module comes first and must record nothing. In the second pass red and
    // green are written silently and only blue triggers a call, hence exactly one entry after six
    // writes.
    for (bool withGI : {false, true})
    {
        SetEnlightenModule(withGI ? &gi : nullptr);
        for (const char* path : {"material._EmissionColor.r", "material._EmissionColor.g", "material._EmissionColor.b"})
        {
            UInt32 attribute = 0;
            ASSERT_TRUE(properties.GenerateBinding(path, false, attribute));
            // The generated attribute is not used directly: it has to be resolved to a bound index
            // before a curve can carry it.
            const RendererBoundCurve curve{renderer, properties.ResolveBoundIndex(attribute)};
            properties.SetFloatValue(curve, 0.5f);
            EXPECT_FLOAT_EQ(0.5f, properties.GetFloatValue(curve));
        }
    }
    // The module pointer refers to a local object, so it is cleared before that object goes out of
    // scope.
    SetEnlightenModule(nullptr);
    ASSERT_EQ(1u, gi.calls.size());
    // The expected id goes through the same cast to float as the recorded one, so both round alike
    // if the id is too large for a float to hold exactly.
    EXPECT_EQ(float(renderer->GetInstanceID()), gi.calls[0][0]);

    IAnimation module;
    IAnimation* previous = GetAnimationModule();
    SetAnimationModule(&module);
    RegisterRendererAnimationBindings();
    const GenericPropertyBinding* shadows = GetRendererReceiveShadowsBinding();
    ASSERT_NE(nullptr, shadows);
    AnimationGenericBinding generated;
    ASSERT_TRUE(shadows->GenerateBinding("m_ReceiveShadows", false, generated));
    UInt32 index = 0;
    EXPECT_EQ(&kAnimationFloatValue, shadows->ResolveBoundIndex(generated, index));
    const AnimationBoundCurve bound{index, renderer, false};
    // A float counts as true by its distance from zero: 0.0005 is near enough to read back as 0,
    // while -0.5 reads back as 1 despite its sign.
    shadows->SetFloatValue(bound, 0.0005f);
    EXPECT_EQ(0.0f, shadows->GetFloatValue(bound));
    shadows->SetFloatValue(bound, -0.5f);
    EXPECT_EQ(1.0f, shadows->GetFloatValue(bound));
    // The bindings are destroyed while the local module is still installed, and only then does the
    // previous module return.
    DestroyRendererAnimationBindings();
    SetAnimationModule(previous);
}
} // namespace renderer_stored_form_tests
