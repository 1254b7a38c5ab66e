// Scripts drive the UI toolkit's components by their own member names: the
// event camera's shared state, buttons, tweens, sprites and atlases, event
// callbacks, springs, drag components and the static helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Runtime/Camera/CameraHostServices.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsBindingTest.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "plugins/UIToolkit/EventDelegate.h"
#include "plugins/UIToolkit/UICamera.h"
#include "tests/support/HostileValueTable.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptGameObjects.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/UIEventCamera.h"

namespace js_ui_toolkit_binding_tests
{
// Runs short scripts against the UI toolkit through the inherited Eval and reads outcomes back
// through Text, as strings or as script expressions that must give true. Component checks are rows
// of tables handed to CheckMemberCases or ExpectRefused; other tests go step by step, as they need
// a frame to pass, a native call into a script hook, a log line or a script's file name. Variables
// one script declares stay visible to later scripts of the same test, so setup, action and check
// can be separate calls. The fixture brackets a test by saving two static UICamera fields and
// restoring them once the test's objects are gone.
class JsUIToolkitBinding : public JsBindingTest
{
protected:
    void SetUp() override
    {
        // The base comes up first, so the two values read next are the ones in force once the base
        // has finished, and not ones it might still change. They are read before the test body
        // runs its first script, which is the last moment they are known to be unaffected by this
        // test.
        JsBindingTest::SetUp();
        m_Scheme = UICamera::storedScheme;
        // The key code is kept beside the scheme because scripts move it too: the UICamera row
        // expects 330 here after choosing the controller scheme, and the UICamera.KeyDirection row
        // reads 115 and then 273 out of it as different keys are reported down.
        m_KeyCode = UICamera::currentKeyCode;
    }
    void TearDown() override
    {
        // The objects go before the two fields are restored, so whatever their destruction writes
        // to UICamera is overwritten by the saved values. With the order turned round, such a
        // write would survive into the next test. It also comes before the base's TearDown, while
        // what the base set up is still in place.
        DestroyAllScriptGameObjects();
        // The control scheme a script chose is the process's: a later test's
        // scroll view would take every press as a controller's.
        UICamera::storedScheme = m_Scheme;
        // This is restored as a field of its own and after the scheme. The scheme is put back by
        // writing storedScheme directly, not through the controlScheme member scripts use, so the
        // key code cannot be counted on to follow it.
        UICamera::currentKeyCode = m_KeyCode;
        // The base was brought up first in SetUp and is therefore taken down last, after the
        // derived part has finished with the objects and the statics.
        JsBindingTest::TearDown();
    }

private:
    // googletest builds a new fixture object for each test, so these two values belong to one test
    // alone. The zeros are placeholders that SetUp overwrites before the test body; they are not
    // the values TearDown is meant to restore.
    int32_t m_Scheme = 0;
    int32_t m_KeyCode = 0;
};

// A number as a script writes it.
std::string Js(double v)
{
    // NaN and the infinities are handled before the number formatting, because printf would write
    // them as nan and inf. A script would read those as names of undeclared variables and stop
    // with an error, so the member under test would never receive the value. The sign of a NaN is
    // dropped, as a script cannot tell one NaN from another.
    if (std::isnan(v))
        return "NaN";
    // The sign has to be written out by hand here, since a script spells the negative value as a
    // minus in front of the name Infinity. Zero cannot reach the comparison, because isinf has
    // already been true.
    if (std::isinf(v))
        return v > 0 ? "Infinity" : "-Infinity";
    // The longest text the format below can give is 24 characters: a sign, one digit, a point, 16
    // more digits, the letter e, an exponent sign and three exponent digits. With its terminator
    // that is 25 bytes, so 40 leave room to spare and nothing is truncated.
    char text[40];
    // Seventeen significant digits are enough for a double to come back as the same double when
    // the script parses the text. Trailing zeros are left off, so 120 is written 120, 1.5 is
    // written 1.5 and 1e30 is written 1e+30, all of them valid script numbers. Fewer digits could
    // turn a value close to a limit into its neighbour on the other side.
    std::snprintf(text, sizeof(text), "%.17g", v);
    return text;
}

// Sizes, spacings and overflow widths of +-2^31, 1e30 or below zero from a
// script are refused with their range, and the widget keeps its layout.
TEST_F(JsUIToolkitBinding, WidgetAndLabelSizesOutsideTheirRangesAreRefused)
{
    // The label is declared with var at the top level of this script because the functions built
    // below run scripts of their own, one for each value, and name lbl in them. ASSERT stops the
    // test here if the label cannot be made; otherwise the rows would fail one after another for
    // that same reason.
    ASSERT_TRUE(Eval("var go = new DazazEngine.GameObject('sized');"
                     "var lbl = ScriptComponentApi.AddComponent(go, 'UILabel');"));
    // Builds a function that writes one number into a script statement. With the target
    // "lbl.SetDimensions(", the value -1 and the ending ", 50)" it runs lbl.SetDimensions(-1, 50);
    // and for a plain property the ending stays empty, giving lbl.height = -5; for instance. The
    // two strings are captured by copy, since they are parameters that are gone by the time the
    // returned function is called. A failing ASSERT inside leaves that inner function, not the
    // test around it.
    auto assign = [](std::string target, std::string after = "")
    { return [target, after](double v) { ASSERT_TRUE(Eval(target + Js(v) + after + ";")); }; };
    // Builds the matching reader: it evaluates the expression in the script and parses the text it
    // gives as a double, so the row can compare numbers. std::stod throws when the text does not
    // begin with a number, so an expression giving undefined ends the test instead of passing as
    // zero. The expression need not be the member assigned: the rows for textWidth and textHeight
    // read lbl.width and lbl.height, where those values end up.
    auto read = [](std::string expression) { return [expression] { return std::stod(Text(expression)); }; };
    using namespace hostile_values;
    // Whole sizes are compared as numbers, floats in float: a size whose
    // square leaves the float range, a gap whose position plus size leaves a
    // 32-bit pixel.
    const char* kWhole = "in [0, 1.8446742974197924e+19]";
    // The same upper bound as kWhole, written with float precision because aspectRatio is compared
    // in float; the warning text has to match digit for digit, so the two cannot share a string.
    // The bound is about the square root of the largest float: 1.8446743e19 squared is about
    // 3.4e38, while the refused 1e30 squared would be 1e60.
    const char* kSize = "in [0, 1.8446743e+19]";
    // The limit is 1073741760, the largest float below 2 to the power of 30. A position and a gap
    // that are both at the limit add up to 2147483520, which still fits under 2147483648, where a
    // 32-bit pixel overflows. Gaps may be negative, so the range is symmetric, unlike the sizes
    // above, which start at zero; -2e9 is refused for lying below it.
    const char* kGap = "in [-1.07374176e+09, 1.07374176e+09]";
    // Whole numbers reach the contract as the script's number turned into one
    // (1e30 as int-max).
    ExpectRefused({
        {"UIWidget.width", kWhole, 120, {kIntMin, -1}, assign("lbl.width = "), read("lbl.width")},
        {"UIWidget.height", kWhole, 40, {-5}, assign("lbl.height = "), read("lbl.height")},
        {"UIWidget.aspectRatio", kSize, 2, {1e30, -1}, assign("lbl.aspectRatio = "), read("lbl.aspectRatio")},
        {"UIWidget.SetDimensions(w)", kWhole, 100, {kIntMin}, assign("lbl.SetDimensions(", ", 50)"), read("lbl.width")},
        {"UIWidget.SetDimensions(h)", kWhole, 50, {-1}, assign("lbl.SetDimensions(100, ", ")"), read("lbl.height")},
        {"UILabel.spacingX", kGap, 2, {kIntMax, kIntMin}, assign("lbl.spacingX = "), read("lbl.spacingX")},
        {"UILabel.spacingY", kGap, 1, {kIntMax, -2e9}, assign("lbl.spacingY = "), read("lbl.spacingY")},
        {"UILabel.floatSpacingX", kGap, 1.5, {1e30, -1e30}, assign("lbl.floatSpacingX = "), read("lbl.floatSpacingX")},
        {"UILabel.floatSpacingY", kGap, 0.5, {1e30}, assign("lbl.floatSpacingY = "), read("lbl.floatSpacingY")},
        {"UILabel.overflowWidth", kWhole, 200, {-1}, assign("lbl.overflowWidth = "), read("lbl.overflowWidth")},
        {"UILabel.textWidth", kWhole, 90, {-3}, assign("lbl.textWidth = "), read("lbl.width")},
        {"UILabel.textHeight", kWhole, 30, {kIntMin}, assign("lbl.textHeight = "), read("lbl.height")},
        {"UILabel.effectOffset",
         kGap,
         1,
         {1e30},
         assign("lbl.effectOffset = {x: ", ", y: 1}"),
         read("lbl.effectOffset.x"),
         "(%g, 1)"},
    });
}

// Content two million pixels long is the script's: a widget that tall, a
// label's overflow that wide, a spacing of a million are kept without a word.
TEST_F(JsUIToolkitBinding, LongContentAGameMayWantIsKept)
{
    // The plain widget sits on an object of its own, apart from the label, so a height of 20
    // million given to the box does not touch the label's layout and the two sets of cases cannot
    // influence each other.
    ASSERT_TRUE(Eval("var go = new DazazEngine.GameObject('long');"
                     "var lbl = ScriptComponentApi.AddComponent(go, 'UILabel');"
                     "var box = ScriptComponentApi.AddComponent(new DazazEngine.GameObject('box'), 'UIWidget');"));
    // These cases are the counterpart of the refusals in the test above: numbers that look extreme
    // but lie well inside the ranges. A spacing of -1000000 is about a thousandth of the gap
    // limit, and a height of 20000000 squares to 4e14, far from where a float ends. A change that
    // tightens the ranges to guard against huge values should fail here.
    const struct
    {
        const char* assign;
        const char* read;
        // The expected value is text, compared with what the script prints. Scripts write whole
        // numbers below 1e21 in plain digits, so 20000000 comes back as those eight digits and not
        // in exponent form. A size that went through a lossy conversion would show up as different
        // digits.
        const char* value;
    } cases[] = {
        {"box.height = 2500000;", "box.height", "2500000"},
        {"box.SetDimensions(100, 20000000);", "box.height", "20000000"},
        {"lbl.overflowWidth = 3000000;", "lbl.overflowWidth", "3000000"},
        {"lbl.spacingY = -1000000;", "lbl.spacingY", "-1000000"},
    };
    for (const auto& c : cases)
    {
        // Adds the script statement to the message of a failure in this round. The cases share the
        // same lines of code, so the line of a failed check alone would not tell which one it was.
        SCOPED_TRACE(c.assign);
        // A capture made inside the loop counts the messages of this one assignment. Declared
        // outside, it would let a warning from one case fail the cases after it.
        LogCapture log;
        ASSERT_TRUE(Eval(c.assign));
        // Looks for the wording that a refused range uses, as in "is not in [0, ...]". Other
        // messages do not fail the case at this line; the read-back below is what shows that the
        // value really arrived, because a member that ignored it silently would pass this check.
        EXPECT_EQ(0, log.CountMessages("is not in", kLogTypeWarning));
        EXPECT_EQ(c.value, Text(c.read));
    }
}

// A script's text keeps to what one label prints: a million characters are
// cut with one line, control characters (but line breaks) dropped with one
// line, as the notice panel drops them; a text holding half a surrogate pair
// does not cross from the script at all.
TEST_F(JsUIToolkitBinding, LabelTextsAreCutToTheLabelsLimitAndKeepOnlyWhatPrints)
{
    // The object's name matters here: the expected warnings carry it, as in "UILabel.text of
    // 'words'". One label serves all the cases, so the text left by one case is what the next one
    // starts from.
    ASSERT_TRUE(Eval("var go = new DazazEngine.GameObject('words');"
                     "var lbl = ScriptComponentApi.AddComponent(go, 'UILabel');"));
    // The order of the cases is part of the test. The case with half a surrogate pair is refused
    // and must leave the label as it was, and what it was is "bell tab del c1 end", the result of
    // the case before it. A case inserted between those two would break that expectation. The
    // doubled backslashes hand the escapes to the script unread, so the script engine and not the
    // C++ compiler builds the characters.
    struct Case
    {
        const char* assign;
        const char* warning; // null: kept as given
        // A script expression and not a text to compare, so lengths are counted the way scripts
        // count them, in 16-bit units, where the emoji takes two. In the last case 16382 letters
        // and one emoji make 16384 units, one over the limit. A cut at exactly 16383 would leave
        // half of the pair, so the whole emoji goes and 16382 units remain.
        const char* kept;
    } cases[] = {
        {"lbl.text = 'two\\nlines \\uD83D\\uDE00';", nullptr, "lbl.text === 'two\\nlines \\uD83D\\uDE00'"},
        // Private-use characters are an icon font's glyphs: kept as given,
        // also as the whole text and once the label has laid it out.
        {"lbl.text = '\\uE000\\uF8FF'; lbl.ProcessText();", nullptr,
         "lbl.text.length === 2 && lbl.text.charCodeAt(0) === 0xE000 && lbl.text.charCodeAt(1) === 0xF8FF"},
        {"lbl.text = 'a'.repeat(1000000);",
         "UILabel.text of 'words': a text of 1000000 characters is longer than 16383; it is cut there",
         "lbl.text.length === 16383"},
        {"lbl.text = 'bell\\u0007 tab\\t del\\u007f c1\\u0085 end';",
         "UILabel.text of 'words': control characters and unpaired surrogates are dropped",
         "lbl.text === 'bell tab del c1 end'"},
        // Half a surrogate pair has no UTF-8 form: the text is refused where
        // it crosses to the engine, and the label keeps what it had.
        {"try { lbl.text = 'lone\\uD800 end\\uDC00'; } catch (e) {}",
         "A script string holds half a surrogate pair, which a UTF-8 text crossing to the engine cannot carry",
         "lbl.text === 'bell tab del c1 end'"},
        {"lbl.text = 'b'.repeat(16382) + '\\uD83D\\uDE00';",
         "UILabel.text of 'words': a text of 16384 characters is longer than 16383; it is cut there",
         "lbl.text.length === 16382"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.assign);
        LogCapture log;
        // The script must succeed even where the text is refused. For the text with half a
        // surrogate pair that is why the statement carries its own try and catch: an error thrown
        // by the assignment is swallowed there, and the case is judged by the log and the text the
        // label still holds.
        ASSERT_TRUE(Eval(c.assign));
        // Counts messages of whatever kind, not just the expected one. Together with the check
        // below this means exactly one line, and that line is the right warning. The case with the
        // bell, tab, delete and U+0085 characters drops four characters and must still log once; a
        // warning for each dropped character would give four and fail.
        EXPECT_EQ(c.warning == nullptr ? 0u : 1u, log.messages.size());
        if (c.warning != nullptr)
        {
            EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning));
        }
        // The comparison happens inside the script, so a failure by itself would say no more than
        // that false is not true. The streamed part adds the first 80 characters of the text;
        // googletest evaluates it only when the check fails. JSON.stringify makes control
        // characters visible as escapes, and the cut keeps a text of 16383 characters out of the
        // report.
        EXPECT_EQ("true", Text(c.kept)) << Text("JSON.stringify(lbl.text.substring(0, 80))");
    }
}

