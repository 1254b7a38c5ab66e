/*
 * Reads and writes a component's field or property by name, converts values between types on the
 * way, and uses two such accessors to keep a pair of members in step. An accessor looks its name
 * up in the component's class on first use and keeps the records found until its cache is dropped.
 * Reads and writes prefer the property to a field of the same name, and a write first converts the
 * value to the member's type. The link component runs one copy routine from its start and from the
 * one frame callback its update mode picks; for two-way copying it remembers the last value to
 * tell which side changed.
 */
#include "game/Utilities/MemberLink.h"

#include <cmath>
#include <cstring>
#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Primitives.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

namespace member_link
{
RuntimeClass* ClassOfType(System::Type* type)
{
    return System::Type::GetClass(type);
}

System::Type* TypeOfClass(RuntimeClass* klass)
{
    return klass != nullptr ? System::Type::GetTypeObject(klass) : nullptr;
}

// The type reported when an accessor names no member.
RuntimeClass* NoMemberClass()
{
    return ro2ded::GetClassByTypeName("System.Void");
}

std::string TypeText(RuntimeClass* klass)
{
    return klass != nullptr ? ro2ded::GetClassFullName(klass) : std::string("null");
}

// A negative offset marks a field that does not live in the object: its storage is staticAddress
// and owner is not used. Otherwise the offset counts bytes from the start of the object.
void* FieldAddress(Ro2DedObject* owner, const ro2ded::FieldInfo* field)
{
    if (field->offset < 0)
        return field->staticAddress;
    return reinterpret_cast<char*>(owner) + field->offset;
}

bool IsPublic(const ro2ded::FieldInfo* field)
{
    return (field->attributes & ro2ded::kFieldAccessMask) == ro2ded::kFieldPublic;
}
} // namespace member_link

void MemberAccessor::InitShared()
{
    // All accessors share this one hash. Equal accessors therefore hash alike, and the hash stays
    // the same when the target or name of an accessor is changed later.
    sharedHash = System::String::New(kHashText)->GetHashCodeImpl();
}

void MemberAccessor::SetTarget(DazazEngine::Component* component)
{
    TargetComponent = component;
    DropCache();
}

void MemberAccessor::SetName(System::String* name)
{
    MemberName = name;
    DropCache();
}

void MemberAccessor::Assign(DazazEngine::Component* component, System::String* name)
{
    TargetComponent = component;
    MemberName = name;
}

// All three records go together, because HasCache is true as soon as one of them is set and would
// then hold back the next lookup.
void MemberAccessor::DropCache()
{
    cachedField = nullptr;
    cachedGetter = nullptr;
    cachedSetter = nullptr;
}

bool MemberAccessor::IsValid()
{
    return DazazEngine::Object::ObjectToBool(TargetComponent) && MemberName != nullptr && MemberName->get_Length() > 0;
}

bool MemberAccessor::IsEnabled()
{
    if (!DazazEngine::Object::ObjectToBool(TargetComponent))
        return false;
    // A component that is not a Behaviour has no enabled flag and counts as enabled.
    auto* behaviour = ro2ded::As<DazazEngine::Behaviour>(TargetComponent);
    return behaviour == nullptr || behaviour->get_enabled();
}

// Looks up the field and the two property methods independently, so more than one record can be
// set. For the name "alpha" it tries the field alpha, the method get_alpha without parameters and
// the method set_alpha with one. The result tells whether at least one was usable.
bool MemberAccessor::Resolve()
{
    if (!IsValid())
    {
        DropCache();
        return false;
    }
    RuntimeClass* klass = ro2ded::GetObjectClass(TargetComponent);
    std::string name = MemberName->ToUtf8();
    ro2ded::FieldInfo* field = ro2ded::FindField(klass, name.c_str());
    // A field that is not public is treated as if it did not exist.
    cachedField = field != nullptr && member_link::IsPublic(field) ? field : nullptr;
    cachedGetter = ro2ded::FindMethod(klass, ("get_" + name).c_str(), 0);
    cachedSetter = ro2ded::FindMethod(klass, ("set_" + name).c_str(), 1);
    // Get and Set invoke the property methods on the component, so static ones are left out. A
    // static field stays usable, since FieldAddress knows where it is stored.
    if (cachedGetter != nullptr && cachedGetter->IsStatic())
        cachedGetter = nullptr;
    if (cachedSetter != nullptr && cachedSetter->IsStatic())
        cachedSetter = nullptr;
    return HasCache();
}

