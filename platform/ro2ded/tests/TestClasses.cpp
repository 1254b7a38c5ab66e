/*
 * Describes the test types to the managed runtime, giving each its name, fields, methods and slot
 * bindings. Each DefineClass fills a builder through a chain of calls, and DefineTestAssembly
 * hands over the whole set at once. Calls made through a slot, such as Area or Describe, end in
 * the Impl function bound to that slot here, so a new Impl also needs its Override or Virtual
 * entry.
 */
#include "platform/ro2ded/tests/TestClasses.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/Enum.h"
#include "platform/ro2ded/Threads.h"

namespace RuntimeTests
{
using namespace ro2ded::literals;

System::String* Vector3::ToStringImpl()
{
    return System::String::Format("({0}, {1}, {2})"_s, ro2ded::Box(x), ro2ded::Box(y), ro2ded::Box(z));
}

void Vector3::DefineClass(ro2ded::ClassBuilder<Vector3>& c)
{
    // Vector3 declares no constructor in C++; the three floats match aggregate initialization,
    // which fills x, y and z in declaration order.
    c.Name("RuntimeTests.dll", "RuntimeTests", "Vector3")
        .Field("x", &Vector3::x)
        .Field("y", &Vector3::y)
        .Field("z", &Vector3::z)
        .Constructor<float, float, float>()
        .Method("Dot", &Vector3::Dot)
        .Method("Scale", &Vector3::Scale)
        .Override(System::Object::ToStringSlot, &Vector3::ToStringImpl);
}

void Labeled::DefineClass(ro2ded::ClassBuilder<Labeled>& c)
{
    c.Name("RuntimeTests.dll", "RuntimeTests", "Labeled")
        .Field("label", &Labeled::label)
        .Field("value", &Labeled::value);
}

// An enum cannot have member functions, so its definition is a free overload, told apart by the
// builder's type.
void DefineClass(ro2ded::ClassBuilder<Axis>& c)
{
    c.Name("RuntimeTests.dll", "RuntimeTests", "Axis").Value("X", Axis::X).Value("Y", Axis::Y).Value("Z", Axis::Z);
}

void DefineClass(ro2ded::ClassBuilder<Layers>& c)
{
    // The nonzero values are single bits and can be combined: Ground | Air is 5.
    c.Name("RuntimeTests.dll", "RuntimeTests", "Layers")
        .Attribute<System::FlagsAttribute>()
        .Value("None", Layers::None)
        .Value("Ground", Layers::Ground)
        .Value("Water", Layers::Water)
        .Value("Air", Layers::Air);
}

void IScalable::DefineClass(ro2ded::ClassBuilder<IScalable>& c)
{
    c.Name("RuntimeTests.dll", "RuntimeTests", "IScalable")
        .Interface()
        .AbstractMethod("Scale", ScaleSlot)
        .AbstractMethod("GetScale", GetScaleSlot);
}

System::String* Shape::DescribeImpl(int32_t detail)
{
    // ToString dispatches on the object's class, so the prefix follows the subclass: a Square with
    // id 0 and detail 3 gives "Square#0:3".
    return System::String::Format("{0}#{1}:{2}"_s, ToString(), ro2ded::Box(m_Id), ro2ded::Box(detail));
}

void Shape::DefineClass(ro2ded::ClassBuilder<Shape>& c)
{
    // m_Scale is registered as private although the C++ member is public. SizeOf has one entry per
    // instantiation, returning 4 for int32_t and 8 for double; a further type argument needs its
    // own entry.
    c.Name("RuntimeTests.dll", "RuntimeTests", "Shape")
        .Abstract()
        .Attribute<System::SerializableAttribute>()
        .Field("m_Scale", &Shape::m_Scale, ro2ded::kFieldPrivate)
        .MemberAttribute<System::SerializableAttribute>()
        .Field("m_Id", &Shape::m_Id)
        .Field("m_Name", &Shape::m_Name)
        .StaticField("s_Created", &Shape::s_Created)
        .Constructor<int32_t>()
        .AbstractMethod("get_Area", AreaSlot)
        .Virtual("Describe", DescribeSlot, &Shape::DescribeImpl)
        .Method("ScaleBy", &Shape::ScaleBy)
        .Method("GetScale", &Shape::GetScale)
        .Method("GetId", &Shape::GetId)
        .Method("SetName", &Shape::SetName)
        .Method("Add", &Shape::Add)
        .Method("Swap", &Shape::Swap)
        .Method("Fill", &Shape::Fill)
        .Method("Throw", &Shape::Throw)
        .Method("Exhaust", &Shape::Exhaust)
        .Method("MakeVector", &Shape::MakeVector)
        .GenericMethod<int32_t>("SizeOf", &Shape::SizeOf<int32_t>)
        .GenericMethod<double>("SizeOf", &Shape::SizeOf<double>);
}

void Shape::Builder::DefineClass(ro2ded::ClassBuilder<Builder>& c)
{
    c.NestedIn<Shape>("Builder").Field("m_Count", &Builder::m_Count);
}

System::String* Square::ToStringImpl()
{
    return "Square"_s;
}

void Square::DefineClass(ro2ded::ClassBuilder<Square>& c)
{
    // The interface methods work on the m_Scale inherited from Shape, so IScalable::Scale and
    // ScaleBy change the same value. With side 2 and scale 1 the area is 4; after Scale(3) it is
    // 12.
    c.Name("RuntimeTests.dll", "RuntimeTests", "Square")
        .Parent<Shape>()
        .Implements<IScalable>()
        .Field("m_Side", &Square::m_Side)
        .Override(Shape::AreaSlot, &Square::AreaImpl)
        .Override(IScalable::ScaleSlot, &Square::ScaleImpl)
        .Override(IScalable::GetScaleSlot, &Square::GetScaleImpl)
        .Override(System::Object::ToStringSlot, &Square::ToStringImpl);
}

void BigSquare::DefineClass(ro2ded::ClassBuilder<BigSquare>& c)
{
    c.Name("RuntimeTests.dll", "RuntimeTests", "BigSquare")
        .Parent<Square>()
        .Override(Shape::AreaSlot, &BigSquare::AreaImpl);
}

void Counter::DefineClass(ro2ded::ClassBuilder<Counter>& c)
{
    // GetScaleSlot is bound to ValueSlot instead of a function, so a DoubleCounter holding 4
    // answers GetScale with 8 without an override of its own. ScaleImpl truncates: 3 scaled by 1.5
    // stores 4.
    c.Name("RuntimeTests.dll", "RuntimeTests", "Counter")
        .Implements<IScalable>()
        .Field("m_Value", &Counter::m_Value)
        .Virtual("Value", ValueSlot, &Counter::ValueImpl)
        .Override(IScalable::ScaleSlot, &Counter::ScaleImpl)
        .Override(IScalable::GetScaleSlot, ValueSlot);
}

void DoubleCounter::DefineClass(ro2ded::ClassBuilder<DoubleCounter>& c)
{
    c.Name("RuntimeTests.dll", "RuntimeTests", "DoubleCounter")
        .Parent<Counter>()
        .Override(Counter::ValueSlot, &DoubleCounter::ValueImpl);
}

ThrowingConstructor::ThrowingConstructor()
{
    ro2ded::RaiseInvalidOperationException("constructor failed");
}

void ThrowingConstructor::DefineClass(ro2ded::ClassBuilder<ThrowingConstructor>& c)
{
    c.Name("RuntimeTests.dll", "RuntimeTests", "ThrowingConstructor");
}

void Finalizable::FinalizeImpl()
{
    ++s_Finalized;
    // The flag starts true and is only ever cleared here, so one finalizer run off the main thread
    // stays visible after later runs on it.
    if (!ro2ded::IsMainThread())
        s_FinalizedOnMainThread = false;
}

void Finalizable::DefineClass(ro2ded::ClassBuilder<Finalizable>& c)
{
    c.Name("RuntimeTests.dll", "RuntimeTests", "Finalizable")
        .Override(System::Object::FinalizeSlot, &Finalizable::FinalizeImpl);
}

void DefineTestAssembly()
{
    // Parents, interfaces and enclosing classes are listed ahead of the classes that refer to
    // them; keep that order when adding a type.
    ro2ded::DefineClasses<Vector3, Labeled, Axis, Layers, IScalable, Shape, Shape::Builder, Square, BigSquare, Counter,
                          DoubleCounter, ThrowingConstructor, Finalizable>();
}
} // namespace RuntimeTests
