#include "plugins/UIToolkit/EventDelegate.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Runtime/core/log/LogMessage.h"
#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::MonoBehaviour;
using ro2ded::MethodInfo;

namespace event_delegate
{
const char kRawDelegateMarker[] = "[delegate]";
const char kNoParameters[] = "<none>";

bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}

bool IsEmpty(System::String* s)
{
    return s == nullptr || s->get_Length() == 0;
}

MonoBehaviour* TargetAsBehaviour(System::Delegate* call)
{
    return call != nullptr ? ro2ded::As<MonoBehaviour>(call->get_Target()) : nullptr;
}

const char* MethodNameOf(System::Delegate* call)
{
    const MethodInfo* method = call != nullptr ? call->GetMethodInfo() : nullptr;
    return method != nullptr ? method->name : nullptr;
}

bool NameIs(System::String* name, const char* utf8)
{
    if (utf8 == nullptr)
        return false;
    return name != nullptr && ro2ded::ToUtf8(name) == utf8;
}

bool SameSignature(const MethodInfo* a, const MethodInfo* b)
{
    if (a->parameterCount != b->parameterCount)
        return false;
    for (int i = 0; i < a->parameterCount; ++i)
    {
        if (a->parameters[i].type() != b->parameters[i].type() || a->parameters[i].byRef != b->parameters[i].byRef)
            return false;
    }
    return true;
}

// The instance methods named so that a lookup on klass sees: its own of any
// visibility and the non-private ones of its parents, an override hiding
// what it overrides. More than one is an ambiguous (overloaded) name.
const MethodInfo* LookUpOn(const RuntimeClass* klass, const char* name, bool& ambiguous)
{
    const MethodInfo* found = nullptr;
    ambiguous = false;
    for (const RuntimeClass* k = klass; k != nullptr; k = k->parent)
    {
        for (const MethodInfo* m : k->methods)
        {
            if (m->IsStatic() || m->IsGenericDefinition() || (m->flags & ro2ded::kMethodConstructor) != 0)
                continue;
            if (k != klass && (m->flags & ro2ded::kMethodPrivate) != 0)
                continue;
            if (std::string_view(m->name) != name)
                continue;
            if (found == nullptr)
                found = m;
            else if (!SameSignature(found, m))
                ambiguous = true;
        }
    }
    return ambiguous ? nullptr : found;
}

std::string TypeNameOf(const RuntimeClass* klass)
{
    return klass != nullptr ? ro2ded::GetClassFullName(klass) : "null";
}

// A boxed argument fits a parameter when a reference parameter gets null or
// an instance of its class, a value parameter a box of its exact class.
bool ArgumentFits(System::Object* value, const ro2ded::ParameterInfo& info)
{
    RuntimeClass* klass = info.type();
    if (klass == nullptr)
        return false;
    if (!klass->IsValueType())
        return value == nullptr || ro2ded::IsInstance(value, klass);
    return value != nullptr && ro2ded::GetObjectClass(value) == klass;
}

// A box of a value parameter's zero value; null for reference parameters.
System::Object* ZeroValueFor(const ro2ded::ParameterInfo& info)
{
    RuntimeClass* klass = info.type();
    if (klass == nullptr || !klass->IsValueType())
        return nullptr;
    std::vector<unsigned char> zero(klass->valueSize, 0);
    return ro2ded::Box(klass, zero.data());
}

System::String* Text(const std::string& s)
{
    return System::String::New(s);
}
} // namespace event_delegate

using namespace event_delegate;

namespace event_delegate_index
{
// Every list index is made again on its next use (a listed record's keys
// changed).
void Forget();
} // namespace event_delegate_index

// ---- Parameter ----

System::Object* EventDelegate::Parameter::get_value()
{
    if (mValue != nullptr)
        return mValue;
    if (!cached)
    {
        cached = true;
        propertyGetter = nullptr;
        fieldInfo = nullptr;
        if (Alive(obj) && !IsEmpty(field))
        {
            RuntimeClass* klass = ro2ded::GetObjectClass(obj);
            const std::string name = ro2ded::ToUtf8(field);
            const std::string getter = "get_" + name;
            for (const RuntimeClass* k = klass; k != nullptr && propertyGetter == nullptr; k = k->parent)
            {
                for (const MethodInfo* m : k->methods)
                {
                    if (m->parameterCount == 0 && m->returnType != nullptr &&
                        (m->flags & ro2ded::kMethodPrivate) == 0 && getter == m->name)
                    {
                        propertyGetter = m;
                        break;
                    }
                }
            }
            if (propertyGetter == nullptr)
            {
                ro2ded::FieldInfo* f = ro2ded::FindField(klass, name.c_str());
                if (f != nullptr && (f->attributes & ro2ded::kFieldAccessMask) == ro2ded::kFieldPublic)
                    fieldInfo = f;
            }
        }
    }
    if (propertyGetter != nullptr && Alive(obj))
    {
        const MethodInfo* m = propertyGetter;
        void* self = m->IsStatic() ? nullptr : static_cast<Ro2DedObject*>(obj);
        return static_cast<System::Object*>(m->invoker(m, self, nullptr));
    }
    if (fieldInfo != nullptr && Alive(obj))
    {
        ro2ded::FieldInfo* f = fieldInfo;
        const unsigned char* address = (f->attributes & ro2ded::kFieldStatic) != 0
                                           ? static_cast<const unsigned char*>(f->staticAddress)
                                           : reinterpret_cast<const unsigned char*>(obj) + f->offset;
        RuntimeClass* type = f->type();
        if (address == nullptr || type == nullptr)
            return nullptr;
        if (type->IsValueType())
            return ro2ded::Box(type, address);
        return *reinterpret_cast<System::Object* const*>(address);
    }
    return Alive(obj) ? obj : nullptr;
}

