/*
 * Signs the local player in through GameKit, keeps the process-wide state with the player's photo,
 * and carries results from GameKit's threads into managed code. Authenticate answers directly when
 * the outcome is already known; otherwise a GameKit handler shows the sign-in view, loads the
 * photo, stores it and queues the result. Queued calls wait under GameCenterCallbackQueueMutex
 * until the player-loop hook delivers them, so InstallGameCenterCallbackDelivery must have run for
 * them to arrive. Code that touches managed objects on a GameKit thread first opens a
 * GameCenterThreadScope, which uses the scripting domain recorded when the state was made.
 */
#include "Runtime/GameCenter/GameCenterState.h"

#include <atomic>
#include <mutex>

#include "Runtime/Graphics/Image/LoadImage.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Player/PlayerApplicationEvents.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/PlayerLoop/PlayerLoopSlots.h"
#include "Runtime/Shell/GameKitLoader.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/UIWindow.h"

namespace GameCenterStateDetail
{
const int kDeliverySlot = PlayerLoopSlot::GameCenterCallbacks;
const char* const kDeliveryOwner = "game center callbacks";
// 32-bit ARGB.
const int kProfileTextureFormat = 5;
const int kEmptyProfileTextureSize = 76;

// Guards s_State and the userImage handle inside it. A std::mutex is not recursive, so call
// GetGameCenterState, and whatever goes through it, before taking this lock and not while holding
// it.
std::mutex s_StateLock;
GameCenterState* s_State = nullptr;
// Atomic because GameKit handlers read it on their own threads while another thread may replace
// it.
std::atomic<GameCenterFocusReporter> s_FocusReporter{&BroadcastApplicationFocus};

// A failed InitTexture is only logged: the texture is still awakened and returned, so callers have
// one path to handle.
Texture2D* CreateProfileTexture(int width, int height)
{
    Texture2D* texture =
        static_cast<Texture2D*>(Object::CreateByType(::TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject));
    texture->Reset();
    if (!texture->InitTexture(width, height, TextureFormat(kProfileTextureFormat), 0, 1, -1, 0))
        LogString(FormatString("Game Center could not make a %d x %d texture", width, height).c_str());
    texture->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    return texture;
}
} // namespace GameCenterStateDetail

// The lock covers both the test and the creation, so two threads asking first at the same moment
// still share one state. The reference outlives the lock because only ResetGameCenterForTests
// deletes the object; no other thread may be using it when that runs.
GameCenterState& GetGameCenterState()
{
    using namespace GameCenterStateDetail;
    std::lock_guard<std::mutex> lock(s_StateLock);
    if (s_State == nullptr)
    {
        s_State = new GameCenterState();
        s_State->supported = GameKitClass(kGKLocalPlayer) != nullptr;
        GameCenterScriptingDomain = GetScriptingDomain();
    }
    return *s_State;
}

// The state lock and the queue lock are taken one after the other, not nested. Handles are
// released by hand before the objects holding them go.
void ResetGameCenterForTests()
{
    using namespace GameCenterStateDetail;
    {
        std::lock_guard<std::mutex> lock(s_StateLock);
        if (s_State != nullptr)
        {
            s_State->userImage.Release();
            delete s_State;
            s_State = nullptr;
        }
    }
    {
        ScopedMutexLock lock(GameCenterCallbackQueueMutex);
        while (!GameCenterCallbackQueue.empty())
        {
            GameCenterCallbackQueue.front().callback.Release();
            GameCenterCallbackQueue.pop_front();
        }
    }
    ForgetLoadedGameKit();
}

// Asking the state first means localPlayer() is not called when the GameKit class was not found.
// Callers still test the result for null.
GKLocalPlayerRef GameCenterLocalPlayer()
{
    return GetGameCenterState().supported ? GKLocalPlayer::localPlayer() : nullptr;
}

