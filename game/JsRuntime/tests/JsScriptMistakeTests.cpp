// Mistakes the script language lets pass on engine objects: a component name
// that names no class, an assignment to a member the class does not have, a
// call of a method it does not have. Each says once which class and what it
// has nearest, at the script's line; correct scripts (a script class's
// fields, feature tests, script class queries, properties of script objects)
// say nothing, and every assignment keeps its meaning in the language.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/core/log/LogMessageOnce.h"
#include "game/JsRuntime/tests/JsBindingTest.h"

namespace js_script_mistake_tests
{
// A crate with a renderer, and an object of a script class over the engine's
// component, as the scripts make one for a forwarding component.
constexpr const char* kScene = "var crate = new DazazEngine.GameObject('Crate');"
                               "var renderer = ScriptComponentApi.AddComponent(crate, 'DazazEngine.MeshRenderer');"
                               "function Lamp() { this.period = 1; this.turned = 0; }"
                               "Lamp.prototype = Object.create(DazazEngine.Component.prototype);"
                               "Lamp.prototype.Awake = function () { this.awake = true; };"
                               "Lamp.prototype.update = function () { this.turned += this.period; };"
                               "var lamp = new Lamp();";

class JsScriptMistakeTest : public JsBindingTest
{
protected:
    void SetUp() override
    {
        JsBindingTest::SetUp();
        ClearLogMessageOnceSet();
        ASSERT_TRUE(Eval(kScene));
    }

