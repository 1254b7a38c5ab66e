/*
 * Keeps numbers that would spoil a layout out of the components, at two points of entry. The
 * LayoutValueIs functions judge a value a script is setting and return a verdict, leaving the
 * setter to act on it. The stored-value functions give back a usable value: the Repair overloads
 * overwrite a field in place, and the CheckStored ones return the value or its fallback. Reports
 * need a live owner, but the replacement takes place without one.
 */
#include "managed/engine/UI/LayoutValueChecks.h"

#include <cmath>
#include <string>

#include "Runtime/core/log/FiniteValueCheck.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/StoredValueReport.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::UI
{
namespace layout_value_checks_detail
{
// A null or destroyed owner, or one whose name is null, gives an empty string, so the caller has
// one case to test for.
std::string NameOf(Component* owner)
{
    System::String* name = DazazEngine::Object::ObjectToBool(owner) ? owner->get_name() : nullptr;
    return name != nullptr ? name->ToUtf8() : std::string();
}

// The name is fetched after a bad component is found, so a finite value costs no string work. The
// whole array is passed on, not just the bad component, and an owner that is gone is reported with
// a null name and id 0.
bool Check(Component* owner, const char* member, const float* components, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(components[i]))
        {
            const std::string name = NameOf(owner);
            return CheckFiniteValue(member, name.empty() ? nullptr : name.c_str(), components, count,
                                    DazazEngine::Object::ObjectToBool(owner) ? owner->GetInstanceID() : 0);
        }
    return true;
}

void Report(Component* owner, const char* field, const core::string& what)
{
    ::Object* native = owner != nullptr ? GetCachedNativePtr(owner) : nullptr;
    // Without a native object there is nothing to attach the report to, so it is skipped; the
    // callers still put the fallback in.
    if (native != nullptr)
        ReportStoredValue(*native, field, what);
}
} // namespace layout_value_checks_detail

bool LayoutValueIsFinite(Component* owner, const char* member, float value)
{
    return layout_value_checks_detail::Check(owner, member, &value, 1);
}

bool LayoutValueIsFinite(Component* owner, const char* member, Vector2 value)
{
    // Reads the vector as two floats starting at x, which relies on y directly following x in
    // Vector2.
    return layout_value_checks_detail::Check(owner, member, &value.x, 2);
}

bool LayoutValueIsNumber(Component* owner, const char* member, float value)
{
    // An infinity returns true here with no warning, while a NaN goes on to the finite check,
    // which warns and refuses it.
    return !std::isnan(value) || LayoutValueIsFinite(owner, member, value);
}

bool LayoutValueIsNumber(Component* owner, const char* member, Vector2 value)
{
    return !(std::isnan(value.x) || std::isnan(value.y)) || LayoutValueIsFinite(owner, member, value);
}

void RepairStoredLayoutValue(Component* owner, const char* field, float& value, float fallback)
{
    if (std::isfinite(value))
        return;
    // The report comes before the assignment because its text quotes the bad value.
    layout_value_checks_detail::Report(owner, field,
                                       FormatString("%g is not finite; %g is used", double(value), double(fallback)));
    value = fallback;
}

void RepairStoredLayoutValue(Component* owner, const char* field, Vector2& value, Vector2 fallback)
{
    // One bad component replaces the whole vector: (NaN, 5) with a fallback of (0, 0) becomes (0,
    // 0), and the 5 is not kept.
    if (std::isfinite(value.x) && std::isfinite(value.y))
        return;
    layout_value_checks_detail::Report(owner, field,
                                       FormatString("(%g, %g) is not finite; (%g, %g) is used", double(value.x),
                                                    double(value.y), double(fallback.x), double(fallback.y)));
    value = fallback;
}
void RepairStoredLayoutValue(Component* owner, const char* field, Rect& value, Rect fallback)
{
    // As with the vector, a single bad number among the four replaces the entire rect.
    if (std::isfinite(value.m_XMin) && std::isfinite(value.m_YMin) && std::isfinite(value.m_Width) &&
        std::isfinite(value.m_Height))
        return;
    layout_value_checks_detail::Report(
        owner, field,
        FormatString("(%g, %g, %g, %g) is not finite; (%g, %g, %g, %g) is used", double(value.m_XMin),
                     double(value.m_YMin), double(value.m_Width), double(value.m_Height), double(fallback.m_XMin),
                     double(fallback.m_YMin), double(fallback.m_Width), double(fallback.m_Height)));
    value = fallback;
}

float CheckStoredLayoutValue(Component* owner, const char* field, float value, const StoredValueContract& contract,
                             float fallback)
{
    if (::Object* native = owner != nullptr ? GetCachedNativePtr(owner) : nullptr)
        return StoredValueCheck::Check(StoredValueSite(*native), field, value, contract, fallback);
    // With no native object to name in a report, the contract is applied silently, and the
    // fallback still replaces a value that breaks it.
    return contract.Holds(value) ? value : fallback;
}

int32_t CheckStoredLayoutValue(Component* owner, const char* field, int32_t value, const StoredValueContract& contract,
                               int32_t fallback)
{
    if (::Object* native = owner != nullptr ? GetCachedNativePtr(owner) : nullptr)
        return StoredValueCheck::Check(StoredValueSite(*native), field, int(value), contract, int(fallback));
    return contract.Holds(value) ? value : fallback;
}
} // namespace DazazEngine::UI
