// Scripts drive the UI toolkit's components by their member names: each is
// added to a game object from the script, read, set and operated through the
// generated binding, and a value outside what the member takes is refused
// while the component keeps what it had.
#include <gtest/gtest.h>

#include <string>

#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsBindingTest.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"

namespace js_toolkit_component_binding_tests
{
// Fixture for tests that create game objects from script. The tests share one convention: a script
// global array named made, declared in a test's first Eval, which holds each game object the test
// creates. Script variables declared with var stay visible to later Eval and Text calls, so a test
// can build in one call and check in the next.
class JsToolkitComponentBindingTest : public JsBindingTest
{
protected:
    // Runs after a failed ASSERT too, so a test that stops halfway still has its objects
    // destroyed, provided they were pushed to made before the failing step.
    void TearDown() override
    {
        // Reads made.length, so a test that creates no game object still declares made as an empty
        // array, as the sprite record test does.
        js_script_eval::Eval("for (var i = 0; i < made.length; ++i) DazazEngine.Object.DestroyImmediate(made[i]);");
        // The base goes last, so that the script above still runs in the state the test left
        // behind.
        JsBindingTest::TearDown();
    }
};

// Every case builds its component `c` on a fresh game object `go` (the
// components named in `with` first), drives it, checks what it reads back,
// then gives it a value it must refuse: the warning names the member and the
// value, and the check after it shows the old value kept.
TEST_F(JsToolkitComponentBindingTest, ScriptsReadSetAndOperateEachComponentAndItsRefusedValuesKeepTheOldOnes)
{
    // One row of the table. The strings are script pieces run in the order build, drive, expect,
    // refuse, kept, all against the same c. A field with nothing to say holds "" and not null: the
    // loop builds a std::string from with and reads the first character of warning.
    struct Case
    {
        const char* component;
        // Split at commas without trimming, so a space after a comma would become part of the next
        // component's name.
        const char* with;   // components added before it, comma separated, or ""
        // Statements, not an expression. They must run through without an uncaught exception, or
        // the test stops at this row.
        const char* drive;  // reads, sets and calls
        // One expression whose text must be exactly "true". An && chain yields its last operand,
        // so the last term has to be a real boolean; an earlier term such as c.canPlay only needs
        // to be truthy.
        const char* expect; // true after drive
        // Refusal takes two forms. A value of the right type but out of range logs a warning and
        // the script goes on. A value of the wrong type, such as a string for a number, throws, so
        // those rows catch the error themselves and store its text in caught. Empty when the row
        // has nothing to refuse.
        const char* refuse; // a value out of the member's contract
        // Text to look for in the log; empty for rows that throw or refuse nothing. Script NaN and
        // Infinity are expected here as nan and inf.
        const char* warning;
        // Evaluated for each row, so rows without a refusal still need an expression that is true.
        // Rows that throw also test caught here, to see that the error names the member.
        const char* kept; // true after refuse
    };
    // Enum members are set by name and mostly checked as numbers, which pins their values for
    // scripts: UIPlaySound.Trigger.Enable must read back as 6. Some rows check derived or adjusted
    // values instead: 4 columns by 3 rows give itemsPerPage 12, and an itemSpacing of -5 on
    // UIRefillingList reads back as 0. A row holds a single refusal, so UIRecyclingWrapContent has
    // two rows to cover two of them.
    const Case cases[] = {
        {"UIPlaySound", "", "c.volume = 0.5; c.pitch = 2; c.trigger = UIPlaySound.Trigger.Enable; c.Play();",
         "c.volume === 0.5 && c.pitch === 2 && c.trigger === 6 && c.canPlay && c.audioClip == null", "c.trigger = 12;",
         "UIPlaySound.trigger: 12 is not a value of Trigger", "c.trigger === 6"},
        {"UIPlayAnimation", "",
         "c.clipName = 'open'; c.playDirection = UIPlayDirection.Reverse; c.trigger = UIPlayTrigger.Press;"
         " c.PlayForward(); c.Play(false, false); c.PlayReverse();",
         "c.clipName === 'open' && c.playDirection === -1 && c.dualState && UIPlayAnimation.current == null"
         " && c.animation == null",
         "c.trigger = 14;", "UIPlayAnimation.trigger: 14 is not a value of UIPlayTrigger", "c.trigger === 2"},
        {"UIPlayTween", "",
         "c.tweenGroup = 3; c.includeChildren = true; c.disableCondition = UIDisableCondition.AfterForward;"
         " c.Play(true);",
         "c.tweenGroup === 3 && c.includeChildren && c.disableCondition === 1 && go.activeSelf"
         " && UIPlayTween.current == null",
         "c.enableCondition = 5;", "UIPlayTween.enableCondition: 5 is not a value of UIEnableCondition",
         "c.enableCondition === UIEnableCondition.SkipWhenInactive"},
        {"UIPopupList", "",
         "c.AddItem('one'); c.AddItem('two', 7); c.RemoveItemByData(7); c.fontSize = 20;"
         " c.openOn = UIPopupList.OpenOn.DoubleClick; c.Set('one', false); c.CloseSelf();",
         "c.activeFontSize === 20 && c.activeFontScale === 1 && c.openOn === 2 && !UIPopupList.isOpen"
         " && !c.isValid && c.data == null && c.atlas == null",
         "c.openOn = 9;", "UIPopupList.openOn: 9 is not a value of OpenOn", "c.openOn === 2"},
        {"UIProgressBar", "",
         "c.value = 0.25; c.fillDirection = UIProgressBar.FillDirection.TopToBottom; c.SetValue(0.75, false);",
         "c.value === 0.75 && c.isInverted && !c.isHorizontal && c.fillDirection === 3 && c.foreground == null",
         "c.value = NaN;", "UIProgressBar.value: nan is not finite", "c.value === 0.75"},
        {"UISlider", "", "c.valueAlias = 0.5; c.invertedAlias = true;",
         "c.value === 0.5 && c.valueAlias === 0.5 && !c.invertedAlias && !c.hasActiveCollider"
         " && c instanceof UIProgressBar",
         "c.valueAlias = Infinity;", "UISlider.valueAlias: inf is not finite", "c.value === 0.5"},
        {"UIScrollBar", "", "c.handleSize = 0.5; c.value = 0.25;",
         "c.handleSize === 0.5 && c.value === 0.25 && c instanceof UISlider", "c.handleSize = NaN;",
         "UIScrollBar.handleSize: nan is not finite", "c.handleSize === 0.5"},
        {"UIScrollView", "UIPanel",
         "c.movement = UIScrollView.Movement.Vertical; c.momentum = {x: 0, y: 3, z: 0}; c.InvalidateBounds();"
         " c.StopSpring();",
         "c.canScrollVertically && !c.canScrollHorizontally && c.momentum.y === 3 && c.panel != null"
         " && !c.isDragging && c.dragInertia === UIScrollView.DragInertia.MomentumWithSpring",
         "c.movement = 8;", "UIScrollView.movement: 8 is not a value of Movement", "c.movement === 1"},
        {"UIToggle", "", "c.group = 2; c.value = true; c.optionCanBeNone = true;",
         "c.value && c.startsActive && c.group === 2 && UIToggle.GetActiveToggle(5) == null && !c.isColliderEnabled",
         "try { c.group = 'two'; } catch (e) { caught = String(e); }", "", "c.group === 2 && /group/.test(caught)"},
        {"TweenAlpha", "", "c.duration = 2; c.tweenFactor = 0.5; c.style = UITweener.Style.PingPong; c.Toggle();",
         "c.duration === 2 && c.tweenFactor === 0.5 && c.style === 2 && c.direction === UITweener.Direction.Reverse"
         " && c instanceof UITweener",
         "c.duration = -1;", "UITweener.duration: -1 is not finite and at least 0", "c.duration === 2"},
        {"UISpriteAnimation", "UISprite", "c.framesPerSecond = 12; c.namePrefix = 'walk'; c.loop = false; c.Pause();",
         "c.framesPerSecond === 12 && c.namePrefix === 'walk' && !c.loop && !c.isPlaying && c.frames === 0",
         "try { c.framesPerSecond = 'fast'; } catch (e) { caught = String(e); }", "",
         "c.framesPerSecond === 12 && /framesPerSecond/.test(caught)"},
        {"UISprite", "", "c.SetAtlasSprite(null); c.type = 1; c.spriteName = 'icon'; c.applyGradient = true;",
         "c.type === 1 && c.spriteName === 'icon' && c.applyGradient && !c.isValid && c.width === 100"
         " && c.GetAtlasSprite() == null && c instanceof UISpriteBase && (c.fillAmount = 0.25, c.fillAmount === 0.25)",
         "c.type = 9;", "UISprite.type: 9 is not in [0, 4]", "c.type === 1"},
        {"UITexture", "", "c.uvRect = new DazazEngine.Rect(0, 0, 0.5, 0.25); c.fixedAspect = true;",
         "c.uvRect.height === 0.25 && c.fixedAspect && c.mainTexture == null && c.material == null && c.height === 100"
         " && c instanceof UISpriteBase && (c.fillAmount = 0.5, c.fillAmount === 0.5)",
         "c.border = new DazazEngine.Vector4(NaN, 0, 0, 0);", "UITexture.border: (nan, 0, 0, 0) is not finite",
         "c.border.x === 0"},
        {"UIRefillingList", "", "c.itemSpacing = -5; c.scrollAwayThreshold = 20; c.SetItemCount(0);",
         "c.itemSpacing === 0 && c.scrollAwayThreshold === 20 && !c.isInitialized && c.itemCount === 0"
         " && UIRefillingList.MeasureSelf(go.transform).size.x === 0",
         "try { c.scrollAwayThreshold = {}; } catch (e) { caught = String(e); }", "",
         "c.scrollAwayThreshold === 20 && /scrollAwayThreshold/.test(caught)"},
        {"UIRecyclingWrapContent", "", "c.itemSpacing = 80; c.limitToItemCount = false;",
         "c.itemSpacing === 80 && !c.limitToItemCount && !c.CacheScrollView() && c.scrollView == null",
         "c.MovePanelTo(false, {x: NaN, y: 0}, {x: 0, y: 0, z: 0});",
         "UIRecyclingWrapContent.MovePanelTo(clipOffset): (nan, 0) is not finite", "c.itemSpacing === 80"},
        {"UIRecyclingWrapContent", "", "c.itemSpacing = 120;", "c.itemSpacing === 120", "c.itemSpacing = -4;",
         "UIRecyclingWrapContent.itemSpacing: -4 is not finite and at least 1", "c.itemSpacing === 120"},
        {"UIPagedScrollGrid", "", "c.columnsPerPage = 4; c.rowsPerPage = 3; c.pageGap = 12;",
         "c.itemsPerPage === 12 && c.pageGap === 12 && c.currentPage === 0 && c instanceof UIRecycleGrid"
         " && c.itemWidth === 100",
         "c.rowsPerPage = 0;", "UIPagedScrollGrid.rowsPerPage: 0 is not finite and at least 1",
         "c.itemsPerPage === 12"},
        {"UISavedOption", "", "c.saveKey = ''; var derived = c.key; c.saveKey = 'volume'; c.StoreBarValue();",
         "c.key === 'volume' && derived === 'UI Saved Option: UISavedOption'",
         "try { c.saveKey = 5; } catch (e) { caught = String(e); }", "",
         "c.saveKey === 'volume' && /saveKey/.test(caught)"},
        {"UISchemeVisibility", "",
         "var shown = new DazazEngine.GameObject('shown'); made.push(shown); c.target = shown;"
         " c.showForMouse = c.showForTouch = c.showForController = false; c.OnSchemeChanged();",
         "!shown.activeSelf && c.target === shown", "", "", "c.target === shown"},
        {"UISoundVolume", "UISlider", "c.OnVolumeChanged();", "c instanceof UISoundVolume", "", "", "true"},
        {"UISnapshotPoint", "", "c.orthoSize = 12; c.fieldOfView = 50; c.orthographic = false;",
         "c.orthoSize === 12 && c.fieldOfView === 50 && !c.orthographic && c.nearClip === -100", "c.nearClip = NaN;",
         "nearClip", "c.nearClip === -100"},
        {"UITable", "",
         "c.columns = 2; c.sorting = UITable.Sorting.Alphabetic; c.cellPadding = {x: 4, y: 2};"
         " c.set_repositionNow(true); c.Reposition();",
         "c.columns === 2 && c.sorting === 1 && c.cellPadding.x === 4 && c.enabled", "c.pivot = 11;",
         "UITable.pivot: 11 is not a value of Pivot", "c.pivot === UIWidget.Pivot.TopLeft"},
        {"UIWrapContent", "", "c.itemSize = 64; c.minIndex = -3; c.cullContent = false;",
         "c.itemSize === 64 && c.minIndex === -3 && !c.cullContent && !c.CacheScrollView()", "c.itemSize = 0;",
         "UIWrapContent.itemSize: 0 is not finite and at least 1", "c.itemSize === 64"},
        {"UITextList", "",
         "c.paragraphHistory = 5; c.style = UITextList.Style.Chat; c.Add('hello'); c.Clear(); c.OnScroll(1);",
         "c.paragraphHistory === 5 && c.style === 1 && !c.isValid && c.scrollHeight === 0 && c.lineHeight === 20",
         "c.scrollValue = NaN;", "UITextList.scrollValue: nan is not finite", "c.scrollValue === 0"},
        {"UITooltip", "", "c.fadeSpeed = 4; c.scalingTransitions = false; UITooltip.Hide();",
         "c.fadeSpeed === 4 && !c.scalingTransitions && !UITooltip.isVisible", "c.SetAlpha(NaN);",
         "UITooltip.SetAlpha(a): nan is not finite", "c.fadeSpeed === 4"},
        {"UIStretch", "", "c.style = UIStretch.Style.Both; c.relativeSize = {x: 0.5, y: 1}; c.runOnlyOnce = false;",
         "c.style === 3 && c.relativeSize.x === 0.5 && !c.runOnlyOnce", "c.style = 7;",
         "UIStretch.style: 7 is not a value of Style", "c.style === 3"},
        {"UIViewportCamera", "", "c.fullSize = 2; c.topLeft = go.transform;",
         "c.fullSize === 2 && c.topLeft === go.transform && c.sourceCamera == null", "c.fullSize = Infinity;",
         "fullSize", "c.fullSize === 2"},
        {"UIToggledComponents", "", "c.Toggle(); c.ReleaseListeners();", "c instanceof UIToggledComponents", "", "",
         "true"},
        {"UIToggledObjects", "", "c.ReleaseListeners(); c.Toggle();", "c instanceof UIToggledObjects", "", "", "true"},
    };
    // Declared once, outside the loop, so made gathers the objects of all rows for TearDown.
    // Declaring it again per row would drop the earlier ones.
    ASSERT_TRUE(Eval("var made = [], caught = '';"));
    // An ASSERT failure ends the whole test and skips the remaining rows; an EXPECT failure is
    // reported and the loop goes on. The component name streamed into each check tells which row
    // failed.
    for (const Case& c : cases)
    {
        // Clearing caught keeps an error from an earlier row from satisfying this row's kept
        // check. The object is pushed to made before components are added, so it is destroyed even
        // if adding one fails.
        std::string build =
            std::string("caught = ''; var go = new DazazEngine.GameObject('") + c.component + "'); made.push(go);";
        // Takes one name off the front per pass. For "A,B" the first pass adds A and leaves "B";
        // the second finds no comma, so substr takes the whole rest and with becomes empty, which
        // ends the loop. An empty list makes no pass.
        for (std::string with = c.with; !with.empty();)
        {
            const size_t comma = with.find(',');
            build += " ScriptComponentApi.AddComponent(go, '" + with.substr(0, comma) + "');";
            with = comma == std::string::npos ? "" : with.substr(comma + 1);
        }
        // The component under test is added last, so those it is listed with are already on the
        // object, such as UIPanel before UIScrollView.
        build += std::string(" var c = ScriptComponentApi.AddComponent(go, '") + c.component + "');";
        ASSERT_TRUE(Eval(build)) << c.component;
        // An ASSERT because the later pieces all use c. The loose comparison with null also
        // catches undefined.
        ASSERT_EQ("true", Text("c != null")) << c.component;
        ASSERT_TRUE(Eval(c.drive)) << c.component;
        EXPECT_EQ("true", Text(c.expect)) << c.component;
        // Created after drive has run, so that only messages logged from the refusal onwards are
        // counted. Each row gets a fresh one.
        LogCapture log;
        // Must succeed even though the value is refused: a refusal by warning does not stop the
        // script, and rows that expect an exception catch it inside the script.
        ASSERT_TRUE(Eval(c.refuse)) << c.component;
        if (*c.warning != '\0')
        {
            // Exactly one, so a refusal that logs the same warning twice fails as well as one that
            // stays silent.
            EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.component;
        }
        EXPECT_EQ("true", Text(c.kept)) << c.component;
    }
}

// A tweener without a duration finishes on its first step: the script's
// finish callback runs once, with the tweener published as the current one,
// and a callback set afterwards replaces it.
TEST_F(JsToolkitComponentBindingTest, AScriptFinishCallbackRunsWhenATweenerEnds)
{
    // The callback copies UITweener.current into seen while it runs, because the value is gone
    // again by the time the next check reads it. Play finishes the tween within this one script,
    // with no frame stepped in between.
    ASSERT_TRUE(Eval("var made = [], done = 0, seen = null, replaced = 0;"
                     "var go = new DazazEngine.GameObject('fade'); made.push(go);"
                     "var t = ScriptComponentApi.AddComponent(go, 'TweenAlpha');"
                     "t.duration = 0; t.AddOnFinished(function () { ++done; seen = UITweener.current; });"
                     "t.Play(true);"));
    // The array is read as its elements joined by commas: one call, the right tweener seen, the
    // tweener disabled after finishing, and current back to null.
    EXPECT_EQ("1,true,false,true", Text("[done, seen === t, t.enabled, UITweener.current == null]"));
    // Plays the same finished tweener again, so the callback from the first run would count once
    // more if it were still attached.
    ASSERT_TRUE(Eval("t.SetOnFinished(function () { ++replaced; }); t.Play(true);"));
    // Had the new callback been added beside the old one, this would read "2,1".
    EXPECT_EQ("1,1", Text("[done, replaced]"));
}

// A list built by a script over a scroll view takes the scroll view's axis
// and spacing, asks the script's callbacks for nothing until it is filled,
// keeps its count against a value that is no number, and is disposed.
TEST_F(JsToolkitComponentBindingTest, AScriptBuildsAVirtualListOverAScrollView)
{
    // All four callbacks raise the same counter, so a call to any of them shows up in asked. The
    // movement is set before the list is built, since the list is expected to report that axis
    // straight after construction.
    ASSERT_TRUE(
        Eval("var made = [], asked = 0;"
             "var go = new DazazEngine.GameObject('view'); made.push(go);"
             "ScriptComponentApi.AddComponent(go, 'UIPanel');"
             "var view = ScriptComponentApi.AddComponent(go, 'UIScrollView');"
             "view.movement = UIScrollView.Movement.Vertical;"
             "var list = new UIVirtualList(view, 12, function (i) { ++asked; return null; },"
             " function (r, i) { ++asked; }, function (i) { ++asked; return 0; }, function (r) { ++asked; });"));
    // The 12 is the constructor's second argument, and scrollMovement 1 is the number of
    // Movement.Vertical. The count starts at 0.
    EXPECT_EQ("true,1,true,0", Text("[list.itemSpacing === 12, list.scrollMovement, list.scrollView === view,"
                                    " list.itemCount]"));
    // Sets a count without filling the list. The wheel handler shares the counter, so it too must
    // stay uncalled.
    ASSERT_TRUE(Eval("list.itemCount = 4; list.onListWheel = function () { ++asked; };"));
    EXPECT_EQ("4,0", Text("[list.itemCount, asked]"));
    // The error is caught in the script, so Eval succeeds and the text can be checked next.
    ASSERT_TRUE(Eval("var caught = ''; try { list.itemCount = 'many'; } catch (e) { caught = String(e); }"));
    EXPECT_EQ("4,true", Text("[list.itemCount, /itemCount/.test(caught)]"));
    // Disposed while the scroll view still exists; TearDown destroys the view's game object later.
    ASSERT_TRUE(Eval("list.Dispose();"));
    // Either answer passes, so this only requires that scrollView can still be read after Dispose
    // and gives null or the same view.
    EXPECT_EQ("true", Text("list.scrollView == null || list.scrollView === view"));
}

// A sprite record made by a script copies borders and rectangles in the
// record's own argument order (left, bottom, right, top); a missing source
// is refused.
TEST_F(JsToolkitComponentBindingTest, ScriptsMakeAndCopySpriteRecords)
{
    // Four different border values make a swapped side visible. The record t gets a name of its
    // own first, so the copy has to overwrite it for the name check below to hold.
    ASSERT_TRUE(Eval("var made = [];"
                     "var r = new UISpriteRecord(); r.SetBorder(1, 2, 3, 4); r.SetRect(5, 6, 70, 80);"
                     "var s = new UISpriteRecord(); s.CopyBorderFrom(r);"
                     "var t = new UISpriteRecord(); t.name = 'copy'; t.CopyFrom(r);"));
    // Padding was never set on r, and copying the border must not make s report any.
    EXPECT_EQ("1,2,3,4,true,false", Text("[s.borderLeft, s.borderBottom, s.borderRight, s.borderTop, s.hasBorder,"
                                         " s.hasPadding]"));
    // CopyBorderFrom leaves the size alone, so s keeps width 0, while CopyFrom brings over 70 by
    // 80.
    EXPECT_EQ("0,70,80", Text("[s.width, t.width, t.height]"));
    EXPECT_EQ("true", Text("t.name === r.name"));
    // A missing record is refused and the copy keeps what it had.
    ASSERT_TRUE(Eval("var caught = ''; try { t.CopyFrom(null); } catch (e) { caught = String(e); }"));
    // The width of 70 comes from the earlier copy, so the failed call has not reset it.
    EXPECT_EQ("70,true", Text("[t.width, /NullReference/.test(caught)]"));
}
} // namespace js_toolkit_component_binding_tests
