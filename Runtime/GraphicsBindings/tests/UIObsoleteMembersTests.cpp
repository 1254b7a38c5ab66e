// The UI library's deprecated members carry ObsoleteAttribute in their class
// records, with the text that says what to use instead; the members they
// replaced carry none.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/GraphicsBindings/tests/UITestWorld.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/UI/EventSystems/BaseRaycaster.h"
#include "managed/engine/UI/EventSystems/EventSystem.h"
#include "managed/engine/UI/EventSystems/StandaloneInputModule.h"
#include "managed/engine/UI/Graphic.h"
#include "managed/engine/UI/Image.h"
#include "managed/engine/UI/InputField.h"
#include "managed/engine/UI/Selectable.h"
#include "managed/engine/UI/VertexHelper.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/ObsoleteAttribute.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/ManagedMemberTable.h"

namespace ui_obsolete_members_tests
{
using namespace DazazEngine;

using namespace DazazEngine::EventSystems;

// The notice on the method of that name whose parameter count and first
// parameter class match; "" when it carries none.
std::string NoticeOf(RuntimeClass* klass, const char* name, int parameters, RuntimeClass* firstParameter = nullptr)
{
    // Returns from inside the loop, so the first method that passes both filters decides the
    // answer. Two overloads with the same name and count can only be told apart by firstParameter:
    // ModifyMesh with one parameter is looked up once for Mesh and once for VertexHelper.
    for (ro2ded::MethodInfo* method : klass->methods)
    {
        if (std::string(method->name) != name || method->parameterCount != parameters)
            continue;
        // With a null firstParameter the first parameter's class is not looked at. A non-null one
        // needs a parameter count of at least 1, because parameters[0] is read here.
        if (firstParameter != nullptr && method->parameters[0].type() != firstParameter)
            continue;
        auto* notice = static_cast<System::ObsoleteAttribute*>(
            ro2ded::GetCustomAttribute(method->customAttributes, ro2ded::ClassOf<System::ObsoleteAttribute>()));
        // Carrying no attribute is a valid answer, not a failure: the rows for the replacement
        // members expect exactly this empty text.
        if (notice == nullptr)
            return "";
        // An obsolete notice marked as an error makes a compiler reject any use of the member;
        // these must stay warnings. The check does not stop the lookup, so the text is still
        // compared.
        EXPECT_FALSE(notice->get_IsError()) << name;
        return notice->get_Message()->ToUtf8();
    }
    // The failure has to be recorded here, because the empty text returned next is also what a row
    // for an undeprecated member expects; a misspelt or missing method would otherwise pass there.
    ADD_FAILURE() << "no method " << name << "/" << parameters;
    return "";
}

// Works in three stages: the table of methods, then the InputMode type, then real calls. Table
// mismatches do not end the test, so one run reports every wrong row; a null type or notice does
// end it, since later lines use them.
TEST_F(UIWorldTest, DeprecatedMembersCarryTheirObsoleteNotice)
{
    struct Case
    {
        RuntimeClass* klass;
        const char* name;
        int parameters;
        RuntimeClass* firstParameter;
        // Compared as whole text; "" demands that the method carry no notice.
        const char* notice;
    };
    // Shared by the getter and setter rows. The two literals join into one string, so the space
    // that ends the first is part of the expected text.
    const char* allowActivation = "allowActivationOnMobileDevice has been deprecated. Use forceModuleActive instead "
                                  "(DazazUpgradable) -> forceModuleActive";
    const char* alpha = "eventAlphaThreshold has been deprecated. Use eventMinimumAlphaThreshold instead "
                        "(DazazUpgradable) -> alphaHitTestMinimumThreshold";
    const char* mode = "Mode is no longer needed on input module as it handles both mouse and keyboard simultaneously.";
    RuntimeClass* standalone = ro2ded::ClassOf<StandaloneInputModule>();
    RuntimeClass* meshModifier = ro2ded::ClassOf<DazazEngine::UI::IMeshModifier>();
    // Most deprecated members are followed by their replacement with an empty notice, so an
    // attribute attached to the wrong overload or accessor fails. IsPressed, for example, must
    // have its notice with one parameter and none with zero.
    const Case cases[] = {
        {ro2ded::ClassOf<EventSystem>(), "get_lastSelectedGameObject", 0, nullptr,
         "lastSelectedGameObject is no longer supported"},
        {ro2ded::ClassOf<EventSystem>(), "get_currentSelectedGameObject", 0, nullptr, ""},
        {ro2ded::ClassOf<BaseRaycaster>(), "get_priority", 0, nullptr,
         "Please use sortOrderPriority and renderOrderPriority"},
        {ro2ded::ClassOf<BaseRaycaster>(), "get_sortOrderPriority", 0, nullptr, ""},
        {standalone, "get_allowActivationOnMobileDevice", 0, nullptr, allowActivation},
        {standalone, "set_allowActivationOnMobileDevice", 1, nullptr, allowActivation},
        {standalone, "get_forceModuleActive", 0, nullptr, ""},
        {standalone, "get_inputMode", 0, nullptr, mode},
        {standalone, "ForceAutoSelect", 0, nullptr,
         "This method is no longer checked, overriding it with return true does nothing!"},
        {ro2ded::ClassOf<DazazEngine::UI::Image>(), "get_eventAlphaThreshold", 0, nullptr, alpha},
        {ro2ded::ClassOf<DazazEngine::UI::Image>(), "set_eventAlphaThreshold", 1, nullptr, alpha},
        {ro2ded::ClassOf<DazazEngine::UI::Image>(), "get_alphaHitTestMinimumThreshold", 0, nullptr, ""},
        {meshModifier, "ModifyMesh", 1, ro2ded::ClassOf<DazazEngine::Mesh>(),
         "use IMeshModifier.ModifyMesh (VertexHelper verts) instead"},
        {meshModifier, "ModifyMesh", 1, ro2ded::ClassOf<DazazEngine::UI::VertexHelper>(), ""},
        {ro2ded::ClassOf<DazazEngine::UI::InputField>(), "get_onValueChange", 0, nullptr,
         "onValueChange has been renamed to onValueChanged"},
        {ro2ded::ClassOf<DazazEngine::UI::InputField>(), "set_onValueChange", 1, nullptr,
         "onValueChange has been renamed to onValueChanged"},
        {ro2ded::ClassOf<DazazEngine::UI::InputField>(), "get_onValueChanged", 0, nullptr, ""},
        {ro2ded::ClassOf<DazazEngine::UI::Selectable>(), "IsPressed", 1, nullptr,
         "Is Pressed no longer requires eventData"},
        {ro2ded::ClassOf<DazazEngine::UI::Selectable>(), "IsPressed", 0, nullptr, ""},
    };
    // NoticeOf yields a std::string, so the comparison is by content, not by pointer. The class
    // and method name are streamed because two differing texts alone would not identify the row.
    for (const Case& c : cases)
        EXPECT_EQ(c.notice, NoticeOf(c.klass, c.name, c.parameters, c.firstParameter))
            << c.klass->name << "." << c.name;

    // The mode type itself carries the mode's notice, and the getter answers
    // its mouse mode.
    RuntimeClass* modeType = ro2ded::GetNestedClass(standalone, "InputMode");
    ASSERT_NE(nullptr, modeType);
    // The type's attributes are looked up separately from the getter's, which the table has
    // already covered, so both places must hold the same text.
    auto* notice = static_cast<System::ObsoleteAttribute*>(
        ro2ded::GetCustomAttribute(modeType, ro2ded::ClassOf<System::ObsoleteAttribute>()));
    ASSERT_NE(nullptr, notice);
    EXPECT_EQ(mode, notice->get_Message()->ToUtf8());
    // Ties the getter to the nested type just examined, not merely to some type of that name.
    EXPECT_EQ(modeType, ro2ded::GetClassMethod(standalone, "get_inputMode", 0)->returnType());

    // The obsolete members a script still calls give their fixed answers.
    std::string raised;
    // One receiver serves both input module calls; raised starts empty and must still be empty
    // after each call.
    Ro2DedObject* module = managed_member_table::DefaultReceiver(standalone);
    Ro2DedObject* answer =
        managed_member_table::Call(ro2ded::GetClassMethod(standalone, "get_inputMode", 0), module, &raised);
    EXPECT_EQ("", raised);
    EXPECT_EQ(StandaloneInputModule::InputMode::Mouse, ro2ded::Unbox<StandaloneInputModule::InputMode>(answer));
    answer = managed_member_table::Call(ro2ded::GetClassMethod(standalone, "ForceAutoSelect", 0), module, &raised);
    EXPECT_EQ("", raised);
    EXPECT_FALSE(ro2ded::Unbox<bool>(answer));
    RuntimeClass* system = ro2ded::ClassOf<EventSystem>();
    answer = managed_member_table::Call(ro2ded::GetClassMethod(system, "get_lastSelectedGameObject", 0),
                                        managed_member_table::DefaultReceiver(system), &raised);
    EXPECT_EQ("", raised);
    // The getter returns an object reference, so null is itself the answer and nothing is unboxed,
    // unlike the enum and bool above.
    EXPECT_EQ(nullptr, answer);
}
} // namespace ui_obsolete_members_tests
