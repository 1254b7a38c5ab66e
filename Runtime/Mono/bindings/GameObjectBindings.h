#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/scripting/ScriptingTypes.h"

class GameObject;
class Transform;

// What the GameObject and Component internal calls share.

// The tag of a managed name: NullReferenceException for null (and for a
// name holding a NUL, refused with a warning naming the call),
// DazazException for a name that is no tag.
int ScriptingStringToTag(ScriptingStringPtr name, const char* call);
// Active tagged game objects with the tag, in list order.
void FindGameObjectsWithTagInto(UInt32 tag, dynamic_array<GameObject*>& result);
// An active game object by name or path ("/" first: roots only).
Transform* FindActiveTransformWithPath(const char* path);
// Types 0-5 (sphere, capsule, cylinder, cube, plane, quad); null otherwise.
GameObject* CreatePrimitive(int type);