System::Type* EventDelegate::Parameter::get_type()
{
    if (mValue != nullptr)
        return System::Type::GetTypeObject(ro2ded::GetObjectClass(mValue));
    if (!Alive(obj))
        return nullptr;
    return System::Type::GetTypeObject(ro2ded::GetObjectClass(obj));
}

// ---- EventDelegate ----

void EventDelegate::ResetCache()
{
    if (mListed)
        event_delegate_index::Forget();
    mCachedCallback = nullptr;
    mRawDelegate = false;
    mCached = false;
    mMethod = nullptr;
    mParameterInfos = nullptr;
    mParameters = nullptr;
}

void EventDelegate::set_target(MonoBehaviour* value)
{
    mTarget = value;
    ResetCache();
}

void EventDelegate::set_methodName(System::String* value)
{
    mMethodName = value;
    ResetCache();
}

System::ArrayOf<EventDelegate::Parameter*>* EventDelegate::get_parameters()
{
    if (!mCached)
        Cache();
    return mParameters;
}

bool EventDelegate::get_isValid()
{
    if (!mCached)
        Cache();
    if (mRawDelegate && mCachedCallback != nullptr)
        return true;
    return Alive(mTarget) && !IsEmpty(mMethodName);
}

bool EventDelegate::get_isEnabled()
{
    if (!mCached)
        Cache();
    if (mRawDelegate && mCachedCallback != nullptr)
        return true;
    if (!Alive(mTarget))
        return false;
    return mTarget->get_enabled();
}

void EventDelegate::Clear()
{
    if (mListed)
        event_delegate_index::Forget();
    mTarget = nullptr;
    mMethodName = nullptr;
    mCachedCallback = nullptr;
    mRawDelegate = false;
    mCached = false;
    mMethod = nullptr;
    mParameterInfos = nullptr;
    mArgs = nullptr;
    mParameters = nullptr;
}

void EventDelegate::Set(Callback* call)
{
    Clear();
    if (call == nullptr || !IsValid(call))
        return;
    MonoBehaviour* behaviour = TargetAsBehaviour(call);
    if (behaviour != nullptr && MethodNameOf(call) != nullptr)
    {
        // Caching binds a fresh callback to the named method.
        mTarget = behaviour;
        mMethodName = System::String::New(MethodNameOf(call));
    }
    else
    {
        mRawDelegate = true;
        mCachedCallback = call;
    }
}

void EventDelegate::Set(MonoBehaviour* target, System::String* methodName)
{
    Clear();
    mTarget = target;
    mMethodName = methodName;
}

const MethodInfo* EventDelegate::FindTargetMethod() const
{
    const std::string name = ro2ded::ToUtf8(mMethodName);
    for (const RuntimeClass* k = ro2ded::GetObjectClass(mTarget); k != nullptr; k = k->parent)
    {
        bool ambiguous = false;
        if (const MethodInfo* m = LookUpOn(k, name.c_str(), ambiguous))
            return m;
    }
    return nullptr;
}

void EventDelegate::Cache()
{
    mCached = true;
    if (mRawDelegate)
        return;
    if (mCachedCallback != nullptr && DazazEngine::Object::ObjectEqual(TargetAsBehaviour(mCachedCallback), mTarget) &&
        NameIs(mMethodName, MethodNameOf(mCachedCallback)))
        return;
    if (!Alive(mTarget) || IsEmpty(mMethodName))
        return;

    const MethodInfo* method = FindTargetMethod();
    const std::string typeName = TypeNameOf(ro2ded::GetObjectClass(mTarget));
    if (method == nullptr)
    {
        GameLog::LogErrorWithContext(Text("Could not find method '" + ro2ded::ToUtf8(mMethodName) + "' on " + typeName),
                                     mTarget);
        return;
    }
    if (method->returnType != nullptr)
    {
        GameLog::LogErrorWithContext(
            Text(typeName + "." + ro2ded::ToUtf8(mMethodName) + " must have a 'void' return type."), mTarget);
        return;
    }
    mMethod = method;
    mParameterInfos = method->parameters;
    const int32_t count = method->parameterCount;
    if (count == 0)
    {
        mCachedCallback = Callback::Create(mTarget, method);
        mArgs = nullptr;
        mParameters = nullptr;
        return;
    }
    mCachedCallback = nullptr;
    if (mParameters == nullptr || mParameters->get_Length() != count)
    {
        mParameters = System::ArrayOf<Parameter*>::New(count);
        for (int32_t i = 0; i < count; ++i)
            mParameters->Data()[i] = ro2ded::New<Parameter>();
    }
    for (int32_t i = 0; i < count; ++i)
    {
        Parameter* p = mParameters->Data()[i];
        if (p != nullptr)
            p->expectedType = System::Type::GetTypeObject(mParameterInfos[i].type());
    }
}

