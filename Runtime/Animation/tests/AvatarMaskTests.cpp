// The avatar mask: its body-part flags and transform paths with their index
// checks, the notifications each change sends (and the ones it does not),
// paths added and removed by subtree, and its stored forms, former field
// names and body-part counts a file may hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/AnimationMessages.h"
#include "Runtime/Animation/AvatarMask.h"
#include "Runtime/Animation/tests/BlobTestRecords.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/log/LogRepeatBound.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SceneWorld.h"

namespace AvatarMaskTests
{
// Counts the mask's notifications.
class MaskUser : public NamedObject
{
    // The class needs its own registration because CreateObject builds it like an engine object;
    // SetUp supplies the matching type registration.
    REGISTER_CLASS(MaskUser, NamedObject);

public:
    MaskUser(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), users(this) {}
    // Unlinks this object from whatever it listens to, so that no mask keeps a link to a destroyed
    // user.
    ~MaskUser() override { users.Clear(); }
    // Reached through the message handler that SetUp registers for kDidModifyMotion; each
    // delivered message adds one, so tests can compare exact totals.
    void OnDidModifyMotion() { ++messages; }

    UserList users;
    int messages = 0;
};

class AvatarMaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The first callback registers the test class under id 9342, the second its message
        // handler. Both are handed over at the start of the world, before any mask or user is
        // created.
        StartObjectWorld([](TypeRegistry& registry) { RegisterTestClass<MaskUser>(registry, 9342); },
                         [] { RegisterMessageHandler<&MaskUser::OnDidModifyMotion>(kDidModifyMotion); });
        RegisterDefaultConverters();
        mask = CreateObject<AvatarMask>();
        user = CreateObject<MaskUser>();
        // Connects the two user lists, which makes the mask's change messages reach the user. The
        // link is visible from both ends, as the last test shows through GetLinkCount.
        mask->GetUsers().AddUser(user->users);
    }
    void TearDown() override
    {
        Object::Delete(user);
        // The last test deletes the mask itself and sets the field to null, so this line also runs
        // with a null pointer.
        Object::Delete(mask);
        // Scene objects go before StopObjectWorld, since they live in the world that call shuts
        // down.
        objects.DeleteAll();
        StopObjectWorld();
    }
    Transform* Make(const char* name, Transform* parent = nullptr)
    {
        Transform* transform = objects.Make(name)->GetTransform();
        if (parent != nullptr)
            transform->SetParent(parent, false);
        return transform;
    }
    // Returns the paths in element order and keeps duplicates, so a comparison checks order and
    // repeats as well as content.
    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        for (const TransformMaskElement& element : mask->GetElements())
            paths.push_back(element.m_Path.c_str());
        return paths;
    }

    GameObjectFactory objects;
    AvatarMask* mask = nullptr;
    MaskUser* user = nullptr;
};

TEST_F(AvatarMaskTest, BodyPartsAreOnUntilSwitchedAndOnlyIndicesZeroToTwelveAreAccepted)
{
    EXPECT_EQ(0, mask->GetTransformCount());
    for (int part = 0; part < AvatarMask::kBodyPartCount; ++part)
        EXPECT_TRUE(mask->GetHumanoidBodyPartActive(part)) << part;
    LogCapture log;
    // Part 3 is already on, so writing 1 changes nothing and no message may be sent.
    mask->SetHumanoidBodyPartActive(3, 1);
    EXPECT_EQ(0, user->messages) << "the current value sends nothing";
    mask->SetHumanoidBodyPartActive(3, 0);
    EXPECT_EQ(1, user->messages);
    EXPECT_FALSE(mask->GetHumanoidBodyPartActive(3));
    EXPECT_TRUE(log.messages.empty());

    // 13 is the first index past the end, -1 lies below the range and 1000 is far outside it.
    for (int part : {13, -1, 1000})
    {
        log.messages.clear();
        // Each index's lines are counted apart from the repeat bound's.
        ResetLogRepeats();
        EXPECT_FALSE(mask->GetHumanoidBodyPartActive(part)) << part;
        mask->SetHumanoidBodyPartActive(part, 0);
        // One line comes from the read and one from the write, so a refused setter reports the
        // index too. The message count after the loop shows that no refused write notified
        // anybody.
        EXPECT_EQ(2, log.CountMessages("Invalid BodyPart Index", kLogTypeError)) << part;
    }
    EXPECT_EQ(1, user->messages);
}

