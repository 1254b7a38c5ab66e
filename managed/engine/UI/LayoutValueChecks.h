#pragma once

#include <cstdint>

#include "Runtime/core/log/StoredValueCheck.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

// Checks of the numbers the layout components take from scripts and from
// stored scenes: a NaN or an infinity would spread into every rect the
// layout places.
namespace DazazEngine::UI
{
// A script's value for member ("Class.property") of owner: true when every
// component is finite; otherwise one warning names the member and false
// tells the setter to keep what it has.
bool LayoutValueIsFinite(Component* owner, const char* member, float value);
bool LayoutValueIsFinite(Component* owner, const char* member, Vector2 value);
// The same for a setter that clamps: only a NaN, which passes any clamp, is
// refused; infinities reach the clamp.
bool LayoutValueIsNumber(Component* owner, const char* member, float value);
bool LayoutValueIsNumber(Component* owner, const char* member, Vector2 value);

// A stored field of owner read from a scene: a value that is not finite is
// reported and replaced by fallback.
void RepairStoredLayoutValue(Component* owner, const char* field, float& value, float fallback);
void RepairStoredLayoutValue(Component* owner, const char* field, Vector2& value, Vector2 fallback);
void RepairStoredLayoutValue(Component* owner, const char* field, Rect& value, Rect fallback);

// A stored number of owner that must meet contract (a range, an enum's
// values): one error line and the fallback when it does not.
float CheckStoredLayoutValue(Component* owner, const char* field, float value, const StoredValueContract& contract,
                             float fallback);
int32_t CheckStoredLayoutValue(Component* owner, const char* field, int32_t value, const StoredValueContract& contract,
                               int32_t fallback);

// A stored enumeration of owner read from a scene: a number outside
// [least, most] names no value the component knows (an alignment row of 3
// puts children below the rect); it is reported and replaced by fallback,
// least when none is given.
template <typename E>
void RepairStoredLayoutEnum(Component* owner, const char* field, E& value, E least, E most, E fallback)
{
    value = static_cast<E>(CheckStoredLayoutValue(
        owner, field, static_cast<int32_t>(value),
        StoredValueContract::Between(static_cast<int32_t>(least), static_cast<int32_t>(most)),
        static_cast<int32_t>(fallback)));
}
template <typename E> void RepairStoredLayoutEnum(Component* owner, const char* field, E& value, E least, E most)
{
    RepairStoredLayoutEnum(owner, field, value, least, most, least);
}
} // namespace DazazEngine::UI