// The type that values are converted to. The property comes before the field, in line with Get and
// Set, and a property without a getter is typed by its setter's parameter. With nothing resolved
// the answer is the class of System.Void, not null.
RuntimeClass* MemberAccessor::MemberClass()
{
    if (!HasCache() && IsValid())
        Resolve();
    if (cachedGetter != nullptr && cachedGetter->returnType != nullptr)
        return cachedGetter->returnType();
    if (cachedSetter != nullptr)
        return cachedSetter->parameters[0].type();
    if (cachedField != nullptr)
        return cachedField->type();
    return member_link::NoMemberClass();
}

System::Type* MemberAccessor::GetMemberType()
{
    return member_link::TypeOfClass(MemberClass());
}

System::Object* MemberAccessor::Get()
{
    if (!HasCache() && IsValid())
        Resolve();
    if (cachedGetter != nullptr || cachedSetter != nullptr)
    {
        // A property that can only be written reads as null, even when a field of the same name
        // was found.
        if (cachedGetter == nullptr)
            return nullptr;
        return reinterpret_cast<System::Object*>(
            ro2ded::RuntimeInvoke(cachedGetter, TargetComponent, nullptr, nullptr));
    }
    if (cachedField == nullptr)
        return nullptr;
    RuntimeClass* type = cachedField->type();
    void* at = member_link::FieldAddress(TargetComponent, cachedField);
    // Callers expect an object, so a value type is boxed from the field's storage, while a
    // reference field already holds the object pointer.
    if (type->IsValueType())
        return ro2ded::Box(type, at);
    return *static_cast<System::Object**>(at);
}

// Needs cachedField to be set and does no conversion itself: Set passes either null or a value
// that ConvertForMember has accepted. Value types are copied as raw bytes, valueSize of them, out
// of the box.
void MemberAccessor::WriteField(System::Object* value)
{
    RuntimeClass* type = cachedField->type();
    void* at = member_link::FieldAddress(TargetComponent, cachedField);
    if (!type->IsValueType())
    {
        *static_cast<System::Object**>(at) = value;
        return;
    }
    // A missing value writes the type's default, as reflection does.
    if (value == nullptr)
        std::memset(at, 0, type->valueSize);
    else
        std::memcpy(at, ro2ded::UnboxExact(value, type), type->valueSize);
}

// Returns whether the value reached the member. Null takes a path of its own without conversion;
// other values are converted first and then go to the setter, or to the field when there is no
// property. The parameter is a local copy of the pointer, so the caller's variable does not change
// when conversion replaces the value.
bool MemberAccessor::Set(System::Object* value)
{
    if (!HasCache() && IsValid())
        Resolve();
    if (!HasCache())
        return false;
    bool hasProperty = cachedGetter != nullptr || cachedSetter != nullptr;
    // A null meant for a property without a setter does not enter here; it goes on below and ends
    // in false.
    if (value == nullptr && (!hasProperty || cachedSetter != nullptr))
    {
        try
        {
            if (!hasProperty)
            {
                if (cachedField == nullptr)
                    return false;
                WriteField(nullptr);
            }
            else
            {
                Ro2DedObject* args[] = {nullptr};
                // The setter's exception is collected in raised and reported as false, as are
                // managed exceptions that arrive by the catch below.
                Ro2DedObject* raised = nullptr;
                ro2ded::RuntimeInvoke(cachedSetter, TargetComponent, args, &raised);
                if (raised != nullptr)
                    return false;
            }
        }
        catch (const ro2ded::ManagedException&)
        {
            return false;
        }
        return true;
    }
    if (!ConvertForMember(value))
    {
        // Failed conversions are logged only while the application is playing. Writing the text
        // "abc" to a float member gives "MemberAccessor cannot convert System.String to
        // System.Single"; a null value is named "null".
        if (DazazEngine::Application::get_isPlaying())
        {
            RuntimeClass* from = value != nullptr ? ro2ded::GetObjectClass(value) : nullptr;
            GameLog::LogError(System::String::New(std::string(kConvertErrorStart) + member_link::TypeText(from) +
                                                  kConvertErrorMiddle + member_link::TypeText(MemberClass())));
        }
        return false;
    }
    if (cachedField != nullptr && !hasProperty)
    {
        WriteField(value);
        return true;
    }
    if (cachedSetter == nullptr)
        return false;
    Ro2DedObject* args[] = {value};
    ro2ded::RuntimeInvoke(cachedSetter, TargetComponent, args, nullptr);
    return true;
}