// Each component from a script: a setting written and read back and an
// operation called, checked by what the script then reads; where a member
// states what it takes, a value outside it is refused with one warning
// naming the member and the component keeps what it had.
TEST_F(JsUIToolkitBinding, ScriptsReachEachComponentByItsMembers)
{
    // A row is a name, a setup script, an expression that must then be true, and optionally a
    // script with an unacceptable value, the wording its warning must contain, and an expression
    // that must hold afterwards. Three nullptr at the end mean the row tries no refusal. Limits
    // work in two ways, and the rows pin both down: UIAtlas takes a pixelSize of 9 but reads back
    // 4, while NaN is refused and the 4 stays. Likewise a fillAmount of 2 becomes 1 without being
    // refused, but a fillShape of 8 is refused and 4 remains.
    const MemberCase cases[] = {
        {"UICamera",
         "var cam = add(go, 'DazazEngine.Camera'); var ui = add(go, 'UICamera');"
         "ui.mouseDragDistance = 8; ui.raycastMode = UICamera.RaycastMode.World2D;"
         "UICamera.controlScheme = UICamera.InputScheme.Controller;",
         "ui.mouseDragDistance === 8 && ui.raycastMode === 2 && UICamera.controlScheme === 2 &&"
         " UICamera.currentKeyCode === 330 && UICamera.CountInputSources() === 0 && !UICamera.IsHeldDown(go)",
         "ui.raycastMode = 7;", "UICamera.raycastMode: 7 is not", "ui.raycastMode === 2"},
        {"PointerState",
         "var p = UICamera.controllerPointer; p.totalDelta = {x: 3, y: 4};"
         "p.clickPolicy = PointerState.ClickPolicy.NoClick;",
         "p.totalDelta.y === 4 && p.clickPolicy === 0 && p.overUI === false && UICamera.mousePointers.length === 3",
         "p.clickPolicy = 5;", "PointerState.clickPolicy: 5 is not", "p.clickPolicy === 0"},
        {"UIButtonColor",
         "var bc = add(go, 'UIButtonColor'); bc.duration = 0.5; bc.hoverColour = new DazazEngine.Color(1, 0, 0, 1);"
         "bc.ChangeState(UIButtonColor.State.Pressed, true);",
         "bc.state === UIButtonColor.State.Pressed && bc.duration === 0.5 && bc.hoverColour.r === 1 &&"
         " bc.isInteractive && bc instanceof UIWidgetContainer",
         "bc.hoverColour = new DazazEngine.Color(NaN, 0, 0, 1);",
         "UIButtonColor.hoverColour: (nan, 0, 0, 1) is not finite", "bc.hoverColour.r === 1"},
        {"UIButton",
         "add(go, 'DazazEngine.BoxCollider'); var b = add(go, 'UIButton'); b.hoverSpriteName = 'lit';"
         "var clicks = 0; EventDelegate.Add(b.clickHandlers,"
         " function () { clicks += UIButton.dispatching != null ? 1 : 100; });"
         "b.OnClick();",
         "clicks === 1 && b.hoverSpriteName === 'lit' && UIButton.dispatching == null && b.isInteractive",
         "b.pressedColour = new DazazEngine.Color(0, NaN, 0, 1);",
         "UIButtonColor.pressedColour: (0, nan, 0, 1) is not finite", "Math.abs(b.pressedColour.g - 173 / 255) < 1e-6"},
        {"TweenAlpha", "var w = add(go, 'UIDazaz2DSprite'); var ta = TweenAlpha.Begin(go, 0, 0.5);",
         "w.alpha === 0.5 && ta.value === 0.5 && ta.alpha === 0.5 && ta.to === 0.5 && !ta.enabled &&"
         " ta instanceof UITweener && ta.duration === 0 && (ta.delay = 0.25, ta.delay === 0.25)",
         "ta.value = NaN;", "TweenAlpha.value: nan is not finite", "w.alpha === 0.5"},
        {"TweenColor",
         "var w = add(go, 'UIDazaz2DSprite');"
         "var tc = TweenColor.Begin(go, 0, new DazazEngine.Color(0, 1, 0, 1)); tc.ApplyFrom(); tc.ApplyTo();",
         "w.color.g === 1 && w.color.r === 0 && tc.from.r === 1", "tc.to = new DazazEngine.Color(Infinity, 0, 0, 1);",
         "TweenColor.to: (inf, 0, 0, 1) is not finite", "tc.to.r === 0 && tc.to.g === 1"},
        {"TweenFill", "var w = add(go, 'UIDazaz2DSprite'); var tf = TweenFill.Begin(go, 0, 0.25);",
         "w.fillAmount === 0.25 && tf.value === 0.25", "tf.value = NaN;", "TweenFill.value: nan is not finite",
         "w.fillAmount === 0.25"},
        {"TweenFieldOfView",
         "var cam = add(go, 'DazazEngine.Camera'); var tv = TweenFieldOfView.Begin(go, 0, 30); tv.CaptureFrom();",
         "cam.fieldOfView === 30 && tv.fov === 30 && tv.from === 30", "tv.fov = Infinity;",
         "TweenFieldOfView.fov: inf is not finite", "cam.fieldOfView === 30"},
        {"TweenHeight", "var w = add(go, 'UIDazaz2DSprite'); var th = TweenHeight.Begin(w, 0, 64);",
         "w.height === 64 && th.height === 64 && th.to === 64", "TweenHeight.Begin(w, NaN, 80);",
         "TweenHeight.Begin(duration): nan is not finite", "w.height === 64"},
        {"TweenOrthographicSize",
         "var cam = add(go, 'DazazEngine.Camera'); var tos = TweenOrthographicSize.Begin(go, 0, 3);",
         "cam.orthographicSize === 3 && tos.orthoSize === 3", "tos.value = NaN;",
         "TweenOrthographicSize.value: nan is not finite", "cam.orthographicSize === 3"},
        {"TweenPosition", "var tp = TweenPosition.Begin(go, 0, {x: 1, y: 2, z: 3});",
         "go.transform.localPosition.y === 2 && tp.position.z === 3 && tp.useWorldSpace === false",
         "TweenPosition.Begin(go, 0, {x: NaN, y: 0, z: 0});",
         "TweenPosition.Begin(position): (nan, 0, 0) is not finite", "go.transform.localPosition.y === 2"},
        {"TweenRotation", "var tr = TweenRotation.Begin(go, 0, DazazEngine.Quaternion.Euler(0, 90, 0));",
         "Math.round(tr.value.eulerAngles.y) === 90 && Math.round(tr.to.y) === 90",
         "tr.value = new DazazEngine.Quaternion(NaN, 0, 0, 1);", "TweenRotation.value: (nan, 0, 0, 1) is not finite",
         "Math.round(tr.value.eulerAngles.y) === 90"},
        {"TweenScale", "var ts = TweenScale.Begin(go, 0, {x: 2, y: 2, z: 2});",
         "go.transform.localScale.x === 2 && ts.scale.y === 2", "ts.to = {x: NaN, y: 1, z: 1};",
         "TweenScale.to is left unchanged: (nan, 1, 1) is not finite", "ts.to.x === 2"},
        {"TweenTransform",
         "var goal = new DazazEngine.GameObject('goal'); goal.transform.position = {x: 4, y: 0, z: 0};"
         "var tt = TweenTransform.Begin(go, 0, goal.transform);",
         "go.transform.position.x === 4 && tt.to != null && tt.reparentOnFinish === false",
         "tt.UpdateValue(NaN, false);", "TweenTransform.UpdateValue(factor): nan is not finite",
         "go.transform.position.x === 4"},
        {"TweenVolume",
         "var src = add(go, 'DazazEngine.AudioSource'); var tvo = TweenVolume.Begin(go, 1, 0);"
         "tvo.UpdateValue(0.5, false);",
         "src.volume === 0.5 && tvo.volume === 0.5 && tvo.to === 0", "tvo.value = NaN;",
         "TweenVolume.value: nan is not finite", "src.volume === 0.5"},
        {"TweenWidth", "var w = add(go, 'UIDazaz2DSprite'); var tw = TweenWidth.Begin(w, 0, 72); tw.CaptureTo();",
         "w.width === 72 && tw.width === 72 && tw.to === 72", "tw.UpdateValue(Infinity, true);",
         "TweenWidth.UpdateValue(factor): inf is not finite", "w.width === 72"},
        {"UISpriteBase",
         "var w = add(go, 'UIDazaz2DSprite'); w.drawMode = UISpriteBase.DrawMode.Filled; w.fillAmount = 2;"
         "w.topMode = UISpriteBase.PartMode.Tiled;",
         "w.drawMode === 3 && w.fillAmount === 1 && w.topMode === 2 && w.hasBorder === false && w.minWidth === 2",
         "w.fillShape = 8;", "UISpriteBase.fillShape: 8 is not", "w.fillShape === 4"},
        {"UIDazaz2DSprite",
         "var w = add(go, 'UIDazaz2DSprite'); w.border = new DazazEngine.Vector4(1, 2, 3, 4); w.keepAspect = true;",
         "w.border.y === 2 && w.hasBorder && w.keepAspect && w.engineSprite == null && w.pixelSize === 1",
         "w.pixelSize = -1;", "UIDazaz2DSprite.pixelSize: -1 is not", "w.pixelSize === 1"},
        {"UIAtlas",
         "var atlas = add(go, 'UIAtlas'); atlas.pixelSize = 9; atlas.coordinates = UIAtlas.Coordinates.TexCoords;",
         "atlas.pixelSize === 4 && atlas.coordinates === 1 && atlas.GetSprite('none') == null &&"
         " atlas.LeadsTo(atlas) && !UIAtlas.AreRelated(atlas, null)",
         "atlas.pixelSize = NaN;", "UIAtlas.pixelSize: nan is not finite", "atlas.pixelSize === 4"},
        {"UISpriteData",
         "var sd = new UISpriteData(); sd.SetBorder(1, 2, 3, 4); sd.name = 'icon';"
         "var copy = new UISpriteData(); copy.CopyFrom(sd);",
         "copy.name === 'icon' && copy.borderTop === 4 && copy.hasBorder && !copy.hasPadding", "copy.CopyFrom(null);",
         "UISpriteData.CopyFrom(source): null is not", "copy.name === 'icon'"},
        {"EventDelegate",
         "var runs = 0; var ed = new EventDelegate(function () { ++runs; }); var ran = ed.Execute();"
         "var list = add(go, 'UIButton').clickHandlers; EventDelegate.Add(list, ed); EventDelegate.Execute(list);",
         "runs === 2 && ran && ed.isValid && EventDelegate.IsValid(list)", nullptr, nullptr, nullptr},
        {"UIEventListener",
         "var l = UIEventListener.Get(go); var started = null;"
         "l.onDragStart = function (g) { started = g; }; l.OnDragStart(); l.Clear();",
         "started === go && l.onDragStart == null", "var none = UIEventListener.Get(null);",
         "UIEventListener.Get(go): null is not", "none == null"},
        {"UITools",
         "var child = UITools.CreateChild(go); UITools.SetActive(child, false); var volume = UITools.GetSoundVolume();"
         "var rounded = UITools.RoundVector({x: 0.5, y: 1.5, z: -2.5});"
         "var w = add(go, 'UIDazaz2DSprite'); w.depth = 7; UITools.RenumberWidgetDepths([w]);",
         "!UITools.GetActive(child) && UITools.IsDescendant(go.transform, child.transform) &&"
         " UITools.GetTopmostObject(child) === go && rounded.x === 0 && rounded.y === 2 && rounded.z === -2 &&"
         " w.depth === 0",
         "UITools.SetSoundVolume(NaN);", "UITools.SetSoundVolume(value): nan is not finite",
         "UITools.GetSoundVolume() === volume"},
        {"RealTime", "var t0 = RealTime.real_time_unscaled_time(), d0 = RealTime.real_time_unscaled_delta();",
         "t0 >= 0 && d0 >= 0", nullptr, nullptr, nullptr},
        {"Localization",
         "var csv = 'KEY,English\\nui.greet,Hi\\n', bytes = [];"
         "for (var i = 0; i < csv.length; ++i) bytes.push(csv.charCodeAt(i));"
         "var loadedCsv = Localization.LoadCsv(bytes); Localization.SetOverride('ui.greet', 'hello');"
         "var said = Localization.Get('ui.greet'); Localization.SetOverride('ui.greet', null);",
         "loadedCsv && said === 'hello' && Localization.Get('ui.greet') === 'Hi' && Localization.HasKey('ui.greet') &&"
         " Localization.GetLanguage() === 'English'",
         nullptr, nullptr, nullptr},
        {"UIMath",
         "var w = add(go, 'UIDazaz2DSprite'); UIMath.ShiftRect(w, 3, 4);"
         "var off = UIMath.PivotToOffset(UIWidget.Pivot.TopRight);",
         "go.transform.localPosition.x === 3 && go.transform.localPosition.y === 4 && off.x === 1 && off.y === 1 &&"
         " UIMath.TurnTowards(0, 90, 10) === 10",
         "UIMath.ShiftRect(w, NaN, 0);", "UIMath.ShiftRect(x): nan is not finite",
         "go.transform.localPosition.x === 3"},
        {"WidgetPlacement",
         "var w = add(go, 'UIDazaz2DSprite'); var wp = add(go, 'WidgetPlacement');"
         "WidgetPlacement.placementMode = 0; wp.Apply();",
         "go.transform.localPosition.y === 120 && w.pivot === UIWidget.Pivot.Center &&"
         " WidgetPlacement.placementMode === 0",
         nullptr, nullptr, nullptr},
        {"LanguageSelection", "var ls = add(go, 'LanguageSelection'); ls.Refresh();", "ls != null && ls.enabled",
         nullptr, nullptr, nullptr},
        {"SpringPanel", "var sp = SpringPanel.Begin(go, {x: 0, y: 10, z: 0}, 8); sp.strength = 12;",
         "sp.target.y === 10 && sp.strength === 12 && sp.enabled", "SpringPanel.Begin(go, {x: 0, y: NaN, z: 0}, 8);",
         "SpringPanel.Begin(pos): (0, nan, 0) is not finite", "sp.target.y === 10"},
        {"SpringPosition", "var sq = SpringPosition.Begin(go, {x: 5, y: 0, z: 0}, 4); sq.useUnscaledTime = true;",
         "sq.target.x === 5 && sq.strength === 4 && sq.useUnscaledTime", "sq.strength = Infinity;",
         "SpringPosition.strength is left unchanged: (inf) is not finite", "sq.strength === 4"},
        {"UIAnchor",
         "var an = add(go, 'UIAnchor'); an.anchorSide = UIAnchor.Side.TopLeft; an.fractionOffset = {x: 0.5, y: 0};",
         "an.anchorSide === 2 && an.fractionOffset.x === 0.5 && an.placeOnce", "an.anchorSide = 12;",
         "UIAnchor.anchorSide: 12 is not", "an.anchorSide === 2"},
        {"UITypewriterEffect", "var te = add(go, 'UITypewriterEffect'); te.revealRate = 40; te.punctuationDelay = 0.5;",
         "te.revealRate === 40 && te.punctuationDelay === 0.5 && te.running", "te.fadeDuration = NaN;",
         "UITypewriterEffect.fadeDuration is left unchanged: (nan) is not finite", "te.fadeDuration === 0"},
        {"UIDragScrollView", "var dsv = add(go, 'UIDragScrollView'); dsv.FindScrollView();", "dsv.enabled",
         "dsv.OnScroll(NaN);", "UIDragScrollView.OnScroll(delta): nan is not finite", "dsv.enabled"},
        {"UIDragObject",
         "var dobj = add(go, 'UIDragObject'); dobj.dragMovement = {x: 0, y: 1, z: 0}; dobj.dragEffect = 1;"
         "dobj.target = go.transform; dobj.CancelMovement();",
         "dobj.dragMovement.x === 0 && dobj.dragMovement.y === 1 && dobj.dragEffect === 1", "dobj.dragEffect = 3;",
         "UIDragObject.dragEffect: 3 is not", "dobj.dragEffect === 1"},
        {"UIDraggableCamera",
         "var cam = add(go, 'DazazEngine.Camera'); var dc = add(go, 'UIDraggableCamera');"
         "dc.currentMomentum = {x: 1, y: 2};",
         "dc.currentMomentum.y === 2 && dc.dragEffect === 2", "dc.currentMomentum = {x: NaN, y: 0};",
         "UIDraggableCamera.currentMomentum: (nan, 0) is not finite", "dc.currentMomentum.y === 2"},
        {"UIDragAndDropItem",
         "var di = add(go, 'UIDragAndDropItem'); di.restriction = UIDragAndDropItem.Restriction.Vertical;"
         "di.cloneOnDrag = true;",
         "di.restriction === 4 && di.cloneOnDrag && di.interactable", "di.restriction = 9;",
         "UIDragAndDropItem.restriction: 9 is not", "di.restriction === 4"},
        {"UICenterScrollViewOnChild",
         "var cc = add(go, 'UICenterScrollViewOnChild'); cc.pageTurnDistance = 50;"
         "cc.onChildCentred = function (g) {}; cc.ClearCenterCallback();",
         "cc.pageTurnDistance === 50 && cc.onChildCentred == null && cc.centredChild == null",
         "cc.pageTurnDistance = -1;", "UICenterScrollViewOnChild.pageTurnDistance: -1 is not",
         "cc.pageTurnDistance === 50"},
        {"UIButtonScale",
         "var bs = add(go, 'UIButtonScale'); bs.duration = 0.5; bs.hoverValue = {x: 1.5, y: 1.5, z: 1};",
         "bs.duration === 0.5 && bs.hoverValue.x === 1.5 && bs.pressedValue.x > 1",
         "bs.hoverValue = {x: NaN, y: 1, z: 1};",
         "UIButtonScale.hoverValue is left unchanged: (nan, 1, 1) is not finite", "bs.hoverValue.x === 1.5"},
        {"UIButtonOffset", "var bo = add(go, 'UIButtonOffset'); bo.pressedValue = {x: 0, y: -4, z: 0}; bo.OnDragOut();",
         "bo.pressedValue.y === -4 && bo.duration > 0", "bo.duration = Infinity;",
         "UIButtonOffset.duration is left unchanged: (inf) is not finite", "isFinite(bo.duration)"},
        {"UIRenderQueueFollower",
         "var rq = add(go, 'UIRenderQueueFollower'); rq.queueOffset = 2; rq.Refresh(); rq.SetRenderQueue(0);",
         "rq.renderQueue === 3082 && rq.queueOffset === 2 && rq.panel == null", nullptr, nullptr, nullptr},
        // A button on an active object takes its colour target when it is
        // enabled, before a script can name one: it is set up inactive.
        {"UIButton's sprite",
         "go.SetActive(false); var spr = add(go, 'UISprite'); var b = add(go, 'UIButton'); b.colourTarget = go;",
         "b.targetSprite === spr && b.targetSprite instanceof UISprite", nullptr, nullptr, nullptr},
        {"UIDragScrollView's scroll view",
         "var sv = add(go, 'UIScrollView'); var dsv = add(go, 'UIDragScrollView'); dsv.FindScrollView();",
         "dsv.scrollView === sv && (dsv.scrollView = null, dsv.scrollView == null)", nullptr, nullptr, nullptr},
        {"UITypewriterEffect's scroll view",
         "var sv = add(go, 'UIScrollView'); var te = add(go, 'UITypewriterEffect'); te.followScrollView = sv;",
         "te.followScrollView === sv", nullptr, nullptr, nullptr},
        {"LanguageSelection's popup",
         "var pl = add(go, 'UIPopupList'); var ls = add(go, 'LanguageSelection');"
         "ls.popup = pl;",
         "ls.popup === pl", nullptr, nullptr, nullptr},
        {"UITools' sprite widget", "var sw = UITools.AddSpriteWidget(go, null, 'icon', 3);",
         "sw instanceof UISprite && sw.depth === 3 && sw.spriteName === 'icon' && sw.transform.parent === go.transform",
         nullptr, nullptr, nullptr},
        {"UIButtonRotation",
         "var br = add(go, 'UIButtonRotation'); br.duration = 0; br.pressedValue = {x: 0, y: 0, z: 90};"
         "br.OnPress(true);",
         "br.pressedValue.z === 90 && Math.round(go.transform.localEulerAngles.z) === 90",
         "br.hoverValue = {x: NaN, y: 0, z: 0};",
         "UIButtonRotation.hoverValue is left unchanged: (nan, 0, 0) is not finite", "br.hoverValue.x === 0"},
        {"UIButtonMessage",
         "var other = new DazazEngine.GameObject('other'), thing = new DazazEngine.GameObject('thing');"
         "var act = add(other, 'UIButtonActivate'); act.target = thing; act.activeState = false;"
         "var bm = add(go, 'UIButtonMessage'); bm.target = other; bm.messageName = 'OnClick';"
         "bm.sendOn = UIButtonMessage.SendOn.PressUp; bm.OnPress(true); var afterDown = thing.activeSelf;"
         "bm.OnPress(false);",
         "afterDown && !thing.activeSelf && bm.sendOn === 4 && bm.messageName === 'OnClick'", "bm.sendOn = 6;",
         "UIButtonMessage.sendOn: 6 is not", "bm.sendOn === 4"},
        {"UIButtonActivate",
         "var thing = new DazazEngine.GameObject('thing'); var ba = add(go, 'UIButtonActivate'); ba.target = thing;"
         "ba.activeState = false; ba.OnClick();",
         "!thing.activeSelf && ba.target === thing && !ba.activeState", nullptr, nullptr, nullptr},
        {"UIButtonKeys",
         "var up = new DazazEngine.GameObject('up'); var oldUp = add(up, 'UIButtonKeys');"
         "var bk = add(go, 'UIButtonKeys'); bk.legacyUpTarget = oldUp; bk.MoveLegacyTargets();",
         "bk.onUp === up && bk.legacyUpTarget == null && bk instanceof UIKeyNavigation", "bk.restriction = 4;",
         "UIKeyNavigation.restriction: 4 is not", "bk.restriction === 0"},
        {"UIDazaz2DSpriteAnimation",
         "var w = add(go, 'UIDazaz2DSprite'); var an = add(go, 'UIDazaz2DSpriteAnimation'); an.frames = [null, null, "
         "null];"
         "an.frameRate = -10; an.looping = false; an.Rewind(); var ranBefore = an.isRunning; an.Pause();",
         "an.frameIndex === 2 && an.frameRate === -10 && an.frames.length === 3 && ranBefore && !an.isRunning", nullptr,
         nullptr, nullptr},
        {"UIRecycleGrid",
         "add(go, 'UIPanel'); add(go, 'UIScrollView'); var grid = add(UITools.CreateChild(go), 'UIRecycleGrid');"
         "grid.itemHeight = 40; grid.lineCount = 2; var cellsMade = grid.Init(7, 0, false);"
         "grid.add_onFillItem(function (cell, item) {}); grid.RefreshCells(1, 0);",
         "grid.lineCount === 2 && grid.itemHeight === 40 && grid.itemCount === 7 && cellsMade > 0 &&"
         " cellsMade % 2 === 0 && grid.FindCell(99) === -1",
         "grid.itemWidth = 0;", "UIRecycleGrid.itemWidth: 0 is not", "grid.itemWidth === 100"},
        // The carousel measures its front area in the scaling root's units.
        {"UICarouselView",
         "add(go, 'UIRoot'); for (var i = 0; i < 3; ++i) UITools.CreateChild(go);"
         "var car = add(go, 'UICarouselView'); car.Init(0.75);"
         "car.offset = 25; car.Drag(100);",
         "Math.abs(car.offset - 27) < 1e-4 && Math.abs(car.pageFraction - 1 / 3) < 1e-6 &&"
         " car.OffsetInDirection(1, 0.75) === 0",
         "car.curveX = null;", "UICarouselView.curveX: null is not", "car.curveX != null"},
        {"UICarouselView's offset", "var car = add(go, 'UICarouselView'); car.offset = 5;", "car.offset === 5",
         "car.offset = NaN;", "UICarouselView.offset: nan is not finite", "car.offset === 5"},
        {"UICarouselCenterOnClick",
         "add(go, 'UIRoot'); var car = add(go, 'UICarouselView'); var kid = UITools.CreateChild(go); car.Init(0.75);"
         "var cc = add(kid, 'UICarouselCenterOnClick'); cc.OnClick();",
         "cc instanceof UICarouselCenterOnClick && cc.enabled", nullptr, nullptr, nullptr},
        {"UIColourField",
         "var cf = add(go, 'UIColourField'); var seen = null;"
         "EventDelegate.Add(cf.changeCallbacks, function () { seen = UIColourField.activeNotifier; });"
         "cf.Pick(2, 0.25);",
         "seen === cf && UIColourField.activeNotifier == null && Math.abs(cf.colour.r - 0.25) < 1e-4 &&"
         " Math.abs(cf.colour.b - 0.25) < 1e-4 && UIColourField.ColourAt(0, 1).g === 1",
         "cf.Pick(NaN, 0);", "UIColourField.Pick(x): nan is not finite", "Math.abs(cf.colour.r - 0.25) < 1e-4"},
        {"UIDragAndDropContainer",
         "var dc = add(go, 'UIDragAndDropContainer'); var into = UITools.CreateChild(go).transform;"
         "dc.reparentTarget = into;",
         "dc.reparentTarget === into", nullptr, nullptr, nullptr},
        {"UIDragAndDropRoot", "var dr = add(go, 'UIDragAndDropRoot');",
         "UIDragAndDropRoot.root === go.transform && (dr.enabled = false, UIDragAndDropRoot.root == null)", nullptr,
         nullptr, nullptr},
        {"UIDragAndDropCallbackItem",
         "var ci = add(go, 'UIDragAndDropCallbackItem'); ci.userFlag = true; ci.dragStartPosition = {x: 1, y: 2, z: 3};"
         "var started = function (item) {}; ci.onStart = started;",
         "ci.userFlag && ci.dragStartPosition.z === 3 && ci.onStart === started && ci instanceof UIDragAndDropItem &&"
         " ci.interactable",
         "ci.dragStartPosition = {x: NaN, y: 0, z: 0};",
         "UIDragAndDropCallbackItem.dragStartPosition is left unchanged: (nan, 0, 0) is not finite",
         "ci.dragStartPosition.z === 3"},
        {"UIDragResizeWidget",
         "var w = add(go, 'UIDazaz2DSprite'); var rz = add(go, 'UIDragResizeWidget'); rz.target = w;"
         "rz.pivot = UIWidget.Pivot.TopLeft; rz.minWidth = 10; rz.OnDragEnd();",
         "rz.target === w && rz.pivot === 0 && rz.minWidth === 10 && rz.maxWidth === 100000", "rz.pivot = 9;",
         "UIDragResizeWidget.pivot: 9 is not", "rz.pivot === 0"},
        {"UICenterScrollViewOnClick",
         "var csc = add(UITools.CreateChild(go), 'UICenterScrollViewOnClick'); csc.OnClick();",
         "csc instanceof UICenterScrollViewOnClick && csc.enabled", nullptr, nullptr, nullptr},
        {"UIDelayedShow",
         "var shown = UITools.CreateChild(go); var ds = add(go, 'UIDelayedShow'); ds.target = shown.transform;"
         "ds.delay = 2; ds.remainingShows = 0; ds.Hide();",
         "!shown.activeSelf && ds.remainingShows === 1 && ds.elapsed === 0 && ds.delay === 2 && !ds.hideRequested",
         "ds.delay = NaN;", "UIDelayedShow.delay is left unchanged: (nan) is not finite", "ds.delay === 2"},
        {"UIDragCamera",
         "add(go, 'DazazEngine.Camera'); var dcam = add(go, 'UIDraggableCamera');"
         "var dg = add(UITools.CreateChild(go), 'UIDragCamera'); dg.OnPress(true); dg.OnPress(false);",
         "dg.draggableCamera === dcam", "dg.OnScroll(NaN);", "UIDragCamera.OnScroll(delta): nan is not finite",
         "dg.draggableCamera === dcam && dcam.currentMomentum.x === 0 && dcam.currentMomentum.y === 0"},
        {"UIAtlasReference",
         "var atlas = add(go, 'UIAtlas'); var ar = add(UITools.CreateChild(go), 'UIAtlasReference'); ar.atlas = atlas;",
         "ar.atlas === atlas", nullptr, nullptr, nullptr},
        {"SwipeGesture",
         "var sw = add(go, 'SwipeGesture'); sw.allowedDirections = SwipeDirection.Left | SwipeDirection.Up;"
         "sw.tolerance = 0.5; sw.ClearSwipeCallback();",
         "sw.IsAllowed(SwipeDirection.Up) && !sw.IsAllowed(SwipeDirection.Right) && sw.messageName === 'OnSwipe' &&"
         " sw.tolerance === 0.5 && sw.onSwipe == null",
         "sw.minSpeed = Infinity;", "SwipeGesture.minSpeed is left unchanged: (inf) is not finite",
         "sw.minSpeed === 1"},
        {"ProcessNames", "var names = ProcessNames.GetRunningProcessNames();", "names != null && names.length === 0",
         nullptr, nullptr, nullptr},
        {"ForwardScroller", "var fs = add(go, 'ForwardScroller'); fs.speed = 2; fs.textureScroll = 0.1;",
         "fs.speed === 2 && Math.abs(fs.textureScroll - 0.1) < 1e-6 && fs.material == null", "fs.speed = NaN;",
         "ForwardScroller.speed is left unchanged: (nan) is not finite", "fs.speed === 2"},
        {"ForwardProjectile",
         "var fp = add(go, 'ForwardProjectile'); fp.lifetime = 3; fp.speed = 4;"
         "var spent = add(new DazazEngine.GameObject('shot'), 'ForwardProjectile'); spent.Expire();",
         "fp.lifetime === 3 && fp.speed === 4", "fp.speed = -Infinity;",
         "ForwardProjectile.speed is left unchanged: (-inf) is not finite", "fp.speed === 4"},
        {"KeyboardDriveController",
         "var kd = add(go, 'KeyboardDriveController'); kd.maxSpeed = 20; kd.acceleration = 5; kd.controlled = true;"
         "kd.controlledBehaviour = add(go, 'UIButtonActivate');",
         "kd.maxSpeed === 20 && kd.acceleration === 5 && kd.controlled && kd.controlledBehaviour != null &&"
         " kd.speed === 0",
         "kd.maxTurn = Infinity;", "KeyboardDriveController.maxTurn is left unchanged: (inf) is not finite",
         "kd.maxTurn === 0"},
        {"KeyLauncher",
         "var kl = add(go, 'KeyLauncher'); var from = UITools.CreateChild(go).transform; kl.spawnPoint = from;"
         "kl.prefab = go;",
         "kl.spawnPoint === from && kl.prefab === go", nullptr, nullptr, nullptr},
        {"BezierCameraPath",
         "var cp = add(go, 'BezierCameraPath'); var seen = 0; cp.add_PointAdded(function (m) { ++seen; });"
         "var added = cp.AddPointAt({x: 0, y: 0, z: 20}); var mid = cp.PositionAt(0.5); cp.interpolation = 0;",
         "cp.RealPointCount() >= 3 && seen === 1 && added != null && cp.PointPercent(added) > 0 &&"
         " isFinite(mid.x) && cp.interpolation === 0 && cp.totalLength > 0",
         "cp.interpolation = 7;", "BezierCameraPath.interpolation: 7 is not", "cp.interpolation === 0"},
        // Refining from a start near the nearest point closes in on it.
        {"BezierCameraPath",
         "var cp = add(go, 'BezierCameraPath'); var at = cp.PositionAt(0.3);"
         "var refined = cp.RefineNearestPercent(false, 4, at, 0.25, cp.PositionAt(0.25));",
         "Math.abs(refined - 0.3) < 0.01 && cp.RefineNearestPercent(false, 0, at, 0.25, cp.PositionAt(0.25)) === 0.25",
         "var other = cp.RefineNearestPercent(false, 65, at, 0.25, at);",
         "BezierCameraPath.RefineNearestPercent(refinements): 65 is not", "Math.abs(refined - 0.3) < 0.01"},
        // The nearest place of a point on the path, by position alone or with
        // the raw (unsmoothed) percentage asked for.
        {"BezierCameraPath's nearest place",
         "var cp = add(go, 'BezierCameraPath'); var at = cp.PositionAt(0.3);"
         "var near = cp.NearestPercent(at), smooth = cp.NearestPercent(at, false), raw = cp.NearestPercent(at, true);",
         "Math.abs(near - 0.3) < 0.01 && smooth === near && isFinite(raw) && raw >= 0 && raw <= 1", nullptr, nullptr,
         nullptr},
        {"CameraPathAnimator",
         "var path = add(go, 'BezierCameraPath'); var ca = add(go, 'CameraPathAnimator'); var paused = 0;"
         "ca.add_Paused(function () { ++paused; }); ca.SetAnimationObject(go.transform); ca.Seek(0.25); ca.Pause();"
         "ca.SetSpeed(0);",
         "ca.percentage === 0.25 && paused === 1 && !ca.isPlaying && ca.speed === ca.minimumSpeed &&"
         " ca.GetPath() === path && !ca.IsReversed()",
         "ca.Seek(NaN);", "CameraPathAnimator.Seek(percent): nan is not finite", "ca.percentage === 0.25"},
        // Holding a pose puts the mover back where it was; a stop rewinds.
        {"CameraPathAnimator's pose and time",
         "var path = add(go, 'BezierCameraPath'); var ca = add(go, 'CameraPathAnimator'); var stopped = 0;"
         "ca.add_Stopped(function () { ++stopped; }); var mover = new DazazEngine.GameObject('mover');"
         "ca.SetAnimationObject(mover.transform); mover.transform.position = {x: 1, y: 2, z: 3};"
         "ca.SetHoldPose(true); var held = ca.holdPose; mover.transform.position = {x: 9, y: 9, z: 9};"
         "ca.SetHoldPose(false); var back = mover.transform.position; ca.SetAnimationTime(-5);"
         "var clamped = ca.animationTime; ca.Seek(0.5); var elapsed = ca.ElapsedTime(); ca.Stop();",
         "held && !ca.holdPose && back.x === 1 && back.y === 2 && back.z === 3 && clamped === 0 &&"
         " Math.abs(elapsed - ca.animationTime * 0.5) < 1e-4 && ca.animationTime > 0 && ca.percentage === 0 &&"
         " stopped === 1 && !ca.isPlaying",
         "ca.SetAnimationTime(NaN);", "CameraPathAnimator.SetAnimationTime(value): nan is not finite",
         "ca.animationTime > 0"},
        // A step of its own moves the mover on by the frame's share of the
        // animation time.
        {"CameraPathAnimator's own step",
         "var path = add(go, 'BezierCameraPath'); var ca = add(go, 'CameraPathAnimator');"
         "ca.SetAnimationObject(go.transform); ca.Seek(0.25); var before = ca.percentage; ca.AdvanceTime();"
         "var share = DazazEngine.Time.deltaTime / ca.animationTime;",
         "Math.abs(ca.percentage - (before + share)) < 1e-4 || Math.abs(ca.percentage - (before - share)) < 1e-4",
         nullptr, nullptr, nullptr},
        {"WidgetSizeSetter",
         "var sw = add(go, 'UIDazaz2DSprite'); var ss = add(go, 'WidgetSizeSetter'); ss.widget = sw; ss.width = 40.5;"
         "ss.height = 30; ss.Apply(); var sc = add(go, 'WidgetColorSetter'); sc.widget = sw;"
         "sc.color = new DazazEngine.Color(1, 0, 0, 1); sc.Apply(); var sa = add(go, 'WidgetAlphaSetter'); sa.widget = "
         "sw;"
         "sa.alpha = 0.5; sa.Apply();",
         "sw.width === 40 && sw.height === 30 && sw.alpha === 0.5 && sw.color.g === 0", "ss.width = Infinity;",
         "WidgetSizeSetter.width", "ss.width === 40.5"},
        {"ScreenFitOffset",
         "var fw = add(go, 'UIDazaz2DSprite'); var fo = add(go, 'ScreenFitOffset'); fo.Init(); fo.SetFactors(0, 0, 0);"
         "fo.Apply(); var fit = add(go, 'ScreenFitWidget'); fit.fitMode = 0; fit.Apply();",
         "fo.widget === fw && fo.initialHeight > 0 && ScreenFitOffset.designHeight === 730 &&"
         " fw.width >= 10",
         "fo.SetFactors(0, NaN, 0);", "ScreenFitOffset.SetFactors(y): nan is not finite", "fo.offsetYFactor === 0"},
        {"ClampedPlanarFollower",
         "var pf = add(go, 'ClampedPlanarFollower'); var followed = new DazazEngine.GameObject('followed');"
         "followed.transform.position = {x: -5, y: 1200, z: 3}; pf.SetTarget(followed.transform);"
         "var cam = add(go, 'DazazEngine.Camera'); CameraTweaks.SetLayerVisible(cam, 33, true);"
         "CameraTweaks.SetFieldOfView(cam, 50);",
         "pf.following && go.transform.position.x === 0 && go.transform.position.y === 999 &&"
         " (cam.cullingMask & 2) === 2 && cam.fieldOfView === 50 && pf.cachedTransform === go.transform",
         "pf.SetBounds(0, NaN, 0, 999);", "ClampedPlanarFollower.SetBounds(newMaxX): nan is not finite",
         "pf.maxX === 999"},
        {"TimedRigFollower",
         "var rf = add(go, 'TimedRigFollower'); var rig = new DazazEngine.GameObject('rig');"
         "var view = UITools.CreateChild(rig).transform; rf.Bind(view); rig.transform.position = {x: 1, y: 1, z: 1};"
         "rf.ApplyPresetPose(); rf.followFactor = 0.5; var cm = add(go, 'CirclingMover'); cm.stepDistance = 2;"
         "var tr = add(go, 'TimeScaleRotator'); tr.eulerStep = {x: 0, y: 5, z: 0}; add(go, 'TrailClearer');",
         "rig.transform.position.x === 0 && Math.abs(view.position.x - 0.9) < 1e-5 && rf.followFactor === 0.5 &&"
         " cm.stepDistance === 2 && tr.eulerStep.y === 5",
         "rf.followFactor = 2;", "TimedRigFollower.followFactor", "rf.followFactor === 0.5"},
        {"MessageBox",
         "var spacer = add(go, 'TwoCharLabelSpacer'); spacer.everyFrame = true; var ex = add(go, "
         "'ExclusionScrollView');"
         "ex.AddExclusion(go.transform); var overlay = add(go, 'FullScreenQuadOverlay'); MessageBox.Hide();"
         "var decoded = UnicodeEscapeDecoder.Decode('a\\\\u0041b');",
         "spacer.everyFrame && MessageBox.instance == null && overlay.overlayMaterial == null && decoded === 'aAb' &&"
         " typeof WebTextRequester.EnsureInstance === 'function'",
         "MessageBox.Show('m', null, null, 9, 'a', 'b');", "MessageBox.Show(messagePivot): 9",
         "MessageBox.instance == null"},
        {"AISimpleLerp",
         "add(go, 'Seeker'); var sl = add(go, 'AISimpleLerp'); sl.speed = 4; sl.TargetReached = true;"
         "var agent = new DazazEngine.GameObject('agent'); add(agent, 'Seeker');"
         "var ap = add(agent, 'AIPath'); ap.arrivalDistance = 0.5; ap.repathInterval = 0.5; ap.canSearch = true;"
         "var none = ap.TrySearchPath(); ap.target = go.transform; var asked = '';"
         // With a target the search starts, and asks for the scene's pathfinding manager.
         "try { ap.TrySearchPath(); } catch (e) { asked = String(e); }"
         "var bp = BytePayload.FromUtf8Text('payload'); var bpBack = BytePayload.FromBase64(bp.ToBase64());",
         "sl.speed === 4 && sl.TargetReached && ap.arrivalDistance === 0.5 && !ap.TargetReached &&"
         " AIPath.XZSqrMagnitude({x: 0, y: 5, z: 0}, {x: 3, y: 0, z: 4}) === 25 && bpBack.ToUtf8Text() === 'payload' &&"
         " bp.Length() === 7 && none === 0 && asked.indexOf('active pathfinding manager') >= 0",
         "sl.speed = NaN;", "AISimpleLerp.speed: nan is not finite", "sl.speed === 4"},
        {"UIActiveAnimation",
         "var ap = add(go, 'UIActiveAnimation'); ap.finishMessageTarget = go; ap.finishMessageName = 'Opened';"
         "ap.Rewind(); ap.JumpToEnd();",
         "ap.finishMessageName === 'Opened' && ap.finishMessageTarget === go && ap.finishedCallbacks != null &&"
         " UIActiveAnimation.finishingInstance == null && ap.isPlaying === false && UIPlayDirection.Reverse === -1",
         "var none = UIActiveAnimation.PlayAnimator(null, 'Open', UIPlayDirection.Forward,"
         " UIEnableCondition.SkipWhenInactive, UIDisableCondition.Never);",
         "UIActiveAnimation.PlayAnimator(animator): null", "none == null && ap.finishMessageName === 'Opened'"},
        {"TextGlyph", "var g = UIText.scratchGlyph; g.advance = 3; g.channelMask = 4;",
         "g instanceof TextGlyph && UIText.scratchGlyph.advance === 3 && g.channelMask === 4",
         "g.posMin = {x: NaN, y: 0};", "TextGlyph.posMin is left unchanged: (nan, 0) is not finite",
         "g.posMin.x === 0"},
        // The text engine's state is shared by every label: the row starts
        // from no font and left alignment (a label an earlier test drew
        // leaves its own) and puts back what it changes.
        {"UIText",
         "UIText.bitmapFont = null; UIText.engineFont = null; UIText.symbolFont = null;"
         "UIText.textAlignment = UIText.Alignment.Left;"
         "var enc = UIText.EncodeColorRgba(new DazazEngine.Color(1, 0, 1, 1)); var back = UIText.ParseColorRgba(enc, "
         "0);"
         "var at = {Value: 0}; var skipped = UIText.SkipMarkup('[b]x', at);"
         "UIText.requestedSize = 20; UIText.RefreshMetrics(false); var advance = UIText.lineAdvance;"
         "UIText.requestedSize = 16; UIText.RefreshMetrics(false);",
         "enc.toLowerCase() === 'ff00ffff' && back.r === 1 && back.g === 0 && back.a === 1 && skipped &&"
         " at.Value === 3 && advance === 20 && UIText.lineAdvance === 16 && UIText.IsHexDigit(102) && "
         "!UIText.IsHexDigit(103) &&"
         " UIText.textAlignment === UIText.Alignment.Left",
         "UIText.densityScale = 0;", "UIText.densityScale: 0 is not", "UIText.densityScale === 1"},
        // Scripts turn the addresses in a text into links, in place.
        {"UIText.LinkifyUrls", "var line = {Value: 'see http://a.b/c and https://d.e/f'}; UIText.LinkifyUrls(line);",
         "line.Value === 'see [url=http://a.b/c][u]a.b[/u][/url] and [url=https://d.e/f][u]d.e[/u][/url]'", nullptr,
         nullptr, nullptr},
        {"EventDelegate.Parameter",
         "var p = new EventDelegate.Parameter('fixed'); var q = new EventDelegate.Parameter(); q.value = 'set';"
         "var r = new EventDelegate.Parameter(go.transform, 'position'); r.field = 'localPosition';"
         "var ps = new EventDelegate(function () {}).parameters;",
         "p.value === 'fixed' && q.value === 'set' && r.field === 'localPosition' && r.obj === go.transform &&"
         " (ps == null || ps.length === 0)",
         nullptr, nullptr, nullptr},
        {"TouchSample", "var ts = new TouchSample(); ts.touchId = 3; ts.taps = 2; ts.screenPos = {x: 5, y: 6};",
         "ts.touchId === 3 && ts.taps === 2 && ts.screenPos.y === 6 && ts.touchPhase === 0",
         "ts.screenPos = {x: NaN, y: 0};", "TouchSample.screenPos is left unchanged: (nan, 0) is not finite",
         "ts.screenPos.y === 6"},
        {"DepthEntry",
         "var near = new DepthEntry(); near.depth = 5; var far = new DepthEntry(); far.depth = 2;"
         "near.point = {x: 1, y: 2, z: 3};",
         "UICamera.CompareHitDepth(near, far) === -1 && UICamera.CompareHitDepth(far, near) === 1 &&"
         " near.point.z === 3 && UICamera.IsEntryVisible(near)",
         "near.point = {x: 0, y: Infinity, z: 0};", "DepthEntry.point is left unchanged: (0, inf, 0) is not finite",
         "near.point.z === 3"},
        {"UITweener's event records",
         "var w = add(go, 'UIDazaz2DSprite'); var ta = add(go, 'TweenAlpha'); ta.duration = 0; var runs = 0;"
         "var rec = new EventDelegate(function () { ++runs; }); ta.AddOnFinished(rec); ta.Play(true);"
         "var afterOne = runs; ta.RemoveOnFinished(rec); ta.Play(true);",
         "afterOne === 1 && runs === 1", nullptr, nullptr, nullptr},
        {"DriveWheel", "var wh = add(go, 'DriveWheel'); wh.moving = true;", "wh.moving === true", nullptr, nullptr,
         nullptr},
        {"ChildLayout",
         "var ws = [40, 60].map(function (h) { var w = add(UITools.CreateChild(go), 'UIDazaz2DSprite');"
         " w.width = 20; w.height = h; return w; });"
         "var cl = add(go, 'ChildLayout'); cl.spacing = {x: 5, y: 10}; cl.Reposition();",
         "cl.direction === 1 && cl.skipInactive && ws[0].transform.localPosition.y === -20 &&"
         " ws[1].transform.localPosition.y === -80 && ws[1].transform.localPosition.x === 5",
         "cl.spacing = {x: NaN, y: 0};", "ChildLayout.spacing: (nan, 0) is not finite", "cl.spacing.x === 5"},
        {"ToggleSwitch",
         "var sl = new DazazEngine.GameObject('Slider'); sl.transform.parent = go.transform; add(sl, 'UISlider');"
         "var kn = new DazazEngine.GameObject('Knob'); kn.transform.parent = go.transform;"
         "add(kn, 'UIDazaz2DSprite'); add(kn, 'UIPanel');"
         "var own = add(go, 'UIDazaz2DSprite'); add(go, 'DazazEngine.BoxCollider'); add(go, 'UIButton');"
         "var ts = add(go, 'ToggleSwitch');"
         "var seen = []; ts.onChanged = function (on) { seen.push(on); }; ts.SetState(true); ts.OnClick();"
         "var afterClick = ts.IsOn(); ts.ClearChangedCallback(); ts.OnClick();",
         "afterClick === false && ts.IsOn() && seen.length === 1 && seen[0] === false && ts.widget === own &&"
         " ts.onChanged == null",
         nullptr, nullptr, nullptr},
    };
    // Rows use go and add without declaring them and count on a go still at the origin: ShiftRect
    // by 3 and 4 must give exactly those positions, though an earlier row moved go to y 2. Static
    // state is not renewed like that, so a row depending on it sets it first, as the UIText row
    // does with its fonts. Results may need working out: ChildLayout stacks heights 40 and 60 with
    // a gap of 10, so the first centre lies at -20 and the second at -(40 + 10 + 30) = -80.
    CheckMemberCases("ui", cases);
}

