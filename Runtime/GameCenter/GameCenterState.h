#pragma once

#include <memory>

#include "Runtime/Shell/GameKitLoader.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/scripting/GameCenterSupport.h"
#include "Runtime/scripting/ScriptingTypes.h"
#include "platform/gamekit/GameKit.h"

// The engine's Game Center layer over GameKit: availability, the local
// player's sign-in and profile, GameKit images as textures, and the two ways
// results reach managed code: an immediate call on the calling thread (a
// GameKit thread, attached to the managed runtime for the call) or a queued
// call delivered on the main thread, one per frame (player-loop slot 105).

struct GameCenterState
{
    // Whether GameKit's local-player class exists.
    bool supported = false;
    // Held through a strong handle: the wrapper of the local player's photo.
    ScriptingGCHandle userImage;
};

// The process-wide state, made on first use; making it records the managed
// domain GameKit's threads attach to.
GameCenterState& GetGameCenterState();
// Forgets the state, the queued callbacks and the loaded GameKit classes, so
// that the next use looks GameKit up again (tests that install or remove the
// fake).
void ResetGameCenterForTests();

// The installed local player, or null when GameKit is missing.
GKLocalPlayerRef GameCenterLocalPlayer();

void Authenticate();
bool IsAuthenticated();
// UTF-8; empty when not supported or GameKit gives none.
core::string LocalPlayerAlias();
core::string LocalPlayerID();
bool LocalPlayerIsUnderage();
// The photo texture once signed in and loaded; otherwise a new empty 76 x 76
// texture, kept as the photo.
ScriptingObjectPtr LocalPlayerImage();

// A managed Texture2D wrapper: the image converted, or an empty profile
// texture when there is none.
ScriptingObjectPtr ImageToTexture(const UIImageRef& image, const NSErrorRef& error);
ScriptingObjectPtr NewEmptyProfileTexture();

// Calls the static GameCenterPlatform method of that name now, with the
// current thread attached for the call; a managed exception is logged.
void CallGameCenterPlatform(const char* methodName, const ScriptingArguments& arguments);
// Queues the call for the main thread (any thread).
void QueueGameCenterCallback(const char* methodName, const ScriptingArguments& arguments);
// The same for a method whose first parameter is the managed callback object:
// held strongly until delivered, passed first (null when none was given).
void QueueGameCenterCallback(const char* methodName, ScriptingObjectPtr callback, const ScriptingArguments& arguments);
// Delivers at most one queued call. Main thread.
void DeliverQueuedGameCenterCallback();
// Installs the delivery into its player-loop slot (and removes it).
void InstallGameCenterCallbackDelivery();
void RemoveGameCenterCallbackDelivery();

// The focus report made when a GameKit screen appears (false) or goes (true);
// the player's application-focus broadcast unless a test replaces it.
typedef void (*GameCenterFocusReporter)(bool focused);
void SetGameCenterFocusReporter(GameCenterFocusReporter reporter);
void ReportGameCenterFocus(bool focused);
// Shows a GameKit screen over the key window's root controller, when there is one.
void PresentGameKitView(UIViewController* controller);
void DismissGameKitView(UIViewController* controller);

// Keeps the calling GameKit thread attached to the managed runtime while a
// handler works with managed objects.
class GameCenterThreadScope
{
public:
    GameCenterThreadScope();
    ~GameCenterThreadScope();
    GameCenterThreadScope(const GameCenterThreadScope&) = delete;
    GameCenterThreadScope& operator=(const GameCenterThreadScope&) = delete;

private:
    bool m_Attached;
};

// A strong handle on a managed callback object, copyable into GameKit
// handlers; released with the last copy.
class GameCenterCallbackHandle
{
public:
    explicit GameCenterCallbackHandle(ScriptingObjectPtr callback);
    ScriptingObjectPtr Get() const;

private:
    std::shared_ptr<ScriptingGCHandle> m_Handle;
};