// Replaces value with its converted form. Null has no class of its own, so it borrows the member's
// class when that is a reference type other than an interface; for value types and interfaces null
// is refused.
bool MemberAccessor::ConvertForMember(System::Object*& value)
{
    if (!DazazEngine::Object::ObjectToBool(TargetComponent))
        return false;
    RuntimeClass* to = MemberClass();
    RuntimeClass* from = nullptr;
    if (value != nullptr)
        from = ro2ded::GetObjectClass(value);
    else if (to != nullptr && !to->IsInterface() && !to->IsValueType())
        from = to;
    else
        return false;
    return Convert(value, member_link::TypeOfClass(from), member_link::TypeOfClass(to));
}

// Tries assignment first, then conversion to text, then the conversions among text, int32, float
// and double. value is replaced only on success, so after false the caller still holds what it
// passed in.
bool MemberAccessor::Convert(System::Object*& value, System::Type* fromType, System::Type* toType)
{
    RuntimeClass* from = member_link::ClassOfType(fromType);
    RuntimeClass* to = member_link::ClassOfType(toType);
    if (to == nullptr || from == nullptr)
        return false;
    // An assignable value is kept as the same object. This test comes before the null check, so a
    // null value with assignable types also succeeds.
    if (ro2ded::IsAssignableFrom(to, from))
        return true;
    // Any source type can become text, null included, which turns into the word "null".
    if (to == ro2ded::ClassOf<System::String>())
    {
        value = value != nullptr ? reinterpret_cast<System::Object*>(value->ToString())
                                 : reinterpret_cast<System::Object*>(System::String::New(kMissingValueText));
        return true;
    }
    if (value == nullptr)
        return false;
    // From here on the value's actual class decides, and fromType no longer plays a part.
    RuntimeClass* klass = ro2ded::GetObjectClass(value);
    auto* text = klass == ro2ded::ClassOf<System::String>() ? reinterpret_cast<System::String*>(value) : nullptr;
    const bool isFloat = klass == ro2ded::ClassOf<float>();
    const bool isDouble = klass == ro2ded::ClassOf<double>();
    const bool isInt = klass == ro2ded::ClassOf<int32_t>();
    if (to == ro2ded::ClassOf<int32_t>())
    {
        int32_t result = 0;
        if (text != nullptr)
        {
            if (!System::Int32::TryParse(text, result))
                return false;
        }
        else if (isFloat)
            result = DazazEngine::Mathf::MathfRoundToInt(ro2ded::Unbox<float>(value));
        else if (isDouble)
        {
            // Nearest, halves to even; a double outside int32 converts to nothing.
            double d = std::nearbyint(ro2ded::Unbox<double>(value));
            // The range test is negated as a whole so that NaN, for which both comparisons are
            // false, is refused too. The cast below is defined only for values in range;
            // 3000000000.0, for example, stops here.
            if (!(d >= -2147483648.0 && d <= 2147483647.0))
                return false;
            result = static_cast<int32_t>(d);
        }
        else
            return false;
        value = ro2ded::Box(result);
        return true;
    }
    // Float holds 24 significant bits, so larger whole numbers may be rounded: the int32 16777217
    // becomes 16777216.
    if (to == ro2ded::ClassOf<float>())
    {
        float result = 0;
        if (text != nullptr)
        {
            if (!System::Single::TryParse(text, result))
                return false;
        }
        else if (isDouble)
            result = static_cast<float>(ro2ded::Unbox<double>(value));
        else if (isInt)
            result = static_cast<float>(ro2ded::Unbox<int32_t>(value));
        else
            return false;
        value = ro2ded::Box(result);
        return true;
    }
    // Widening from int32 or float is exact, so neither branch needs a range check.
    if (to == ro2ded::ClassOf<double>())
    {
        double result = 0;
        if (text != nullptr)
        {
            if (!System::Double::TryParse(text, result))
                return false;
        }
        else if (isFloat)
            result = ro2ded::Unbox<float>(value);
        else if (isInt)
            result = ro2ded::Unbox<int32_t>(value);
        else
            return false;
        value = ro2ded::Box(result);
        return true;
    }
    // Any other target type, bool for instance, can be reached only through the assignability test
    // above.
    return false;
}

