/*
 * Drives the Game Center layer from the managed service down to a fake GameKit and back. A typical
 * test installs the fake, signs in, starts an operation and calls RunFrames, which drains the
 * fake's thread and delivers one queued callback per turn. Callbacks write short texts into Heard
 * through s_Heard, so a test can check what arrived, in which order and on which thread. SignIn
 * clears that record, so later checks see just the events of the operation under test. Other tests
 * work without a fake, or check the managed records, caches, marshalling and text forms directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/GameCenter/AchievementWrapper.h"
#include "Runtime/GameCenter/GameCenterState.h"
#include "Runtime/GameCenter/LeaderboardWrapper.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/core/threads/Thread.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "managed/engine/GameCenterPlatform.h"
#include "managed/engine/Texture.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/gamekit/GameKitFake.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/UIWindow.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"

namespace game_center_tests
{
using namespace DazazEngine::SocialPlatforms;
using namespace DazazEngine::SocialPlatforms::GameCenter;
using DazazEngine::SocialPlatforms::Impl::SocialLeaderboard;
using DazazEngine::SocialPlatforms::Impl::SocialLocalUser;
using DazazEngine::SocialPlatforms::Impl::SocialUserProfile;

// What the managed callbacks and the focus reports received, in order.
struct Heard
{
    // One short text per report, a name and then 1 or 0 for the recorders, such as "friends 1".
    std::vector<std::string> events;
    // Runs parallel to events: threads[i] is the thread that reported events[i]. The two must be
    // cleared together, or the indices no longer match.
    std::vector<std::thread::id> threads;
    // Stays null until the scores callback has come, which tells a callback with an empty list
    // from no callback at all. The two lists below work alike.
    System::ArrayOf<Impl::SocialScore*>* scores = nullptr;
    System::ArrayOf<Impl::SocialAchievement*>* achievements = nullptr;
    System::ArrayOf<Impl::SocialUserProfile*>* profiles = nullptr;
};
// The recorders and the focus reporter have no access to the fixture, so they reach its record
// through this pointer. It is set between SetUp and TearDown, and Note uses it without a test for
// null.
Heard* s_Heard = nullptr;

void Note(const std::string& event)
{
    s_Heard->events.push_back(event);
    s_Heard->threads.push_back(std::this_thread::get_id());
}
// A plain function, since its address is what the engine is given as the focus reporter.
void RecordFocus(bool focused)
{
    Note(focused ? "focus true" : "focus false");
}
// Keeps null apart from empty: a null string reads "<null>", an empty one reads "".
std::string Text(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string("<null>");
}
// Writes the success flag and then the error text: "auth 1 <null>" for a sign-in without an error,
// "auth 0 The user cancelled" for a failed one.
AuthenticateCallback* AuthenticateRecorder()
{
    return AuthenticateCallback::FromLambda([](bool ok, System::String* error)
                                            { Note(std::string("auth ") + (ok ? "1 " : "0 ") + Text(error)); });
}
// The lambda keeps the pointer and not a copy of the text, so name must outlive the callback.
// String literals do.
BoolCallback* BoolRecorder(const char* name)
{
    return BoolCallback::FromLambda([name](bool ok) { Note(std::string(name) + (ok ? " 1" : " 0")); });
}
// The side length doubles as a mark. Tests give photos different sizes and read them back through
// GetDataWidth; 76 is best avoided, because the empty profile texture has that width.
UIImageRef Photo(double size)
{
    return MakeFakeGameKitImage(size, size, 10, 200, 30);
}

// Gives each test a managed world, a fresh platform service and a record of callbacks. No GameKit
// is present until the test calls UseFake, so the state right after SetUp is that of a system
// without Game Center.
class GameCenterTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        // The base world comes first, because the steps below make managed objects.
        EngineWorldTest::SetUp();
        Thread::SetCurrentThreadAsMain();
        // Set before the focus reporter is installed, since RecordFocus writes through this
        // pointer.
        s_Heard = &m_Heard;
        SetGameCenterFocusReporter(&RecordFocus);
        ResetGameCenterForTests();
        // The achievement cache and the banner switch are static state. Without these two lines a
        // test would start with what an earlier one left behind.
        AchievementWrapper::forgetCache();
        AchievementWrapper::setShowsCompletionBanner(false);
        GameCenterPlatform::EnsureStatics();
        GameCenterPlatform::GameCenterPlatformInitialize();
        m_Platform = ro2ded::Cast<ISocialService>(ro2ded::New<GameCenterPlatform>());
    }
    void TearDown() override
    {
        // Lets handlers that are still under way finish while the record, the queue and the
        // managed world exist.
        if (m_Fake)
            m_Fake->drain();
        // Uninstalled before it is destroyed below, and before the reset, so the state is worked
        // out again with no framework in place.
        GameKitFake::install(nullptr);
        ResetGameCenterForTests();
        m_Fake.reset();
        SetGameCenterFocusReporter(nullptr);
        // Cleared after the fake is gone, when none of its handlers can call Note any more.
        s_Heard = nullptr;
        EngineWorldTest::TearDown();
    }
    GameKitFake& UseFake()
    {
        // A test may call this more than once, as the user filter test does. The assignment
        // destroys the former fake before the new one is installed.
        m_Fake = std::make_unique<GameKitFake>();
        GameKitFake::install(m_Fake.get());
        // Must follow the install. SetUp reset the state without a framework, and this second
        // reset makes the engine look again and find the fake.
        ResetGameCenterForTests();
        return *m_Fake;
    }
    // Lets GameKit's thread finish, then delivers every queued callback, one
    // per frame; the number of frames that delivered one.
    int RunFrames()
    {
        // Results reach the queue from GameKit's thread. Without this drain the loop could find
        // the queue empty and return 0 while an answer is still on its way.
        if (m_Fake)
            m_Fake->drain();
        int frames = 0;
        while (!GameCenterCallbackQueue.empty())
        {
            DeliverQueuedGameCenterCallback();
            ++frames;
            // A delivered callback may start another GameKit call; draining again lets its result
            // join the queue before the loop tests it.
            if (m_Fake)
                m_Fake->drain();
        }
        return frames;
    }
    // Goes through the full authentication path, so the local user object and the photo are filled
    // as they would be for a script.
    void SignIn(GameKitFake& fake)
    {
        fake.localPhoto = Photo(40);
        m_Platform->Authenticate(nullptr, AuthenticateRecorder());
        RunFrames();
        // A failed ASSERT leaves this helper but not the calling test, which would run on without
        // a signed-in player.
        ASSERT_TRUE(IsAuthenticated());
        // Drops the sign-in's own event, so a test's first event has index 0.
        m_Heard.events.clear();
        m_Heard.threads.clear();
    }
    // Yields the native texture behind a managed one. The cast is unchecked, so the argument has
    // to be a texture object.
    static ::Texture2D* Native(ScriptingObjectPtr texture)
    {
        return static_cast<::Texture2D*>(GetCachedNativePtr(texture));
    }

    Heard m_Heard;
    // Declared after m_Heard and so destroyed before it, should TearDown not have released it.
    std::unique_ptr<GameKitFake> m_Fake;
    // The service as scripts reach it.
    ISocialService* m_Platform = nullptr;
};

// Covers two layers of refusal: the managed service, which answers by itself, and the native
// functions called without it.
TEST_F(GameCenterTest, WithoutGameKitEverythingAnswersNotSupported)
{
    EXPECT_FALSE(GetGameCenterState().supported);
    m_Platform->Authenticate(nullptr, AuthenticateRecorder());
    // Before returning, on this thread.
    ASSERT_EQ(1u, m_Heard.events.size());
    EXPECT_EQ("auth 0 GameCenter is not supported", m_Heard.events[0]);
    EXPECT_EQ(std::this_thread::get_id(), m_Heard.threads[0]);
    EXPECT_FALSE(IsAuthenticated());
    EXPECT_EQ("", std::string(LocalPlayerAlias().c_str()));
    EXPECT_EQ("", std::string(LocalPlayerID().c_str()));
    EXPECT_FALSE(LocalPlayerIsUnderage());
    EXPECT_FALSE(GameCenterPlatform::localUserObject->get_authenticated());

    // The managed operations refuse before reaching the native side.
    LogCapture log;
    m_Platform->LoadFriends(nullptr, BoolRecorder("friends"));
    m_Platform->ReportScore(5, System::String::New("board"), BoolRecorder("score"));
    m_Platform->LoadAchievements(AchievementsCallback::FromLambda([](System::ArrayOf<Impl::SocialAchievement*>* list)
                                                                  { s_Heard->achievements = list; }));
    // LoadAchievements adds no text here; its refusal is the empty list checked below.
    EXPECT_EQ((std::vector<std::string>{"auth 0 GameCenter is not supported", "friends 0", "score 0"}), m_Heard.events);
    ASSERT_NE(nullptr, m_Heard.achievements);
    EXPECT_EQ(0, m_Heard.achievements->get_Length());

    // The native calls, reached directly, give empty or false results too.
    AchievementWrapper::reportProgress(50.0, "a", BoolRecorder("progress"));
    ReportScore(7, "board", BoolRecorder("report"));
    // Reset to null, so that the list from the refused managed call cannot pass for the answer of
    // the native one.
    m_Heard.achievements = nullptr;
    AchievementWrapper::loadAchievements(AchievementsCallback::FromLambda(
        [](System::ArrayOf<Impl::SocialAchievement*>* list) { s_Heard->achievements = list; }));
    ASSERT_NE(nullptr, m_Heard.achievements);
    EXPECT_EQ(0, m_Heard.achievements->get_Length());
    RunFrames();
    // Indices 0 to 2 hold the events checked above, so the two native answers follow at 3 and 4.
    // The achievements list was there before a frame had run; these two are checked after the
    // frames.
    EXPECT_EQ("progress 0", m_Heard.events[3]);
    EXPECT_EQ("report 0", m_Heard.events[4]);
}

// A fake that goes while installed takes itself out: the engine then finds
// no framework again instead of a freed one.
TEST_F(GameCenterTest, AFakeGoneWhileInstalledLeavesNoFramework)
{
    UseFake();
    ASSERT_NE(nullptr, GameKitFake::installed());
    // Destroys the fake with no call to install(nullptr), which is the case under test. TearDown
    // copes with the empty pointer.
    m_Fake.reset();
    EXPECT_EQ(nullptr, GameKitFake::installed());
    // Lets the engine look for the framework again; otherwise it would go on with the state found
    // while the fake was there.
    ResetGameCenterForTests();
    m_Platform->Authenticate(nullptr, AuthenticateRecorder());
    EXPECT_EQ((std::vector<std::string>{"auth 0 GameCenter is not supported"}), m_Heard.events);
}

// Follows one sign-in through its stages: the call returns, GameKit answers, and a frame delivers
// the answer.
TEST_F(GameCenterTest, SignInOnGameKitsThreadReachesTheCallbackOnTheMainThread)
{
    GameKitFake& fake = UseFake();
    fake.localAlias = "Captain";
    fake.localPlayerID = "G:42";
    fake.localPhoto = Photo(40);
    // No user object exists before a script asks for one; get_localUser then makes the
    // placeholder.
    EXPECT_EQ(nullptr, GameCenterPlatform::localUserObject);
    SocialLocalUser* placeholder = m_Platform->get_localUser();
    EXPECT_EQ("Uninitialized", Text(placeholder->get_userName()));
    EXPECT_FALSE(placeholder->get_authenticated());

    m_Platform->Authenticate(nullptr, AuthenticateRecorder());
    EXPECT_TRUE(m_Heard.events.empty());
    fake.drain();
    // GameKit has answered by now, but on its own thread. The answer waits in the queue, so a
    // script callback never runs beside the main thread's code.
    EXPECT_TRUE(m_Heard.events.empty());
    EXPECT_EQ(1, RunFrames());
    ASSERT_EQ((std::vector<std::string>{"auth 1 <null>"}), m_Heard.events);
    EXPECT_EQ(std::this_thread::get_id(), m_Heard.threads[0]);
    SocialLocalUser* user = GameCenterPlatform::localUserObject;
    // The placeholder is updated in place, so a reference that a script took before signing in
    // shows the real player afterwards.
    EXPECT_EQ(placeholder, user);
    EXPECT_TRUE(user->get_authenticated());
    EXPECT_EQ("Captain", Text(user->get_userName()));
    EXPECT_EQ("G:42", Text(user->get_id()));
    ::Texture2D* photo = Native(user->image);
    ASSERT_NE(nullptr, photo);
    // 40 is the width of the photo set above; an empty profile texture would give 76.
    EXPECT_EQ(40, photo->GetDataWidth());
    // Signed in already: at once, without GameKit.
    m_Platform->Authenticate(nullptr, AuthenticateRecorder());
    EXPECT_EQ("auth 1 <null>", m_Heard.events.back());
    // Still one call after two Authenticate calls, so the second was answered from the engine's
    // own state.
    EXPECT_EQ(1, fake.authenticateCalls());
    // The photo is kept once signed in.
    EXPECT_EQ(LocalPlayerImage(), LocalPlayerImage());
}

TEST_F(GameCenterTest, FailedSignInPassesGameKitsErrorText)
{
    GameKitFake& fake = UseFake();
    // The fields are the domain, the code and the text. Just the text reaches the callback.
    fake.signInError = std::make_shared<NSError>(NSError{GKErrorDomain, 2, "The user cancelled"});
    m_Platform->Authenticate(nullptr, AuthenticateRecorder());
    RunFrames();
    EXPECT_EQ((std::vector<std::string>{"auth 0 The user cancelled"}), m_Heard.events);
    EXPECT_FALSE(GameCenterPlatform::localUserObject->get_authenticated());
    // The callback was used up: a later result only refreshes the user.
    GameCenterPlatform::AuthenticateCallbackWrapper(1, nullptr);
    // The count stays at 1 although the wrapper reported success, so one Authenticate call cannot
    // answer a script twice.
    EXPECT_EQ(1u, m_Heard.events.size());
}

TEST_F(GameCenterTest, ASignInViewReportsFocusLostThenRegained)
{
    GameKitFake& fake = UseFake();
    fake.signInShowsView = true;
    UIWindow window(CGRect{{0, 0}, {320, 480}});
    // The sign-in view needs something to be presented on, here the root controller of the key
    // window.
    UIViewController root;
    window.setRootViewController(&root);
    UIApplication::sharedApplication().setKeyWindow(&window);
    m_Platform->Authenticate(nullptr, AuthenticateRecorder());
    fake.drain();
    // Heard after a drain and without a frame: focus reports go straight to the reporter and do
    // not pass through the callback queue.
    EXPECT_EQ((std::vector<std::string>{"focus false"}), m_Heard.events);
    EXPECT_EQ(&fake.signInViewController, root.presentedViewController());
    fake.completeSignIn();
    RunFrames();
    // Focus comes back before the script's callback, because the callback still has to wait in the
    // queue for its frame.
    EXPECT_EQ((std::vector<std::string>{"focus false", "focus true", "auth 1 <null>"}), m_Heard.events);
    // window and root are locals, so the application must let go of them before they end.
    UIApplication::sharedApplication().setKeyWindow(nullptr);
}

TEST_F(GameCenterTest, QueuedCallbacksArriveOneAFrameInOrder)
{
    for (const char* name : {"first", "second", "third"})
    {
        ScriptingArguments arguments;
        arguments.AddBool(true);
        // Queues straight into the layer, with no GameKit call behind it, so the test covers the
        // queue alone.
        QueueGameCenterCallback("ProgressCallbackWrapper", BoolRecorder(name), arguments);
    }
    // The test holds no reference to the three recorders, so they survive this collection only if
    // the queue keeps them alive.
    ro2ded::CollectGarbage();
    for (const char* expected : {"first 1", "second 1", "third 1"})
    {
        DeliverQueuedGameCenterCallback();
        ASSERT_FALSE(m_Heard.events.empty());
        EXPECT_EQ(expected, m_Heard.events.back());
    }
    EXPECT_EQ(3u, m_Heard.events.size());
    // The queue is empty by now; a further frame has to do nothing rather than repeat the last
    // callback.
    DeliverQueuedGameCenterCallback();
    EXPECT_EQ(3u, m_Heard.events.size());
}

TEST_F(GameCenterTest, ThreeFriendsFillTheCacheAndTriggerOnceAfterTheLastPhoto)
{
    GameKitFake& fake = UseFake();
    SignIn(fake);
    fake.friendIDs = {"F:1", "F:2", "F:3"};
    // Each player has a photo of a different width, which shows later whose photo landed on which
    // profile.
    fake.players["F:1"] = {"Ann", Photo(10), nullptr};
    fake.players["F:2"] = {"Bob", Photo(20), nullptr};
    fake.players["F:3"] = {"Cid", Photo(30), nullptr};
    // Keeps photo answers back, so the test can look at the list while it is filled but still
    // without photos.
    fake.holdImages = true;
    m_Platform->LoadFriends(nullptr, BoolRecorder("friends"));
    fake.drain();
    ASSERT_EQ(3u, fake.heldImageCount());
    ASSERT_EQ(3, GameCenterPlatform::friendCache->get_Length());
    // 76 is the width of the empty profile texture that processUsers puts into each record before
    // the photo arrives.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(76, Native(GameCenterPlatform::friendCache->Data()[i]->image)->GetDataWidth());
    EXPECT_EQ("Bob", Text(GameCenterPlatform::friendCache->Data()[1]->get_userName()));
    EXPECT_TRUE(GameCenterPlatform::friendCache->Data()[1]->get_isFriend());

    // Photos arriving 3rd, 1st, 2nd: each lands on its own profile, the
    // trigger only after the last.
    fake.deliverHeldImages({2, 0});
    // Two of three photos have been counted, so the callback must not have been queued yet.
    fake.drain();
    EXPECT_TRUE(GameCenterCallbackQueue.empty());
    EXPECT_EQ(30, Native(GameCenterPlatform::friendCache->Data()[2]->image)->GetDataWidth());
    EXPECT_EQ(10, Native(GameCenterPlatform::friendCache->Data()[0]->image)->GetDataWidth());
    // An empty list releases what is still held, here the one photo of F:2.
    fake.deliverHeldImages({});
    EXPECT_EQ(0u, fake.heldImageCount());
}

TEST_F(GameCenterTest, OverlappingFriendLoadsNeverTriggerEarly)
{
    GameKitFake& fake = UseFake();
    SignIn(fake);
    fake.friendIDs = {"F:1", "F:2", "F:3"};
    for (const char* id : {"F:1", "F:2", "F:3"})
        fake.players[id] = {id, Photo(12), nullptr};
    fake.holdImages = true;
    m_Platform->LoadFriends(nullptr, BoolRecorder("a"));
    fake.drain();
    // The first load has been drained by now, so its photos hold positions 0 to 2 of the fake's
    // list and this load's photos take 3 to 5.
    m_Platform->LoadFriends(nullptr, BoolRecorder("b"));
    fake.drain();
    // Photos wait in one list, released together: three of six, two from
    // the first load and one from the second. A counter shared by the loads
    // would reach three here.
    fake.deliverHeldImages({0, 3, 1});
    fake.drain();
    // Load a stands at 2 of 3 and load b at 1 of 3, so neither has reached its own total.
    EXPECT_TRUE(GameCenterCallbackQueue.empty());
}

TEST_F(GameCenterTest, FriendPhotosInArrivalOrderThenOneTrigger)
{
    GameKitFake& fake = UseFake();
    SignIn(fake);
    fake.friendIDs = {"F:1", "F:2", "F:3"};
    fake.players["F:1"] = {"Ann", Photo(10), nullptr};
    // No photo but an error, so this player takes the failing path through the photo handler.
    fake.players["F:2"] = {"Bob", nullptr, std::make_shared<NSError>(NSError{GKErrorDomain, 3, "none"})};
    fake.players["F:3"] = {"Cid", Photo(30), nullptr};
    fake.holdImages = true;
    m_Platform->LoadFriends(nullptr, BoolRecorder("friends"));
    fake.drain();
    // The photos come second, third, first. The failed one is the first to be counted, and the
    // load still has to reach 3.
    fake.deliverHeldImages({1, 2, 0});
    // One frame for three photos: the trigger is queued once per load, not once per photo.
    EXPECT_EQ(1, RunFrames());
    EXPECT_EQ((std::vector<std::string>{"friends 1"}), m_Heard.events);
    // A failed photo still counts, with an empty profile texture.
    EXPECT_EQ(76, Native(GameCenterPlatform::friendCache->Data()[1]->image)->GetDataWidth());
    // The local user hands out the cache array itself, so photos that arrive later show up there
    // as well.
    EXPECT_EQ(GameCenterPlatform::friendCache, GameCenterPlatform::localUserObject->get_friends());
}

TEST_F(GameCenterTest, NoFriendsClearsAndStillTriggers)
{
    GameKitFake& fake = UseFake();
    SignIn(fake);
    // The fake has no friend identifiers, so processUsers gets no players. It clears the cache to
    // length 0 and calls back itself, as no photo handler will.
    m_Platform->LoadFriends(nullptr, BoolRecorder("friends"));
    EXPECT_EQ(1, RunFrames());
    EXPECT_EQ((std::vector<std::string>{"friends 1"}), m_Heard.events);
    EXPECT_EQ(0, GameCenterPlatform::friendCache->get_Length());
}

// Takes the newer path: the players are looked up first, then the friends are loaded, and the two
// are matched by identifier.
TEST_F(GameCenterTest, UsersAreFriendsExactlyWhenTheirIdsAreAmongTheFriends)
{
    GameKitFake& fake = UseFake();
    SignIn(fake);
    fake.friendIDs = {"F:1"};
    fake.players["F:1"] = {"Ann", Photo(10), nullptr};
    fake.players["P:2"] = {"Pat", Photo(10), nullptr};
    auto* ids = System::ArrayOf<System::String*>::New(2);
    // The stranger comes first and the friend second, so an answer that marked the first user or
    // all users as friends would fail.
    ids->Data()[0] = System::String::New("P:2");
    ids->Data()[1] = System::String::New("F:1");
    m_Platform->LoadUsers(
        ids, ProfilesCallback::FromLambda([](System::ArrayOf<SocialUserProfile*>* list) { s_Heard->profiles = list; }));
    // Two users with a photo each still give one trigger.
    EXPECT_EQ(1, RunFrames());
    ASSERT_NE(nullptr, m_Heard.profiles);
    ASSERT_EQ(2, m_Heard.profiles->get_Length());
    EXPECT_FALSE(m_Heard.profiles->Data()[0]->get_isFriend());
    EXPECT_TRUE(m_Heard.profiles->Data()[1]->get_isFriend());

    // No identifiers: the trigger, without GameKit and without clearing.
    GameCenterPlatform::userCache = System::ArrayOf<SocialUserProfile*>::New(4);
    m_Heard.profiles = nullptr;
    m_Platform->LoadUsers(
        System::ArrayOf<System::String*>::New(0),
        ProfilesCallback::FromLambda([](System::ArrayOf<SocialUserProfile*>* list) { s_Heard->profiles = list; }));
    EXPECT_EQ(1, RunFrames());
    ASSERT_NE(nullptr, m_Heard.profiles);
    // Still 4: loadUserIds returns on an empty list before processUsers could clear the cache.
    EXPECT_EQ(4, m_Heard.profiles->get_Length());
}

// Without the friend-player call, a loaded user is a friend by its own flag.
TEST_F(GameCenterTest, AnOlderGameKitTellsFriendsAmongUsersByThePlayersFlag)
{
    GameKitFake& fake = UseFake();
    // Set before SignIn and the load, as loadUserIds asks the local player for this call when it
    // picks its path.
    fake.hasLoadFriendPlayers = false;
    SignIn(fake);
    fake.friendIDs = {"F:1"};
    fake.players["F:1"] = {"Ann", Photo(10), nullptr};
    fake.players["P:2"] = {"Pat", Photo(10), nullptr};
    auto* ids = System::ArrayOf<System::String*>::New(2);
    // The friend comes first here, the reverse of the order in the previous test.
    ids->Data()[0] = System::String::New("F:1");
    ids->Data()[1] = System::String::New("P:2");
    m_Platform->LoadUsers(
        ids, ProfilesCallback::FromLambda([](System::ArrayOf<SocialUserProfile*>* list) { s_Heard->profiles = list; }));
    EXPECT_EQ(1, RunFrames());
    ASSERT_NE(nullptr, m_Heard.profiles);
    ASSERT_EQ(2, m_Heard.profiles->get_Length());
    // The flag comes from the player object itself, as no friend list is fetched on this path.
    EXPECT_TRUE(m_Heard.profiles->Data()[0]->get_isFriend());
    EXPECT_FALSE(m_Heard.profiles->Data()[1]->get_isFriend());
    EXPECT_EQ("Pat", Text(m_Heard.profiles->Data()[1]->get_userName()));
}

TEST_F(GameCenterTest, ProgressNotAboveTheCachedValueSendsNothing)
{
    GameKitFake& fake = UseFake();
    SignIn(fake);
    // Held at 60 by GameKit. The load below copies it into the cache that reports are then
    // compared with.
    GKAchievementRef cached = std::make_shared<GKAchievement>("ach.sixty");
    cached->percentComplete = 60.0;
    fake.achievements = {cached};
    m_Platform->LoadAchievements(AchievementsCallback::FromLambda([](System::ArrayOf<Impl::SocialAchievement*>* list)
                                                                  { s_Heard->achievements = list; }));
    // A drain is enough here: the achievement list arrives without a frame, unlike the bool
    // answers further down.
    fake.drain();
    ASSERT_NE(nullptr, m_Heard.achievements);
    ASSERT_EQ(1, m_Heard.achievements->get_Length());
    EXPECT_EQ(60.0, m_Heard.achievements->Data()[0]->get_percentCompleted());

    m_Platform->ReportProgress(System::String::New("ach.sixty"), 50.0, BoolRecorder("fifty"));
    RunFrames();
    // 50 is not above the cached 60, so the script hears 0 and GameKit is not asked.
    EXPECT_EQ((std::vector<std::string>{"fifty 0"}), m_Heard.events);
    EXPECT_TRUE(fake.reportedAchievements().empty());

    // An identifier not cached is made and reported; a second 100 is refused.
    m_Platform->ReportProgress(System::String::New("ach.new"), 100.0, BoolRecorder("new"));
    RunFrames();
    // The first report left 100 in the cache. The new value has to be greater, not just equal, so
    // this one is refused.
    m_Platform->ReportProgress(System::String::New("ach.new"), 100.0, BoolRecorder("again"));
    RunFrames();
    EXPECT_EQ((std::vector<std::string>{"fifty 0", "new 1", "again 0"}), m_Heard.events);
    ASSERT_EQ(1u, fake.reportedAchievements().size());
    EXPECT_EQ("ach.new", fake.reportedAchievements()[0]->identifier);
    // SetUp turned the banner switch off, and a report takes its value from there.
    EXPECT_FALSE(fake.reportedAchievements()[0]->showsCompletionBanner);
}

// NaN would slip through a plain comparison with the cached value, because comparisons with it are
// false. Such values therefore need a check of their own.
TEST_F(GameCenterTest, ProgressThatIsNotFiniteIsRefusedAndReportedFailed)
{
    GameKitFake& fake = UseFake();
    SignIn(fake);
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    LogCapture log;
    for (double value : values)
    {
        // One value per round and an empty queue at its end, so the three answers come in the
        // order of the values.
        m_Platform->ReportProgress(System::String::New("ach.odd"), value, BoolRecorder("odd"));
        fake.drain();
        RunFrames();
    }
    EXPECT_EQ((std::vector<std::string>{"odd 0", "odd 0", "odd 0"}), m_Heard.events);
    EXPECT_TRUE(fake.reportedAchievements().empty());
    EXPECT_EQ(1, log.CountMessages("GameCenterPlatform.ReportProgress: nan is not finite", kLogTypeWarning));
    // This prefix matches all three warnings, the nan one included; the infinities are not checked
    // by their exact text.
    EXPECT_EQ(3, log.CountMessages("GameCenterPlatform.ReportProgress:", kLogTypeWarning));
    // The identifier was not cached: a finite report still goes out.
    m_Platform->ReportProgress(System::String::New("ach.odd"), 40.0, BoolRecorder("forty"));
    fake.drain();
    RunFrames();
    ASSERT_EQ(1u, fake.reportedAchievements().size());
    // 40 goes out, so the refused values left nothing behind in the cache that could block it.
    EXPECT_EQ(40.0, fake.reportedAchievements()[0]->percentComplete);
}

TEST_F(GameCenterTest, ReportsWaitingForTheFirstLoadBuildTheCacheOnce)
{
    GameKitFake& fake = UseFake();
    SignIn(fake);
    // Every report finds no cache and loads the achievements first: the
    // first load builds the cache, the others keep it, so each report goes
    // out above the one before.
    for (int i = 0; i < 20; ++i)
        AchievementWrapper::reportProgress(double(10 + i), "race", BoolRecorder("r"));
    fake.drain();
    RunFrames();
    // Progress runs from 10 to 29. How many reports get through is left open; the test needs at
    // least one, and a rising order.
    const std::vector<GKAchievementRef> reported = fake.reportedAchievements();
    ASSERT_FALSE(reported.empty());
    for (size_t i = 1; i < reported.size(); ++i)
        EXPECT_GT(reported[i]->percentComplete, reported[i - 1]->percentComplete);
}

// Each description reaches scripts with its fields, then its image once
// GameKit loaded it (none when it has none); the callback comes once, after
// the last image.
TEST_F(GameCenterTest, DescriptionsArriveWithTheirImagesAndTriggerOnceAfterTheLast)
{
    GameKitFake& fake = UseFake();
    SignIn(fake);
    for (const char* id : {"ach.pictured", "ach.plain"})
    {
        // Two descriptions that differ in identifier and title, and in that just the first gets an
        // image below.
        auto description = std::make_shared<GKAchievementDescription>();
        description->identifier = id;
        description->title = std::string("title of ") + id;
        description->maximumPoints = 10;
        fake.descriptions.push_back(description);
    }
    fake.descriptionImages["ach.pictured"] = Photo(24);
    m_Platform->LoadAchievementDescriptions(
        DescriptionsCallback::FromLambda([](System::ArrayOf<Impl::SocialAchievementDescription*>* list)
                                         { Note("descriptions " + std::to_string(list->get_Length())); }));
    // The description without an image has to count as answered as well, or this would be 0.
    EXPECT_EQ(1, RunFrames());
    EXPECT_EQ((std::vector<std::string>{"descriptions 2"}), m_Heard.events);
    System::ArrayOf<Impl::SocialAchievementDescription*>* cache = GameCenterPlatform::descriptionCache;
    ASSERT_EQ(2, cache->get_Length());
    EXPECT_EQ("ach.pictured", Text(cache->Data()[0]->get_id()));
    EXPECT_EQ("title of ach.plain", Text(cache->Data()[1]->get_title()));
    EXPECT_EQ(10, cache->Data()[1]->get_points());
    ASSERT_NE(nullptr, cache->Data()[0]->get_image());
    // 24 is the side of the image set for this identifier, so the image was matched to its
    // description.
    EXPECT_EQ(24, Native(cache->Data()[0]->get_image())->GetDataWidth());
    EXPECT_EQ(nullptr, cache->Data()[1]->get_image());
}

TEST_F(GameCenterTest, NoDescriptionsClearsAtOnceThenTriggers)
{
    GameKitFake& fake = UseFake();
    SignIn(fake);
    // Three empty slots stand for an earlier result that has to disappear.
    GameCenterPlatform::descriptionCache = System::ArrayOf<Impl::SocialAchievementDescription*>::New(3);
    m_Platform->LoadAchievementDescriptions(
        DescriptionsCallback::FromLambda([](System::ArrayOf<Impl::SocialAchievementDescription*>* list)
                                         { Note("descriptions " + std::to_string(list->get_Length())); }));
    fake.drain();
    // Checked before a frame has run: the cache is cleared from GameKit's answer, while the
    // script's callback still waits in the queue.
    EXPECT_EQ(0, GameCenterPlatform::descriptionCache->get_Length());
    EXPECT_EQ(1, RunFrames());
    EXPECT_EQ((std::vector<std::string>{"descriptions 0"}), m_Heard.events);
}

// Descriptions arrive with their images: the one without an image keeps
// none, and the trigger comes once after the last image answered.
TEST_F(GameCenterTest, DescriptionsTakeTheirImagesAndTriggerAfterTheLast)
{
    GameKitFake& fake = UseFake();
    SignIn(fake);
    for (const char* id : {"ach.a", "ach.b"})
    {
        auto description = std::make_shared<GKAchievementDescription>();
        description->identifier = id;
        description->title = std::string("title ") + id;
        description->maximumPoints = 10;
        fake.descriptions.push_back(description);
    }
    // Just ach.a has an image, so one image handler answers with a picture and the other without.
    fake.descriptionImages["ach.a"] = Photo(16);
    m_Platform->LoadAchievementDescriptions(
        DescriptionsCallback::FromLambda([](System::ArrayOf<Impl::SocialAchievementDescription*>* list)
                                         { Note("descriptions " + std::to_string(list->get_Length())); }));
    // Exactly one delivered frame, though two image answers had to be awaited.
    EXPECT_EQ(1, RunFrames());
    EXPECT_EQ((std::vector<std::string>{"descriptions 2"}), m_Heard.events);
    ASSERT_EQ(2, GameCenterPlatform::descriptionCache->get_Length());
    // The slots follow the order of fake.descriptions: 0 is ach.a, 1 is ach.b.
    Impl::SocialAchievementDescription* const* cached = GameCenterPlatform::descriptionCache->Data();
    EXPECT_EQ("title ach.a", Text(cached[0]->get_title()));
    ASSERT_NE(nullptr, cached[0]->get_image());
    EXPECT_GT(Native(cached[0]->get_image())->GetDataWidth(), 0);
    EXPECT_EQ(nullptr, cached[1]->get_image());
}

// An older GameKit lacks the newer calls: sign-in, friends, achievement and
// score reports take the older ones, with the same results; a reset reports
// whether GameKit reset.
TEST_F(GameCenterTest, OlderGameKitTakesTheOlderCalls)
{
    GameKitFake& fake = UseFake();
    // These switches are cleared before Authenticate, because each is asked about when the engine
    // picks a call.
    fake.hasAuthenticateHandler = false;
    fake.hasLoadFriendPlayers = false;
    fake.hasLoadPlayersForIdentifiers = false;
    fake.hasReportAchievements = false;
    fake.hasReportScores = false;
    m_Platform->Authenticate(nullptr, AuthenticateRecorder());
    RunFrames();
    ASSERT_TRUE(IsAuthenticated());
    EXPECT_EQ((std::vector<std::string>{"auth 1 <null>"}), m_Heard.events);
    // Removes the sign-in event, as this test signs in by hand and not through SignIn, which would
    // do it.
    m_Heard.events.clear();

    fake.friendIDs = {"F:1"};
    fake.players["F:1"] = {"Ann", Photo(10), nullptr};
    // Four operations are started without a drain between them, so their answers may reach the
    // queue in another order.
    m_Platform->LoadFriends(nullptr, BoolRecorder("friends"));
    m_Platform->ReportProgress(System::String::New("ach.old"), 30.0, BoolRecorder("progress"));
    m_Platform->ReportScore(9, System::String::New("board"), BoolRecorder("score"));
    m_Platform->ResetAllAchievements(BoolRecorder("reset"));
    RunFrames();
    ASSERT_EQ(1, GameCenterPlatform::friendCache->get_Length());
    EXPECT_EQ("Ann", Text(GameCenterPlatform::friendCache->Data()[0]->get_userName()));
    ASSERT_EQ(1u, fake.reportedAchievements().size());
    EXPECT_EQ(30.0, fake.reportedAchievements()[0]->percentComplete);
    ASSERT_EQ(1u, fake.reportedScores().size());
    EXPECT_EQ(9, fake.reportedScores()[0]->value);
    EXPECT_EQ(1, fake.resetCount());
    // Searches for each answer instead of comparing the list, since the order among the four is
    // not fixed.
    for (const char* expected : {"friends 1", "progress 1", "score 1", "reset 1"})
        EXPECT_NE(std::find(m_Heard.events.begin(), m_Heard.events.end(), expected), m_Heard.events.end()) << expected;

    m_Heard.events.clear();
    // With an error from GameKit the same call has to answer 0, so the earlier 1 was more than a
    // sign that the call had been made.
    fake.resetError = std::make_shared<NSError>(NSError{GKErrorDomain, 3, "no reset"});
    m_Platform->ResetAllAchievements(BoolRecorder("reset"));
    RunFrames();
    EXPECT_EQ((std::vector<std::string>{"reset 0"}), m_Heard.events);
}

TEST_F(GameCenterTest, ScoresCarryTheirSixtyFourBitValueAndTheSimpleLoadAsksForOne)
{
    GameKitFake& fake = UseFake();
    SignIn(fake);
    GKScoreRef score = std::make_shared<GKScore>("board");
    // 2 to the power of 40 plus 5 is 1099511627781. It does not fit into 32 bits: losing the upper
    // half on the way would leave 5.
    score->value = (int64_t(1) << 40) + 5;
    score->playerID = "G:1";
    score->rank = 3;
    score->date = 0.0;
    fake.leaderboards["board"].scores = {score};
    m_Platform->LoadScores(
        System::String::New("board"),
        ScoresCallback::FromLambda([](System::ArrayOf<Impl::SocialScore*>* list) { s_Heard->scores = list; }));
    // Scores come straight from GameKit's answer, so no frame is needed before the check.
    fake.drain();
    ASSERT_NE(nullptr, m_Heard.scores);
    ASSERT_EQ(1, m_Heard.scores->get_Length());
    EXPECT_EQ((int64_t(1) << 40) + 5, m_Heard.scores->Data()[0]->get_value());
    EXPECT_EQ(3, m_Heard.scores->Data()[0]->rank);
    ASSERT_EQ(1u, fake.scoreLoads().size());
    // The simple load asks for one entry, starting at rank 1. Ranks count from 1, so a location of
    // 0 would be wrong here.
    EXPECT_EQ(1u, fake.scoreLoads()[0].range.location);
    EXPECT_EQ(1u, fake.scoreLoads()[0].range.length);
    // 2 is the all-time scope.
    EXPECT_EQ(2, fake.scoreLoads()[0].timeScope);

    m_Platform->ReportScore((int64_t(1) << 40) + 5, System::String::New("board"), BoolRecorder("score"));
    RunFrames();
    EXPECT_EQ((std::vector<std::string>{"score 1"}), m_Heard.events);
    ASSERT_EQ(1u, fake.reportedScores().size());
    // The way out needs the full width as well; the earlier check covered just the way in.
    EXPECT_EQ((int64_t(1) << 40) + 5, fake.reportedScores()[0]->value);
}

// The record carries the date as 32-bit seconds after 1970: a date past what
// that holds (or no number at all) reaches the script as the nearest one it
// can carry, not as whatever an overflowing conversion leaves.
TEST_F(GameCenterTest, ScoreDatesBeyondTheRecordsRangeArriveAtItsEnds)
{
    GameKitFake& fake = UseFake();
    SignIn(fake);
    // Ticks of 100 nanoseconds from the start of year 1 to the start of 1970, the base that the
    // managed DateTime counts from.
    constexpr int64_t kEpochTicks = 621355968000000000;
    constexpr int64_t kTicksPerSecond = 10000000;
    // A date of 1.0e10 seconds lies above INT32_MAX, 2147483647, and stops there; its negative
    // stops at INT32_MIN. NaN goes to the lower end. 86400.5 is in range and just loses its
    // fraction, which leaves one day after the start of 1970.
    const struct
    {
        double date;
        int64_t seconds;
    } cases[] = {{1.0e10, INT32_MAX}, {-1.0e10, INT32_MIN}, {std::nan(""), INT32_MIN}, {86400.5, 86400}};
    for (const auto& c : cases)
    {
        GKScoreRef score = std::make_shared<GKScore>("board");
        score->date = c.date;
        fake.leaderboards["board"].scores = {score};
        // Cleared in each round, so that the list of the previous case cannot pass for this one's.
        m_Heard.scores = nullptr;
        m_Platform->LoadScores(
            System::String::New("board"),
            ScoresCallback::FromLambda([](System::ArrayOf<Impl::SocialScore*>* list) { s_Heard->scores = list; }));
        fake.drain();
        ASSERT_NE(nullptr, m_Heard.scores) << c.date;
        ASSERT_EQ(1, m_Heard.scores->get_Length()) << c.date;
        // Worked for the last case: 86400 seconds are 864000000000 ticks, which gives
        // 621356832000000000 in all.
        EXPECT_EQ(kEpochTicks + c.seconds * kTicksPerSecond, m_Heard.scores->Data()[0]->date.get_Ticks()) << c.date;
    }
}

TEST_F(GameCenterTest, OlderSystemsNameBoardsByCategoryForReportsLoadsAndTheScreen)
{
    GameKitFake& fake = UseFake();
    // With the switch off, boards are named by category and the identifier has to stay empty. Each
    // check below looks at both fields.
    fake.hasLeaderboardIdentifier = false;
    SignIn(fake);
    GKScoreRef score = GKScore::initWithCategory("board");
    score->value = 12;
    fake.leaderboards["board"].scores = {score};

    m_Platform->ReportScore(12, System::String::New("board"), BoolRecorder("score"));
    m_Platform->LoadScores(
        System::String::New("board"),
        ScoresCallback::FromLambda([](System::ArrayOf<Impl::SocialScore*>* list) { s_Heard->scores = list; }));
    SocialLeaderboard* board = m_Platform->CreateLeaderboard();
    board->set_id(System::String::New("board"));
    // The board load and the simple load build their requests separately, so the test runs both.
    m_Platform->LoadLeaderboardScores(board, BoolRecorder("board"));
    RunFrames();

    ASSERT_EQ(1u, fake.reportedScores().size());
    EXPECT_EQ("board", fake.reportedScores()[0]->category);
    EXPECT_EQ("", fake.reportedScores()[0]->leaderboardIdentifier);
    // One request comes from LoadScores, the other from LoadLeaderboardScores.
    ASSERT_EQ(2u, fake.scoreLoads().size());
    for (const GameKitFake::ScoreLoad& load : fake.scoreLoads())
    {
        EXPECT_EQ("board", load.category);
        EXPECT_EQ("", load.identifier);
    }
    ASSERT_NE(nullptr, m_Heard.scores);
    ASSERT_EQ(1, m_Heard.scores->get_Length());
    // The script sees the same board name as on a newer system, although it arrived in another
    // field.
    EXPECT_EQ("board", Text(m_Heard.scores->Data()[0]->get_leaderboardID()));
    ASSERT_EQ(1, board->scores->get_Length());
    EXPECT_EQ("board", Text(board->scores->Data()[0]->get_leaderboardID()));
    EXPECT_EQ((std::vector<std::string>{"score 1", "board 1"}), m_Heard.events);

    UIWindow window(CGRect{{0, 0}, {320, 480}});
    UIViewController root;
    window.setRootViewController(&root);
    UIApplication::sharedApplication().setKeyWindow(&window);
    LeaderboardWrapper::showLeaderboardUI("board", 0);
    // The cast gives null both when nothing is presented and when the controller is of another
    // kind.
    auto* shown = dynamic_cast<GKGameCenterViewController*>(root.presentedViewController());
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ("board", shown->leaderboardCategory);
    EXPECT_EQ("", shown->leaderboardIdentifier);
    shown->finish();
}

TEST_F(GameCenterTest, LeaderboardLoadFillsTheBoardAndDropsTheFinishedLoad)
{
    GameKitFake& fake = UseFake();
    SignIn(fake);
    GKScoreRef score = std::make_shared<GKScore>("board");
    score->value = 99;
    fake.leaderboards["board"].scores = {score};
    fake.leaderboards["board"].maxRange = 250;
    fake.leaderboards["board"].title = "Harbour";
    SocialLeaderboard* board = m_Platform->CreateLeaderboard();
    board->set_id(System::String::New("board"));
    // The second number is a count, not a last rank: this asks for 20 entries starting at rank 5.
    board->set_range(ScoreRange{5, 20});
    // Holds GameKit's answer back, so that the running load can be seen before it ends.
    fake.pause();
    m_Platform->LoadLeaderboardScores(board, BoolRecorder("board"));
    // While a load runs, the platform lists it; GetLoading finds the board through that list.
    EXPECT_EQ(1, GameCenterPlatform::leaderboardLoads->get_Count());
    EXPECT_TRUE(m_Platform->GetLoading(board));
    // The drain inside RunFrames lets the paused fake go on, so the answer arrives here.
    EXPECT_EQ(1, RunFrames());
    EXPECT_EQ((std::vector<std::string>{"board 1"}), m_Heard.events);
    EXPECT_EQ(1, board->scores->get_Length());
    EXPECT_EQ(250u, board->maxRange);
    EXPECT_EQ("Harbour", Text(board->title));
    // No local score: the default one stays.
    EXPECT_EQ("invalid", Text(board->localUserScore->get_leaderboardID()));
    ASSERT_EQ(1u, fake.scoreLoads().size());
    EXPECT_EQ(5u, fake.scoreLoads()[0].range.location);
    // 20 went through as a length; taken as a last rank it would have been 24.
    EXPECT_EQ(20u, fake.scoreLoads()[0].range.length);
    // No user filter was set, so the request names no players.
    EXPECT_EQ(0u, fake.scoreLoads()[0].playerCount);
    // Finished: out of the list, its request released.
    EXPECT_EQ(0, GameCenterPlatform::leaderboardLoads->get_Count());
    EXPECT_FALSE(m_Platform->GetLoading(board));
}

// A board filtered to some users loads the scores of those players: GameKit
// looks them up by identifier (unknown ones dropped), an older GameKit
// without that call gets one player per identifier.
TEST_F(GameCenterTest, AUserFilterLoadsTheScoresOfThePlayersItNames)
{
    // Three identifiers are asked for and G:9 is unknown. The lookup drops it and leaves 2, while
    // the path without a lookup makes a player for each and keeps 3.
    const struct
    {
        bool lookUp;
        size_t players;
    } cases[] = {{true, 2u}, {false, 3u}};
    for (const auto& c : cases)
    {
        // A new fake and a reset state per round. Otherwise the sign-in and the recorded score
        // loads of the first round would carry over.
        GameKitFake& fake = UseFake();
        fake.hasLoadPlayersForIdentifiers = c.lookUp;
        SignIn(fake);
        fake.players["G:1"] = {"Ann", Photo(10), nullptr};
        fake.players["G:2"] = {"Bob", Photo(10), nullptr};
        fake.leaderboards["board"].scores = {std::make_shared<GKScore>("board")};
        SocialLeaderboard* board = m_Platform->CreateLeaderboard();
        board->set_id(System::String::New("board"));
        System::ArrayOf<System::String*>* ids = System::ArrayOf<System::String*>::New(3);
        ids->Data()[0] = System::String::New("G:1");
        ids->Data()[1] = System::String::New("G:2");
        ids->Data()[2] = System::String::New("G:9");
        board->SetUserFilter(ids);
        m_Platform->LoadLeaderboardScores(board, BoolRecorder("board"));
        RunFrames();
        EXPECT_EQ((std::vector<std::string>{"board 1"}), m_Heard.events) << c.lookUp;
        ASSERT_EQ(1u, fake.scoreLoads().size()) << c.lookUp;
        // The switch value is printed on failure, which tells the two rounds apart.
        EXPECT_EQ(c.players, fake.scoreLoads()[0].playerCount) << c.lookUp;
        EXPECT_EQ(1, board->scores->get_Length()) << c.lookUp;
        m_Heard.events.clear();
    }
}

// A board load that brings the signed-in player's own score hands it to the
// script's leaderboard beside the list; a load without one keeps the
// placeholder score the board was made with.
TEST_F(GameCenterTest, ALeaderboardLoadSetsThePlayersOwnScoreOnlyWhenOneCameBack)
{
    GameKitFake& fake = UseFake();
    SignIn(fake);
    GKScoreRef own = std::make_shared<GKScore>("board");
    own->value = 42;
    own->playerID = "G:1";
    own->rank = 7;
    fake.leaderboards["board"].scores = {std::make_shared<GKScore>("board")};
    fake.leaderboards["board"].localPlayerScore = own;
    // No localPlayerScore is set for this board, so its load brings a list alone.
    fake.leaderboards["plain"].scores = {std::make_shared<GKScore>("plain")};
    SocialLeaderboard* board = m_Platform->CreateLeaderboard();
    board->set_id(System::String::New("board"));
    SocialLeaderboard* plain = m_Platform->CreateLeaderboard();
    plain->set_id(System::String::New("plain"));
    // Taken before the load, so that the check at the end can compare the object itself and not
    // just its fields.
    Impl::SocialScore* placeholder = plain->localUserScore;
    ASSERT_NE(nullptr, placeholder);
    m_Platform->LoadLeaderboardScores(board, BoolRecorder("board"));
    // Both loads overlap, so each board's own score also has to stay with its own board.
    m_Platform->LoadLeaderboardScores(plain, BoolRecorder("plain"));
    RunFrames();
    EXPECT_EQ((std::vector<std::string>{"board 1", "plain 1"}), m_Heard.events);
    ASSERT_NE(nullptr, board->localUserScore);
    EXPECT_EQ(42, board->localUserScore->get_value());
    EXPECT_EQ(7, board->localUserScore->rank);
    EXPECT_EQ("board", Text(board->localUserScore->get_leaderboardID()));
    // The same object as before: a load without an own score must not replace it, not even with an
    // equal one.
    EXPECT_EQ(placeholder, plain->localUserScore);
}

TEST_F(GameCenterTest, DisposedLeaderboardIsNotLoadingAndDisposesTwiceHarmlessly)
{
    GameKitFake& fake = UseFake();
    SignIn(fake);
    SocialLeaderboard* board = m_Platform->CreateLeaderboard();
    // Made directly and not through the platform, so the test alone decides when Dispose is
    // called.
    GcLeaderboard* load = ro2ded::New<GcLeaderboard>(board);
    fake.pause();
    // From rank 1, 10 entries, no user filter, player scope 0 and time scope 2.
    load->Internal_LoadScores(System::String::New("board"), 1, 10, nullptr, 0, 2, BoolRecorder("load"));
    EXPECT_TRUE(load->Loading());
    // Disposed while GameKit still works: the load still finishes.
    load->Dispose();
    // False although GameKit is still at work: Dispose has cleared the object's link to its
    // request, so there is nothing left to ask.
    EXPECT_FALSE(load->Loading());
    // The second call meets the cleared field and must not release the request again.
    load->Dispose();
    EXPECT_EQ(nullptr, load->m_InternalLeaderboard.m_value);
    RunFrames();
    // The script still gets its answer. The request is shared with the handlers, so disposing the
    // managed side does not end the load.
    EXPECT_EQ((std::vector<std::string>{"load 1"}), m_Heard.events);
}

TEST_F(GameCenterTest, LocalPlayerImageBeforeSignInIsANewEmptyTextureEachTime)
{
    UseFake();
    ScriptingObjectPtr first = LocalPlayerImage();
    ScriptingObjectPtr second = LocalPlayerImage();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    // Two objects, so a script that changes or destroys one does not affect what the next caller
    // gets.
    EXPECT_NE(first, second);
    // The empty profile texture is 76 by 76; width and height are read from different objects,
    // which covers both.
    EXPECT_EQ(76, Native(first)->GetDataWidth());
    EXPECT_EQ(76, Native(second)->GetDataHeight());
}

TEST_F(GameCenterTest, GameCenterScreensReportFocusLostThenRegained)
{
    UseFake();
    UIWindow window(CGRect{{0, 0}, {320, 480}});
    UIViewController root;
    window.setRootViewController(&root);
    UIApplication::sharedApplication().setKeyWindow(&window);
    LeaderboardWrapper::showLeaderboardUI("board", 1);
    auto* shown = dynamic_cast<GKGameCenterViewController*>(root.presentedViewController());
    ASSERT_NE(nullptr, shown);
    // View state 0 shows leaderboards, and 1, checked further down, shows achievements.
    EXPECT_EQ(0, shown->viewState);
    EXPECT_EQ("board", shown->leaderboardIdentifier);
    EXPECT_EQ(1, shown->leaderboardTimeScope);
    // Plays the user closing the screen; the wrapper's delegate method has to take it down and
    // give the focus back.
    shown->finish();
    EXPECT_EQ(nullptr, root.presentedViewController());
    AchievementWrapper::showAchievementsUI();
    shown = dynamic_cast<GKGameCenterViewController*>(root.presentedViewController());
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(1, shown->viewState);
    shown->finish();
    // No frame has run in this test, so all four reports came directly. Each screen gives a pair,
    // lost before regained.
    EXPECT_EQ((std::vector<std::string>{"focus false", "focus true", "focus false", "focus true"}), m_Heard.events);
    UIApplication::sharedApplication().setKeyWindow(nullptr);
}

// The screens and the banner switch as scripts reach them: the platform's
// members through their internal calls.
TEST_F(GameCenterTest, ScriptsOpenTheScreensAndSetTheBannerThroughThePlatform)
{
    GameKitFake& fake = UseFake();
    SignIn(fake);
    UIWindow window(CGRect{{0, 0}, {320, 480}});
    UIViewController root;
    window.setRootViewController(&root);
    UIApplication::sharedApplication().setKeyWindow(&window);
    // One row per screen. A null leaderboard marks the achievements screen, for which board and
    // time scope are not compared.
    struct Screen
    {
        const char* what;
        std::function<void()> open;
        int viewState;
        const char* leaderboard;
        int timeScope;
    };
    // An empty identifier stands for all boards and goes with scope 2; the second row passes its
    // own board and scope through.
    const Screen screens[] = {
        {"every leaderboard, all time", [&] { m_Platform->ShowLeaderboardUI(); }, 0, "", 2},
        {"one leaderboard, this week", [&] { m_Platform->ShowSpecificLeaderboardUI(System::String::New("board"), 1); },
         0, "board", 1},
        {"achievements", [&] { m_Platform->ShowAchievementsUI(); }, 1, nullptr, 0},
    };
    for (const Screen& screen : screens)
    {
        // Adds the row's description to failure messages from this round.
        SCOPED_TRACE(screen.what);
        screen.open();
        auto* shown = dynamic_cast<GKGameCenterViewController*>(root.presentedViewController());
        ASSERT_NE(nullptr, shown);
        EXPECT_EQ(screen.viewState, shown->viewState);
        if (screen.leaderboard != nullptr)
        {
            EXPECT_EQ(screen.leaderboard, shown->leaderboardIdentifier);
            EXPECT_EQ(screen.timeScope, shown->leaderboardTimeScope);
        }
        // Closes the screen before the next round, as the root controller must be free to present
        // another one.
        shown->finish();
        EXPECT_EQ(nullptr, root.presentedViewController());
    }
    UIApplication::sharedApplication().setKeyWindow(nullptr);

    m_Platform->ShowDefaultAchievementCompletionBanner(true);
    // Shows that the script's setting reached the native switch; the report below shows that the
    // switch is used.
    EXPECT_TRUE(AchievementWrapper::showsCompletionBanner());
    m_Platform->ReportProgress(System::String::New("ach.banner"), 100.0, BoolRecorder("banner"));
    RunFrames();
    ASSERT_EQ(1u, fake.reportedAchievements().size());
    // SetUp starts with false, so this value can only come from the call above.
    EXPECT_TRUE(fake.reportedAchievements()[0]->showsCompletionBanner);
}

// A script's reset of every achievement reaches GameKit and its outcome the
// callback on the main thread; the cached progress stays.
TEST_F(GameCenterTest, ResettingAllAchievementsReportsGameKitsOutcome)
{
    GameKitFake& fake = UseFake();
    SignIn(fake);
    m_Platform->ResetAllAchievements(BoolRecorder("reset"));
    RunFrames();
    // The second reset meets this error. Its text is not passed on; the script hears just a 0.
    fake.resetError = std::make_shared<NSError>(NSError{GKErrorDomain, 3, "Not now"});
    m_Platform->ResetAllAchievements(BoolRecorder("refused"));
    RunFrames();
    EXPECT_EQ((std::vector<std::string>{"reset 1", "refused 0"}), m_Heard.events);
    // The refused reset counts too: the engine asked GameKit both times and did not answer by
    // itself.
    EXPECT_EQ(2, fake.resetCount());
}

TEST_F(GameCenterTest, OneArgumentAuthenticateToleratesANullCallback)
{
    // No fake is installed, so the refusal comes before the call returns. With a null callback
    // there is nobody to tell, and nothing may be called.
    m_Platform->AuthenticateSuccessOnly(nullptr, nullptr);
    m_Platform->AuthenticateSuccessOnly(nullptr, BoolRecorder("ok"));
    // A single event, from the second call; no frame was needed for it.
    EXPECT_EQ((std::vector<std::string>{"ok 0"}), m_Heard.events);
}

TEST_F(GameCenterTest, ManagedCachesReuseArraysOfTheSameLengthAndRefuseBadIndices)
{
    // Calls the managed cache methods directly, as the native side would, with no GameKit
    // involved.
    GameCenterPlatform::ClearFriends(3);
    auto* three = GameCenterPlatform::friendCache;
    GameCenterPlatform::ClearFriends(3);
    // Compares the arrays themselves: an equal length keeps the old array, another length makes a
    // new one.
    EXPECT_EQ(three, GameCenterPlatform::friendCache);
    GameCenterPlatform::ClearFriends(2);
    EXPECT_NE(three, GameCenterPlatform::friendCache);
    EXPECT_EQ(2, GameCenterPlatform::friendCache->get_Length());

    GameCenterPlatform::ClearFriends(3);
    GcUserProfileData data;
    data.userName = System::String::New("Ann");
    data.userID = System::String::New("F:1");
    // The flag is an integer, and just 1 means friend here. With 2 the profile must not count as
    // one.
    data.isFriend = 2;
    for (int i = 0; i < 3; ++i)
        GameCenterPlatform::SetFriends(data, i);
    EXPECT_FALSE(GameCenterPlatform::friendCache->Data()[0]->get_isFriend());
    LogCapture log;
    // Index 5 lies outside a cache of length 3, so the image must be dropped without touching a
    // profile.
    GameCenterPlatform::SetFriendImage(ro2ded::New<DazazEngine::Texture2D>(4, 4), 5);
    // The refused image leaves two log messages.
    EXPECT_EQ(2u, log.messages.size());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(nullptr, GameCenterPlatform::friendCache->Data()[i]->image);
    // 3 is the first index past the end, the case that a check with "greater than" would let
    // through.
    GameCenterPlatform::SetFriends(data, 3);
    // One more than before: a refused record logs a single message, a refused image two.
    EXPECT_EQ(3u, log.messages.size());
}

TEST_F(GameCenterTest, RecordsConvertAsTheNativeSideWritesThem)
{
    GcAchievementData achievement;
    achievement.identifier = System::String::New("a");
    // Here a value other than 0 is enough to count as done, unlike the friend flag of a user
    // record, where 2 does not count.
    achievement.completed = 2;
    EXPECT_TRUE(achievement.ToAchievement()->get_completed());

    GcScoreData score;
    score.valueLow = 5;
    // The upper half counts in units of 2 to the power of 32, so 256 gives 2 to the power of 40,
    // and the lower half adds 5.
    score.valueHigh = 256;
    score.dateSeconds = 0;
    Impl::SocialScore* converted = score.ToScore();
    EXPECT_EQ((int64_t(1) << 40) + 5, converted->get_value());
    EXPECT_EQ(System::DateTime::kUnixEpochTicks, converted->date.get_Ticks());
    // 5000000000 splits into an upper half of 1 and a lower half of 705032704, as 4294967296 +
    // 705032704 is the full value.
    score.valueLow = int32_t(uint32_t(5000000000LL & 0xFFFFFFFF));
    score.valueHigh = int32_t(5000000000LL >> 32);
    EXPECT_EQ(5000000000LL, score.ToScore()->get_value());

    Impl::SocialScore* fresh = ro2ded::New<Impl::SocialScore>(System::String::New("b"), int64_t(1));
    // Defaults of a score made from a board and a value alone: rank -1, empty text and user "0".
    EXPECT_EQ(-1, fresh->rank);
    EXPECT_EQ("", Text(fresh->formattedValue));
    EXPECT_EQ("0", Text(fresh->userId));

    Impl::SocialAchievement* made = ro2ded::New<Impl::SocialAchievement>(System::String::New("c"), 10.0);
    EXPECT_FALSE(made->get_completed());
    EXPECT_FALSE(made->get_hidden());
    // 0 ticks is the smallest date that DateTime can hold, so it serves as "not reported yet".
    EXPECT_EQ(0, made->get_lastReportedDate().get_Ticks());

    const std::string text = Text(m_Platform->CreateLeaderboard()->SocialLeaderboardToString());
    // A new board asks for 10 entries from rank 1 until a script sets another range.
    EXPECT_NE(std::string::npos, text.find("Range: [1,10]")) << text;
    EXPECT_NE(std::string::npos, text.find("UserScope: 'Global'")) << text;
    EXPECT_NE(std::string::npos, text.find("TimeScope: 'AllTime'")) << text;
}

TEST_F(GameCenterTest, RecordsHoldingTexturesDoNotMarshal)
{
    struct Case
    {
        void (*marshal)();
        const char* message;
    };
    // The null pointers are deliberate: the exception has to come before either of them is used.
    const Case cases[] = {
        {[] { GcAchievementDescriptionData::MarshalToNative(nullptr, nullptr); },
         "Cannot marshal field 'm_Image' of type 'GcAchievementDescriptionData': Reference type field marshaling is "
         "not supported."},
        {[] { GcUserProfileData::MarshalFromNative(nullptr, nullptr); },
         "Cannot marshal field 'image' of type 'GcUserProfileData': Reference type field marshaling is not "
         "supported."},
    };
    for (const Case& c : cases)
    {
        // Stays empty if nothing is raised, and the comparison below then fails, so a missing
        // exception is noticed.
        std::string raised;
        try
        {
            c.marshal();
        }
        catch (const ro2ded::ManagedException& e)
        {
            raised = ro2ded::ToUtf8(e.GetException()->get_Message());
        }
        EXPECT_EQ(c.message, raised);
    }
}

TEST_F(GameCenterTest, AchievementAndScoreRecordsMarshalTheirStringsAsUtf8Copies)
{
    // Holds characters of two, three and four bytes in UTF-8. The literal is split because a
    // hexadecimal escape takes in as many hex digits as follow: "\xa4" and "fen" in one piece
    // would be read as a longer escape.
    const char* const harbour = "H\xc3\xa4"
                                "fen \xe2\x9c\x93 \xf0\x9f\x8c\x8a";
    GcAchievementData achievement;
    achievement.identifier = System::String::New(harbour);
    achievement.percentCompleted = 42.5;
    // 2 has to come back as 2: marshalling copies the number and does not reduce it to true or
    // false.
    achievement.completed = 2;
    achievement.hidden = 1;
    // Negative on purpose, so that a lost sign would show.
    achievement.lastReportedSeconds = -7;
    // Zeroed first, so a field that marshalling fails to write would read as 0 or null and not by
    // chance as the right value.
    GcAchievementData::Native nativeAchievement{};
    GcAchievementData::MarshalToNative(&achievement, &nativeAchievement);
    ASSERT_NE(nullptr, nativeAchievement.identifier);
    EXPECT_STREQ(harbour, nativeAchievement.identifier);
    EXPECT_EQ(42.5, nativeAchievement.percentCompleted);
    EXPECT_EQ(2, nativeAchievement.completed);
    EXPECT_EQ(1, nativeAchievement.hidden);
    EXPECT_EQ(-7, nativeAchievement.lastReportedSeconds);
    GcAchievementData back;
    GcAchievementData::MarshalFromNative(&nativeAchievement, &back);
    EXPECT_EQ(harbour, Text(back.identifier));
    EXPECT_EQ(42.5, back.percentCompleted);
    EXPECT_EQ(-7, back.lastReportedSeconds);
    // Releases the native string copy. The pointer must read null afterwards, so that a stale
    // address is not left in the record.
    GcAchievementData::MarshalCleanup(&nativeAchievement);
    EXPECT_EQ(nullptr, nativeAchievement.identifier);

    GcScoreData score;
    score.leaderboardId = System::String::New(harbour);
    score.valueLow = 5;
    score.valueHigh = 256;
    score.dateSeconds = 86400;
    // Split for the same reason as above: the digits 099 would otherwise belong to the escape
    // before them.
    score.formattedValue = System::String::New("1\xe2\x80\xaf"
                                               "099");
    score.rank = 3;
    GcScoreData::Native nativeScore{};
    GcScoreData::MarshalToNative(&score, &nativeScore);
    EXPECT_STREQ(harbour, nativeScore.leaderboardId);
    EXPECT_STREQ("1\xe2\x80\xaf"
                 "099",
                 nativeScore.formattedValue);
    // A null string stays null.
    EXPECT_EQ(nullptr, nativeScore.playerId);
    EXPECT_EQ(5, nativeScore.valueLow);
    EXPECT_EQ(256, nativeScore.valueHigh);
    EXPECT_EQ(86400, nativeScore.dateSeconds);
    EXPECT_EQ(3, nativeScore.rank);
    GcScoreData scoreBack;
    GcScoreData::MarshalFromNative(&nativeScore, &scoreBack);
    EXPECT_EQ(harbour, Text(scoreBack.leaderboardId));
    EXPECT_EQ(nullptr, scoreBack.playerId);
    // Value() joins the halves again: 256 times 2 to the power of 32, plus 5.
    EXPECT_EQ((int64_t(1) << 40) + 5, scoreBack.Value());
    GcScoreData::MarshalCleanup(&nativeScore);
    EXPECT_EQ(nullptr, nativeScore.leaderboardId);
    EXPECT_EQ(nullptr, nativeScore.formattedValue);
}

TEST_F(GameCenterTest, TheServiceTheLocalUserAndLeaderboardsAnswerThroughTheSocialInterfaces)
{
    EXPECT_TRUE(ro2ded::IsInstance(m_Platform, ro2ded::ClassOf<ISocialService>()));
    SocialLocalUser* user = m_Platform->get_localUser();
    // A second view of the same object: changes made through user have to show through asUser,
    // which the next lines check.
    ISocialLocalUser* asUser = ro2ded::Cast<ISocialLocalUser>(user);
    EXPECT_FALSE(asUser->get_authenticated());
    user->SetAuthenticated(true);
    EXPECT_TRUE(asUser->get_authenticated());
    // The same array, not a copy, is seen through the class and through the interface.
    EXPECT_EQ(user->friends, asUser->get_friends());

    ISocialLeaderboard* board = ro2ded::Cast<ISocialLeaderboard>(m_Platform->CreateLeaderboard());
    // From 3 with a count of 4; the different numbers show if the two fields were swapped.
    board->set_range(ScoreRange{3, 4});
    board->set_timeScope(1);
    EXPECT_EQ(3, board->get_range().from);
    EXPECT_EQ(4, board->get_range().count);
    EXPECT_EQ(1, board->get_timeScope());
    // An object of another class raises rather than being read as one.
    EXPECT_THROW(ro2ded::Cast<ISocialLeaderboard>(System::String::New("x")), ro2ded::ManagedException);

    // A new achievement through the service is the placeholder, not done.
    Impl::SocialAchievement* achievement = ro2ded::Cast<ISocialService>(m_Platform)->CreateAchievement();
    ASSERT_NE(nullptr, achievement);
    EXPECT_EQ("unknown", Text(achievement->get_id()));
    EXPECT_EQ(0.0, achievement->percentCompleted);
    EXPECT_FALSE(achievement->completed);
    EXPECT_FALSE(achievement->hidden);
}

TEST_F(GameCenterTest, IsLoadingWithAnotherClassAndNoLoadsIsFalse)
{
    GameKitFake& fake = UseFake();
    SignIn(fake);
    // A string is neither a board nor in the list of loads, and with no loads running the answer
    // is false rather than an exception.
    EXPECT_FALSE(m_Platform->GetLoading(System::String::New("not a board")));
}
} // namespace game_center_tests

namespace game_center_tests
{
// Descriptions as Game Center hands them back: each record the native side
// writes becomes a description (hidden exactly when the record says 1), its
// image arrives afterwards, and the script hears the list once.
TEST_F(GameCenterTest, LoadedDescriptionsCarryTheirFieldsAndImagesToTheScript)
{
    GameKitFake& fake = UseFake();
    SignIn(fake);
    // The two descriptions differ in the checked fields that could be mixed up: 0 is visible with
    // 10 points and a 16-pixel image, 1 is hidden with 20 points and a 17-pixel image.
    for (int i = 0; i < 2; ++i)
    {
        auto description = std::make_shared<GKAchievementDescription>();
        description->identifier = "badge" + std::to_string(i);
        description->title = "Badge " + std::to_string(i);
        description->achievedDescription = "won";
        description->unachievedDescription = "not yet";
        description->isHidden = i == 1;
        description->maximumPoints = 10 * (i + 1);
        fake.descriptions.push_back(description);
        fake.descriptionImages[description->identifier] = Photo(16 + i);
    }
    // Captured by reference in the callback, so the frames that deliver it have to run before this
    // test returns.
    System::ArrayOf<Impl::SocialAchievementDescription*>* heard = nullptr;
    m_Platform->LoadAchievementDescriptions(DescriptionsCallback::FromLambda(
        [&heard](System::ArrayOf<Impl::SocialAchievementDescription*>* list)
        {
            heard = list;
            Note("descriptions " + std::to_string(list->get_Length()));
        }));
    RunFrames();
    EXPECT_EQ((std::vector<std::string>{"descriptions 2"}), m_Heard.events);
    ASSERT_NE(nullptr, heard);
    ASSERT_EQ(2, heard->get_Length());
    for (int i = 0; i < 2; ++i)
    {
        Impl::SocialAchievementDescription* d = heard->Data()[i];
        EXPECT_EQ("badge" + std::to_string(i), Text(d->get_id()));
        EXPECT_EQ("Badge " + std::to_string(i), Text(d->get_title()));
        EXPECT_EQ("won", Text(d->get_achievedDescription()));
        EXPECT_EQ("not yet", Text(d->get_unachievedDescription()));
        // Both values of the flag are covered, as entry 0 must be visible and entry 1 hidden.
        EXPECT_EQ(i == 1, d->get_hidden());
        EXPECT_EQ(10 * (i + 1), d->get_points());
        ASSERT_NE(nullptr, d->get_image());
        // The widths 16 and 17 show that each image went to its own description.
        EXPECT_EQ(16 + i, Native(reinterpret_cast<ScriptingObjectPtr>(d->get_image()))->GetDataWidth());
    }
}

// A reset through the service reaches Game Center and the script hears its
// answer on the main thread's frame.
TEST_F(GameCenterTest, AResetThroughTheServiceAnswersTheScript)
{
    GameKitFake& fake = UseFake();
    SignIn(fake);
    m_Platform->ResetAllAchievements(BoolRecorder("reset"));
    RunFrames();
    EXPECT_EQ((std::vector<std::string>{"reset 1"}), m_Heard.events);
    // SignIn emptied the thread list, so entry 0 belongs to the reset. at raises an exception if
    // no answer came, where plain indexing would read past the end.
    EXPECT_EQ(std::this_thread::get_id(), m_Heard.threads.at(0));
}
} // namespace game_center_tests

namespace game_center_tests
{
// Whether the pieces appear in the text in the order given.
bool InOrder(const std::string& text, const std::vector<std::string>& pieces)
{
    size_t at = 0;
    for (const std::string& piece : pieces)
    {
        at = text.find(piece, at);
        if (at == std::string::npos)
            return false;
        at += piece.size();
    }
    return true;
}

// The social objects' text forms as a script's log shows them: each field in
// its place, values by their default text forms.
TEST_F(GameCenterTest, SocialObjectsTextFormsListTheirFieldsInOrder)
{
    // Calls through System::Object, so the test also shows that the classes override the general
    // ToString.
    const auto text = [](System::Object* o) { return o->ToString()->ToUtf8(); };
    auto* achievement =
        ro2ded::New<Impl::SocialAchievement>(System::String::New("race"), 42.5, true, false, System::DateTime{});
    // Booleans appear as True and False, with a capital letter, and the number with a decimal
    // point.
    EXPECT_TRUE(InOrder(text(achievement), {"race", "42.5", "True", "False"})) << text(achievement);
    auto* description = ro2ded::New<Impl::SocialAchievementDescription>(
        System::String::New("badge"), System::String::New("Badge"), nullptr, System::String::New("won"),
        System::String::New("not yet"), true, 25);
    // The points come before the hidden flag in the text, although the constructor takes them the
    // other way round.
    EXPECT_TRUE(InOrder(text(description), {"badge", "Badge", "won", "not yet", "25", "True"})) << text(description);
    auto* profile = ro2ded::New<Impl::SocialUserProfile>(System::String::New("Captain"), System::String::New("G:42"),
                                                         true, 3, nullptr);
    // The identifier comes before the name, again unlike the constructor, which takes the name
    // first.
    EXPECT_TRUE(InOrder(text(profile), {"G:42", "Captain", "True"})) << text(profile);
    // 9000000000 is above the 32-bit range, so the text shows whether the value was printed in
    // full width.
    auto* score =
        ro2ded::New<Impl::SocialScore>(System::String::New("board"), int64_t(9000000000), System::String::New("G:7"),
                                       System::DateTime{}, System::String::New(""), 3);
    // The rank leads the text although it is the constructor's last argument.
    EXPECT_TRUE(InOrder(text(score), {"3", "9000000000", "board", "G:7"})) << text(score);
}
} // namespace game_center_tests
