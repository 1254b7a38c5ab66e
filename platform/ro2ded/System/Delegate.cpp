#include "platform/ro2ded/System/Delegate.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/core/log/LogMessage.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/RuntimeInternal.h"
#include "platform/ro2ded/System/AppDomain.h"
#include "platform/ro2ded/System/DelegateEditLog.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Threading/Monitor.h"
#include "platform/ro2ded/Threads.h"

namespace System
{
uint32_t DelegateCallHash(const Delegate* call)
{
    uint64_t words[2];
    std::memcpy(words, call->m_pointer.bytes, sizeof(words));
    uint64_t h = reinterpret_cast<uintptr_t>(call->m_target) * 0x9E3779B97F4A7C15ull;
    h ^= reinterpret_cast<uintptr_t>(call->m_thunk) * 0xC2B2AE3D27D4EB4Full;
    h ^= words[0] * 0x165667B19E3779F9ull ^ words[1] * 0x27D4EB2F165667C5ull ^ call->m_callForm;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<uint32_t>(h ^ (h >> 32));
}

namespace delegate_edit_log
{
// Lists from this many calls on are followed by an edit log.
constexpr int32_t kLogFrom = 16;

std::mutex& Mutex()
{
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

template <typename T> ArrayOf<T>* Grown(ArrayOf<T>* old, int32_t room, int32_t kept)
{
    ArrayOf<T>* grown = ArrayOf<T>::New(room);
    if (old != nullptr && kept > 0)
        std::memcpy(static_cast<void*>(grown->Data()), old->Data(), static_cast<size_t>(kept) * sizeof(T));
    return grown;
}

// Room for needed slots. A value made before reads its slots from the old
// arrays or the new ones alike.
void Reserve(DelegateEditLog* log, int32_t needed)
{
    if (log->slots == nullptr || needed > log->slots->get_Length())
    {
        int32_t room = 32;
        while (room < needed)
            room *= 2;
        __atomic_store_n(&log->slots, Grown(log->slots, room, log->length), __ATOMIC_RELEASE);
    }
}

// Room for a log of count calls, to be appended.
void ReserveCalls(DelegateEditLog* log, int32_t count)
{
    Reserve(log, count);
    log->byCall.Reserve(static_cast<size_t>(count));
}

// The last slot at or below slot that the newest version calls.
int32_t LiveAtOrBelow(DelegateEditLog* log, int32_t slot)
{
    DelegateEditLog::Slot* slots = log->slots->Data();
    int32_t root = slot;
    while (root >= 0 && slots[root].below != root)
        root = slots[root].below;
    while (slot >= 0 && slots[slot].below != slot)
    {
        const int32_t next = slots[slot].below;
        slots[slot].below = root;
        slot = next;
    }
    return root;
}

// The newest version no longer calls the slot.
void Retire(DelegateEditLog* log, int32_t slot)
{
    DelegateEditLog::Slot& record = log->slots->Data()[slot];
    record.Retire(log->version);
    record.below = slot - 1;
    --log->live;
    if (slot == log->last)
        log->last = LiveAtOrBelow(log, slot);
}

// What a log holds after each edit, checked in debug builds and in the
// sanitizer tree: every slot live (kLive, calling itself below) or removed
// by a version made (a slot below it), live counting the live ones and last
// the highest; each table entry found by its call, its hash the call's, its
// latest slot live and the previous ones live, below it and making the same
// call, the chains together holding each live slot once.
#if !defined(NDEBUG) || defined(DAZAZ_SANITIZE)
void CheckLog(const DelegateEditLog* log)
{
    const char* fault = nullptr;
    const DelegateEditLog::Slot* slots = log->slots != nullptr ? log->slots->Data() : nullptr;
    const int32_t room = log->slots != nullptr ? log->slots->get_Length() : 0;
    int32_t live = 0, highest = -1;
    if (log->length > room || log->length < 0)
        fault = "more slots than the log has room for";
    for (int32_t slot = 0; fault == nullptr && slot < log->length; ++slot)
    {
        const int32_t removedAt = slots[slot].RemovedAt();
        if (removedAt == DelegateEditLog::kLive)
        {
            ++live;
            highest = slot;
            if (slots[slot].below != slot)
                fault = "a live slot that does not call itself below";
        }
        else if (removedAt <= 0 || removedAt > log->version)
            fault = "a slot removed by a version not made";
        else if (slots[slot].below >= slot || slots[slot].below < -1)
            fault = "a removed slot not linked below itself";
    }
    if (fault == nullptr && (live != log->live || highest != log->last))
        fault = "the live count or the last slot is not what the slots hold";
    const OpenHashTable<DelegateCallTraits>& table = log->byCall;
    int32_t chained = 0;
    size_t calls = 0;
    for (size_t at = 0; fault == nullptr && at < table.Capacity(); ++at)
    {
        const uint64_t entry = table.Slots().entries->Data()[at];
        if (entry == 0)
            continue;
        ++calls;
        const int32_t latest = DelegateCallSlots::LatestOf(entry);
        if (latest < 0 || latest >= log->length || slots[latest].RemovedAt() != DelegateEditLog::kLive)
        {
            fault = "a call whose latest slot is not live";
            break;
        }
        const Delegate* call = slots[latest].call;
        if (uint32_t(entry) != DelegateCallHash(call) || table.Find(call) != at)
        {
            fault = "a call not found where its hash leads";
            break;
        }
        for (int32_t slot = latest, before = slots[latest].previous; fault == nullptr; before = slots[slot].previous)
        {
            ++chained;
            if (before < 0)
                break;
            if (before >= slot || slots[before].RemovedAt() != DelegateEditLog::kLive ||
                !slots[before].call->SameCall(call))
                fault = "a previous slot of a call that is not a live one below making it";
            slot = before;
        }
    }
    if (fault == nullptr && (chained != live || calls != table.Size()))
        fault = "the calls' chains do not hold each live slot once";
    if (fault != nullptr)
    {
        ErrorString((std::string("RO2DED: delegate edit log: ") + fault).c_str());
        std::abort();
    }
}
#else
void CheckLog(const DelegateEditLog*) {}
#endif

// Appends the call in a new slot, its call's latest. moved: the call's slot
// before it, if any, is retired (the call moves to the end). One walk of the
// table either way.
void Append(DelegateEditLog* log, Delegate* single, bool moved)
{
    Reserve(log, log->length + 1);
    log->byCall.MakeRoomForOne();
    const int32_t slot = log->length;
    log->slots->Data()[slot] = DelegateEditLog::Slot{single, DelegateEditLog::kLive, -1, slot};
    log->length = slot + 1;
    ++log->live;
    log->last = slot;
    const uint32_t hash = DelegateCallHash(single);
    const auto place = log->byCall.Insert(single, hash,
                                          [&](DelegateCallSlots& slots, size_t at)
                                          { slots.entries->Data()[at] = DelegateCallSlots::Entry(hash, slot); });
    int32_t before = -1;
    if (place.found)
    {
        uint64_t& entry = log->byCall.Slots().entries->Data()[place.index];
        before = DelegateCallSlots::LatestOf(entry);
        if (moved)
        {
            Retire(log, before);
            before = log->slots->Data()[before].previous;
        }
        entry = DelegateCallSlots::Entry(hash, slot);
    }
    log->slots->Data()[slot].previous = before;
}

// A log of the calls of source, which it follows from here.
DelegateEditLog* Make(Delegate* source)
{
    auto* log = ro2ded::New<DelegateEditLog>();
    log->byCall.Slots().log = log;
    int32_t count = 0;
    Delegate* alone = nullptr;
    Delegate* const* singles = MulticastDelegate::Singles(source, alone, count);
    ReserveCalls(log, count);
    for (int32_t i = 0; i < count; ++i)
        Append(log, singles[i], false);
    log->newest = source;
    CheckLog(log);
    return log;
}

// Retires the last slot of the call the newest version makes; false when
// it makes none. The slot before becomes the call's latest, and a call
// without one leaves the table.
bool RemoveLast(DelegateEditLog* log, const Delegate* call)
{
    OpenHashTable<DelegateCallTraits>& table = log->byCall;
    const size_t at = table.Find(call);
    if (at == table.Capacity())
        return false;
    uint64_t& entry = table.Slots().entries->Data()[at];
    const int32_t slot = DelegateCallSlots::LatestOf(entry);
    const int32_t before = log->slots->Data()[slot].previous;
    ++log->version;
    Retire(log, slot);
    if (before >= 0)
        entry = DelegateCallSlots::Entry(uint32_t(entry), before);
    else
        table.EraseShiftBack(at);
    return true;
}

// The value of the newest version: null, the one single, or a delegate
// that reads its calls from the log.
Delegate* Value(DelegateEditLog* log)
{
    if (log->live == 0)
        return nullptr;
    Delegate* last = log->slots->Data()[log->last].call;
    if (log->live == 1)
        return last;
    auto* result = static_cast<MulticastDelegate*>(ro2ded::CloneObject(last));
    result->m_invocationList = nullptr;
    result->m_invocationCount = log->live;
    result->m_method = nullptr;
    result->m_editVersion = log->version;
    result->m_editLength = log->length;
    __atomic_store_n(&result->m_editLog, log, __ATOMIC_RELEASE);
    return result;
}

// The newest value; a log holding more removed slots than calls starts
// afresh from it (the values made before keep the old one).
Delegate* Commit(DelegateEditLog*& log)
{
    Delegate* value = Value(log);
    if (log->length - log->live > log->live + kLogFrom)
    {
        if (value == nullptr || static_cast<MulticastDelegate*>(value)->m_invocationCount < 2 ||
            !static_cast<MulticastDelegate*>(value)->IsLogged())
        {
            log = nullptr;
            return value;
        }
        auto* fresh = ro2ded::New<DelegateEditLog>();
        fresh->byCall.Slots().log = fresh;
        ReserveCalls(fresh, log->live);
        for (int32_t slot = 0; slot < log->length; ++slot)
            if (log->slots->Data()[slot].RemovedAt() == DelegateEditLog::kLive)
                Append(fresh, log->slots->Data()[slot].call, false);
        log = fresh;
    }
    log->newest = value;
    return value;
}

int32_t CountOf(Delegate* delegate)
{
    const auto* multicast = static_cast<const MulticastDelegate*>(delegate);
    return multicast->m_invocationList != nullptr || multicast->IsLogged() ? multicast->m_invocationCount : 1;
}

// The single value calls, or null when it calls several.
Delegate* SingleOf(Delegate* value)
{
    return CountOf(value) == 1 ? value : nullptr;
}

// Whether log follows source, made again when it does not; false for a list
// to edit the plain way.
bool Follow(DelegateEditLog*& log, Delegate* source)
{
    if (log != nullptr && log->newest == source)
        return true;
    if (CountOf(source) < kLogFrom)
    {
        log = nullptr;
        return false;
    }
    log = Make(source);
    return true;
}
} // namespace delegate_edit_log

namespace
{
typedef std::vector<Delegate*, ro2ded::GcAllocator<Delegate*>> DelegateList;

void Flatten(Delegate* delegate, DelegateList& out)
{
    if (delegate == nullptr)
        return;
    int32_t count = 0;
    Delegate* alone = nullptr;
    Delegate* const* items = MulticastDelegate::Singles(delegate, alone, count);
    out.insert(out.end(), items, items + count);
}

// A delegate of the class of like calling the singles of items, in an array
// of the given room (at least their count).
Delegate* FromSingles(Delegate* like, Delegate* const* items, size_t count, size_t room)
{
    if (count == 0)
        return nullptr;
    if (count == 1)
        return items[0];
    MulticastDelegate* result = static_cast<MulticastDelegate*>(ro2ded::CloneObject(items[count - 1]));
    result->klass = like->klass;
    ArrayOf<Delegate*>* list = ArrayOf<Delegate*>::New(static_cast<int32_t>(room));
    for (size_t i = 0; i < count; ++i)
        list->Data()[i] = items[i];
    result->m_invocationList = list;
    result->m_invocationCount = static_cast<int32_t>(count);
    result->m_method = nullptr;
    return result;
}

Delegate* FromList(Delegate* like, const DelegateList& items)
{
    return FromSingles(like, items.data(), items.size(), items.size());
}

// a's singles followed by b's in a's own array when the room after a's is
// free: it is claimed by its first element, so that a delegate made from a
// before keeps its own list. Null when the room is taken or too small.
Delegate* AppendInPlace(Delegate* a, Delegate* b)
{
    MulticastDelegate* head = static_cast<MulticastDelegate*>(a);
    ArrayOf<Delegate*>* list = head->m_invocationList;
    if (list == nullptr)
        return nullptr;
    int32_t added = 0;
    Delegate* alone = nullptr;
    Delegate* const* items = MulticastDelegate::Singles(b, alone, added);
    const int32_t count = head->m_invocationCount;
    if (list->get_Length() - count < added)
        return nullptr;
    Delegate** slots = list->Data() + count;
    Delegate* expected = nullptr;
    if (!__atomic_compare_exchange_n(slots, &expected, items[0], false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return nullptr;
    for (int32_t i = 1; i < added; ++i)
        __atomic_store_n(slots + i, items[i], __ATOMIC_RELEASE);
    MulticastDelegate* result = static_cast<MulticastDelegate*>(ro2ded::CloneObject(items[added - 1]));
    result->klass = a->klass;
    result->m_invocationList = list;
    result->m_invocationCount = count + added;
    result->m_method = nullptr;
    return result;
}

void CheckSameType(Delegate* a, Delegate* b)
{
    if (a->klass != b->klass)
        ro2ded::RaiseArgumentException("Delegates must be of the same type.");
}

// Position of the last occurrence of part inside whole, or -1.
int64_t FindLast(const DelegateList& whole, const DelegateList& part)
{
    if (part.empty() || part.size() > whole.size())
        return -1;
    for (int64_t start = static_cast<int64_t>(whole.size() - part.size()); start >= 0; --start)
    {
        bool same = true;
        for (size_t i = 0; i < part.size() && same; ++i)
            same = whole[static_cast<size_t>(start) + i]->SameCall(part[i]);
        if (same)
            return start;
    }
    return -1;
}
} // namespace

const ro2ded::MethodInfo* Delegate::GetMethodInfo()
{
    if (m_method != nullptr || m_target == nullptr)
        return m_method;
    for (RuntimeClass* klass = m_target->klass; klass != nullptr; klass = klass->parent)
    {
        for (const ro2ded::MethodInfo* method : klass->methods)
        {
            if (method->objectThunk == m_thunk && method->pointer == m_pointer)
            {
                m_method = method;
                return method;
            }
        }
    }
    return nullptr;
}

Delegate* Delegate::Combine(Delegate* a, Delegate* b)
{
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    CheckSameType(a, b);
    if (Delegate* appended = AppendInPlace(a, b))
        return appended;
    DelegateList items;
    Flatten(a, items);
    Flatten(b, items);
    // Room to grow by doubling, so that a list combined one by one is copied
    // a logarithmic number of times.
    return FromSingles(a, items.data(), items.size(), items.size() * 2);
}

Delegate* Delegate::Remove(Delegate* source, Delegate* value)
{
    if (source == nullptr || value == nullptr)
        return source;
    CheckSameType(source, value);
    DelegateList whole, part;
    Flatten(source, whole);
    Flatten(value, part);
    int64_t start = FindLast(whole, part);
    if (start < 0)
        return source;
    whole.erase(whole.begin() + start, whole.begin() + start + static_cast<int64_t>(part.size()));
    return FromList(source, whole);
}

Delegate* Delegate::RemoveAll(Delegate* source, Delegate* value)
{
    for (;;)
    {
        Delegate* removed = Remove(source, value);
        if (removed == source)
            return source;
        source = removed;
    }
}

bool Delegate::op_Equality(Delegate* a, Delegate* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    return a->EqualsImpl(b);
}

bool Delegate::EqualsImpl(Object* other)
{
    if (other == nullptr || other->klass != klass)
        return false;
    // Read in place: an equality test copies no list.
    Delegate *mineAlone = nullptr, *theirsAlone = nullptr;
    int32_t mineCount = 0, theirsCount = 0;
    Delegate* const* mine = MulticastDelegate::Singles(this, mineAlone, mineCount);
    Delegate* const* theirs = MulticastDelegate::Singles(static_cast<Delegate*>(other), theirsAlone, theirsCount);
    if (mineCount != theirsCount)
        return false;
    for (int32_t i = 0; i < mineCount; ++i)
    {
        if (!mine[i]->SameCall(theirs[i]))
            return false;
    }
    return true;
}

int32_t Delegate::GetHashCodeImpl()
{
    uintptr_t bits = reinterpret_cast<uintptr_t>(m_thunk) ^ (reinterpret_cast<uintptr_t>(m_target) >> 4);
    return static_cast<int32_t>(bits ^ (bits >> 32));
}

void MulticastDelegate::MakeInvocationList()
{
    std::lock_guard<std::mutex> lock(delegate_edit_log::Mutex());
    DelegateEditLog* log = m_editLog;
    if (log == nullptr)
        return;
    ArrayOf<Delegate*>* list = ArrayOf<Delegate*>::New(m_invocationCount);
    const DelegateEditLog::Slot* slots = __atomic_load_n(&log->slots, __ATOMIC_ACQUIRE)->Data();
    int32_t made = 0;
    for (int32_t i = 0; i < m_editLength && made < m_invocationCount; ++i)
        if (slots[i].RemovedAt() > m_editVersion)
            list->Data()[made++] = slots[i].call;
    m_invocationList = list;
    __atomic_store_n(&m_editLog, nullptr, __ATOMIC_RELEASE);
}

void MulticastDelegate::VisitLoggedSingles(void (*visit)(void* user, Delegate* single), void* user) const
{
    std::lock_guard<std::mutex> lock(delegate_edit_log::Mutex());
    const DelegateEditLog* log = m_editLog;
    if (log == nullptr)
    {
        for (int32_t i = 0; m_invocationList != nullptr && i < m_invocationCount; ++i)
            visit(user, m_invocationList->Data()[i]);
        return;
    }
    const DelegateEditLog::Slot* slots = __atomic_load_n(&log->slots, __ATOMIC_ACQUIRE)->Data();
    for (int32_t i = 0; i < m_editLength; ++i)
        if (slots[i].RemovedAt() > m_editVersion)
            visit(user, slots[i].call);
}

namespace
{
// A data member pointer holds the member's offset (Itanium C++ ABI).
template <typename M, typename C> ptrdiff_t MemberOffset(M C::*member)
{
    ptrdiff_t offset;
    static_assert(sizeof(member) == sizeof(offset), "data member pointers are offsets");
    std::memcpy(&offset, &member, sizeof(offset));
    return offset;
}
} // namespace

void DelegateEditLog::Slot::DefineClass(ro2ded::ClassBuilder<Slot>& c)
{
    c.NestedIn<DelegateEditLog>("Slot")
        .Field("call", &Slot::call)
        .Field("removedAt", &Slot::removedAt)
        .Field("previous", &Slot::previous)
        .Field("below", &Slot::below);
}

void DelegateEditLog::DefineClass(ro2ded::ClassBuilder<DelegateEditLog>& c)
{
    c.Name("mscorlib.dll", "System", "DelegateEditLog")
        .Sealed()
        .Field("slots", &DelegateEditLog::slots, ro2ded::kFieldPrivate)
        .Field("newest", &DelegateEditLog::newest, ro2ded::kFieldPrivate);
    // The call table's entries, declared where the table keeps them in its
    // storage (no copy of them is kept in step).
    typedef ArrayOf<uint64_t>* Entries;
    const ptrdiff_t offset = MemberOffset(&DelegateEditLog::byCall) +
                             MemberOffset(OpenHashTable<DelegateCallTraits>::SlotsMember()) +
                             MemberOffset(&DelegateCallSlots::entries);
    c.AddField("callEntries", ro2ded::TypeOf<Entries>::Getter(), static_cast<int32_t>(offset), ro2ded::kFieldPrivate,
               nullptr, sizeof(Entries), ro2ded::IsManagedReference<Entries>);
}

ArrayOf<Delegate*>* MulticastDelegate::GetInvocationList()
{
    DelegateList items;
    Flatten(this, items);
    ArrayOf<Delegate*>* result = ArrayOf<Delegate*>::New(static_cast<int32_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        result->Data()[i] = items[i];
    return result;
}

void Delegate::DefineClass(ro2ded::ClassBuilder<Delegate>& c)
{
    c.Name("mscorlib.dll", "System", "Delegate")
        .Abstract()
        .Field("m_target", &Delegate::m_target, ro2ded::kFieldPrivate)
        .Method("get_Target", &Delegate::get_Target)
        .Method("Combine", &Delegate::Combine)
        .Method("Remove", &Delegate::Remove)
        .Method("RemoveAll", &Delegate::RemoveAll)
        .Method("op_Equality", &Delegate::op_Equality)
        .Method("op_Inequality", &Delegate::op_Inequality)
        .Override(Object::EqualsSlot, &Delegate::EqualsImpl)
        .Override(Object::GetHashCodeSlot, &Delegate::GetHashCodeImpl);
}

void MulticastDelegate::DefineClass(ro2ded::ClassBuilder<MulticastDelegate>& c)
{
    c.Name("mscorlib.dll", "System", "MulticastDelegate")
        .Parent<Delegate>()
        .Abstract()
        .Method("GetInvocationList", &MulticastDelegate::GetInvocationList);
}
} // namespace System

namespace ro2ded
{
System::Delegate* RemoveLogged(System::DelegateEditLog*& log, System::Delegate* source, System::Delegate* value)
{
    using namespace System::delegate_edit_log;
    if (source == nullptr || value == nullptr || source->klass != value->klass)
        return System::Delegate::Remove(source, value);
    System::Delegate* single = SingleOf(value);
    if (single == nullptr || !Follow(log, source))
    {
        log = nullptr;
        return System::Delegate::Remove(source, value);
    }
    if (!RemoveLast(log, single))
        return source;
    System::Delegate* committed = Commit(log);
    if (log != nullptr)
        CheckLog(log);
    return committed;
}

System::Delegate* RelistenLogged(System::DelegateEditLog*& log, System::Delegate* source, System::Delegate* value)
{
    using namespace System::delegate_edit_log;
    if (value == nullptr)
        return source;
    System::Delegate* single = source != nullptr && source->klass == value->klass ? SingleOf(value) : nullptr;
    if (single == nullptr || !Follow(log, source))
    {
        log = nullptr;
        return System::Delegate::Combine(System::Delegate::Remove(source, value), value);
    }
    ++log->version;
    Append(log, single, true);
    System::Delegate* committed = Commit(log);
    if (log != nullptr)
        CheckLog(log);
    return committed;
}

void RaiseDelegateSignatureMismatch(const RuntimeClass* delegateClass, const MethodInfo* method)
{
    std::string message = std::string("Cannot bind to the target method ") + (method != nullptr ? method->name : "") +
                          " because its signature is not compatible with that of the delegate type " +
                          GetClassFullName(delegateClass) + ".";
    RaiseArgumentException(message.c_str());
}

void MarkAnonymous(ClassBuilderBase& builder)
{
    builder.AddFlags(kClassAnonymous);
}

namespace DelegateCreateDetail
{
RuntimeClass* ParameterClass(const ParameterInfo& parameter)
{
    return parameter.type != nullptr ? parameter.type() : nullptr;
}

bool HasByRefParameter(const MethodInfo* method)
{
    for (uint8_t i = 0; i < method->parameterCount; ++i)
        if (method->parameters[i].byRef)
            return true;
    return false;
}

// Invoke and the method agree on the result and on the parameters after
// the one the form shifts: Invoke's from invokeFirst, the method's from
// methodFirst.
bool SameShiftedSignature(const MethodInfo* invoke, uint8_t invokeFirst, const MethodInfo* method, uint8_t methodFirst)
{
    if (HasByRefParameter(invoke) || HasByRefParameter(method))
        return false;
    RuntimeClass* invokeResult = invoke->returnType != nullptr ? invoke->returnType() : nullptr;
    RuntimeClass* methodResult = method->returnType != nullptr ? method->returnType() : nullptr;
    if (invokeResult != methodResult || invoke->parameterCount - invokeFirst != method->parameterCount - methodFirst)
        return false;
    for (uint8_t i = 0; invokeFirst + i < invoke->parameterCount; ++i)
        if (ParameterClass(invoke->parameters[invokeFirst + i]) != ParameterClass(method->parameters[methodFirst + i]))
            return false;
    return true;
}

bool IsReferenceClass(const RuntimeClass* klass)
{
    return klass != nullptr && !klass->IsValueType();
}

// The form a method takes with this target under the delegate's Invoke, or
// -1 when none fits.
int ChooseCallForm(const MethodInfo* invoke, Ro2DedObject* target, const MethodInfo* method)
{
    if (method->signature == invoke->signature)
    {
        // An instance method without a target is open: its receiver would
        // have to be Invoke's first argument.
        if (method->IsStatic() || target != nullptr)
            return kDelegateCallDirect;
        return -1;
    }
    if (method->IsStatic())
    {
        if (method->parameterCount != invoke->parameterCount + 1 || !SameShiftedSignature(invoke, 0, method, 1))
            return -1;
        RuntimeClass* first = ParameterClass(method->parameters[0]);
        // Unbound, only a function of no arguments closes over null.
        if (!IsReferenceClass(first) || (target == nullptr && invoke->parameterCount != 0))
            return -1;
        return kDelegateCallClosedStatic;
    }
    if (target != nullptr || invoke->parameterCount != method->parameterCount + 1 ||
        !SameShiftedSignature(invoke, 1, method, 0) || !IsReferenceClass(method->klass))
        return -1;
    RuntimeClass* receiver = ParameterClass(invoke->parameters[0]);
    if (receiver != method->klass && (receiver == nullptr || !IsSubclassOf(receiver, method->klass)))
        return -1;
    return kDelegateCallOpenInstance;
}
} // namespace DelegateCreateDetail

System::Delegate* CreateDelegate(RuntimeClass* delegateClass, Ro2DedObject* target, const MethodInfo* method)
{
    if (delegateClass == nullptr || (delegateClass->flags & kClassDelegate) == 0)
        RaiseArgumentException("Type must derive from Delegate.", "type");
    if (method == nullptr)
        RaiseArgumentNullException("method");
    const MethodInfo* invoke = GetClassMethod(delegateClass, "Invoke");
    const int form = invoke != nullptr && method->objectThunk != nullptr
                         ? DelegateCreateDetail::ChooseCallForm(invoke, target, method)
                         : -1;
    if (form < 0)
        RaiseDelegateSignatureMismatch(delegateClass, method);
    if (form == kDelegateCallClosedStatic && target != nullptr &&
        !IsInstance(target, DelegateCreateDetail::ParameterClass(method->parameters[0])))
        RaiseArgumentException("The target is not an instance of the method's first parameter type.", "target");
    if (form == kDelegateCallDirect && !method->IsStatic() && !IsInstance(target, method->klass))
        RaiseArgumentException("The target is not an instance of the method's class.", "target");
    System::Delegate* delegate = static_cast<System::Delegate*>(AllocObject(delegateClass));
    delegate->m_target =
        form == kDelegateCallDirect && method->IsStatic() ? nullptr : static_cast<System::Object*>(target);
    delegate->m_thunk = method->objectThunk;
    delegate->m_pointer = method->pointer;
    delegate->m_method = method;
    delegate->m_callForm = uint8_t(form);
    return delegate;
}

Ro2DedObject* InvokeDelegateCallForm(System::Delegate* delegate, Ro2DedObject** args, int32_t count)
{
    const MethodInfo* method = delegate->m_method;
    if (delegate->m_callForm == kDelegateCallClosedStatic)
    {
        // The target ahead of Invoke's arguments, on the stack where the
        // collector sees them (a method takes at most 255 parameters).
        Ro2DedObject* all[256];
        all[0] = delegate->m_target;
        for (int32_t i = 0; i < count && i < 255; ++i)
            all[i + 1] = args[i];
        return method->invoker(method, nullptr, all);
    }
    // The receiver is the first argument; the invoker raises the null
    // reference for a null one.
    return method->invoker(method, args[0], args + 1);
}

Ro2DedObject* InvokeDelegate(System::Delegate* delegate, Ro2DedObject** args)
{
    NullCheck(delegate);
    const MethodInfo* invoke = GetClassMethod(delegate->klass, "Invoke");
    if (invoke == nullptr)
        RaiseMissingMethodException("Invoke");
    return invoke->invoker(invoke, delegate, args);
}

const char* GenericTypeName(const char* name, int arity)
{
    if (arity == 0)
        return name;
    return InternName((std::string(name) + "`" + std::to_string(arity)).c_str());
}
} // namespace ro2ded

namespace ro2ded::detail
{
NativeArgument<System::String*>::NativeArgument(System::String* value) : copy(nullptr)
{
    if (value == nullptr)
        return;
    const std::string utf8 = value->ToUtf8();
    copy = static_cast<char*>(malloc(utf8.size() + 1));
    memcpy(copy, utf8.c_str(), utf8.size() + 1);
}

NativeArgument<System::String*>::~NativeArgument()
{
    free(copy);
}
} // namespace ro2ded::detail

namespace System
{
bool AsyncResult::get_IsCompleted()
{
    ro2ded::Lock lock(this);
    return m_completed;
}

void AsyncResult::DefineClass(ro2ded::ClassBuilder<AsyncResult>& c)
{
    c.Name("mscorlib.dll", "System.Runtime.Remoting.Messaging", "AsyncResult")
        .Method("get_IsCompleted", &AsyncResult::get_IsCompleted)
        .Method("get_AsyncState", &AsyncResult::get_AsyncState);
}
} // namespace System

namespace ro2ded
{
namespace DelegateAsyncDetail
{
// The body of the call's thread. The handle keeps the record alive until the
// thread is attached and holds it on its own stack.
void RunAsyncCall(uint32_t handle)
{
    ThreadAttachScope attach;
    auto* result = static_cast<System::AsyncResult*>(GCHandleGetTarget(handle));
    GCHandleFree(handle);
    Ro2DedObject* value = nullptr;
    Ro2DedObject* exception = nullptr;
    try
    {
        value = InvokeDelegate(result->m_delegate, reinterpret_cast<Ro2DedObject**>(result->m_arguments->Data()));
    }
    catch (const ManagedException& e)
    {
        exception = e.GetException();
    }
    {
        Lock lock(result);
        result->m_result = static_cast<System::Object*>(value);
        result->m_exception = static_cast<System::Object*>(exception);
        result->m_completed = true;
        System::Threading::Monitor::PulseAll(result);
    }
    if (result->m_callback != nullptr)
    {
        try
        {
            static_cast<System::AsyncCallback*>(result->m_callback)->Invoke(result);
        }
        catch (const ManagedException& e)
        {
            // Nobody waits for the callback: what escapes it is unhandled.
            System::AppDomain::ReportEscapedException(e);
        }
    }
}
} // namespace DelegateAsyncDetail

System::AsyncResult* BeginInvokeDelegate(System::Delegate* delegate, System::ArrayOf<System::Object*>* arguments,
                                         System::Delegate* callback, System::Object* state)
{
    NullCheck(delegate);
    System::AsyncResult* result = New<System::AsyncResult>();
    result->m_delegate = delegate;
    result->m_arguments = arguments;
    result->m_callback = callback;
    result->m_state = state;
    std::thread(&DelegateAsyncDetail::RunAsyncCall, GCHandleNew(result)).detach();
    return result;
}

System::Object* EndInvokeDelegate(System::AsyncResult* result)
{
    NullCheck(result);
    Ro2DedObject* exception = nullptr;
    System::Object* value = nullptr;
    {
        Lock lock(result);
        if (result->m_endInvokeCalled)
            RaiseInvalidOperationException(
                "Cannot call EndInvoke() repeatedly or concurrently on the same AsyncResult!");
        result->m_endInvokeCalled = true;
        while (!result->m_completed)
            System::Threading::Monitor::Wait(result);
        exception = result->m_exception;
        value = result->m_result;
    }
    if (exception != nullptr)
        Raise(exception);
    return value;
}
} // namespace ro2ded
