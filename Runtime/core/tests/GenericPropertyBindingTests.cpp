/*
 * Checks a table that maps property paths to getter and setter functions. A path is first turned
 * into a generated binding, which is then resolved to the index and value kind of a registered
 * property, and float access goes through that index. The accessors share one global array, which
 * lets a test see which slot was written.
 */
#include <string>

#include <gtest/gtest.h>

#include "Runtime/core/modules/GenericPropertyBinding.h"
#include "tests/support/LogCapture.h"

namespace
{
// Property i reads and writes gValues[i]; the bound record's index picks it.
float gValues[GenericPropertyBinding::kMaxProperties + 1] = {};
// The slot is a template argument, so each instantiation is a separate plain function that can be
// registered by pointer. The object is ignored, which is why the tests can pass null curves.
template <int I> float Get(Object*, const AnimationBoundCurve&)
{
    return gValues[I];
}
template <int I> void Set(Object*, const AnimationBoundCurve&, float value)
{
    gValues[I] = value;
}

// Result of both lookup steps. An index of 99 with a null kind means that the path was not bound.
struct Bound
{
    bool bound;
    UInt32 index;
    const AnimationValueKind* kind;
};
// Runs the two steps in their required order: GenerateBinding fills generated, and
// ResolveBoundIndex reads it only if that succeeded.
Bound Bind(const GenericPropertyBinding& binding, const char* path, bool pptrCurve = false)
{
    AnimationGenericBinding generated{0u, pptrCurve};
    Bound result{binding.GenerateBinding(path, pptrCurve, generated), 99u, nullptr};
    if (result.bound)
        result.kind = binding.ResolveBoundIndex(generated, result.index);
    return result;
}

TEST(GenericPropertyBindingTest, CurvesBindByTheExactPathsHashAndTheFirstRegistrationWins)
{
    GenericPropertyBinding binding;
    ASSERT_TRUE(binding.Register("m_Intensity", &kAnimationFloatValue, &Get<0>, &Set<0>));
    // Equal CRC-32 (0x4ddb0c25): the later path resolves to the earlier one.
    ASSERT_TRUE(binding.Register("plumless", &kAnimationBoolValue, &Get<1>, &Set<1>));
    // Registration succeeds and takes index 2, but lookup goes by hash and stops at the earlier
    // entry, so "buckeroo" resolves to index 1 with the bool kind.
    ASSERT_TRUE(binding.Register("buckeroo", &kAnimationFloatValue, &Get<2>, &Set<2>));

    const struct
    {
        const char* path;
        bool pptrCurve;
        bool bound;
        UInt32 index;
        const AnimationValueKind* kind;
    } cases[] = {
        {"m_Intensity", false, true, 0u, &kAnimationFloatValue},
        {"m_intensity", false, false, 99u, nullptr},
        {"m_Intensity", true, false, 99u, nullptr},
        {"plumless", false, true, 1u, &kAnimationBoolValue},
        {"buckeroo", false, true, 1u, &kAnimationBoolValue},
        {"", false, false, 99u, nullptr},
    };
    for (const auto& c : cases)
    {
        const Bound result = Bind(binding, c.path, c.pptrCurve);
        EXPECT_EQ(c.bound, result.bound) << c.path;
        EXPECT_EQ(c.index, result.index) << c.path;
        EXPECT_EQ(c.kind, result.kind) << c.path;
    }

    // An attribute flagged as an object-reference curve resolves nothing.
    AnimationGenericBinding flagged{0u, false};
    // Binds a valid path first, so that the flag set afterwards is the one reason for the refusal.
    ASSERT_TRUE(binding.GenerateBinding("m_Intensity", false, flagged));
    flagged.isPPtrCurve = true;
    UInt32 untouched = 42;
    EXPECT_EQ(nullptr, binding.ResolveBoundIndex(flagged, untouched));
    EXPECT_EQ(42u, untouched);

    // The curve is built by hand with index 0, so this tests access by index without the path
    // lookup.
    binding.SetFloatValue(AnimationBoundCurve{0u, nullptr, false}, 3.5f);
    EXPECT_EQ(3.5f, gValues[0]);
    EXPECT_EQ(3.5f, binding.GetFloatValue(AnimationBoundCurve{0u, nullptr, false}));
    EXPECT_EQ(kInstanceIDNone, binding.GetPPtrValue(AnimationBoundCurve{0u, nullptr, true}));
}

TEST(GenericPropertyBindingTest, AnEmptyBindingBindsAndResolvesNothing)
{
    GenericPropertyBinding binding;
    EXPECT_FALSE(Bind(binding, "m_Intensity").bound);
    AnimationGenericBinding generated{0u, false};
    UInt32 index = 7;
    EXPECT_EQ(nullptr, binding.ResolveBoundIndex(generated, index));
    EXPECT_EQ(7u, index);
    // Index 0 has no property here, so the getter has to fall back to 0 instead of calling through
    // an empty entry.
    EXPECT_EQ(0.0f, binding.GetFloatValue(AnimationBoundCurve{0u, nullptr, false}));
}

TEST(GenericPropertyBindingTest, ASeventeenthPropertyIsRefusedWithAnError)
{
    GenericPropertyBinding binding;
    const std::string paths[] = {"p0", "p1",  "p2",  "p3",  "p4",  "p5",  "p6",  "p7", "p8",
                                 "p9", "p10", "p11", "p12", "p13", "p14", "p15", "p16"};
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(binding.Register(paths[i].c_str(), &kAnimationFloatValue, &Get<0>, &Set<0>));
    // Starts after the 16 accepted registrations, so the single expected message can come only
    // from the refused one.
    LogCapture log;
    // Slot 16 is the extra element of gValues, needed because instantiating these accessors
    // already refers to index 16.
    EXPECT_FALSE(binding.Register("p16", &kAnimationFloatValue, &Get<16>, &Set<16>));
    EXPECT_EQ(16u, binding.GetCount());
    EXPECT_EQ(1, log.CountMessages("A generic property binding holds at most 16 properties; \"p16\" is not registered",
                                   kLogTypeError));
    // The refused path must not bind, while the last accepted one, at index 15, still does.
    EXPECT_FALSE(Bind(binding, "p16").bound);
    EXPECT_TRUE(Bind(binding, "p15").bound);
}
} // namespace
