/*
 * Checks what avatars built from a small human rig answer, what survives being written to a
 * serialized file and loaded, and when their users are told of a change. Data mostly runs from a
 * Rig through SetAsset into a source avatar, then through WriteObjectsToFile and a PPtr
 * dereference into a second avatar that is compared with the rig. The fixture starts the object
 * world before it creates the persistent manager used by the loads, and tears them down in
 * reverse. Load tests open their LogCapture after the write, so the messages they check come from
 * loading.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/ossira/AvatarConstantTransfer.h"
#include "Runtime/Animation/tests/HumanRig.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace AvatarTests
{
using namespace HumanRig;

// Counts the avatar messages that reach it through its user list.
class AvatarUser : public NamedObject
{
    REGISTER_CLASS(AvatarUser, NamedObject);

public:
    AvatarUser(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), users(this) {}
    // Clears the list while the object is still whole, before its members are destroyed.
    ~AvatarUser() override { users.Clear(); }
    void OnDidModifyAvatar() { ++messages; }

    UserList users;
    int messages = 0;
};

class AvatarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The second callback ties kDidModifyAvatar to the user's counter. Without it the counter
        // would stay 0 and the user test would fail.
        StartObjectWorld([](TypeRegistry& registry) { RegisterTestClass<AvatarUser>(registry, 9341); },
                         [] { RegisterMessageHandler<&AvatarUser::OnDidModifyAvatar>(kDidModifyAvatar); });
        RegisterDefaultConverters();
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        CleanupPersistentManager();
        StopObjectWorld();
    }
    static NameIDTable Paths()
    {
        // Two entries: the size the tests expect back after an avatar is given its own map again.
        NameIDTable paths;
        paths[0] = "";
        paths[101] = "Hips/LeftUpperLeg";
        return paths;
    }
};

TEST_F(AvatarTest, AnAvatarWithoutDataAnswersItsNoDataValues)
{
    ScopedObject<Avatar> avatar;
    EXPECT_FALSE(avatar->IsValid());
    EXPECT_FALSE(avatar->IsHuman());
    EXPECT_FALSE(avatar->IsOptimizable());
    EXPECT_FALSE(avatar->HasRootMotion());
    EXPECT_EQ(avatar->GetHumanScale(), 1.0f);
    EXPECT_EQ(avatar->GetLeftFeetBottomHeight(), 0.0f);
    // Runs from one below zero up to 55. The next test shows that both ends stay out of range even
    // when the avatar has data.
    for (int bone = -1; bone <= 55; ++bone)
        EXPECT_EQ(avatar->GetHumanBoneIndex(bone), -1) << bone;
}

TEST_F(AvatarTest, SetAssetCopiesTheConstantAndAnswersBoneQueries)
{
    Rig rig;
    rig.human->m_RightHand = CreateHand(rig.arena);
    // Bone 42 below reads this slot 2, which puts the right hand's first bone at 40. The other
    // slots are left as CreateHand made them.
    rig.human->m_RightHand->m_HandBoneIndex[2] = 7;
    ScopedObject<Avatar> avatar;
    LogCapture log;
    avatar->SetAsset(rig.avatar, Paths());
    // The streamed text is evaluated only when the check fails, which is when messages[0] exists.
    EXPECT_TRUE(log.messages.empty()) << log.messages[0].text;
    ASSERT_TRUE(avatar->IsValid());
    // A different address shows that the avatar holds its own copy and not the rig's constant.
    EXPECT_NE(avatar->GetAsset(), rig.avatar);
    EXPECT_GT(avatar->GetAvatarSize(), 0u);
    EXPECT_TRUE(avatar->IsHuman());
    EXPECT_TRUE(avatar->IsOptimizable());
    EXPECT_FALSE(avatar->HasRootMotion());
    EXPECT_FLOAT_EQ(avatar->GetHumanScale(), rig.human->m_Scale);
    EXPECT_NEAR(avatar->GetLeftFeetBottomHeight(), HumanFootBottomHeight(rig.human, true), 1e-6f);
    EXPECT_EQ(avatar->GetHumanBoneIndex(kHead), rig.node[kHead]);
    EXPECT_EQ(avatar->GetHumanBoneIndex(-1), -1);
    EXPECT_EQ(avatar->GetHumanBoneIndex(55), -1);
    // These 15 bones have no hand behind them here: giving the rig a right hand must not make them
    // answer.
    for (int bone = 25; bone < 40; ++bone)
        EXPECT_EQ(avatar->GetHumanBoneIndex(bone), -1) << bone;
    EXPECT_EQ(avatar->GetHumanBoneIndex(42), 7);
    // The hand exists but its slot 0 was never given a node, so the answer is still -1.
    EXPECT_EQ(avatar->GetHumanBoneIndex(40), -1);
    EXPECT_EQ(avatar->GetTOS().at(101), "Hips/LeftUpperLeg");

    // The avatar's own constant and map: the copy is made before the old
    // arena goes, and the map is kept.
    avatar->SetAsset(avatar->GetAsset(), avatar->GetTOS());
    ASSERT_TRUE(avatar->IsHuman());
    EXPECT_EQ(avatar->GetHumanBoneIndex(kHead), rig.node[kHead]);
    EXPECT_EQ(avatar->GetAsset()->m_AvatarSkeleton->m_Count, rig.skeleton->m_Count);
    EXPECT_EQ(avatar->GetTOS().size(), 2u);

    // A generic constant: valid, not human.
    ossira::AvatarConstant* generic = ossira::AvatarConstantBuild(rig.skeleton, rig.pose, rig.defaultPose, nullptr,
                                                                  rig.skeleton, 1, ossira::math::xform(), rig.arena);
    avatar->SetAsset(generic, NameIDTable());
    EXPECT_TRUE(avatar->IsValid());
    EXPECT_FALSE(avatar->IsHuman());
    EXPECT_TRUE(avatar->HasRootMotion());
    EXPECT_TRUE(avatar->IsOptimizable());
    // The empty map passed in replaces the two paths from before; nothing is merged.
    EXPECT_TRUE(avatar->GetTOS().empty());

    // A constant without a skeleton has nothing to optimize away.
    ossira::AvatarConstant* bare =
        ossira::AvatarConstantBuild(nullptr, nullptr, nullptr, nullptr, nullptr, -1, ossira::math::xform(), rig.arena);
    avatar->SetAsset(bare, NameIDTable());
    EXPECT_TRUE(avatar->IsValid());
    EXPECT_FALSE(avatar->IsOptimizable());
}

TEST_F(AvatarTest, FilesOfEveryFormLoadTheAvatar)
{
    TempFolder folder;
    Rig rig;
    ScopedObject<Avatar> source;
    source->SetName("Hero");
    source->SetAsset(rig.avatar, Paths());
    // Numbers the files avatar0 to avatar3, so every form has a path of its own and a lookup
    // cannot return an object already loaded from another form.
    int file = 0;
    for (bool bigEndian : {false, true})
        for (bool typeTrees : {true, false})
        {
            SCOPED_TRACE(std::string(bigEndian ? "big" : "little") + (typeTrees ? " trees" : " plain"));
            SerializedFileWriterSettings settings;
            settings.bigEndian = bigEndian;
            settings.enableTypeTree = typeTrees;
            const std::string path = folder.path() + "/avatar" + std::to_string(file++) + ".assets";
            // The object is stored under local identifier 1, the same number the lookup below asks
            // for.
            ASSERT_TRUE(WriteObjectsToFile(path.c_str(), {{1, &*source}}, settings));
            LogCapture log;
            // The lookup yields just an ID; dereferencing it is what brings the object in from the
            // file.
            Object* object = PPtr<Object>::Dereference(
                GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1));
            ASSERT_NE(nullptr, object);
            // Checked with ASSERT because the static_cast that follows would be undefined for
            // another class.
            ASSERT_TRUE(object->Is<Avatar>());
            Avatar& loaded = static_cast<Avatar&>(*object);
            EXPECT_TRUE(log.messages.empty());
            EXPECT_STREQ(loaded.GetName(), "Hero");
            ASSERT_TRUE(loaded.IsHuman());
            EXPECT_EQ(loaded.GetAvatarSize(), source->GetAvatarSize());
            EXPECT_EQ(loaded.GetHumanBoneIndex(kLeftFoot), rig.node[kLeftFoot]);
            EXPECT_EQ(loaded.GetTOS().at(101), "Hips/LeftUpperLeg");
            EXPECT_EQ(loaded.GetAsset()->m_HumanSkeletonIndexArray[5], 5);
            // No ScopedObject holds the loaded avatar, so the test deletes it before the next file
            // is written.
            Object::Delete(object);
        }
}

TEST_F(AvatarTest, ADamagedConstantIsRefusedAtLoad)
{
    TempFolder folder;
    Rig rig;
    // The bad index goes in before SetAsset, so it is copied into the source and written to the
    // file like a good one. The refusal under test happens on reading.
    rig.human->m_HumanBoneIndex[kHead] = 4000;
    ScopedObject<Avatar> source;
    source->SetAsset(rig.avatar, Paths());
    const std::string path = folder.path() + "/damaged.assets";
    ASSERT_TRUE(WriteObjectsToFile(path.c_str(), {{1, &*source}}, SerializedFileWriterSettings()));
    LogCapture log;
    Object* object =
        PPtr<Object>::Dereference(GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1));
    ASSERT_NE(nullptr, object);
    Avatar& loaded = static_cast<Avatar&>(*object);
    // The load still produces an object, but one without usable data, so bone queries fall back to
    // -1 as for an avatar that was never given a constant.
    EXPECT_FALSE(loaded.IsValid());
    EXPECT_EQ(loaded.GetHumanBoneIndex(kHead), -1);
    ASSERT_FALSE(log.messages.empty());
    EXPECT_NE(log.messages[0].text.find("human bone index"), std::string::npos);
    Object::Delete(object);
}

TEST_F(AvatarTest, StoredHumanSettingsThatAreNotNumbersStartOverAtLoad)
{
    using ossira::human::Human;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        // The message text expected after "m_Avatar.m_Human.", or null when the stored value must
        // be kept without a message.
        const char* field;
        // A pointer to member lets one loop damage and read back a different field in each case.
        float Human::*member;
        float stored;
        float loaded;
    } cases[] = {
        {"m_Scale 0 is not above 0; 1 is used", &Human::m_Scale, 0.0f, 1.0f},
        {"m_Scale nan is not finite; 1 is used", &Human::m_Scale, nan, 1.0f},
        {"m_Scale inf is not finite; 1 is used", &Human::m_Scale, inf, 1.0f},
        {nullptr, &Human::m_Scale, -2.0f, -2.0f},
        {nullptr, &Human::m_ArmTwist, 0.8f, 0.8f},
        {"m_ArmTwist nan is not finite; 0.5 is used", &Human::m_ArmTwist, nan, 0.5f},
        {"m_ForeArmTwist inf is not finite; 0.5 is used", &Human::m_ForeArmTwist, inf, 0.5f},
        {"m_UpperLegTwist nan is not finite; 0.5 is used", &Human::m_UpperLegTwist, nan, 0.5f},
        {"m_LegTwist -inf is not finite; 0.5 is used", &Human::m_LegTwist, -inf, 0.5f},
        {"m_ArmStretch nan is not finite; 0.05 is used", &Human::m_ArmStretch, nan, 0.05f},
        {"m_LegStretch inf is not finite; 0.05 is used", &Human::m_LegStretch, inf, 0.05f},
        {"m_FeetSpacing nan is not finite; 0 is used", &Human::m_FeetSpacing, nan, 0.0f},
    };
    TempFolder folder;
    int file = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.field != nullptr ? c.field : "kept");
        // A new rig for each case keeps the bad value of one case out of the next, so one message
        // is the right count.
        Rig rig;
        rig.human->*c.member = c.stored;
        ScopedObject<Avatar> source;
        source->SetName("Hero");
        source->SetAsset(rig.avatar, Paths());
        const std::string path = folder.path() + "/human" + std::to_string(file++) + ".assets";
        ASSERT_TRUE(WriteObjectsToFile(path.c_str(), {{1, &*source}}, SerializedFileWriterSettings()));
        LogCapture log;
        Object* object =
            PPtr<Object>::Dereference(GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1));
        ASSERT_NE(nullptr, object);
        Avatar& loaded = static_cast<Avatar&>(*object);
        ASSERT_TRUE(loaded.IsHuman());
        // The expected value is finite even where NaN was stored, as NaN never compares equal to
        // itself and the check could not pass.
        EXPECT_FLOAT_EQ(loaded.GetAsset()->m_Human.Get()->*c.member, c.loaded);
        if (c.field == nullptr)
        {
            EXPECT_TRUE(log.messages.empty());
            Object::Delete(object);
            // A kept value logs nothing, so there is no messages[0] for the checks below to read.
            continue;
        }
        // ASSERT, because the next check indexes the list. The exact count also shows that the
        // other fields raised no complaint.
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_NE(log.messages[0].text.find("Avatar 'Hero': m_Avatar.m_Human." + std::string(c.field)),
                  std::string::npos)
            << log.messages[0].text;
        Object::Delete(object);
    }
}

TEST_F(AvatarTest, AStoredBodyFrameThatIsNotANumberStartsAsTheIdentity)
{
    TempFolder folder;
    Rig rig;
    // One bad component is enough to replace the whole rotation: x, z and w are not kept, and the
    // loaded q is (0, 0, 0, 1).
    rig.human->m_RootX.q.y = std::numeric_limits<float>::quiet_NaN();
    // Copied now, to compare with the loaded position later.
    const ossira::math::float4 storedT = rig.human->m_RootX.t;
    ScopedObject<Avatar> source;
    source->SetAsset(rig.avatar, Paths());
    const std::string path = folder.path() + "/root.assets";
    ASSERT_TRUE(WriteObjectsToFile(path.c_str(), {{1, &*source}}, SerializedFileWriterSettings()));
    LogCapture log;
    Object* object =
        PPtr<Object>::Dereference(GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1));
    ASSERT_NE(nullptr, object);
    const ossira::math::xform& root = static_cast<Avatar&>(*object).GetAsset()->m_Human->m_RootX;
    EXPECT_EQ(root.q, ossira::math::float4(0.0f, 0.0f, 0.0f, 1.0f));
    // The position was a number: it stays as stored.
    EXPECT_EQ(root.t.x, storedT.x);
    EXPECT_EQ(root.t.y, storedT.y);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].text.find("m_Avatar.m_Human.m_RootX.q"), std::string::npos) << log.messages[0].text;
    Object::Delete(object);
}

TEST_F(AvatarTest, ConsistencyRebuildsAShortHumanIndexArrayOnce)
{
    Rig rig;
    // Only the count is cut, to less than the human skeleton's node count; that mismatch is what
    // CheckConsistency has to notice.
    rig.avatar->m_HumanSkeletonIndexCount = 3;
    ScopedObject<Avatar> avatar;
    avatar->SetAsset(rig.avatar, Paths());
    avatar->CheckConsistency();
    const ossira::AvatarConstant* constant = avatar->GetAsset();
    ASSERT_EQ(constant->m_HumanSkeletonIndexCount, rig.human->m_Skeleton->m_Count);
    // In this rig a human skeleton node has the same index in the avatar skeleton, so the rebuilt
    // entry maps the jaw's node to itself.
    EXPECT_EQ(constant->m_HumanSkeletonIndexArray[rig.node[kJaw]], rig.node[kJaw]);
    // Kept to compare addresses: a second rebuild would put the array elsewhere, so the same
    // pointer shows that the second call left it alone.
    const SInt32* rebuilt = constant->m_HumanSkeletonIndexArray.Get();
    avatar->CheckConsistency();
    EXPECT_EQ(constant->m_HumanSkeletonIndexArray.Get(), rebuilt);
}
TEST_F(AvatarTest, UsersHearOfEveryChangeLoadAndDestruction)
{
    Rig rig;
    // Created without a ScopedObject because the test deletes it by hand to see the message sent
    // on destruction.
    Avatar* avatar = CreateObject<Avatar>();
    ScopedObject<AvatarUser> user;
    avatar->GetAvatarUsers().AddUser(user->users);
    avatar->SetAsset(rig.avatar, Paths());
    EXPECT_EQ(user->messages, 1);
    // Setting the avatar's own constant and map changes no data, yet it counts as a change and
    // sends a message.
    avatar->SetAsset(avatar->GetAsset(), avatar->GetTOS());
    EXPECT_EQ(user->messages, 2);
    EXPECT_EQ(avatar->GetTOS().size(), 2u);
    avatar->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(user->messages, 3);
    Object::Delete(avatar);
    // The user outlives the avatar, so its counter can still be read. The four messages are two
    // SetAsset calls, one awake and one deletion.
    EXPECT_EQ(user->messages, 4);
}
} // namespace AvatarTests