namespace GameCenterStateDetail
{
// The queued twin of CallAuthenticateResult: the sign-in handler runs on a GameKit thread and
// queues, while Authenticate, knowing the answer at once, calls directly.
void QueueAuthenticateResult(int success, const char* error)
{
    ScriptingArguments arguments;
    arguments.AddInt(success);
    AddOptionalStringArgument(arguments, error);
    QueueGameCenterCallback("AuthenticateCallbackWrapper", arguments);
}

void CallAuthenticateResult(int success, const char* error)
{
    ScriptingArguments arguments;
    arguments.AddInt(success);
    AddOptionalStringArgument(arguments, error);
    CallGameCenterPlatform("AuthenticateCallbackWrapper", arguments);
}

// Whether a sign-in view is up; remembered only to restore focus once.
std::atomic<bool> s_SignInViewShown{false};

// GameKit may run the handler more than once: with a view controller when the player must sign in,
// and again without one when that is settled. A call with a controller therefore queues no result;
// the later call does.
void AuthenticateHandlerStep(const std::weak_ptr<GKLocalPlayer>& weakPlayer, UIViewController* viewController,
                             const NSErrorRef& error)
{
    // The focus broadcast and the queued result touch managed objects.
    GameCenterThreadScope attached;
    if (viewController != nullptr)
    {
        PresentGameKitView(viewController);
        s_SignInViewShown.store(true);
        ReportGameCenterFocus(false);
        return;
    }
    // The exchange clears the flag as it reads it, so focus is given back once per shown view, and
    // a sign-in that needed no view reports no focus change.
    if (s_SignInViewShown.exchange(false))
        ReportGameCenterFocus(true);
    // If the player object is gone, lock() gives null and the step ends as a failed sign-in.
    GKLocalPlayerRef player = weakPlayer.lock();
    if (player && player->isAuthenticated())
    {
        // Success is queued only after the photo has been stored, so managed code asking for the
        // image in its callback finds it. A photo that fails to load does not fail the sign-in:
        // the empty texture is stored and the result is still 1.
        player->loadPhotoForSize(GKPhotoSizeSmall,
                                 [](const UIImageRef& photo, const NSErrorRef& photoError)
                                 {
                                     // This handler can run after the outer step has returned and
                                     // its scope has ended, so it needs a scope of its own.
                                     GameCenterThreadScope attached;
                                     ScriptingObjectPtr texture = ImageToTexture(photo, photoError);
                                     GameCenterState& state = GetGameCenterState();
                                     {
                                         std::lock_guard<std::mutex> lock(s_StateLock);
                                         state.userImage.Release();
                                         state.userImage.AcquireStrong(texture);
                                     }
                                     QueueAuthenticateResult(1, nullptr);
                                 });
        return;
    }
    QueueAuthenticateResult(0, error ? error->localizedDescription.c_str() : "");
}
} // namespace GameCenterStateDetail

void Authenticate()
{
    using namespace GameCenterStateDetail;
    if (!GetGameCenterState().supported)
    {
        CallAuthenticateResult(0, "GameCenter is not supported");
        return;
    }
    GKLocalPlayerRef player = GKLocalPlayer::localPlayer();
    if (!player)
    {
        CallAuthenticateResult(0, "GameCenter is not supported");
        return;
    }
    if (player->isAuthenticated())
    {
        CallAuthenticateResult(1, nullptr);
        return;
    }
    // A handler kept by the player and holding a strong reference to it would form a cycle, and
    // neither would be freed.
    std::weak_ptr<GKLocalPlayer> weakPlayer = player;
    // The older completion handler supplies no view controller, so the step gets null there and
    // goes straight to the result.
    if (player->respondsToSetAuthenticateHandler())
        player->setAuthenticateHandler([weakPlayer](UIViewController* viewController, const NSErrorRef& error)
                                       { AuthenticateHandlerStep(weakPlayer, viewController, error); });
    else
        player->authenticateWithCompletionHandler([weakPlayer](const NSErrorRef& error)
                                                  { AuthenticateHandlerStep(weakPlayer, nullptr, error); });
}

bool IsAuthenticated()
{
    GKLocalPlayerRef player = GameCenterLocalPlayer();
    return player && player->isAuthenticated();
}

core::string LocalPlayerAlias()
{
    GKLocalPlayerRef player = GameCenterLocalPlayer();
    return player ? core::string(player->alias().c_str()) : core::string();
}

core::string LocalPlayerID()
{
    GKLocalPlayerRef player = GameCenterLocalPlayer();
    return player ? core::string(player->playerID().c_str()) : core::string();
}

bool LocalPlayerIsUnderage()
{
    GKLocalPlayerRef player = GameCenterLocalPlayer();
    return player && player->isUnderage();
}

