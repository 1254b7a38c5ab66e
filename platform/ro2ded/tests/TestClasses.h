#pragma once

#include <new>

// Small managed classes the runtime tests define: a hierarchy with virtual
// and abstract methods, an interface, a nested class, a value type and an
// enum, registered in their own assembly "RuntimeTests.dll".

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

namespace RuntimeTests
{
struct Vector3
{
    float x = 0, y = 0, z = 0;

    bool operator==(const Vector3& other) const { return x == other.x && y == other.y && z == other.z; }
    float Dot(Vector3 other) const { return x * other.x + y * other.y + z * other.z; }
    void Scale(float factor)
    {
        x *= factor;
        y *= factor;
        z *= factor;
    }
    System::String* ToStringImpl();
    static void DefineClass(ro2ded::ClassBuilder<Vector3>& c);
};

// A value type holding a reference: its boxes and arrays are scanned.
struct Labeled
{
    System::String* label = nullptr;
    int32_t value = 0;
    static void DefineClass(ro2ded::ClassBuilder<Labeled>& c);
};

enum class Axis : int32_t
{
    X = 0,
    Y = 1,
    Z = 2,
};
void DefineClass(ro2ded::ClassBuilder<Axis>& c);

enum class Layers : uint8_t
{
    None = 0,
    Ground = 1,
    Water = 2,
    Air = 4,
};
void DefineClass(ro2ded::ClassBuilder<Layers>& c);

struct IScalable : System::Object
{
    static inline ro2ded::VirtualSlot<void(float)> ScaleSlot;
    static inline ro2ded::VirtualSlot<float()> GetScaleSlot;
    void Scale(float factor) { ScaleSlot(this, factor); }
    float GetScale() { return GetScaleSlot(this); }
    static void DefineClass(ro2ded::ClassBuilder<IScalable>& c);
};

struct Shape : System::Object
{
    float m_Scale = 1.0f;
    int32_t m_Id = 0;
    System::String* m_Name = nullptr;
    static inline int32_t s_Created = 0;

    Shape() { ++s_Created; }
    explicit Shape(int32_t id) : m_Id(id) { ++s_Created; }

    static inline ro2ded::VirtualSlot<float()> AreaSlot;
    static inline ro2ded::VirtualSlot<System::String*(int32_t)> DescribeSlot;
    float Area() { return AreaSlot(this); }
    System::String* Describe(int32_t detail) { return DescribeSlot(this, detail); }

    System::String* DescribeImpl(int32_t detail);
    void ScaleBy(float factor) { m_Scale *= factor; }
    float GetScale() { return m_Scale; }
    int32_t GetId() const { return m_Id; }
    void SetName(System::String* name) { m_Name = name; }
    static int32_t Add(int32_t a, int32_t b) { return a + b; }
    static void Swap(int32_t& a, int32_t& b)
    {
        int32_t t = a;
        a = b;
        b = t;
    }
    static void Fill(System::String*& out) { out = System::String::New("filled"); }
    static void Throw() { ro2ded::RaiseInvalidOperationException("thrown by Throw"); }
    // Native work under a managed call that runs out of memory.
    static void Exhaust() { throw std::bad_alloc(); }
    static Vector3 MakeVector(float x, float y, float z) { return Vector3{x, y, z}; }

    template <typename T> static int32_t SizeOf() { return static_cast<int32_t>(sizeof(T)); }

    static void DefineClass(ro2ded::ClassBuilder<Shape>& c);

    // A nested class, "Shape/Builder".
    struct Builder : System::Object
    {
        int32_t m_Count = 0;
        static void DefineClass(ro2ded::ClassBuilder<Builder>& c);
    };
};

struct Square : Shape
{
    float m_Side = 2.0f;

    float AreaImpl() { return m_Side * m_Side * m_Scale; }
    void ScaleImpl(float factor) { m_Scale *= factor; }
    float GetScaleImpl() { return m_Scale; }
    System::String* ToStringImpl();
    static void DefineClass(ro2ded::ClassBuilder<Square>& c);
};

// Inherits Square's interface implementation and overrides the area again.
struct BigSquare : Square
{
    float AreaImpl() { return 100.0f; }
    static void DefineClass(ro2ded::ClassBuilder<BigSquare>& c);
};

// An interface method mapped onto a class virtual slot: subclasses that
// override the slot change what the interface call reaches.
struct Counter : System::Object
{
    int32_t m_Value = 0;
    static inline ro2ded::VirtualSlot<float()> ValueSlot;
    float ValueImpl() { return static_cast<float>(m_Value); }
    void ScaleImpl(float factor) { m_Value = static_cast<int32_t>(static_cast<float>(m_Value) * factor); }
    static void DefineClass(ro2ded::ClassBuilder<Counter>& c);
};
struct DoubleCounter : Counter
{
    float ValueImpl() { return 2.0f * static_cast<float>(m_Value); }
    static void DefineClass(ro2ded::ClassBuilder<DoubleCounter>& c);
};

struct ThrowingConstructor : System::Object
{
    ThrowingConstructor();
    static void DefineClass(ro2ded::ClassBuilder<ThrowingConstructor>& c);
};

struct Finalizable : System::Object
{
    static inline int32_t s_Finalized = 0;
    static inline bool s_FinalizedOnMainThread = true;
    int32_t m_Payload[8] = {};
    void FinalizeImpl();
    static void DefineClass(ro2ded::ClassBuilder<Finalizable>& c);
};

// Defines every class above (the assembly's define function).
void DefineTestAssembly();
// The class of the managed exception body raises; null when it raises none.
template <typename F> RuntimeClass* RaisedClass(F&& body)
{
    try
    {
        body();
    }
    catch (const ro2ded::ManagedException& e)
    {
        return e.GetException()->klass;
    }
    return nullptr;
}
} // namespace RuntimeTests