TEST_F(AvatarMaskTest, TransformElementsAreResizedAndEditedByIndex)
{
    // Growing from 0 to 2 sends one message for the resize, not one for each new element. New
    // elements start with an empty path and weight 0.
    mask->SetTransformCount(2);
    EXPECT_EQ(1, user->messages);
    EXPECT_EQ("", std::string(mask->GetTransformPath(1).c_str()));
    EXPECT_EQ(0.0f, mask->GetTransformWeight(1));
    mask->SetTransformPath(1, "Arm");
    // The repeated path and the repeated weight are silent, so the total is 3: the resize, one
    // path change and one weight change.
    mask->SetTransformPath(1, "Arm");
    mask->SetTransformWeight(1, 0.5f);
    mask->SetTransformWeight(1, 0.5f);
    EXPECT_EQ(3, user->messages) << "equal values send nothing";
    EXPECT_EQ("Arm", std::string(mask->GetTransformPath(1).c_str()));
    // Resizing to the current count is no change and sends nothing.
    mask->SetTransformCount(2);
    EXPECT_EQ(3, user->messages);
    // The negative count becomes 0, which does change the size from 2 and therefore brings the
    // fourth message.
    mask->SetTransformCount(-5);
    EXPECT_EQ(0, mask->GetTransformCount());
    EXPECT_EQ(4, user->messages);

    LogCapture log;
    // The list is empty at this point, so even index 0 is invalid. Getters fall back to an empty
    // path and weight 0, and setters do nothing.
    for (int index : {0, -1, 3})
    {
        // Each index's lines are counted apart from the repeat bound's.
        ResetLogRepeats();
        EXPECT_EQ("", std::string(mask->GetTransformPath(index).c_str()));
        EXPECT_EQ(0.0f, mask->GetTransformWeight(index));
        mask->SetTransformPath(index, "X");
        mask->SetTransformWeight(index, 1.0f);
    }
    // Four calls for each of three indices make 12 errors.
    EXPECT_EQ(12, log.CountMessages("Invalid Transform Index", kLogTypeError));
    EXPECT_EQ(4, user->messages);
}

TEST_F(AvatarMaskTest, PathsAreAddedBySubtreeAndRemovedByPrefixOrExactly)
{
    Transform* root = Make("Root");
    Transform* arm = Make("Arm", root);
    Make("Hand", arm);
    // Child 0 of Arm is Hand, so the deepest path becomes Arm/Hand/Finger.
    Make("Finger", &arm->GetChild(0));
    // Arm2 and Armature begin with the same letters as Arm without being its children, which the
    // recursive removal below depends on.
    Transform* arm2 = Make("Arm2", root);
    Transform* armature = Make("Armature", root);
    Make("Hand", armature);

    // The root has no name in a relative path, so its element has the empty path. Added elements
    // start at weight 1, unlike the 0 given by a resize.
    mask->AddTransformPath(*root, false);
    ASSERT_EQ(1, mask->GetTransformCount());
    EXPECT_EQ("", std::string(mask->GetTransformPath(0).c_str()));
    EXPECT_EQ(1.0f, mask->GetTransformWeight(0));
    EXPECT_EQ(1, user->messages);
    mask->AddTransformPath(*arm, true);
    EXPECT_EQ(2, user->messages) << "one notification for the whole subtree";
    // Arm is already in the list. Adding it again appends a second element, because paths are not
    // checked for duplicates.
    mask->AddTransformPath(*arm, false);
    mask->AddTransformPath(*arm2, false);
    mask->AddTransformPath(*armature, true);
    EXPECT_EQ((std::vector<std::string>{"", "Arm", "Arm/Hand", "Arm/Hand/Finger", "Arm", "Arm2", "Armature",
                                        "Armature/Hand"}),
              Paths());

    const int before = user->messages;
    // The exact removal drops both Arm elements and leaves everything below Arm in place.
    mask->RemoveTransformPath(*arm, false);
    EXPECT_EQ((std::vector<std::string>{"", "Arm/Hand", "Arm/Hand/Finger", "Arm2", "Armature", "Armature/Hand"}),
              Paths());
    // The recursive removal compares plain text prefixes, not whole path segments. Arm2, Armature
    // and Armature/Hand start with Arm and go too; only the root's empty path stays.
    mask->RemoveTransformPath(*arm, true);
    EXPECT_EQ((std::vector<std::string>{""}), Paths());
    mask->RemoveTransformPath(*arm, true);
    EXPECT_EQ(before + 3, user->messages) << "a removal that matched nothing still tells the users";
    // The root's path is empty and an empty text is a prefix of every path, so this form clears
    // the list.
    mask->RemoveTransformPath(*root, true);
    EXPECT_EQ(0, mask->GetTransformCount());
}