void EventDelegate::LogArgumentMismatch(const char* reason) const
{
    std::string text = "Failed to call ";
    if (Alive(mTarget))
        text += TypeNameOf(ro2ded::GetObjectClass(mTarget)) + ".";
    text += mMethod->name;
    text += ": ";
    text += reason;
    text += "\n  Expected: ";
    if (mMethod->parameterCount == 0)
        text += kNoParameters;
    for (int i = 0; i < mMethod->parameterCount; ++i)
        text += (i > 0 ? ", " : "") + TypeNameOf(mParameterInfos[i].type());
    text += "\n  Received: ";
    const int32_t supplied = mParameters != nullptr ? mParameters->get_Length() : 0;
    if (supplied == 0)
        text += kNoParameters;
    for (int32_t i = 0; i < supplied; ++i)
    {
        Parameter* p = mParameters->Data()[i];
        System::Type* type = p != nullptr ? p->get_type() : nullptr;
        text += (i > 0 ? ", " : "") + TypeNameOf(System::Type::GetClass(type));
    }
    GameLog::LogError(Text(text));
}

bool EventDelegate::Execute()
{
    if (!mCached)
        Cache();
    if (mCachedCallback != nullptr)
    {
        mCachedCallback->Invoke();
        return true;
    }
    if (mMethod == nullptr)
        return false;
    if (mParameters == nullptr || mParameters->get_Length() == 0)
    {
        // The method's own parameters went missing: the call cannot be made.
        if (mMethod->parameterCount != 0)
        {
            LogArgumentMismatch("Parameter count mismatch.");
            return true;
        }
        mMethod->invoker(mMethod, static_cast<Ro2DedObject*>(mTarget), nullptr);
        return true;
    }
    const int32_t count = mParameters->get_Length();
    if (mArgs == nullptr || mArgs->get_Length() != count)
        mArgs = System::ArrayOf<System::Object*>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        Parameter* p = mParameters->Data()[i];
        System::Object* value = p != nullptr ? p->get_value() : nullptr;
        // As in reflected calls, nothing for a value parameter is its zero value.
        if (value == nullptr && i < mMethod->parameterCount)
            value = ZeroValueFor(mParameterInfos[i]);
        mArgs->Data()[i] = value;
    }
    // The invoker trusts its arguments: a count or type mismatch is reported
    // here instead of reaching the method.
    bool fits = count == mMethod->parameterCount;
    for (int32_t i = 0; fits && i < count; ++i)
        fits = ArgumentFits(mArgs->Data()[i], mParameterInfos[i]);
    if (!fits)
        LogArgumentMismatch(count == mMethod->parameterCount ? "Object type cannot be converted to target type."
                                                             : "Parameter count mismatch.");
    else
        mMethod->invoker(mMethod, static_cast<Ro2DedObject*>(mTarget), reinterpret_cast<Ro2DedObject**>(mArgs->Data()));
    for (int32_t i = 0; i < count; ++i)
    {
        if (i < mMethod->parameterCount && mParameterInfos[i].byRef && mParameters->Data()[i] != nullptr)
            mParameters->Data()[i]->mValue = mArgs->Data()[i];
        mArgs->Data()[i] = nullptr;
    }
    return true;
}

bool EventDelegate::EqualsImpl(System::Object* other)
{
    ++comparisons;
    if (other == nullptr)
        return !get_isValid();
    if (Callback* call = ro2ded::As<Callback>(other))
    {
        if (mCachedCallback != nullptr && System::Delegate::op_Equality(call, mCachedCallback))
            return true;
        return DazazEngine::Object::ObjectEqual(TargetAsBehaviour(call), mTarget) &&
               NameIs(mMethodName, MethodNameOf(call));
    }
    if (EventDelegate* del = ro2ded::As<EventDelegate>(other))
        return DazazEngine::Object::ObjectEqual(del->mTarget, mTarget) &&
               System::String::Equals(del->mMethodName, mMethodName);
    return false;
}

int32_t EventDelegate::GetHashCodeImpl()
{
    static const int32_t hash = System::String::New("EventDelegate")->GetHashCode();
    return hash;
}

