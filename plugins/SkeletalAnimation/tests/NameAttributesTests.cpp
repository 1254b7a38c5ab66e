// Attachment paths (skin/slot/attachment), the lookups behind the name
// attributes, and the attributes on the components' name fields.
#include <gtest/gtest.h>

#include <string>

#include "platform/ro2ded/RuntimeClass.h"
#include "plugins/SkeletalAnimation/NameAttributes.h"
#include "plugins/SkeletalAnimation/SkeletonAnimation.h"
#include "plugins/SkeletalAnimation/SkeletonRenderer.h"
#include "plugins/SkeletalAnimation/Skin.h"
#include "plugins/SkeletalAnimation/tests/SkeletonTestSupport.h"
#include "tests/support/ManagedRaise.h"

namespace name_attributes_tests
{
using namespace skeletal_test_support;

TEST(AttachmentPath, SplitsIntoSkinSlotAndJoinedName)
{
    struct Case
    {
        const char* path;
        const char* skin;
        const char* slot;
        const char* name;
    };
    // Empty pieces between slashes are dropped. The first two pieces are skin and slot, and the
    // rest are joined with nothing between them, so c and d give "cd". A path with no pieces at
    // all yields three empty strings, while a single piece raises, as the next test shows.
    const Case cases[] = {
        {"default/hand/sword", "default", "hand", "sword"},
        {"default//hand/sword", "default", "hand", "sword"},
        {"a/b/c/d", "a", "b", "cd"},
        {"a/b", "a", "b", ""},
        {"", "", "", ""},
        {"//", "", "", ""},
    };
    for (const Case& c : cases)
    {
        const AttachmentPath path = AttachmentNameAttribute::GetHierarchy(S(c.path));
        EXPECT_EQ(c.skin, path.skin->ToUtf8()) << c.path;
        EXPECT_EQ(c.slot, path.slot->ToUtf8()) << c.path;
        EXPECT_EQ(c.name, path.name->ToUtf8()) << c.path;
    }
}

TEST(AttachmentPath, OnePieceRaisesNamingThePath)
{
    // With its empty pieces dropped, "/sword/" is the same single piece as "sword".
    for (const char* path : {"sword", "/sword/"})
    {
        const ManagedRaise raised = ManagedRaiseOf([&] { AttachmentNameAttribute::GetHierarchy(S(path)); });
        EXPECT_EQ("System.Exception", raised.className) << path;
        // The message must hold the path as it was passed in, outer slashes included.
        EXPECT_NE(std::string::npos, raised.message.find(path)) << raised.message;
    }
}

TEST(AttachmentPath, GetAttachmentFindsTheSkinsEntry)
{
    DataBuilder builder;
    builder.AddBone("root");
    builder.AddSlot("body", "root");
    builder.AddSlot("hand", "root");
    Skin* skin = builder.AddSkin("default");
    TestAttachment* sword = Keep(MakeAttachment("sword"));
    // The 1 is the slot index of "hand", the second slot added above. Filed under that index only,
    // the sword is not found through "body", which gives null rather than an error.
    skin->AddAttachment(1, S("sword"), sword);

    EXPECT_EQ(sword, AttachmentNameAttribute::GetAttachment(S("default/hand/sword"), builder.data));
    EXPECT_EQ(nullptr, AttachmentNameAttribute::GetAttachment(S("default/body/sword"), builder.data));
    // No attachment name: nothing to find, even in a skin the data lacks.
    EXPECT_EQ(nullptr, AttachmentNameAttribute::GetAttachment(S("missing/hand"), builder.data));
    // Here there is a name to look for, so the lookup does reach the skin, and a skin the data
    // lacks raises instead of giving null.
    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf([&] { AttachmentNameAttribute::GetAttachment(S("missing/hand/sword"), builder.data); })
                  .className);
}

TEST(NameAttributes, ConstructorsStoreTheirArguments)
{
    // Unset names are empty strings and not null, so they can be read without a null check.
    auto* base = ro2ded::New<SkeletonNameAttribute>();
    EXPECT_EQ("", base->dataField->ToUtf8());
    EXPECT_EQ("", base->startsWith->ToUtf8());
    // The arguments are the prefix, the data field and the filter flag, in that order; two
    // different strings make a swap visible.
    auto* slot = ro2ded::New<SlotNameAttribute>(S("arm"), S("skeletonRenderer"), true);
    EXPECT_EQ("arm", slot->startsWith->ToUtf8());
    EXPECT_EQ("skeletonRenderer", slot->dataField->ToUtf8());
    EXPECT_TRUE(slot->filterFlag);
    // The first flag parameter fills returnPath, the second flagA.
    auto* attachment = ro2ded::New<AttachmentNameAttribute>(true, false, true, S("slot"), S("skinSource"));
    EXPECT_TRUE(attachment->returnPath);
    EXPECT_FALSE(attachment->flagA);
    EXPECT_TRUE(attachment->flagC);
    EXPECT_EQ("slot", attachment->slotField->ToUtf8());
    EXPECT_EQ("skinSource", attachment->dataField->ToUtf8());
    EXPECT_EQ("", attachment->startsWith->ToUtf8());
}

// Reads the attributes from the runtime's field metadata, so no component has to be created.
TEST(NameAttributes, ComponentNameFieldsCarryTheirPickers)
{
    struct Case
    {
        RuntimeClass* klass;
        const char* field;
        RuntimeClass* attribute;
    };
    const Case cases[] = {
        {ro2ded::ClassOf<SkeletonRenderer>(), "initialSkinName", ro2ded::ClassOf<SkinNameAttribute>()},
        {ro2ded::ClassOf<SkeletonRenderer>(), "separatorSlotNames", ro2ded::ClassOf<SlotNameAttribute>()},
        {ro2ded::ClassOf<SkeletonAnimation>(), "animationName", ro2ded::ClassOf<AnimationNameAttribute>()},
    };
    for (const Case& c : cases)
    {
        // The field is looked up by its name as text, so renaming it in the component makes the
        // assertion below fail.
        ro2ded::FieldInfo* info = ro2ded::FindField(c.klass, c.field);
        ASSERT_NE(nullptr, info) << c.field;
        // The cast goes to the base type because only the dataField shared by the pickers is read;
        // its being empty means that the field names no other field as its data source.
        auto* attribute =
            static_cast<SkeletonNameAttribute*>(ro2ded::GetCustomAttribute(info->customAttributes, c.attribute));
        ASSERT_NE(nullptr, attribute) << c.field;
        EXPECT_EQ("", attribute->dataField->ToUtf8()) << c.field;
    }
}
} // namespace name_attributes_tests