TEST_F(AvatarMaskTest, AResetEmptiesTheElementsAndTurnsEveryPartOn)
{
    mask->SetTransformCount(3);
    // Index 12 is the last valid part, so the check after the reset also covers the end of the
    // flag array.
    mask->SetHumanoidBodyPartActive(12, 0);
    mask->Reset();
    EXPECT_EQ(0, mask->GetTransformCount());
    // A reset switches the flags back on but keeps all thirteen of them; the array is not emptied
    // like the elements.
    EXPECT_EQ(size_t(AvatarMask::kBodyPartCount), mask->GetMask().size());
    EXPECT_TRUE(mask->GetHumanoidBodyPartActive(12));
}

// A mask as older files store it: the element list and its fields under
// their former names, and any number of body-part flags.
struct OldElement
{
    // The record gives the engine type's name, so the type tree written from it describes a
    // TransformMaskElement whose fields merely have other names.
    static const char* GetTypeString() { return "TransformMaskElement"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(path, "path");
        transfer.Transfer(weight, "weight");
    }
    std::string path;
    float weight = 0.0f;
};
struct OldMask
{
    static const char* GetTypeString() { return "AvatarMask"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The plain binary read has no names to go by, so these steps must keep the order in which
        // AvatarMask reads them: name, padding, flags, elements. The alignment is needed because a
        // name can have any byte length.
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(flags, "m_Mask");
        transfer.Transfer(elements, "elements");
    }
    std::string name = "Upper";
    std::vector<UInt32> flags;
    std::vector<OldElement> elements;
};

// Writes the old record along with its type tree and lets that tree guide the safe read, so former
// names can be matched to the current fields.
void ReadWithTree(AvatarMask& mask, OldMask& old)
{
    TypeTree tree;
    const std::vector<UInt8> stored = BlobTestRecords::Write(old, &tree);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    bytes.assign(stored.begin(), stored.end());
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer transfer;
    transfer.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    transfer.GetReader().Init(cache, 0, bytes.size());
    mask.TransferSafeRead(transfer);
    transfer.GetReader().End();
}
// Reads the same bytes without a tree, purely by position, so field names play no part. The final
// position must equal the byte count, which proves that nothing was skipped or left over.
void ReadPlain(AvatarMask& mask, OldMask& old)
{
    const std::vector<UInt8> stored = BlobTestRecords::Write(old);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    bytes.assign(stored.begin(), stored.end());
    MemoryCacheReader cache(bytes);
    BinaryReadTransfer transfer;
    transfer.GetReader().Init(cache, 0, bytes.size());
    mask.TransferRead(transfer);
    EXPECT_EQ(bytes.size(), transfer.GetReader().End());
}