System::String* EventDelegate::ToStringImpl()
{
    if (mTarget != nullptr)
    {
        std::string typeName = TypeNameOf(ro2ded::GetObjectClass(mTarget));
        const size_t dot = typeName.rfind('.');
        if (dot != std::string::npos)
            typeName = typeName.substr(dot + 1);
        if (!IsEmpty(mMethodName))
            return Text(typeName + "/" + ro2ded::ToUtf8(mMethodName));
        return Text(typeName + "/[delegate]");
    }
    return mRawDelegate ? System::String::New(kRawDelegateMarker) : nullptr;
}

// ---- the index of a list's records ----

namespace event_delegate_index
{
// Lists from this many records on are indexed; shorter ones are searched.
constexpr int32_t kIndexFrom = 16;
// Lists indexed at once; the one used longest ago makes room.
constexpr size_t kIndexedLists = 16;

inline uint64_t Mix(uint64_t h)
{
    h ^= h >> 31;
    h *= 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
}

inline uint64_t NameKey(std::string_view utf8)
{
    return std::hash<std::string_view>{}(utf8);
}

inline uint64_t TargetNameKey(MonoBehaviour* target, uint64_t name)
{
    const auto bits = reinterpret_cast<uintptr_t>(static_cast<DazazEngine::Object*>(target));
    return Mix(bits * 0xC2B2AE3D27D4EB4Full ^ name);
}

// Equal callbacks (the same calls in the same order) have equal keys.
uint64_t CallKey(System::Delegate* call)
{
    int32_t count = 0;
    System::Delegate* alone = nullptr;
    System::Delegate* const* singles = System::MulticastDelegate::Singles(call, alone, count);
    uint64_t h = Mix(static_cast<uint64_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        const System::Delegate* single = singles[i];
        uint64_t words[2];
        std::memcpy(words, single->m_pointer.bytes, sizeof(words));
        h = Mix(h ^ reinterpret_cast<uintptr_t>(single->m_target) * 0x165667B19E3779F9ull ^
                reinterpret_cast<uintptr_t>(single->m_thunk) * 0x27D4EB2F165667C5ull ^ words[0] ^
                words[1] * 0x94D049BB133111EBull ^ single->m_callForm);
    }
    return h;
}

// One record per long list, its index: the list's records by what their
// equality reads (target and method name, the name alone for records with a
// target, as one that is destroyed equals a callback without one, and the
// cached callback). Each list position has a stamp, increasing along the
// list, so that the first of several candidates is the one of least stamp
// and a position is found from a stamp by a binary search; a removal takes
// its stamp out and leaves the others valid. A hit is a candidate only: the
// record's own equality decides.
//
// One rule keeps it fresh: the index holds for the list as it marked it
// (items, count and version). The list's adds and removals made here update
// it and mark the list again; any other edit of the list changes its version
// and the index is made again on its next use; an edit of a listed record's
// target, method name or callback forgets every index (Forget).
struct Entry
{
    uint64_t stamp;
    EventDelegate* record;
};
typedef std::unordered_map<uint64_t, std::vector<Entry>> Buckets;
constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();

struct Index
{
    uint32_t list = 0; // weak handle
    const void* items = nullptr;
    int32_t count = -1;
    int32_t version = 0;
    uint64_t used = 0;
    uint64_t nextStamp = 0;
    // One per list position, in the list's order.
    std::vector<uint64_t> stamps;
    Buckets byTargetName;
    Buckets byName;
    Buckets byCall;
};

std::vector<Index>& Indexes()
{
    static std::vector<Index>* indexes = new std::vector<Index>(kIndexedLists);
    return *indexes;
}

bool IsFresh(const Index& index, EventDelegate::List* list)
{
    return index.items == list->_items && index.count == list->_size && index.version == list->_version;
}

void Mark(Index& index, EventDelegate::List* list)
{
    index.items = list->_items;
    index.count = list->_size;
    index.version = list->_version;
}

void Forget()
{
    for (Index& each : Indexes())
        each.count = -1;
}

// The keys a record is listed under (0 to 3 of them).
struct Keys
{
    bool targetName = false, name = false, call = false;
    uint64_t targetNameKey = 0, nameKey = 0, callKey = 0;
};

Keys KeysOf(EventDelegate* del)
{
    Keys keys;
    if (del->mMethodName != nullptr)
    {
        const uint64_t key = NameKey(ro2ded::ToUtf8(del->mMethodName));
        keys.targetName = true;
        keys.targetNameKey = TargetNameKey(del->mTarget, key);
        keys.name = del->mTarget != nullptr;
        keys.nameKey = key;
    }
    if (del->mCachedCallback != nullptr)
    {
        keys.call = true;
        keys.callKey = CallKey(del->mCachedCallback);
    }
    return keys;
}

const Entry* Lookup(const Buckets& map, uint64_t key, uint64_t stamp)
{
    auto found = map.find(key);
    if (found == map.end())
        return nullptr;
    const std::vector<Entry>& entries = found->second;
    auto at =
        std::lower_bound(entries.begin(), entries.end(), stamp, [](const Entry& e, uint64_t s) { return e.stamp < s; });
    return at != entries.end() && at->stamp == stamp ? &*at : nullptr;
}

// What an index holds for its list, checked after each edit in debug builds
// and in the sanitizer tree: a stamp per position, increasing and below the
// next; every bucket in stamp order, each entry at a stamp the list has with
// its record there; each record with a method name listed by it. A short
// list is checked whole; a long one around the position an edit touched
// (-1: none), so that a run over a long list stays linear.
#if !defined(NDEBUG) || defined(DAZAZ_SANITIZE)
constexpr int32_t kCheckedWhole = 256;

void CheckIndex(const Index& index, EventDelegate::List* list, int32_t touched)
{
    const char* fault = nullptr;
    const int32_t size = list->_size;
    auto stampAt = [&](uint64_t stamp)
    { return int32_t(std::lower_bound(index.stamps.begin(), index.stamps.end(), stamp) - index.stamps.begin()); };
    auto checkPosition = [&](int32_t at)
    {
        if (at > 0 && index.stamps[size_t(at - 1)] >= index.stamps[size_t(at)])
            fault = "stamps out of order";
        else if (index.stamps[size_t(at)] >= index.nextStamp)
            fault = "a stamp at or past the next one";
        else if (EventDelegate* del = list->_items->Data()[at]; del != nullptr && del->mMethodName != nullptr)
        {
            const Entry* entry = Lookup(index.byTargetName, KeysOf(del).targetNameKey, index.stamps[size_t(at)]);
            if (entry == nullptr || entry->record != del)
                fault = "a record not listed by its target and method name";
        }
    };
    if (!IsFresh(index, list) || index.stamps.size() != size_t(size))
        fault = "an index kept for a list it no longer marks";
    else if (size <= kCheckedWhole)
    {
        for (int32_t at = 0; at < size && fault == nullptr; ++at)
            checkPosition(at);
        for (const Buckets* map : {&index.byTargetName, &index.byName, &index.byCall})
            for (const auto& [key, entries] : *map)
            {
                if (entries.empty())
                    fault = "an empty bucket kept";
                for (size_t e = 0; e < entries.size() && fault == nullptr; ++e)
                {
                    const int32_t at = stampAt(entries[e].stamp);
                    if (e > 0 && entries[e - 1].stamp >= entries[e].stamp)
                        fault = "a bucket out of stamp order";
                    else if (at == size || index.stamps[size_t(at)] != entries[e].stamp ||
                             list->_items->Data()[at] != entries[e].record)
                        fault = "a bucket entry whose record is not at its stamp";
                }
            }
    }
    else
        for (int32_t at = std::max(0, touched - 1); at <= touched + 1 && at < size && fault == nullptr; ++at)
            checkPosition(at);
    if (fault != nullptr)
    {
        ErrorString((std::string("EventDelegate: list index: ") + fault).c_str());
        std::abort();
    }
}
#else
void CheckIndex(const Index&, EventDelegate::List*, int32_t) {}
#endif

// Appends the position's stamp and lists its record.
void Enter(Index& index, EventDelegate* del)
{
    ++EventDelegate::entered;
    const uint64_t stamp = index.nextStamp++;
    index.stamps.push_back(stamp);
    if (del == nullptr)
        return;
    del->mListed = true;
    const Keys keys = KeysOf(del);
    if (keys.targetName)
        index.byTargetName[keys.targetNameKey].push_back({stamp, del});
    if (keys.name)
        index.byName[keys.nameKey].push_back({stamp, del});
    if (keys.call)
        index.byCall[keys.callKey].push_back({stamp, del});
}

void Leave(Buckets& map, uint64_t key, uint64_t stamp)
{
    auto found = map.find(key);
    if (found == map.end())
        return;
    std::vector<Entry>& entries = found->second;
    auto at =
        std::lower_bound(entries.begin(), entries.end(), stamp, [](const Entry& e, uint64_t s) { return e.stamp < s; });
    if (at != entries.end() && at->stamp == stamp)
        entries.erase(at);
    if (entries.empty())
        map.erase(found);
}

// The list's index when one was made and is fresh, without making one.
Index* FreshIndexOf(EventDelegate::List* list)
{
    if (list->get_Count() < kIndexFrom)
        return nullptr;
    for (Index& each : Indexes())
        if (each.list != 0 && ro2ded::GCHandleGetTarget(each.list) == static_cast<Ro2DedObject*>(list))
            return IsFresh(each, list) ? &each : nullptr;
    return nullptr;
}

// The list's index, made again when it is not fresh; null for a short list.
Index* For(EventDelegate::List* list)
{
    if (list->get_Count() < kIndexFrom)
        return nullptr;
    static uint64_t uses = 0;
    std::vector<Index>& indexes = Indexes();
    Index* index = nullptr;
    for (Index& each : indexes)
        if (each.list != 0 && ro2ded::GCHandleGetTarget(each.list) == static_cast<Ro2DedObject*>(list))
            index = &each;
    if (index == nullptr)
    {
        index = &indexes[0];
        for (Index& each : indexes)
            if (each.used < index->used)
                index = &each;
        ro2ded::GCHandleFree(index->list);
        *index = Index{};
        index->list = ro2ded::GCHandleNewWeak(static_cast<Ro2DedObject*>(list));
    }
    index->used = ++uses;
    if (!IsFresh(*index, list))
    {
        index->byTargetName.clear();
        index->byName.clear();
        index->byCall.clear();
        index->stamps.clear();
        index->nextStamp = 0;
        // Entering may edit nothing but the records' listed flags.
        for (int32_t i = 0; i < list->_size; ++i)
            Enter(*index, list->_items->Data()[i]);
        Mark(*index, list);
        CheckIndex(*index, list, -1);
    }
    return index;
}

// The least stamp, below best, of a record listed under key that equals
// other.
template <typename T> void Scan(const Buckets& map, uint64_t key, T* other, uint64_t& best)
{
    auto found = map.find(key);
    if (found == map.end())
        return;
    for (const Entry& entry : found->second)
    {
        if (entry.stamp >= best)
            return;
        if (entry.record->EqualsImpl(other))
        {
            best = entry.stamp;
            return;
        }
    }
}

// The position of the first record equal to the callback, as the walk of
// the whole list would find it; -1 for none.
int32_t FirstEqual(Index& index, EventDelegate::Callback* call)
{
    uint64_t best = kNone;
    if (const char* name = MethodNameOf(call))
    {
        const uint64_t key = NameKey(name);
        MonoBehaviour* target = TargetAsBehaviour(call);
        Scan(index.byTargetName, TargetNameKey(target, key), call, best);
        if (target == nullptr)
            Scan(index.byName, key, call, best);
        else if (!Alive(target))
            Scan(index.byTargetName, TargetNameKey(nullptr, key), call, best);
    }
    Scan(index.byCall, CallKey(call), call, best);
    if (best == kNone)
        return -1;
    return int32_t(std::lower_bound(index.stamps.begin(), index.stamps.end(), best) - index.stamps.begin());
}

// The position of the first record equal to one with a method name.
int32_t FirstEqual(Index& index, EventDelegate* other)
{
    uint64_t best = kNone;
    const uint64_t key = NameKey(ro2ded::ToUtf8(other->mMethodName));
    Scan(index.byTargetName, TargetNameKey(other->mTarget, key), other, best);
    if (other->mTarget == nullptr)
        Scan(index.byName, key, other, best);
    else if (!Alive(other->mTarget))
        Scan(index.byTargetName, TargetNameKey(nullptr, key), other, best);
    if (best == kNone)
        return -1;
    return int32_t(std::lower_bound(index.stamps.begin(), index.stamps.end(), best) - index.stamps.begin());
}

// The record at a stamp leaves the index's keys.
void Unlist(Index& index, EventDelegate* del, uint64_t stamp)
{
    if (del == nullptr)
        return;
    const Keys keys = KeysOf(del);
    if (keys.targetName)
        Leave(index.byTargetName, keys.targetNameKey, stamp);
    if (keys.name)
        Leave(index.byName, keys.nameKey, stamp);
    if (keys.call)
        Leave(index.byCall, keys.callKey, stamp);
}

// Appends del to the list; an index that was fresh takes it in and stays so.
void Append(EventDelegate::List* list, EventDelegate* del)
{
    Index* index = FreshIndexOf(list);
    list->Add(del);
    if (index == nullptr)
        return;
    Enter(*index, del);
    Mark(*index, list);
    CheckIndex(*index, list, list->_size - 1);
}

// Removes the list's entry at a position, the entries behind it shifting
// down; an index that was fresh lets go of it (its stamps shift with the
// entries, its buckets lose one entry each) and stays so: no list is walked
// and no index made again. The record is looked up under the keys it has
// now: one whose callback was cached after it was listed is simply not
// found under that callback.
void RemoveAt(EventDelegate::List* list, int32_t at)
{
    Index* index = FreshIndexOf(list);
    EventDelegate* del = list->_items->Data()[at];
    EventDelegate::moved += uint64_t(list->_size - at - 1);
    list->RemoveAt(at);
    if (index == nullptr)
        return;
    const uint64_t stamp = index->stamps[size_t(at)];
    index->stamps.erase(index->stamps.begin() + at);
    Unlist(*index, del, stamp);
    Mark(*index, list);
    CheckIndex(*index, list, at);
}
} // namespace event_delegate_index

