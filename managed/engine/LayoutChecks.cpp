// The managed engine objects' layouts that native code reads directly.
#include <cstddef>

#include "managed/engine/AnimationCurve.h"
#include "managed/engine/GameCenterPlatform.h"
#include "managed/engine/LocalNotification.h"
#include "managed/engine/Object.h"
#include "platform/ro2ded/Ro2DedObject.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Native code finds the pointer at this fixed distance from the start of the object, so a field
// placed ahead of it would make that code read the wrong bytes. The build stops here instead. The
// warning is silenced because offsetof is only conditionally supported for types that are not
// standard-layout.
static_assert(offsetof(DazazEngine::Object, m_CachedPtr) == ro2ded::kCachedPtrOffset,
              "the native pointer follows the object header");
static_assert(offsetof(DazazEngine::TrackedReference, m_Ptr) == ro2ded::kCachedPtrOffset,
              "the native record follows the object header");
static_assert(offsetof(DazazEngine::AnimationCurve, m_Ptr) == ro2ded::kCachedPtrOffset,
              "the native curve follows the object header");
static_assert(offsetof(DazazEngine::iOS::LocalNotification, notificationPtr) == ro2ded::kCachedPtrOffset,
              "the native notification cell follows the object header");
static_assert(offsetof(DazazEngine::iOS::RemoteNotification, notificationPtr) == ro2ded::kCachedPtrOffset,
              "the native notification record follows the object header");
// The pointer field has a different name in some classes but is held to the same constant in all
// six, so a change to kCachedPtrOffset has to suit every one of them.
static_assert(offsetof(DazazEngine::SocialPlatforms::GameCenter::GcLeaderboard, m_InternalLeaderboard) ==
                  ro2ded::kCachedPtrOffset,
              "the native leaderboard request follows the object header");
#pragma GCC diagnostic pop