// Helpers no plug-in step calls, as a game script calls them: key captions
// and modifiers, key directions, and the screen and camera conversions.
TEST_F(JsUIToolkitBinding, ScriptsReachTheToolkitsHelpersWithTheirResults)
{
    // The camera conversions need a screen of some size (the host's services
    // come back however the test ends).
    struct ScreenOfSize
    {
        // The copy is made by the member's initializer, which runs before the constructor's body.
        // That order is essential: taken after the two assignments below, it would hold the test's
        // screen sizes and the destructor would restore nothing.
        const CameraHostServices saved = GetCameraHostServices();
        ScreenOfSize()
        {
            // The two functions capture nothing and return constants, so they do not depend on the
            // lifetime of this object. The sizes must be in place before the table runs, since the
            // conversions between world and screen divide by or scale with them.
            GetCameraHostServices().screenWidth = [] { return 640; };
            GetCameraHostServices().screenHeight = [] { return 480; };
        }
        // Puts back the whole record and not just the two sizes, so another service replaced in
        // the meantime is undone as well. Being a local of the test body, the object is destroyed
        // before the fixture's TearDown begins, so the test's game objects are destroyed with the
        // original services in force.
        ~ScreenOfSize() { GetCameraHostServices() = saved; }
    } screen;
    // Worked values for the conversion row: holder stands at x 3 and both cameras are the same, so
    // the point (0.25, -0.5, 5) keeps its world place and becomes 0.25 - 3 = -2.75 in the space of
    // item's parent. Item's own offset of (1, 2, 0) plays no part, and with no transform the point
    // comes back unchanged. Once cullingMask is 2, ScreenToLocal hands back its input, 7 and 9. In
    // the KeyDirection row both 273 and 274 are down, and the first pair of keys wins with 1.
    const MemberCase cases[] = {
        {"UIKeyBinding",
         "var kb = add(go, 'UIKeyBinding'); kb.keyCode = 97; kb.modifier = UIKeyBinding.Modifier.Shift;"
         "var shifted = kb.captionText; kb.modifier = UIKeyBinding.Modifier.Alt; var alt = kb.captionText;"
         "kb.modifier = UIKeyBinding.Modifier.None; kb.keyCode = 273; var plain = kb.captionText;"
         "var held = [304]; UICamera.keyHook = function (k) { return held.indexOf(k) >= 0; };"
         "var byShift = UIKeyBinding.GetActiveModifier(); held = [306, 307];"
         "var byAlt = UIKeyBinding.GetActiveModifier(); held = []; var none = UIKeyBinding.GetActiveModifier();"
         "UICamera.keyHook = null;",
         "shifted === 'Shift+A' && alt === 'Alt+A' && plain === 'Up' && byShift === UIKeyBinding.Modifier.Shift &&"
         " byAlt === UIKeyBinding.Modifier.Alt && none === UIKeyBinding.Modifier.None",
         nullptr, nullptr, nullptr},
        {"UICamera.KeyDirection",
         "var down = []; UICamera.keyDownHook = function (k) { return down.indexOf(k) >= 0; };"
         "down = [115]; var back = UICamera.KeyDirection(119, 273, 115, 274); var backKey = UICamera.currentKeyCode;"
         "down = [273, 274]; var ahead = UICamera.KeyDirection(119, 273, 115, 274);"
         "var aheadKey = UICamera.currentKeyCode; down = []; var still = UICamera.KeyDirection(119, 273, 115, 274);"
         "UICamera.keyDownHook = null;",
         "back === -1 && backKey === 115 && ahead === 1 && aheadKey === 273 && still === 0", nullptr, nullptr, nullptr},
        {"UIMath's camera conversions",
         "var cam = add(go, 'DazazEngine.Camera'); cam.orthographic = true; add(go, 'UICamera');"
         "function near(a, b) { return Math.abs(a.x - b.x) < 1e-4 && Math.abs(a.y - b.y) < 1e-4 &&"
         " (a.z === undefined || Math.abs(a.z - b.z) < 1e-4); }"
         "var holder = new DazazEngine.GameObject('holder'); holder.transform.position = {x: 3, y: 0, z: 0};"
         "var item = new DazazEngine.GameObject('item'); item.transform.parent = holder.transform;"
         "item.transform.localPosition = {x: 1, y: 2, z: 0};"
         "var p = {x: 0.25, y: -0.5, z: 5};"
         "var viaUI = UIMath.WorldToUILocal(p, cam, cam, item.transform);"
         "var unparented = UIMath.WorldToUILocal(p, cam, cam, null);"
         "UIMath.PlaceOver(item.transform, p, cam, cam); var placed = item.transform.localPosition;"
         "UIMath.PlaceOver(item.transform, {x: -0.25, y: 0.5, z: 5}, cam); var seen = item.transform.localPosition;"
         "var screen = {x: 7, y: 9}; var w = cam.ScreenToWorldPoint({x: 7, y: 9, z: 0});"
         "var local = UIMath.ScreenToLocal(screen, item.transform);"
         "var parentLocal = UIMath.ScreenToParentLocal(screen, item.transform);"
         "var quad = [{x: -0.5, y: -0.5, z: 5}, {x: 0.5, y: -0.5, z: 5}, {x: 0.5, y: 0.5, z: 5},"
         " {x: -0.5, y: 0.5, z: 5}];"
         "var far = cam.WorldToScreenPoint({x: 2, y: 0, z: 5}); var mouse = {x: far.x, y: far.y};"
         "var onScreen = quad.map(function (q) { var s = cam.WorldToScreenPoint(q); return {x: s.x, y: s.y}; });"
         "var apart = UIMath.DistanceToQuad(quad, mouse, cam);"
         "var centre = cam.WorldToScreenPoint({x: 0, y: 0, z: 5});"
         "var within = UIMath.DistanceToQuad(quad, {x: centre.x, y: centre.y}, cam);"
         "cam.cullingMask = 2; var unseen = UIMath.ScreenToLocal(screen, item.transform);",
         "near(viaUI, {x: -2.75, y: -0.5, z: 5}) && near(unparented, p) && near(placed, {x: -2.75, y: -0.5, z: 5}) &&"
         " near(seen, {x: -3.25, y: 0.5, z: 5}) && near(local, item.transform.InverseTransformPoint(w)) &&"
         " near(parentLocal, holder.transform.InverseTransformPoint(w)) && apart > 0 &&"
         " Math.abs(apart - UIMath.DistanceToQuad(onScreen, mouse)) < 1e-3 && within === 0 && unseen.x === 7 &&"
         " unseen.y === 9",
         nullptr, nullptr, nullptr},
        {"UITools' depth moves",
         "var a = add(UITools.CreateChild(go), 'UIPanel'); a.depth = 3;"
         "var b = add(UITools.CreateChild(go), 'UIPanel'); b.depth = 5;"
         "UITools.MoveToFront(a.gameObject); var frontFirst = a.depth > b.depth;"
         "UITools.MoveToBack(a.gameObject); var backFirst = a.depth < b.depth;",
         "frontFirst && backFirst", nullptr, nullptr, nullptr},
        {"UIWidget.rawPivot",
         "var w = add(go, 'UIDazaz2DSprite'); w.width = 100; w.height = 40; w.rawPivot = UIWidget.Pivot.TopLeft;",
         "w.pivot === UIWidget.Pivot.TopLeft && go.transform.localPosition.x === 0 &&"
         " go.transform.localPosition.y === 0",
         nullptr, nullptr, nullptr},
        {"UIInput.selectionStart", "var inp = add(go, 'UIInput'); inp.value = 'hello';", "inp.selectionStart === 5",
         nullptr, nullptr, nullptr},
        {"UIRefillingList.Refill",
         "var panel = add(go, 'UIPanel'); panel.clipping = UIPanel.Clipping.ConstrainOnly;"
         "panel.baseClipRegion = new DazazEngine.Vector4(0, 0, 200, 300); panel.clipSoftness = {x: 0, y: 0};"
         "var sv = add(go, 'UIScrollView'); sv.movement = UIScrollView.Movement.Vertical;"
         "var content = UITools.CreateChild(go); var list = add(content, 'UIRefillingList');"
         "var spare = new DazazEngine.GameObject('spare'); var asked = [], released = 0;"
         "list.itemProvider = function (i) { asked.push(i); if (i >= 6) return null;"
         " var it = UITools.CreateChild(content); var w = add(it, 'UIDazaz2DSprite'); w.pivot = UIWidget.Pivot.Top;"
         " w.SetDimensions(100, 50); return it; };"
         "list.itemRelease = function (it) { ++released; it.transform.parent = spare.transform; };"
         "list.Initialize(6); var filled = content.transform.childCount;"
         "content.transform.GetChild(0).localPosition = {x: 0, y: 33, z: 0}; asked = [];"
         "list.Refill(4); content.transform.GetChild(1).localPosition = {x: 0, y: 500, z: 0};"
         "list.LayOutAndFill(false); var restacked = content.transform.GetChild(1).localPosition.y;",
         "filled === 6 && released === filled && asked[0] === 0 && list.itemCount === 4 &&"
         " content.transform.childCount === filled && content.transform.GetChild(0).localPosition.y === 33 &&"
         " restacked === -50",
         nullptr, nullptr, nullptr},
    };
    // Rows here install hooks such as keyHook and keyDownHook on UICamera and set them to null
    // before their script ends; a new row has to do the same, because a hook left behind would
    // answer for the rows after it. In the Refill row, six items of height 50 fill the 300 high
    // region. Refill(4) releases those six and asks from index 0 again, the first item keeps its
    // place at 33, and the item pushed to 500 is stacked back at -50.
    CheckMemberCases("helpers", cases);
}