// ---- static list operations ----

System::String* EventDelegate::GetMethodName(Callback* call)
{
    const char* name = MethodNameOf(call);
    return name != nullptr ? System::String::New(name) : nullptr;
}

bool EventDelegate::IsValid(Callback* call)
{
    // Lambdas and native functions carry code but no method record.
    return call != nullptr && (call->m_thunk != nullptr || call->GetMethodInfo() != nullptr);
}

void EventDelegate::Execute(List* list)
{
    if (list == nullptr)
        return;
    // A one-shot leaves the list as soon as it ran, so that a callback that
    // reads the list mid-run sees what stays; a run over n entries and k
    // one-shots moves the entries behind each one-shot (at most n * k moves
    // of a pointer and of its stamp), and looks nothing up.
    for (int32_t i = 0; i < list->get_Count();)
    {
        EventDelegate* del = list->get_Item(i);
        if (del == nullptr)
        {
            ++i;
            continue;
        }
        try
        {
            del->Execute();
        }
        catch (const ro2ded::ManagedException& caught)
        {
            System::Exception* thrown = caught.GetException();
            GameLog::LogException(thrown != nullptr && thrown->m_innerException != nullptr ? thrown->m_innerException
                                                                                           : thrown);
        }
        if (i >= list->get_Count())
            break;
        if (list->get_Item(i) != del)
            continue; // the callback changed the list: examine what stands here now
        if (del->oneShot)
            event_delegate_index::RemoveAt(list, i);
        else
            ++i;
    }
}