TEST_F(AvatarMaskTest, FormerFieldNamesLoadAndAnyStoredPartCountReadsAsThirteen)
{
    struct Case
    {
        size_t stored;
        bool typeTree;
    };
    // The counts cover exact, short, long and empty flag arrays. A read must consume every stored
    // flag even when it keeps only thirteen, or the elements after them would be read from the
    // wrong place.
    const Case cases[] = {{13, true}, {5, true}, {20, true}, {0, false}, {5, false}, {20, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.stored) + (c.typeTree ? " with tree" : " plain"));
        OldMask old;
        // Part i is on for odd i.
        for (size_t i = 0; i < c.stored; ++i)
            old.flags.push_back(UInt32(i % 2));
        old.elements = {{"Arm", 1.0f}, {"Arm/Hand", 0.25f}};
        ScopedObject<AvatarMask> loaded;
        if (c.typeTree)
            ReadWithTree(*loaded, old);
        else
            ReadPlain(*loaded, old);
        EXPECT_STREQ("Upper", loaded->GetName());
        ASSERT_EQ(size_t(AvatarMask::kBodyPartCount), loaded->GetMask().size());
        LogCapture log;
        for (int part = 0; part < AvatarMask::kBodyPartCount; ++part)
        {
            const bool stored = size_t(part) < c.stored;
            // Stored flags are kept and missing ones are switched on. With 5 stored, parts 0 to 4
            // read off, on, off, on, off and parts 5 to 12 read on; with 20, the last seven are
            // dropped.
            EXPECT_EQ(stored ? part % 2 == 1 : true, loaded->GetHumanoidBodyPartActive(part)) << part;
        }
        EXPECT_TRUE(log.messages.empty());
        ASSERT_EQ(2, loaded->GetTransformCount());
        EXPECT_EQ("Arm/Hand", std::string(loaded->GetTransformPath(1).c_str()));
        EXPECT_EQ(0.25f, loaded->GetTransformWeight(1));
    }
}

TEST_F(AvatarMaskTest, TheStoredFormRoundTripsAndALoadTellsTheUsers)
{
    mask->SetName("Legs");
    mask->SetHumanoidBodyPartActive(4, 0);
    Transform* root = Make("Root");
    mask->AddTransformPath(*Make("Spine", root), true);
    // A freshly added element has weight 1, so 0.75 proves that the stored weight is read back and
    // not a default.
    mask->SetTransformWeight(0, 0.75f);
    const std::vector<UInt8> stored = BlobTestRecords::Write(*mask);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    bytes.assign(stored.begin(), stored.end());
    ScopedObject<AvatarMask> copy;
    MemoryCacheReader cache(bytes);
    BinaryReadTransfer transfer;
    transfer.GetReader().Init(cache, 0, bytes.size());
    copy->TransferRead(transfer);
    EXPECT_EQ(bytes.size(), transfer.GetReader().End());
    EXPECT_STREQ("Legs", copy->GetName());
    EXPECT_FALSE(copy->GetHumanoidBodyPartActive(4));
    EXPECT_TRUE(copy->GetHumanoidBodyPartActive(5));
    ASSERT_EQ(1, copy->GetTransformCount());
    EXPECT_EQ("Spine", std::string(copy->GetTransformPath(0).c_str()));
    EXPECT_EQ(0.75f, copy->GetTransformWeight(0));

    MaskUser* listener = CreateObject<MaskUser>();
    // The listener is linked only after the read, so the single message it counts comes from
    // AwakeAfterLoad.
    copy->GetUsers().AddUser(listener->users);
    copy->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1, listener->messages);
    // A destroyed mask lets its users go.
    Object::Delete(mask);
    mask = nullptr;
    // The user's own list must be empty although only the mask was deleted, so the link is removed
    // from both ends.
    EXPECT_EQ(0u, user->users.GetLinkCount());
    Object::Delete(listener);
}
} // namespace AvatarMaskTests