// Members only scripts call: the depth renumbering of the scene and of a
// branch, and the colour text of markup.
TEST_F(JsUIToolkitBinding, ScriptOnlyMembersGiveTheirResults)
{
    // Renumbering closes gaps but keeps ties: widget depths 30, 10 and 10 become 1, 0 and 0, and
    // panel depths 9 and 4 become 1 and 0. The colour helpers write two hex digits for each of
    // red, green and blue and leave alpha out, so (1, 128/255, 0, 0.5) gives FF8000. In the
    // EventDelegate.Set row, running the single delegate adds 1 and running the list adds 10,
    // while the callback that Set replaced must not run, hence 11 and 0.
    const MemberCase cases[] = {
        // First, so the scene holds only its own widgets and panels.
        {"UITools.RenumberDepths",
         "var a = add(UITools.CreateChild(go), 'UIPanel'); a.depth = 9;"
         "var b = add(UITools.CreateChild(go), 'UIPanel'); b.depth = 4;"
         "var high = add(a.gameObject, 'UIDazaz2DSprite'); high.depth = 30;"
         "var low = add(b.gameObject, 'UIDazaz2DSprite'); low.depth = 10; UITools.RenumberDepths();",
         "a.depth === 1 && b.depth === 0 && high.depth === 1 && low.depth === 0", nullptr, nullptr, nullptr},
        // While playing, a button finds its sprite through its colour target.
        {"UIButton.normalSpriteName",
         "var s = add(go, 'UISprite'); s.spriteName = 'idle'; add(go, 'DazazEngine.BoxCollider');"
         "var b = add(go, 'UIButton'); b.colourTarget = go; var first = b.normalSpriteName;"
         "b.normalSpriteName = 'calm'; var shown = s.spriteName; b.pressedSpriteName = 'down';"
         "b.ChangeState(UIButtonColor.State.Pressed, true); b.normalSpriteName = 'rest'; var pressed = s.spriteName;"
         "b.ChangeState(UIButtonColor.State.Normal, true);",
         "first === 'idle' && shown === 'calm' && pressed === 'down' && s.spriteName === 'rest' &&"
         " b.normalSpriteName === 'rest'",
         nullptr, nullptr, nullptr},
        {"UICamera.navigationTarget",
         "var a = new DazazEngine.GameObject('a'), b = new DazazEngine.GameObject('b');"
         "var c = new DazazEngine.GameObject('c'); var log = [];"
         "UICamera.onHover = function (g, on) { log.push((g === a ? 'a' : g === b ? 'b' : g === c ? 'c' : '?') + on); "
         "};"
         "UICamera.navigationTarget = a; UICamera.controllerPointer.underPointer = c;"
         "UICamera.navigationTarget = b; var seen = log.join(); var cleared = UICamera.controllerPointer.underPointer;"
         "UICamera.navigationTarget = null; UICamera.onHover = null;",
         "seen === 'atrue,cfalse,afalse,btrue' && cleared == null", nullptr, nullptr, nullptr},
        // The hovered objects reach the handler as game objects with their
        // members, also one the script never held.
        {"UICamera.onHover",
         "var made = new DazazEngine.GameObject('made'); var child = UITools.CreateChild(go); var heard = [];"
         "UICamera.onHover = function (g, on) { heard.push(g.name + ':' + g.activeSelf + ':' + on); };"
         "UICamera.navigationTarget = made; UICamera.controllerPointer.underPointer = child;"
         "UICamera.navigationTarget = null; UICamera.onHover = null;"
         "var childName = child.name;",
         "heard.join() === 'made:true:true,' + childName + ':true:false,made:true:false'", nullptr, nullptr, nullptr},
        // The helpers' older names give the text helpers' answers.
        {"UITools colour text and markup",
         "var hex = UITools.ColorToHex(new DazazEngine.Color(1, 128 / 255, 0, 0.5));"
         "var green = UITools.HexToColor('xx00FF00', 2); var plain = UITools.RemoveMarkup('[ff0000]red[-] text');",
         "hex === 'FF8000' && green.r === 0 && green.g === 1 && green.b === 0 && plain === 'red text'", nullptr,
         nullptr, nullptr},
        {"UIPageGrid orderings and UITools activation",
         "var left = UITools.CreateChild(go), right = UITools.CreateChild(go);"
         "left.transform.localPosition = {x: -10, y: 5, z: 0}; right.transform.localPosition = {x: 10, y: -5, z: 0};"
         "var h = UIPageGrid.SortHorizontal(left.transform, right.transform);"
         "var v = UIPageGrid.SortVertical(left.transform, right.transform);"
         "var tree = UITools.CreateChild(go); var leaf = UITools.CreateChild(tree); var b = add(leaf, 'UIButton');"
         "tree.SetActive(false); var before = UITools.IsEnabledAndActive(b); UITools.ActivateTree(tree.transform);",
         "h < 0 && v < 0 && UIPageGrid.SortHorizontal(right.transform, left.transform) > 0 && tree.activeSelf &&"
         " !before && UITools.IsEnabledAndActive(b)",
         nullptr, nullptr, nullptr},
        // An atlas with a replacement gives its sprite list to the replacement.
        {"UIAtlas.spriteRecords through a replacement",
         "var shown = add(UITools.CreateChild(go), 'UIAtlas'); var source = add(UITools.CreateChild(go), 'UIAtlas');"
         "var s = new UISpriteData(); s.name = 'only'; source.spriteRecords.Add(s);"
         "var ref = add(go, 'UIAtlas'); ref.replacement = shown; ref.spriteRecords = source.spriteRecords;",
         "shown.spriteRecords.Count === 1 && shown.spriteRecords.get_Item(0).name === 'only' &&"
         " ref.spriteRecords.Count === 1",
         nullptr, nullptr, nullptr},
        // No pointer holds a press: none is counted, and a press time set
        // now is no time ago.
        {"UICamera pressed sources and a pointer's time since its press",
         "var p = UICamera.controllerPointer; p.pressTime = 0; var since = p.timeSincePress;",
         "UICamera.pressedSourceCount === 0 && UICamera.pressedSourceCount === UICamera.CountInputSources() &&"
         " since >= 0",
         nullptr, nullptr, nullptr},
        // The key table a script replaces is the one the helpers read.
        {"UITools.keyTable",
         "var old = UITools.keyTable; UITools.keyTable = [97, 98]; var set = UITools.keyTable.length;"
         "UITools.keyTable = old;",
         "set === 2 && UITools.keyTable.length === old.length", nullptr, nullptr, nullptr},
        {"UIText.EncodeColorRgb",
         "var red = UIText.EncodeColorRgb(new DazazEngine.Color(1, 0, 0, 0.5));"
         "var mixed = UIText.EncodeColorRgb(new DazazEngine.Color(0, 128 / 255, 1, 1));",
         "red === 'FF0000' && mixed === '0080FF'", nullptr, nullptr, nullptr},
        {"UITools.RenumberWidgetDepths",
         "var ws = [30, 10, 10].map(function (d) { var w = add(UITools.CreateChild(go), 'UIDazaz2DSprite');"
         " w.depth = d; return w; }); UITools.RenumberWidgetDepths(go);",
         "ws[0].depth === 1 && ws[1].depth === 0 && ws[2].depth === 0", nullptr, nullptr, nullptr},
        {"EventDelegate.Set",
         "var runs = 0, other = 0; var ed = new EventDelegate(); ed.Set(function () { ++runs; }); ed.Execute();"
         "var list = add(go, 'UIButton').clickHandlers; EventDelegate.Add(list, function () { ++other; });"
         "EventDelegate.Set(list, function () { runs += 10; }); EventDelegate.Execute(list);",
         "runs === 11 && other === 0 && list.Count === 1 && ed.isValid", nullptr, nullptr, nullptr},
    };
    // The table's order matters because of its first row: RenumberDepths works on the whole scene,
    // so widgets or panels left by rows before it would take numbers of their own and shift the
    // expected 1 and 0. New rows belong after it. Rows that replace something static, such as
    // UICamera.onHover or UITools.keyTable, put it back in their own setup script for the sake of
    // the rows that follow.
    CheckMemberCases("script-only", cases);
}