// A stored photo counts only while the player is signed in; otherwise it is released and replaced
// by a fresh empty texture. When asked before the photo has loaded, the empty texture is stored
// and returned again by later signed-in calls until the photo handler replaces it.
ScriptingObjectPtr LocalPlayerImage()
{
    using namespace GameCenterStateDetail;
    GameCenterState& state = GetGameCenterState();
    // Asked before locking, because IsAuthenticated goes through GetGameCenterState, which takes
    // the same mutex.
    const bool signedIn = IsAuthenticated();
    {
        std::lock_guard<std::mutex> lock(s_StateLock);
        ScriptingObjectPtr photo = state.userImage.Resolve();
        if (photo != nullptr && signedIn)
            return photo;
    }
    ScriptingObjectPtr texture = NewEmptyProfileTexture();
    std::lock_guard<std::mutex> lock(s_StateLock);
    state.userImage.Release();
    state.userImage.AcquireStrong(texture);
    return texture;
}

ScriptingObjectPtr NewEmptyProfileTexture()
{
    using namespace GameCenterStateDetail;
    return GetScriptingWrapper(CreateProfileTexture(kEmptyProfileTextureSize, kEmptyProfileTextureSize));
}

ScriptingObjectPtr ImageToTexture(const UIImageRef& image, const NSErrorRef& error)
{
    using namespace GameCenterStateDetail;
    // The error does not change the result: an image that came with it is
    // still used.
    (void)error;
    // Sizes no texture can have (or that would not convert) give the empty one.
    const double kLargest = 16384.0;
    // The ranges are tested in negated form so that a NaN size, for which each comparison is
    // false, is rejected too. A width of 0.5 gives the empty texture; 76.9 passes and is cut to 76
    // below.
    if (!image || !(image->width >= 1.0 && image->width <= kLargest) ||
        !(image->height >= 1.0 && image->height <= kLargest))
        return NewEmptyProfileTexture();
    const int width = int(image->width);
    const int height = int(image->height);
    Texture2D* texture = CreateProfileTexture(width, height);
    // An image without PNG bytes still gives a texture of its size, with no pixels loaded into it.
    if (!image->png.empty())
        LoadImageIntoTexture(*texture, image->png.data(), image->png.size(), false, false);
    return GetScriptingWrapper(texture);
}

GameCenterThreadScope::GameCenterThreadScope() : m_Attached(false)
{
    // Called for its side effect: making the state records GameCenterScriptingDomain, which the
    // next line reads.
    GetGameCenterState();
    // The destructor detaches only when this call returned true, so each detach is matched by an
    // attach of the same scope.
    if (GameCenterScriptingDomain != nullptr)
        m_Attached = AttachScriptingThread(GameCenterScriptingDomain);
}

GameCenterThreadScope::~GameCenterThreadScope()
{
    if (m_Attached)
        DetachScriptingThread();
}

// Copies share one ScriptingGCHandle, and the deleter releases it before freeing it. A null
// callback leaves the handle unacquired.
GameCenterCallbackHandle::GameCenterCallbackHandle(ScriptingObjectPtr callback)
    : m_Handle(new ScriptingGCHandle(),
               [](ScriptingGCHandle* handle)
               {
                   handle->Release();
                   delete handle;
               })
{
    if (callback != nullptr)
        m_Handle->AcquireStrong(callback);
}

ScriptingObjectPtr GameCenterCallbackHandle::Get() const
{
    return m_Handle->Resolve();
}

void CallGameCenterPlatform(const char* methodName, const ScriptingArguments& arguments)
{
    GameCenterThreadScope attached;
    ScriptingClassPtr platform = GetCoreScriptingClasses().gameCenterPlatform;
    if (platform == nullptr)
        return;
    ManagedInvocation invocation;
    invocation.InitByClassAndName(platform, methodName);
    if (invocation.method.IsNull())
    {
        ErrorString(FormatString("Game Center callback %s not found", methodName).c_str());
        return;
    }
    // Assigns only the argument base of the invocation, so the method looked up above is kept.
    static_cast<ScriptingArguments&>(invocation) = arguments;
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}

