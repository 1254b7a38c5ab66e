#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Type.h"

// A serialisable callback: a component and a method name, bound by
// reflection on first use, or a raw delegate whose target is no component.
// Buttons, tweens and popups keep lists of them and run them with Execute.
struct EventDelegate : System::Object
{
    struct Callback : ro2ded::DelegateType<Callback, void()>
    {
        static void DefineClass(ro2ded::ClassBuilder<Callback>& c);
    };

    // One argument: a fixed value, or a public property or field of an
    // engine object read at call time.
    struct Parameter : System::Object
    {
        DazazEngine::Object* obj = nullptr;
        System::String* field = nullptr;
        System::Object* mValue = nullptr;
        // The bound method's parameter type; null stands for void.
        System::Type* expectedType = nullptr;
        bool cached = false;
        const ro2ded::MethodInfo* propertyGetter = nullptr;
        ro2ded::FieldInfo* fieldInfo = nullptr;

        Parameter() = default;
        Parameter(DazazEngine::Object* source, System::String* fieldName) : obj(source), field(fieldName) {}
        explicit Parameter(System::Object* value) : mValue(value) {}

        System::Object* get_value();
        void set_value(System::Object* value) { mValue = value; }
        // Null (void) when there is neither a value nor an object.
        System::Type* get_type();

        static void DefineClass(ro2ded::ClassBuilder<Parameter>& c);
    };

    typedef System::Collections::Generic::List<EventDelegate*> List;

    DazazEngine::MonoBehaviour* mTarget = nullptr;
    System::String* mMethodName = nullptr;
    System::ArrayOf<Parameter*>* mParameters = nullptr;
    bool oneShot = false;
    Callback* mCachedCallback = nullptr;
    bool mRawDelegate = false;
    bool mCached = false;
    const ro2ded::MethodInfo* mMethod = nullptr;
    const ro2ded::ParameterInfo* mParameterInfos = nullptr;
    System::ArrayOf<System::Object*>* mArgs = nullptr;
    // Set once a list index took the record in: from then on an edit of its
    // target, method name or callback makes the lists' indexes again.
    bool mListed = false;

    // Record equality tests so far (an add's work, for tests).
    static inline uint64_t comparisons = 0;
    // Records taken into list indexes so far (their upkeep's work, for
    // tests).
    static inline uint64_t entered = 0;
    // List entries moved by removals so far (their work, for tests).
    static inline uint64_t moved = 0;

    EventDelegate() = default;
    explicit EventDelegate(Callback* call) { Set(call); }
    EventDelegate(DazazEngine::MonoBehaviour* target, System::String* methodName) { Set(target, methodName); }

    DazazEngine::MonoBehaviour* get_target() { return mTarget; }
    void set_target(DazazEngine::MonoBehaviour* value);
    System::String* get_methodName() { return mMethodName; }
    void set_methodName(System::String* value);
    System::ArrayOf<Parameter*>* get_parameters();
    bool get_isValid();
    bool get_isEnabled();

    void Set(Callback* call);
    void Set(DazazEngine::MonoBehaviour* target, System::String* methodName);
    void Clear();
    bool Execute();

    bool EqualsImpl(System::Object* other);
    int32_t GetHashCodeImpl();
    System::String* ToStringImpl();

    static System::String* GetMethodName(Callback* call);
    static bool IsValid(Callback* call);
    static void Execute(List* list);
    static bool IsValid(List* list);
    static EventDelegate* Set(List* list, Callback* call);
    static void Set(List* list, EventDelegate* del);
    static EventDelegate* Add(List* list, Callback* call) { return Add(list, call, false); }
    static EventDelegate* Add(List* list, Callback* call, bool oneShot);
    static void Add(List* list, EventDelegate* del) { Add(list, del, del != nullptr && del->oneShot); }
    static void Add(List* list, EventDelegate* del, bool oneShot);
    static bool Remove(List* list, Callback* call);
    static bool Remove(List* list, EventDelegate* del);

    static void DefineClass(ro2ded::ClassBuilder<EventDelegate>& c);

private:
    void Cache();
    void ResetCache();
    // The target's method of that name, searched from its run-time class
    // upwards; null when no class has exactly one.
    const ro2ded::MethodInfo* FindTargetMethod() const;
    void LogArgumentMismatch(const char* reason) const;
};