bool EventDelegate::IsValid(List* list)
{
    if (list == nullptr)
        return false;
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        EventDelegate* del = list->get_Item(i);
        if (del != nullptr && del->get_isValid())
            return true;
    }
    return false;
}

EventDelegate* EventDelegate::Set(List* list, Callback* call)
{
    if (list == nullptr)
        return nullptr;
    EventDelegate* del = ro2ded::New<EventDelegate>(call);
    list->Clear();
    list->Add(del);
    return del;
}

void EventDelegate::Set(List* list, EventDelegate* del)
{
    if (list == nullptr)
        return;
    list->Clear();
    list->Add(del);
}

EventDelegate* EventDelegate::Add(List* list, Callback* call, bool oneShot)
{
    if (list == nullptr)
    {
        GameLog::LogWarning(System::String::New("Attempting to add a callback to a list that's null"));
        return nullptr;
    }
    // A long list answers from its index (null, which equals every invalid
    // record, is looked for in the list itself).
    if (event_delegate_index::Index* index = call != nullptr ? event_delegate_index::For(list) : nullptr)
    {
        const int32_t at = event_delegate_index::FirstEqual(*index, call);
        if (at >= 0)
            return list->_items->Data()[at];
    }
    else
    {
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            EventDelegate* del = list->get_Item(i);
            if (del != nullptr && del->EqualsImpl(call))
                return del;
        }
    }
    EventDelegate* del = ro2ded::New<EventDelegate>(call);
    del->oneShot = oneShot;
    event_delegate_index::Append(list, del);
    return del;
}