// A null value is given the target type as its source type, so it counts as assignable and stays
// null.
bool MemberAccessor::ConvertTo(System::Object*& value, System::Type* to)
{
    System::Type* from = value != nullptr ? member_link::TypeOfClass(ro2ded::GetObjectClass(value)) : to;
    return Convert(value, from, to);
}

bool MemberAccessor::CanConvert(System::Type* from, System::Type* to)
{
    // There is no value to look at, so the answer is yes for assignable types and for a text
    // target. The numeric conversions depend on an actual value and answer no here.
    System::Object* none = nullptr;
    return Convert(none, from, to);
}

// An accessor that is not valid equals null. Otherwise both must have exactly the same class,
// target and name; the cached records do not count.
bool MemberAccessor::EqualsImpl(System::Object* other)
{
    if (other == nullptr)
        return !IsValid();
    auto* accessor = ro2ded::As<MemberAccessor>(other);
    if (accessor == nullptr || ro2ded::GetObjectClass(other) != ro2ded::GetObjectClass(this))
        return false;
    return DazazEngine::Object::ObjectEqual(TargetComponent, accessor->TargetComponent) &&
           System::String::Equals(MemberName, accessor->MemberName);
}

// Builds the display text from the short class name and the member: a component of class
// Game.Panel with the name "alpha" gives "Panel.alpha", and without a name "Panel (no member)".
// Without a component the result is null.
System::String* MemberAccessor::Describe(DazazEngine::Component* component, System::String* name)
{
    if (component == nullptr)
        return nullptr;
    std::string text = ro2ded::GetClassFullName(ro2ded::GetObjectClass(component));
    size_t dot = text.rfind('.');
    if (dot != std::string::npos && dot != 0)
        text = text.substr(dot + 1);
    if (name == nullptr || name->get_Length() == 0)
        text += kNoMemberSuffix;
    else
    {
        // Two appends: kSeparator + text is warned of by gcc 12 at -O2 as an
        // overlapping copy.
        text += kSeparator;
        text += name->ToUtf8();
    }
    return System::String::New(text);
}

void MemberAccessor::DefineClass(ro2ded::ClassBuilder<MemberAccessor>& c)
{
    c.Name("Assembly-CSharp.dll", "", "MemberAccessor")
        .Constructor<>()
        .Constructor<DazazEngine::Component*, System::String*>()
        .Field("TargetComponent", &MemberAccessor::TargetComponent)
        .Field("MemberName", &MemberAccessor::MemberName)
        .Method("GetTarget", &MemberAccessor::GetTarget)
        .Method("GetName", &MemberAccessor::GetName)
        .Method("SetTarget", &MemberAccessor::SetTarget)
        .Method("SetName", &MemberAccessor::SetName)
        .Method("Assign", &MemberAccessor::Assign)
        .Method("Clear", &MemberAccessor::Clear)
        .Method("DropCache", &MemberAccessor::DropCache)
        .Method("IsValid", &MemberAccessor::IsValid)
        .Method("IsEnabled", &MemberAccessor::IsEnabled)
        .Method("GetMemberType", &MemberAccessor::GetMemberType)
        .Method("Get", &MemberAccessor::Get)
        .Method("Set", &MemberAccessor::Set)
        .Method("Describe", &MemberAccessor::Describe)
        .Method("ConvertTo", &MemberAccessor::ConvertTo)
        .Method("Convert", &MemberAccessor::Convert)
        .Method("CanConvert", &MemberAccessor::CanConvert)
        .Override(System::Object::EqualsSlot, &MemberAccessor::EqualsImpl)
        .Override(System::Object::GetHashCodeSlot, &MemberAccessor::GetHashCodeImpl)
        .Override(System::Object::ToStringSlot, &MemberAccessor::ToStringImpl);
    // sharedHash is 0 until this has run.
    MemberAccessor::InitShared();
}