// A widget joins its panel when it starts: from then on the panel, and only a
// panel on its road up, clips it.
TEST_F(JsUIToolkitBinding, APanelClipsTheWidgetsThatStartedUnderIt)
{
    // Builds two separate trees: w lies under outer, and lone lies under a second panel that has
    // no connection with outer. The answer stored in before is taken in the same script that adds
    // the widget, so no frame has run and the widget has not started yet. Moving that read behind
    // the frame would lose the one case that shows the panel being joined at the start and not
    // when the component is added.
    ASSERT_TRUE(Eval("var root = new DazazEngine.GameObject('root');"
                     "var outer = ScriptComponentApi.AddComponent(root, 'UIPanel');"
                     "outer.clipping = UIPanel.Clipping.SoftClip;"
                     "var w = ScriptComponentApi.AddComponent(UITools.CreateChild(root), 'UIDazaz2DSprite');"
                     "var other = ScriptComponentApi.AddComponent(new DazazEngine.GameObject('other'), 'UIPanel');"
                     "var lone = ScriptComponentApi.AddComponent(UITools.CreateChild(other.gameObject),"
                     " 'UIDazaz2DSprite');"
                     "var before = outer.ClipsWidget(w);"));
    // One frame is enough to start the widgets added above. Without it the two answers expected to
    // be true below would still be false, as before is.
    world.Frame();
    // The five answers come back as one joined string, in the order written: before the start,
    // each widget with its own panel, then outer with a widget of the other tree, and last outer
    // with null. The fourth shows that clipping follows the parents upwards and not the mere
    // existence of a clipping panel; the fifth shows that null gives false and not an error.
    EXPECT_EQ("false,true,true,false,false",
              Text("[before, outer.ClipsWidget(w), other.ClipsWidget(lone), outer.ClipsWidget(lone),"
                   " outer.ClipsWidget(null)].join()"));
}