void EventDelegate::Add(List* list, EventDelegate* del, bool oneShot)
{
    if (del == nullptr)
        return;
    if (del->mRawDelegate || del->mTarget == nullptr || IsEmpty(del->mMethodName))
    {
        Add(list, del->mCachedCallback, oneShot);
        return;
    }
    if (list == nullptr)
    {
        GameLog::LogWarning(System::String::New("Attempting to add a callback to a list that's null"));
        return;
    }
    if (event_delegate_index::Index* index = event_delegate_index::For(list))
    {
        if (event_delegate_index::FirstEqual(*index, del) >= 0)
            return;
    }
    else
    {
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            EventDelegate* existing = list->get_Item(i);
            if (existing != nullptr && existing->EqualsImpl(del))
                return;
        }
    }
    EventDelegate* copy = ro2ded::New<EventDelegate>(del->mTarget, del->mMethodName);
    copy->oneShot = oneShot;
    if (del->mParameters != nullptr && del->mParameters->get_Length() > 0)
    {
        // The records are shared, not copied.
        const int32_t count = del->mParameters->get_Length();
        copy->mParameters = System::ArrayOf<Parameter*>::New(count);
        for (int32_t i = 0; i < count; ++i)
            copy->mParameters->Data()[i] = del->mParameters->Data()[i];
    }
    event_delegate_index::Append(list, copy);
}

bool EventDelegate::Remove(List* list, Callback* call)
{
    if (list == nullptr)
        return false;
    // A long list answers from its index (null, which equals every invalid
    // record, is looked for in the list itself).
    int32_t at = -1;
    if (event_delegate_index::Index* index = call != nullptr ? event_delegate_index::For(list) : nullptr)
        at = event_delegate_index::FirstEqual(*index, call);
    else
        for (int32_t i = 0; i < list->get_Count() && at < 0; ++i)
            if (EventDelegate* del = list->get_Item(i); del != nullptr && del->EqualsImpl(call))
                at = i;
    if (at < 0)
        return false;
    event_delegate_index::RemoveAt(list, at);
    return true;
}

