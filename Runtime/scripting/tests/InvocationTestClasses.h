#pragma once

// Managed classes that the invocation tests call: static and instance
// methods over every argument kind, a value type, an enum, out and ref
// parameters, and methods that raise. Registered in "InvocationTests.dll".

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

namespace InvocationTests
{
struct Point
{
    int32_t x = 0;
    int32_t y = 0;

    int32_t Sum() { return x + y; }
    void Scale(int32_t factor)
    {
        x *= factor;
        y *= factor;
    }
    static void DefineClass(ro2ded::ClassBuilder<Point>& c);
};

enum class Mood : int32_t
{
    Calm = 0,
    Angry = 7,
};
void DefineClass(ro2ded::ClassBuilder<Mood>& c);

// What the last call of Receiver::All saw.
struct Received
{
    bool b;
    int32_t i;
    float f;
    System::String* s;
    System::Object* o;
    Point p;
    System::ArrayOf<int32_t>* a;
    Mood e;
    int64_t l;
    System::IntPtr ptr;
};

struct Receiver : System::Object
{
    int32_t m_Value = 0;

    static inline Received s_Received{};
    static inline int32_t s_Calls = 0;
    static inline System::String* s_LastText = nullptr;
    static inline int32_t s_LastCode = -1;

    static void All(bool b, int32_t i, float f, System::String* s, System::Object* o, Point p,
                    System::ArrayOf<int32_t>* a, Mood e, int64_t l, System::IntPtr ptr);
    static void Fill(int32_t& number, System::String*& text, Point& point);
    static bool IsPositive(int32_t value) { return value > 0; }
    static int32_t Twice(int32_t value) { return value * 2; }
    static Mood Angry() { return Mood::Angry; }
    static System::String* Echo(System::String* text) { return text; }
    static bool Raise(System::String* message);
    static void Tick() { ++s_Calls; }
    static void One(int32_t) { ++s_Calls; }
    static void Take(Point p, float f)
    {
        ++s_Calls;
        s_Received.p = p;
        s_Received.f = f;
    }
    // Result code first, then an optional text, as the platform callbacks take them.
    static void Callback(int32_t code, System::String* text)
    {
        ++s_Calls;
        s_LastCode = code;
        s_LastText = text;
    }

    int32_t GetValue() { return m_Value; }
    void Add(int32_t amount) { m_Value += amount; }

    static void DefineClass(ro2ded::ClassBuilder<Receiver>& c);
};
} // namespace InvocationTests

namespace InvocationTests
{
// The engine assembly's stack-trace helper as the exception logging calls it.
// Registered under "DazazEngine.dll" so that the core class cache finds it.
struct StackTraceUtility : System::Object
{
    // What ExtractStackTrace answers (null: an empty text).
    static inline System::String* s_Trace = nullptr;
    static inline bool s_ExtractRaises = false;
    static inline bool s_PostprocessRaises = false;
    static inline bool s_ExceptionStringRaises = false;
    static inline System::String* s_ProjectFolder = nullptr;
    static inline int32_t s_ProjectFolderCalls = 0;

    static void ExtractStringFromExceptionInternal(System::Object* exception, System::String*& message,
                                                   System::String*& stackTrace);
    static System::String* PostprocessStacktrace(System::String* stackTrace, bool stripEngineInternalInformation);
    static void SetProjectFolder(System::String* folder);
    static System::String* ExtractStackTrace();

    static void DefineClass(ro2ded::ClassBuilder<StackTraceUtility>& c);
};
} // namespace InvocationTests