    // The lines that name a mistake's class.
    static int MistakeLines(const LogCapture& log, LogType type)
    {
        int count = 0;
        for (const LogCapture::Message& m : log.messages)
            if (m.type == type && (m.text.find("has no member") != std::string::npos ||
                                   m.text.find("has no static member") != std::string::npos ||
                                   m.text.find("no component class is named") != std::string::npos ||
                                   m.text.find("is taken for a script class") != std::string::npos))
                ++count;
        return count;
    }
};

TEST_F(JsScriptMistakeTest, EachMistakeSaysOnceWhichClassAndWhatIsNearest)
{
    struct Case
    {
        const char* mistake; // on the script's second line
        LogType type;
        const char* line;
    };
    const Case kCases[] = {
        {"crate.transform.GetComponent('MeshRendrer');", kLogTypeWarning,
         "Component.GetComponent('MeshRendrer') on 'Crate': no component class is named so (a script class's object is "
         "found with ScriptComponentApi.GetComponent); did you mean 'MeshRenderer'?"},
        {"crate.transform.GetComponent('DazazEngine.MeshRenderer');", kLogTypeWarning,
         "Component.GetComponent('DazazEngine.MeshRenderer') on 'Crate': no component class is named so; engine "
         "classes "
         "go by their own name here: did you mean 'MeshRenderer'?"},
        {"crate.transform.GetComponent('Flickering');", kLogTypeWarning,
         "Component.GetComponent('Flickering') on 'Crate': no component class is named so (a script class's object is "
         "found with ScriptComponentApi.GetComponent); the nearest class name is '"},
        {"ScriptComponentApi.GetComponent(crate, 'MeshRenderer');", kLogTypeWarning,
         "ScriptComponentApi: 'MeshRenderer' asked on 'Crate' is taken for a script class, and none is found; an "
         "engine "
         "class is named here by its full name: did you mean 'DazazEngine.MeshRenderer'?"},
        {"crate.transform.positon = new DazazEngine.Vector3(1, 2, 3);", kLogTypeWarning,
         "DazazEngine.Transform has no member 'positon'; did you mean 'position'? The assignment only gave this script "
         "object a property of its own, which the engine never reads."},
        {"renderer.speed = 3;", kLogTypeWarning,
         "DazazEngine.MeshRenderer has no member 'speed'; its nearest member is '"},
        {"DazazEngine.Time.timeScal = 0.5;", kLogTypeWarning,
         "DazazEngine.Time has no static member 'timeScal'; did you mean 'timeScale'? The assignment only gave this "
         "class a property of its own, which the engine never reads."},
        {"DazazEngine.Mathf.ClosestPowerOfTwoo(30);", kLogTypeError,
         "TypeError: DazazEngine.Mathf.ClosestPowerOfTwoo is not a function (DazazEngine.Mathf has no static member "
         "'ClosestPowerOfTwoo'; did you mean 'ClosestPowerOfTwo'?)"},
        {"crate.transform.Rotat(0, 15, 0);", kLogTypeError,
         "TypeError: crate.transform.Rotat is not a function (DazazEngine.Transform has no member 'Rotat'; did you "
         "mean "
         "'Rotate'?)"},
        {"renderer.Explode();", kLogTypeError,
         "TypeError: renderer.Explode is not a function (DazazEngine.MeshRenderer has no member 'Explode'; its nearest "
         "member is '"},
        {"lamp.updat();", kLogTypeError,
         "TypeError: lamp.updat is not a function (this script object (over DazazEngine.Component) has no member "
         "'updat'; did you mean 'update'?)"},
    };
    for (const Case& c : kCases)
    {
        LogCapture log;
        // At the script's line; the same mistake again on another line is a
        // warning said already, and an error of its own.
        Eval(std::string("\n") + c.mistake);
        Eval(std::string("\n\n") + c.mistake);
        EXPECT_EQ(1, log.CountMessages(std::string("test-script.js:2: ") + c.line, c.type)) << c.mistake << "\n"
                                                                                            << log.ConsoleText();
        EXPECT_EQ(c.type == kLogTypeError ? 1 : 0,
                  log.CountMessages(std::string("test-script.js:3: ") + c.line, c.type))
            << c.mistake << "\n"
            << log.ConsoleText();
        EXPECT_EQ(c.type == kLogTypeError ? 0 : 1, MistakeLines(log, kLogTypeWarning)) << c.mistake;
    }
    // Adding under such a name says it in the add's own warning.
    LogCapture log;
    EXPECT_TRUE(Eval("ScriptComponentApi.AddComponent(crate, 'AudioSource');"));
    EXPECT_EQ(1, log.CountMessages("ScriptComponentApi: no component class is mapped for the script class "
                                   "'AudioSource'; it gets the plain script component; an engine class is named here "
                                   "by its full name: did you mean 'DazazEngine.AudioSource'?",
                                   kLogTypeWarning))
        << log.ConsoleText();
}

// Whatever is said, an assignment does what the language says it does: the
// object gets a property of its own; the engine's member stays as it was.
TEST_F(JsScriptMistakeTest, AnAssignmentKeepsItsMeaning)
{
    LogCapture log;
    ASSERT_TRUE(Eval("var t = crate.transform; t.positon = new DazazEngine.Vector3(1, 2, 3);"));
    EXPECT_EQ("true,1,0", Text("[Object.prototype.hasOwnProperty.call(t, 'positon'), t.positon.x, t.position.x]"));
    // Read back, enumerated and deleted as any own property.
    EXPECT_EQ("positon,undefined",
              Text("(function () { var keys = Object.keys(t).filter(function (k) {"
                   " return k === 'positon'; }); delete t.positon; return [keys, typeof t.positon]; })()"));
    // A frozen object refuses it as the language does.
    EXPECT_EQ("TypeError", Text("(function () { 'use strict'; var r = renderer; Object.freeze(r);"
                                " try { r.speed = 1; return 'set'; } catch (e) { return e.name; } })()"));
}

TEST_F(JsScriptMistakeTest, CorrectScriptsSayNothing)
{
    const char* const kScripts[] = {
        // A script class's own fields, set at construction and later.
        "var other = new Lamp(); other.period = 2; other.update(); lamp.update(); lamp.colour = 'red';",
        // Feature tests reading names no class has.
        "if (crate.transform.onFoo || renderer.Bar !== undefined || 'Baz' in renderer) throw new Error('found');"
        "var kind = typeof crate.transform.Qux;",
        // A script class's prototype made over a bound one gets its methods.
        "function Beacon() {} Beacon.prototype = Object.create(DazazEngine.Transform.prototype);"
        "Beacon.prototype.Blink = function () {}; Beacon.prototype.rate = 4;",
        // Queries for script classes, with no map entry and absent alike.
        "if (ScriptComponentApi.GetComponent(crate, 'Lamp') !== undefined) throw new Error('lamp');"
        "if (ScriptComponentApi.GetComponents(crate.transform, 'Lantern').length !== 0) throw new Error('lantern');",
        // An engine class the object does not carry, by its own name.
        "if (crate.transform.GetComponent('Camera') !== undefined) throw new Error('camera');"
        "if (crate.transform.GetComponent('MeshRenderer') !== renderer) throw new Error('renderer');",
        // A script class's own statics, a class's feature test and what every
        // function has.
        "function Lantern() {} Lantern.prototype = Object.create(DazazEngine.Component.prototype);"
        "Object.setPrototypeOf(Lantern, DazazEngine.Component); Lantern.count = 2;"
        "if (DazazEngine.Mathf.Lerp3 || !(DazazEngine.Transform instanceof Function)) throw new Error('static');"
        "DazazEngine.Time.timeScale = 1; var text = DazazEngine.Mathf.toString() + DazazEngine.Mathf.name;",
        // Plain objects and members that exist, also inherited ones.
        "var o = {}; o.x = 1; o.toString = function () { return 'o'; }; renderer.enabled = true;"
        "crate.transform.position = new DazazEngine.Vector3(0, 1, 0); var s = String(renderer);",
    };
    for (const char* script : kScripts)
    {
        LogCapture log;
        EXPECT_TRUE(Eval(script)) << script << "\n" << log.ConsoleText();
        EXPECT_EQ(0, MistakeLines(log, kLogTypeWarning)) << script << "\n" << log.ConsoleText();
    }
    // A script's own error on a plain object names no engine class.
    LogCapture log;
    EXPECT_FALSE(Eval("var plain = {}; plain.Flash();"));
    EXPECT_EQ(1, log.CountMessages("plain.Flash is not a function", kLogTypeError)) << log.ConsoleText();
    EXPECT_EQ(0, MistakeLines(log, kLogTypeError)) << log.ConsoleText();
}
} // namespace js_script_mistake_tests