// The camera's corners and edge midpoints, in the world and relative to a
// transform, on a 1024 x 768 screen.
TEST_F(JsUIToolkitBinding, ScriptsReadTheCamerasCornersAndSides)
{
    UIEventCamera screen;
    // Must come before the table runs, because the row's camera takes its width from the shape of
    // the screen: 1024 / 768 is 4 / 3. On a screen of other proportions the expected corner
    // positions would be wrong.
    screen.Start();
    // With an orthographic size of 1 the view reaches 1 up and down and 4 / 3 to the sides, so the
    // largest corner x is 4 / 3 and the lowest side midpoint has y -1. The holder at (3, 1, 0)
    // only shifts points: the corner at x 4 / 3 and y 1 becomes x -5 / 3 and y 0 relative to it.
    // The form taking a distance is asked for 5, and as the holder has z 0 and no rotation, z
    // stays 5.
    const MemberCase cases[] = {
        {"UITools' camera corners and sides",
         "var cam = add(go, 'DazazEngine.Camera'); cam.orthographic = true; cam.orthographicSize = 1; "
         "cam.nearClipPlane = 0.1; cam.farClipPlane = 100;"
         "var holder = new DazazEngine.GameObject('holder'); holder.transform.position = {x: 3, y: 1, z: 0};"
         "function near(a, b) { return Math.abs(a.x - b.x) < 1e-4 && Math.abs(a.y - b.y) < 1e-4 &&"
         " Math.abs(a.z - b.z) < 1e-4; }"
         "function moved(world, local) { for (var i = 0; i < 4; ++i)"
         " if (!near(holder.transform.InverseTransformPoint(world[i]), local[i])) return false; return true; }"
         "var corners = UITools.GetCameraCorners(cam), cornersIn = UITools.GetCameraCorners(cam, holder.transform);"
         "var sides = UITools.GetCameraSides(cam), sidesIn = UITools.GetCameraSides(cam, holder.transform);"
         "var sidesAtIn = UITools.GetCameraSides(cam, 5, holder.transform);"
         "var xs = corners.map(function (p) { return p.x; }), ys = sides.map(function (p) { return p.y; });",
         "corners.length === 4 && sides.length === 4 && Math.abs(Math.max.apply(null, xs) - 4 / 3) < 1e-4 &&"
         " Math.abs(Math.min.apply(null, ys) + 1) < 1e-4 && moved(corners, cornersIn) && moved(sides, sidesIn) &&"
         " sidesAtIn.every(function (p) { return Math.abs(p.z - 5) < 1e-4; })",
         nullptr, nullptr, nullptr},
    };
    CheckMemberCases("view points", cases);
    // Ends what Start began, after the table has run and while the fixture is still up. It is a
    // plain call at the end of the body, so a return added above it would skip it.
    screen.Stop();
}