bool EventDelegate::Remove(List* list, EventDelegate* other)
{
    if (list == nullptr)
        return false;
    // Only a record with a method name is listed by what its equality reads.
    int32_t at = -1;
    if (event_delegate_index::Index* index =
            other != nullptr && other->mMethodName != nullptr ? event_delegate_index::For(list) : nullptr)
        at = event_delegate_index::FirstEqual(*index, other);
    else
        for (int32_t i = 0; i < list->get_Count() && at < 0; ++i)
            if (EventDelegate* del = list->get_Item(i); del != nullptr && del->EqualsImpl(other))
                at = i;
    if (at < 0)
        return false;
    event_delegate_index::RemoveAt(list, at);
    return true;
}

void EventDelegate::Callback::DefineClass(ro2ded::ClassBuilder<Callback>& c)
{
    c.NestedIn<EventDelegate>("Callback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &Callback::Invoke);
}

void EventDelegate::Parameter::DefineClass(ro2ded::ClassBuilder<Parameter>& c)
{
    c.NestedIn<EventDelegate>("Parameter")
        .Field("obj", &Parameter::obj)
        .Field("field", &Parameter::field)
        .Field("mValue", &Parameter::mValue, ro2ded::kFieldPrivate)
        .Field("expectedType", &Parameter::expectedType)
        .Field("cached", &Parameter::cached)
        .Constructor<>()
        .Constructor<DazazEngine::Object*, System::String*>()
        .Constructor<System::Object*>()
        .Method("get_value", &Parameter::get_value)
        .Method("set_value", &Parameter::set_value)
        .Method("get_type", &Parameter::get_type);
}

void EventDelegate::DefineClass(ro2ded::ClassBuilder<EventDelegate>& c)
{
    c.Name(uitoolkit::kAssembly, "", "EventDelegate")
        .Field("mTarget", &EventDelegate::mTarget, ro2ded::kFieldPrivate)
        .Field("mMethodName", &EventDelegate::mMethodName, ro2ded::kFieldPrivate)
        .Field("mParameters", &EventDelegate::mParameters, ro2ded::kFieldPrivate)
        .Field("oneShot", &EventDelegate::oneShot)
        .Field("mCachedCallback", &EventDelegate::mCachedCallback, ro2ded::kFieldPrivate)
        .Field("mRawDelegate", &EventDelegate::mRawDelegate, ro2ded::kFieldPrivate)
        .Field("mCached", &EventDelegate::mCached, ro2ded::kFieldPrivate)
        .Field("mArgs", &EventDelegate::mArgs, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Constructor<Callback*>()
        .Constructor<DazazEngine::MonoBehaviour*, System::String*>()
        .Method("get_target", &EventDelegate::get_target)
        .Method("set_target", &EventDelegate::set_target)
        .Method("get_methodName", &EventDelegate::get_methodName)
        .Method("set_methodName", &EventDelegate::set_methodName)
        .Method("get_parameters", &EventDelegate::get_parameters)
        .Method("get_isValid", &EventDelegate::get_isValid)
        .Method("get_isEnabled", &EventDelegate::get_isEnabled)
        .Method("Set", static_cast<void (EventDelegate::*)(Callback*)>(&EventDelegate::Set))
        .Method("Set",
                static_cast<void (EventDelegate::*)(DazazEngine::MonoBehaviour*, System::String*)>(&EventDelegate::Set))
        .Method("Clear", &EventDelegate::Clear)
        .Method("Execute", static_cast<bool (EventDelegate::*)()>(&EventDelegate::Execute))
        .Method("GetMethodName", &EventDelegate::GetMethodName)
        .Method("IsValid", static_cast<bool (*)(Callback*)>(&EventDelegate::IsValid))
        .Method("Execute", static_cast<void (*)(List*)>(&EventDelegate::Execute))
        .Method("IsValid", static_cast<bool (*)(List*)>(&EventDelegate::IsValid))
        .Method("Set", static_cast<EventDelegate* (*)(List*, Callback*)>(&EventDelegate::Set))
        .Method("Set", static_cast<void (*)(List*, EventDelegate*)>(&EventDelegate::Set))
        .Method("Add", static_cast<EventDelegate* (*)(List*, Callback*)>(&EventDelegate::Add))
        .Method("Add", static_cast<EventDelegate* (*)(List*, Callback*, bool)>(&EventDelegate::Add))
        .Method("Add", static_cast<void (*)(List*, EventDelegate*)>(&EventDelegate::Add))
        .Method("Add", static_cast<void (*)(List*, EventDelegate*, bool)>(&EventDelegate::Add))
        .Method("Remove", static_cast<bool (*)(List*, Callback*)>(&EventDelegate::Remove))
        .Method("Remove", static_cast<bool (*)(List*, EventDelegate*)>(&EventDelegate::Remove))
        .Override(System::Object::EqualsSlot, &EventDelegate::EqualsImpl)
        .Override(System::Object::GetHashCodeSlot, &EventDelegate::GetHashCodeImpl)
        .Override(System::Object::ToStringSlot, &EventDelegate::ToStringImpl);
}