namespace GameCenterStateDetail
{
// hasCallback is recorded apart from the handle: a method that expects a callback must get null as
// its first argument when none was given, while the other methods must get no extra argument. The
// name is read back as a plain pointer at delivery, so pass a string literal, as the callers here
// do.
void QueueRecord(const char* methodName, bool hasCallback, ScriptingObjectPtr callback,
                 const ScriptingArguments& arguments)
{
    GameCenterCallbackRecord record;
    record.methodName = methodName;
    record.hasCallback = hasCallback;
    if (callback != nullptr)
        record.callback.AcquireStrong(callback);
    record.arguments = arguments;
    ScopedMutexLock lock(GameCenterCallbackQueueMutex);
    GameCenterCallbackQueue.push_back(record);
}
} // namespace GameCenterStateDetail

void QueueGameCenterCallback(const char* methodName, const ScriptingArguments& arguments)
{
    GameCenterStateDetail::QueueRecord(methodName, false, nullptr, arguments);
}

void QueueGameCenterCallback(const char* methodName, ScriptingObjectPtr callback, const ScriptingArguments& arguments)
{
    GameCenterStateDetail::QueueRecord(methodName, true, callback, arguments);
}

// The lock is held through the managed call, so the record cannot be removed under it, and threads
// that want to queue meanwhile wait until the call returns.
void DeliverQueuedGameCenterCallback()
{
    ScopedMutexLock lock(GameCenterCallbackQueueMutex);
    if (GameCenterCallbackQueue.empty())
        return;
    GameCenterCallbackRecord& record = GameCenterCallbackQueue.front();
    ScriptingArguments arguments;
    if (record.hasCallback)
        arguments.AddObject(record.callback.HasHandle() ? record.callback.Resolve() : nullptr);
    // A callback takes slot 0 and shifts the recorded arguments by one: a record with one bool is
    // called as (callback, bool), the bool moving from slot 0 to slot 1. Arguments beyond
    // kMaxArguments are dropped.
    for (int i = 0; i < record.arguments.GetArgumentCount() && arguments.count < ScriptingArguments::kMaxArguments; ++i)
    {
        // Value arguments point at this copy's own slots.
        const int at = arguments.count;
        arguments.values[at] = record.arguments.values[i];
        arguments.kinds[at] = record.arguments.kinds[i];
        arguments.arguments[at] =
            IsScriptingValueArgumentKind(arguments.kinds[at]) ? &arguments.values[at] : record.arguments.arguments[i];
        arguments.count = at + 1;
    }
    const char* methodName = record.methodName;
    CallGameCenterPlatform(methodName, arguments);
    // Released only after the call, so the record's strong handle keeps the callback object alive
    // while managed code runs.
    GameCenterCallbackQueue.front().callback.Release();
    GameCenterCallbackQueue.pop_front();
}

void InstallGameCenterCallbackDelivery()
{
    SetPlayerLoopHook(GameCenterStateDetail::kDeliverySlot, &DeliverQueuedGameCenterCallback,
                      GameCenterStateDetail::kDeliveryOwner);
}

// Calls still queued stay there until delivery is installed again or the tests' reset drops them.
void RemoveGameCenterCallbackDelivery()
{
    SetPlayerLoopHook(GameCenterStateDetail::kDeliverySlot, nullptr, GameCenterStateDetail::kDeliveryOwner);
}

void SetGameCenterFocusReporter(GameCenterFocusReporter reporter)
{
    // Null puts the application-focus broadcast back, so the stored pointer can be called without
    // a test.
    GameCenterStateDetail::s_FocusReporter.store(reporter != nullptr ? reporter : &BroadcastApplicationFocus);
}

void ReportGameCenterFocus(bool focused)
{
    GameCenterStateDetail::s_FocusReporter.load()(focused);
}

void PresentGameKitView(UIViewController* controller)
{
    UIWindow* window = UIApplication::sharedApplication().keyWindow();
    if (window != nullptr && window->rootViewController() != nullptr && controller != nullptr)
        window->rootViewController()->presentViewController(controller);
}

// The dismissal goes through the presenting controller; a controller that is not on screen has
// none, and nothing happens.
void DismissGameKitView(UIViewController* controller)
{
    if (controller != nullptr && controller->presentingViewController() != nullptr)
        controller->presentingViewController()->dismissViewController();
}