// The event camera's pointer records exist from the class's start: a
// script that reads them before any event camera has run finds the three
// mouse buttons and the controller record, and a key hook it installs then
// is the one the event system asks.
TEST_F(JsUIToolkitBinding, TheEventCamerasPointersAreThereForTheFirstScriptThatReadsThem)
{
    // No event camera is added in this test before the read, which is the point of it: the records
    // have to come from the class and not from a component waking up. Index 2 is the last of the
    // three mouse records, so the check covers the end of the array as well as its length. The
    // array is turned into text by joining with commas.
    EXPECT_EQ("true,3,true", Text("[UICamera.controllerPointer != null, UICamera.mousePointers.length,"
                                  " UICamera.mousePointers[2] != null]"));
    // The hook does two things: it notes the key it was asked about and says yes to 13 alone. The
    // answers test the way back from script to C++, and the notes test that the questions arrive
    // with the right key and in order.
    ASSERT_TRUE(Eval("var asked = []; UICamera.keyDownHook = function (key) { asked.push(key); return key === 13; };"));
    // Asked from C++ and not from a script, so the call goes through the event system's own
    // function into the script's function and its boolean comes back. The true here and the false
    // below together rule out a fixed answer that ignores the hook.
    EXPECT_TRUE(UICamera::KeyDown(13));
    EXPECT_FALSE(UICamera::KeyDown(27));
    // Shows that each question reached the hook once and in order. If KeyDown consulted the hook
    // twice, or skipped it for one of the keys, the list would differ even though both answers
    // were right.
    EXPECT_EQ("13,27", Text("asked"));
}
// A touch source a script installs is what the event camera reads its
// touches from: the sample the script builds arrives whole.
TEST_F(JsUIToolkitBinding, AScriptsTouchSourceGivesTheEventCameraItsSamples)
{
    // The hook builds its sample from the index it receives, so the result proves that the
    // argument crossed to the script as well as that the object came back. The two position values
    // differ, so a mix-up of x and y would be noticed.
    ASSERT_TRUE(Eval("UICamera.touchInputHook = function (i) { var s = new TouchSample(); s.touchId = 40 + i;"
                     " s.screenPos = {x: 7, y: 8}; s.taps = 1; return s; };"));
    // Stops the test if the script's assignment did not reach the static field, since the next
    // line calls through that pointer.
    ASSERT_NE(nullptr, UICamera::touchInputHook);
    // Index 2 makes the script compute 40 + 2, which is the 42 expected below. The result is held
    // as a TouchSample of its own, so the checks read plain fields without going through the
    // script again.
    const TouchSample sample = UICamera::touchInputHook->Invoke(2);
    EXPECT_EQ(42, sample.touchId);
    // Exact comparison is fine here, because 8 is a whole number that a float holds without
    // rounding.
    EXPECT_EQ(8.0f, sample.screenPos.y);
    EXPECT_EQ(1, sample.taps);
}
} // namespace js_ui_toolkit_binding_tests

