// Registrations whose behaviour is what they make or that they do nothing:
// every custom attribute of the engine and UI classes, their fields and
// methods, made as reflection makes it; the state machine behaviour's base
// callbacks, which a script that overrides only some of them reaches; the
// emission value's flags and resets.

#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Objects.h"
#include "tests/support/ManagedMemberTable.h"

namespace attribute_and_callback_table_tests
{
class AttributeAndCallbackTables : public EngineWorldTest
{
protected:
    std::vector<const char*> AssemblyNames() const override { return {"DazazEngine.dll", "DazazEngine.UI.dll"}; }
};

// Each listed attribute is made of its own class, once: reflection asks by
// class and keeps what it made (a second attribute of one class is made from
// its own entry).
void ExpectMade(ro2ded::CustomAttributeList& list, const std::string& where, int& made)
{
    for (ro2ded::CustomAttribute& attribute : list)
    {
        RuntimeClass* klass = attribute.klass();
        ASSERT_NE(nullptr, klass) << where;
        Ro2DedObject* first = ro2ded::GetCustomAttribute(list, klass);
        ASSERT_NE(nullptr, first) << where << ": " << klass->fullName;
        EXPECT_EQ(first, ro2ded::GetCustomAttribute(list, klass)) << where << ": made again";
        if (attribute.instance == nullptr && attribute.create != nullptr)
            attribute.instance = attribute.create();
        EXPECT_TRUE(ro2ded::IsInstance(attribute.instance, klass)) << where << ": " << klass->fullName;
        ++made;
    }
}

TEST_F(AttributeAndCallbackTables, EveryCustomAttributeIsMadeOfItsClass)
{
    int made = 0;
    for (const char* assembly : {"DazazEngine.dll", "DazazEngine.UI.dll"})
        for (RuntimeClass* klass : ro2ded::GetImageClasses(ro2ded::OpenAssembly(assembly)))
        {
            const std::string name = klass->fullName;
            ExpectMade(klass->customAttributes, name, made);
            for (ro2ded::FieldInfo* field : klass->fields)
                ExpectMade(field->customAttributes, name + "." + field->name, made);
            for (ro2ded::MethodInfo* method : klass->methods)
                ExpectMade(method->customAttributes, name + "." + managed_member_table::Signature(method), made);
        }
    EXPECT_LT(100, made);
}

TEST_F(AttributeAndCallbackTables, TheBehavioursBaseCallbacksDoNothing)
{
    RuntimeClass* klass = managed_member_table::ClassNamed("DazazEngine.StateMachineBehaviour");
    ASSERT_NE(nullptr, klass);
    Ro2DedObject* behaviour = managed_member_table::DefaultReceiver(klass);
    int callbacks = 0;
    for (const ro2ded::MethodInfo* method : klass->methods)
    {
        if (!managed_member_table::IsTableMember(method) || std::string(method->name).rfind("On", 0) != 0)
            continue;
        SCOPED_TRACE(managed_member_table::Signature(method));
        ++callbacks;
        std::string raised;
        EXPECT_EQ(nullptr, managed_member_table::Call(method, behaviour, &raised));
        EXPECT_EQ("", raised);
    }
    // Seven callbacks, each with and without the controller playable.
    EXPECT_EQ(14, callbacks);
}
} // namespace attribute_and_callback_table_tests

namespace attribute_and_callback_table_tests
{
// The emission value's flags, through its class record: each setter raises
// its flag, each reset clears exactly that one and keeps the value.
TEST_F(AttributeAndCallbackTables, EmitParamsSettersRaiseTheirFlagAndResetsClearOnlyIt)
{
    RuntimeClass* klass = managed_member_table::ClassNamed("DazazEngine.ParticleSystem+EmitParams");
    ASSERT_NE(nullptr, klass);
    const struct
    {
        const char* property;
        const char* reset;
        const char* flag;
    } rows[] = {
        {"position", "ResetPosition", "m_PositionSet"},
        {"velocity", "ResetVelocity", "m_VelocitySet"},
        {"startLifetime", "ResetStartLifetime", "m_StartLifetimeSet"},
        {"startSize3D", "ResetStartSize", "m_StartSizeSet"},
        {"axisOfRotation", "ResetAxisOfRotation", "m_AxisOfRotationSet"},
        {"rotation3D", "ResetRotation", "m_RotationSet"},
        {"angularVelocity3D", "ResetAngularVelocity", "m_AngularVelocitySet"},
        {"startColor", "ResetStartColor", "m_StartColorSet"},
        {"randomSeed", "ResetRandomSeed", "m_RandomSeedSet"},
    };
    const auto flagOf = [&](Ro2DedObject* value, const char* flag)
    {
        const ro2ded::FieldInfo* field = managed_member_table::FindField(klass, flag);
        return field != nullptr && *static_cast<bool*>(managed_member_table::FieldAddress(value, field));
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.property);
        Ro2DedObject* value = managed_member_table::DefaultReceiver(klass);
        const ro2ded::MethodInfo* setter =
            managed_member_table::FindMember(klass, (std::string("set_") + row.property).c_str());
        const ro2ded::MethodInfo* getter =
            managed_member_table::FindMember(klass, (std::string("get_") + row.property).c_str());
        const ro2ded::MethodInfo* reset = managed_member_table::FindMember(klass, row.reset);
        ASSERT_TRUE(setter != nullptr && getter != nullptr && reset != nullptr);
        Ro2DedObject* written = managed_member_table::BoxAs(setter->parameters[0].type(), 3);
        std::string raised;
        managed_member_table::Call(setter, value, &raised, {written});
        EXPECT_EQ("", raised);
        int raisedFlags = 0;
        for (const auto& other : rows)
            raisedFlags += flagOf(value, other.flag) ? 1 : 0;
        EXPECT_TRUE(flagOf(value, row.flag));
        EXPECT_EQ(1, raisedFlags);
        managed_member_table::Call(reset, value, &raised);
        EXPECT_EQ("", raised);
        EXPECT_FALSE(flagOf(value, row.flag));
        EXPECT_TRUE(managed_member_table::SameValue(written, managed_member_table::Call(getter, value, &raised)));
    }
}
} // namespace attribute_and_callback_table_tests
