// The managed avatar mask over its internal calls: a script's new mask is an
// engine mask, transform paths are active above weight 0.5 and written as 1
// or 0, and a destroyed mask or transform raises.
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/Animation/AvatarMask.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/AvatarMask.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace AvatarMaskBindingsTests
{
using DazazEngine::AvatarMaskBodyPart;

class AvatarMaskBindingsTest : public EngineWorldTest
{
protected:
    // The cast is unchecked, so the managed object must still own a live engine mask. Call it only
    // before Object::Delete; afterwards there is no engine object to refer to.
    static ::AvatarMask& Native(DazazEngine::AvatarMask* managed)
    {
        return *static_cast<::AvatarMask*>(GetCachedNativePtr(managed));
    }
};

TEST_F(AvatarMaskBindingsTest, AScriptsMaskSwitchesPartsAndPathsOfTheEngineMask)
{
    // No engine mask is assigned by hand here: creating the managed object alone must leave it
    // with a native pointer, which the next assertion checks before anything dereferences it.
    auto* mask = ro2ded::New<DazazEngine::AvatarMask>();
    ASSERT_NE(nullptr, GetCachedNativePtr(mask));
    EXPECT_TRUE(mask->GetHumanoidBodyPartActive(AvatarMaskBodyPart::RightHandIK));
    mask->SetHumanoidBodyPartActive(AvatarMaskBodyPart::Head, false);
    // Reading index 2 from the engine side shows that the managed enum value Head arrives
    // unchanged as the native index.
    EXPECT_FALSE(Native(mask).GetHumanoidBodyPartActive(2));
    LogCapture log;
    // LastBodyPart is an end marker, not a part: the engine refuses it as an index, logs one error
    // and answers false.
    EXPECT_FALSE(mask->GetHumanoidBodyPartActive(AvatarMaskBodyPart::LastBodyPart));
    EXPECT_EQ(1, log.CountMessages("Invalid BodyPart Index", kLogTypeError));

    Transform* root = Make("Root");
    Transform* arm = Make("Arm", root);
    Make("Hand", arm);
    // The recursive add stores Arm as element 0 and Arm/Hand as element 1. Paths are relative to
    // the root, so the name Root does not appear in them.
    mask->AvatarMaskAddTransformPath(Managed(arm), true);
    ASSERT_EQ(2, mask->get_transformCount());
    EXPECT_EQ("Arm/Hand", mask->GetTransformPath(1)->ToUtf8());
    EXPECT_TRUE(mask->GetTransformActive(1));
    struct Case
    {
        float weight;
        bool active;
    };
    // The threshold is strict: exactly 0.5 counts as inactive, 0.51 as active.
    for (const Case& c : {Case{0.5f, false}, Case{0.51f, true}, Case{0.0f, false}})
    {
        // The weight is set through the engine mask because the managed setter can only produce 1
        // or 0.
        Native(mask).SetTransformWeight(0, c.weight);
        EXPECT_EQ(c.active, mask->GetTransformActive(0)) << c.weight;
    }
    mask->SetTransformActive(0, true);
    EXPECT_EQ(1.0f, Native(mask).GetTransformWeight(0));
    mask->SetTransformActive(0, false);
    EXPECT_EQ(0.0f, Native(mask).GetTransformWeight(0));
    mask->SetTransformPath(0, System::String::New("Leg"));
    EXPECT_EQ("Leg", mask->GetTransformPath(0)->ToUtf8());
    // Element 0 was renamed to Leg above, so only Arm/Hand still matches the removed subtree and
    // one element is left.
    mask->AvatarMaskRemoveTransformPath(Managed(arm), true);
    EXPECT_EQ(1, mask->get_transformCount());
    // A count past what any hierarchy holds is refused with a line; the
    // count stays.
    for (int32_t huge : {(1 << 20) + 1, std::numeric_limits<int32_t>::max()})
    {
        // This capture belongs to one pass and hides the outer one, so each refused count must log
        // its own single warning.
        LogCapture log;
        mask->set_transformCount(huge);
        EXPECT_EQ(1, mask->get_transformCount()) << huge;
        EXPECT_EQ(1, log.CountMessages("AvatarMask.transformCount", kLogTypeWarning)) << huge;
    }
    // A negative count is not refused like a huge one; it is treated as zero and empties the list.
    mask->set_transformCount(-5);
    EXPECT_EQ(0, mask->get_transformCount());

    // The transform is required by the engine call itself too.
    auto* add = ro2ded::ResolveTypedInternalCall<void(ScriptingObjectPtr, ScriptingObjectPtr, bool)>(
        "DazazEngine.AvatarMask::Internal_AddTransformPath(DazazEngine.Transform,System.Boolean)");
    ASSERT_NE(nullptr, add);
    // Calling the resolved function directly bypasses the managed AvatarMaskAddTransformPath, so
    // the raise has to come from the binding itself. The mask must also stay empty.
    const ManagedRaise noTransform = ManagedRaiseOf([&] { add(mask, nullptr, true); });
    EXPECT_EQ("System.NullReferenceException", noTransform.className);
    EXPECT_EQ(0, mask->get_transformCount());

    // Only the engine object dies here. The managed mask is still referenced, and its next call
    // must raise with an empty message instead of reaching freed memory.
    Object::Delete(&Native(mask));
    const ManagedRaise destroyed = ManagedRaiseOf([&] { mask->get_transformCount(); });
    EXPECT_EQ("System.NullReferenceException", destroyed.className);
    EXPECT_EQ("", destroyed.message);
}
} // namespace AvatarMaskBindingsTests