// Copies once in every mode. Mode 0 then switches the component off, as it has nothing to do in
// later frames.
void MemberLink::Start()
{
    Copy();
    if (UpdateMode == 0)
        set_enabled(false);
}

// The three frame callbacks are alike: each copies only if UpdateMode names it, 1 for update, 2
// for late update and 3 for fixed update, so a link copies in one phase at most.
void MemberLink::OnUpdate()
{
    if (UpdateMode == 1)
        Copy();
}

void MemberLink::OnLateUpdate()
{
    if (UpdateMode == 2)
        Copy();
}

void MemberLink::OnFixedUpdate()
{
    if (UpdateMode == 3)
        Copy();
}

// Direction 0 copies source to target, 1 copies target to source and 2 works both ways; other
// values copy nothing. Both ends must be set and valid, otherwise the call does nothing.
void MemberLink::Copy()
{
    if (Source == nullptr || Target == nullptr || !Source->IsValid() || !Target->IsValid())
        return;
    if (Direction == 0)
    {
        Target->Set(Source->Get());
        return;
    }
    if (Direction == 1)
    {
        Source->Set(Target->Get());
        return;
    }
    // Two-way copying compares the values of both ends with one remembered value, so it asks for
    // the same member type on each side.
    if (Direction != 2 || Source->GetMemberType() != Target->GetMemberType())
        return;
    System::Object* v = Source->Get();
    // The target is looked at only while the source still holds the remembered value. With
    // lastValue 5, source 5 and target 7, the source is set to 7 and 7 is remembered. If the
    // source has moved to 6, it wins whatever the target holds, and so it does on the first copy,
    // when nothing is remembered yet.
    if (lastValue != nullptr && ro2ded::ObjectEquals(lastValue, v))
    {
        System::Object* w = Target->Get();
        if (ro2ded::ObjectEquals(lastValue, w))
            return;
        lastValue = w;
        Source->Set(w);
        return;
    }
    lastValue = v;
    Target->Set(v);
}

// Makes both ends look their members up again on next use; the remembered value of two-way copying
// is kept.
void MemberLink::ClearCaches()
{
    if (Source != nullptr)
        Source->DropCache();
    if (Target != nullptr)
        Target->DropCache();
}

void MemberLink::DefineClass(ro2ded::ClassBuilder<MemberLink>& c)
{
    // The frame callbacks are registered as Update, LateUpdate and FixedUpdate, which differ from
    // their C++ names.
    c.Name("Assembly-CSharp.dll", "", "MemberLink")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("Source", &MemberLink::Source)
        .Field("Target", &MemberLink::Target)
        .Field("Direction", &MemberLink::Direction)
        .Field("UpdateMode", &MemberLink::UpdateMode)
        .Field("RunInEditor", &MemberLink::RunInEditor)
        .Field("lastValue", &MemberLink::lastValue, ro2ded::kFieldPrivate)
        .Method("Start", &MemberLink::Start)
        .Method("Update", &MemberLink::OnUpdate)
        .Method("LateUpdate", &MemberLink::OnLateUpdate)
        .Method("FixedUpdate", &MemberLink::OnFixedUpdate)
        .Method("Copy", &MemberLink::Copy)
        .Method("ClearCaches", &MemberLink::ClearCaches);
}
