#pragma once

// The part of the immediate-destruction guard (SetDisableImmediateDestruction)
// raised while game objects awake (Awake, consistency checks): messages by
// name are not for then, while physics and animation callbacks, which raise
// only the destruction guard, may send them. Returns the previous value.
bool SetInsideAwakeGuard(bool inside);
bool IsInsideAwakeGuard();
