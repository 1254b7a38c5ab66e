/*
 * Checks the two functions that run the constructor of a managed object made without it. Each
 * table row makes a new object, calls one of the functions on it and then on null, and reads the
 * run count, the captured log and the field. The switch and the counter are statics, so every row
 * sets them before its calls.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Object.h"
#include "tests/support/LogCapture.h"

namespace
{
// A managed class whose parameterless constructor sets a field and counts
// its runs; it raises when told to.
struct Constructed : System::Object
{
    static inline int32_t s_Runs = 0;
    static inline bool s_Raise = false;

    // Set as part of the constructor, so 0 means that it has not run yet and 7 that it has.
    int32_t m_Value = 7;

    Constructed()
    {
        // Counted before the raise, so a refused run counts too and all four rows expect 1.
        ++s_Runs;
        if (s_Raise)
            ro2ded::RaiseInvalidOperationException("constructor refused");
    }

    static void DefineClass(ro2ded::ClassBuilder<Constructed>& c)
    {
        c.Name("WrapperTests.dll", "WrapperTests", "Constructed").Field("m_Value", &Constructed::m_Value);
    }
};

int CountExceptions(const LogCapture& log)
{
    int count = 0;
    for (const LogCapture::Message& message : log.messages)
        count += message.type == kLogTypeException ? 1 : 0;
    return count;
}

// An object made without its constructor gets it run later; only the logged
// form reports what the constructor raised, and null is left alone by both.
TEST(ScriptingObjectWrapper, RunningTheConstructorOfAnExistingObjectReportsOnlyInTheLoggedForm)
{
    struct Case
    {
        const char* name;
        void (*run)(ScriptingObjectPtr);
        bool raise;
        int exceptionsLogged;
    };
    const Case kCases[] = {
        {"plain", RunDefaultConstructor, false, 0},
        {"plain, raising", RunDefaultConstructor, true, 0},
        {"logged", RunDefaultConstructorLogged, false, 0},
        {"logged, raising", RunDefaultConstructorLogged, true, 1},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        auto* object = static_cast<Constructed*>(NewScriptingObject(ro2ded::ClassOf<Constructed>()));
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(0, object->m_Value);
        Constructed::s_Runs = 0;
        Constructed::s_Raise = c.raise;
        LogCapture log;
        c.run(object);
        // The null call must add neither a run nor a log entry, or the counts below would be off.
        c.run(nullptr);
        // Switched off again at once, so that no later construction raises.
        Constructed::s_Raise = false;
        EXPECT_EQ(1, Constructed::s_Runs);
        EXPECT_EQ(c.exceptionsLogged, CountExceptions(log));
        if (c.exceptionsLogged > 0)
        {
            EXPECT_NE(std::string::npos, log.messages.back().text.find("constructor refused"));
        }
        if (!c.raise)
        {
            EXPECT_EQ(7, object->m_Value);
        }
    }
}
} // namespace