namespace js_ui_toolkit_binding_tests
{
// A script's own object where a member takes an engine object, a bound value
// or a handler is named by the member and the argument, not by the class of
// the handle that carries it to the engine.
TEST_F(JsUIToolkitBinding, AScriptsOwnObjectWhereABoundTypeIsTakenIsNamedByTheMember)
{
    // The helper failure turns an outcome into text: the word none when the call goes through,
    // otherwise the error followed by the file and line it was raised at. Catching the error in
    // the script lets the script as a whole succeed, so the test can examine the message
    // afterwards. The variable list is there for the second case, which needs a real callback
    // list.
    ASSERT_TRUE(Eval("var go = new DazazEngine.GameObject('own');"
                     "var list = ScriptComponentApi.AddComponent(go, 'UIButton').clickHandlers;"
                     "function failure(call) { try { call(); return 'none'; } catch (e) {"
                     " return String(e) + ' @' + e.fileName + ':' + e.lineNumber; } }"));
    // The first two cases differ in the list alone: null in one and a real list in the other. Both
    // must complain about the argument named call, so the faulty callback is reported whether or
    // not there is a list to search. The expected texts are beginnings or parts of the message,
    // not the whole of it.
    const struct
    {
        const char* call;
        const char* text;
    } cases[] = {
        {"EventDelegate.Remove(null, {})", "EventDelegate.Remove: argument 'call' is not a function"},
        {"EventDelegate.Remove(list, {})", "EventDelegate.Remove: argument 'call' is not a function"},
        {"go.transform.rotation = {x: 1, y: 2}",
         "DazazEngine.Transform.rotation: argument 'value' is an object of the script's own, not one of the type the "
         "member takes"},
        {"new DazazEngine.Mesh().SetVertices({})",
         "DazazEngine.Mesh.SetVertices: argument 'inVertices' is an object of the script's own"},
    };
    for (const auto& c : cases)
    {
        // From a script file of its own: the error stands at its line (the
        // call's, line 2), not at the glue's.
        const std::string source = std::string("var caught = failure(function () {\n ") + c.call + "; });";
        // The script is handed over as a byte array whose length is the source's byte count, with
        // no terminating zero; the length passed below is the array's own. The engine is called
        // directly here and not through Eval, because the script needs a file name that the check
        // can recognise.
        auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(source.size()));
        std::memcpy(bytes->Data(), source.data(), source.size());
        // A result of 1 is expected although the call inside throws, because failure catches the
        // error and returns it as text. Another result would mean the script itself did not run,
        // and then caught could be undefined or left over from the case before, so the test stops.
        ASSERT_EQ(1, JsNativeApi::EvaluateScript(bytes, bytes->get_Length(), System::String::New("caller.js")));
        const std::string text = Text("caught");
        EXPECT_NE(std::string::npos, text.find(c.text)) << c.call << ": " << text;
        // The handle class is an internal carrier that a script author has never seen, so its name
        // must not turn up in a message meant for them. This is checked apart from the expected
        // text, since a message could contain both.
        EXPECT_EQ(std::string::npos, text.find("JsObjectHandle")) << c.call << ": " << text;
        EXPECT_NE(std::string::npos, text.find(" @caller.js:2")) << c.call << ": " << text;
    }
}
// A script's list of 20,000 callbacks, two in three of them one-shots, run
// once: each one-shot leaves the list as it ran, the entries behind it
// moving down once each. What runs and what stays are as the list's own
// order gives, also when callbacks take themselves out or run the list again.
TEST_F(JsUIToolkitBinding, OneRunOfManyOneShotCallbacksTakesEachOutAsItRan)
{
    // The third argument of Add marks a one-shot. Indices divisible by 3 stay, from 0 to 19998,
    // which makes 6667 callbacks that remain and 13333 that run once. Keepers and one-shots are
    // interleaved, so entries leave from all along the list and not in one block at an end.
    ASSERT_TRUE(Eval("var go = new DazazEngine.GameObject('many');"
                     "var list = ScriptComponentApi.AddComponent(go, 'UIButton').clickHandlers; var runs = 0;"
                     "for (var i = 0; i < 20000; ++i) EventDelegate.Add(list, function () { ++runs; }, i % 3 != 0);"));
    ASSERT_EQ("20000", Text("list.Count"));
    // The counter is static and keeps counting across lists and tests, so its value is noted just
    // before the run and the difference is used. It is read after the list has been filled, so the
    // setup does not enter the result.
    const uint64_t moved = EventDelegate::moved;
    ASSERT_TRUE(Eval("EventDelegate.Execute(list);"));
    // All 20000 callbacks must have run, although the list shrinks under the run. If the position
    // moved on after an entry was taken out, the entry that slid into its place would be skipped
    // and the first number would fall short. The second number is the count of indices divisible
    // by 3.
    EXPECT_EQ("20000 6667", Text("runs + ' ' + list.Count"));
    // Each one-shot moves the entries behind it: those of later places.
    uint64_t behind = 0;
    // The entry that started at index i has 19999 - i entries after it when it leaves, however
    // many before it are already gone, since removals in front do not change what lies behind.
    // Entry 1 moves 19998, entry 2 moves 19997, and entry 19999, a one-shot as well, moves none.
    // The keepers add nothing. The sum comes to 133320000.
    for (uint64_t i = 0; i < 20000; ++i)
        behind += i % 3 != 0 ? 19999 - i : 0;
    // The count has to match exactly. A higher one means entries were moved more than once for a
    // removal, and a lower one means one-shots were not taken out one by one as they ran, which a
    // callback looking at the list during the run could notice.
    EXPECT_EQ(behind, EventDelegate::moved - moved);

    const struct
    {
        // Statements that fill the list using the helpers once and keep defined in the loop. The
        // callbacks refer to variables such as self and again, which are assigned while the list
        // is being filled and therefore hold their functions by the time the list runs.
        const char* entries;
        // In the second case the first callback logs again and starts a nested run while it is
        // still listed, so it logs a second time; the length check of 2 stops a third. The nested
        // run takes it out, runs b and runs and removes c. The outer run then carries on with what
        // is left, which is b alone, giving again,again,b,c,b. In the first case self removes
        // itself during its turn, and c behind it must still run.
        const char* ran;
        // In both cases b is the one callback that stays. In the first, a and c leave as one-shots
        // and self by its own request; in the second, again and c leave during the nested run, and
        // the outer run must not remove something else in their place.
        const char* left;
    } cases[] = {
        {"once('a'); keep('b'); var self = keep('self', function () { EventDelegate.Remove(list, self); });"
         " once('c');",
         "a,b,self,c", "1"},
        {"var again = once('again', function () { if (log.length < 2) EventDelegate.Execute(list); }); keep('b');"
         " once('c');",
         "again,again,b,c,b", "1"},
    };
    for (const auto& c : cases)
    {
        // Each round empties the list first, as it still holds the 6667 keepers or what the round
        // before left, and starts a fresh log. The helper entry logs the name before it calls the
        // extra function, so a nested run appears in the log after the callback that started it.
        // It returns the very function it added, which is what lets a callback pass itself to
        // EventDelegate.Remove.
        ASSERT_TRUE(Eval(std::string("EventDelegate.Set(list, function () {}); list.Clear(); var log = [];"
                                     "function entry(name, also, oneShot) { var f = function () { log.push(name);"
                                     " if (also) also(); }; EventDelegate.Add(list, f, oneShot); return f; }"
                                     "function once(name, also) { return entry(name, also, true); }"
                                     "function keep(name, also) { return entry(name, also, false); }") +
                         c.entries + " EventDelegate.Execute(list);"));
        // The log is joined into one string, so a wrong order, a skipped callback and one that ran
        // twice are all caught by the same comparison. The entries are added to the failure
        // message, as both cases share this line.
        EXPECT_EQ(c.ran, Text("log.join(',')")) << c.entries;
        EXPECT_EQ(c.left, Text("list.Count")) << c.entries;
    }
}
} // namespace js_ui_toolkit_binding_tests
