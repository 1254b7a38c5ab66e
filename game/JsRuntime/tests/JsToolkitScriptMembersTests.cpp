// Members of the UI toolkit a game script calls and no plug-in step does,
// driven as a script drives them: a label's text queries over a real font,
// panels, anchors, lists and callbacks, each checked by what it changed.
#include <gtest/gtest.h>

#include <string>

#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsBindingTest.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "managed/engine/Component.h"
#include "managed/engine/Sprite.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/UIToolkit/Localization.h"
#include "plugins/UIToolkit/UIDazaz2DSprite.h"
#include "plugins/UIToolkit/UIFont.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MonospaceFontData.h"
#include "tests/support/ScriptGameObjects.h"
#include "tests/support/UIEventCamera.h"

namespace js_toolkit_script_members_tests
{
class JsToolkitScriptMembers : public JsBindingTest
{
protected:
    void SetUp() override
    {
        JsBindingTest::SetUp();
        // The font scripts find by name: ten pixels a character.
        auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New("mono"));
        UIFont* font = ro2ded::As<UIFont>(go->GameObjectAddComponent(System::Type::Of<UIFont>()));
        ui_text_test_support::FillMonospace(font->get_fontData());
        ASSERT_TRUE(Eval("function add(o, n) { return ScriptComponentApi.AddComponent(o, n); }"
                         "var mono = ScriptComponentApi.GetComponent(DazazEngine.GameObject.Find('mono'), 'UIFont');"));
        ASSERT_EQ("true", Text("mono != null"));
    }
    void TearDown() override
    {
        DestroyAllScriptGameObjects();
        // The languages, texts and overrides a script set are the process's
        // until the runtime ends: the next test starts without them.
        Localization::ResetStatics();
        JsBindingTest::TearDown();
    }
};

// A label over the monospace font answers a script's position queries by
// what it prints: the character, the word and the link under a point.
TEST_F(JsToolkitScriptMembers, ALabelAnswersWhatLiesUnderAPoint)
{
    const MemberCase cases[] = {
        {"UILabel queries",
         "var lbl = add(go, 'UILabel'); lbl.bitmapFont = mono; lbl.pivot = UIWidget.Pivot.TopLeft;"
         "lbl.SetDimensions(1000, 100); lbl.text = 'go [url=http://x]here[/url] now'; lbl.ProcessText();"
         "var first = lbl.FindCharacterIndex({x: 3, y: -5});"
         "var later = lbl.FindCharacterIndex({x: 55, y: -5});"
         "var word = lbl.GetWordAtPosition({x: 5, y: -5});"
         "var link = lbl.GetLinkAtPosition({x: 45, y: -5});"
         "var noLink = lbl.GetLinkAtPosition({x: 5, y: -5});",
         "first === 0 && later === lbl.GetCharacterAtPosition({x: 55, y: -5}, false) && later > 0 &&"
         " word === 'go' && link === 'http://x' && noLink == null && lbl.printedText.length > 0",
         nullptr, nullptr, nullptr},
        // The effect colour only redraws a label that draws an effect; the
        // modifier turns the printed text at once.
        {"UILabel effect colour and modifier",
         "var lbl = add(go, 'UILabel'); lbl.bitmapFont = mono; lbl.SetDimensions(400, 40); lbl.text = 'Mixed';"
         "lbl.ProcessText(); lbl.effect = UILabel.Effect.Shadow;"
         "lbl.effectColor = new DazazEngine.Color(1, 0, 0, 1);"
         "lbl.modifier = UILabel.TextModifier.ToUpper;",
         "lbl.effectColor.r === 1 && lbl.effectColor.g === 0 && lbl.transformedText === 'MIXED' &&"
         " lbl.printedText === 'MIXED'",
         "lbl.effectColor = new DazazEngine.Color(NaN, 0, 0, 1);", "UILabel.effectColor: (nan, 0, 0, 1) is not finite",
         "lbl.effectColor.r === 1"},
        // The text engine's metrics follow the font it is given.
        {"UIText.RefreshMetrics",
         "UIText.bitmapFont = mono; UIText.requestedSize = 16; UIText.RefreshMetrics(); var at16 = UIText.lineAdvance;"
         "UIText.requestedSize = 32; UIText.RefreshMetrics();",
         "at16 === 16 && UIText.lineAdvance === 32 && UIText.pixelSize === 32", nullptr, nullptr, nullptr},
    };
    CheckMemberCases("label", cases);
}

// Panels, anchors and layout helpers as a script calls them.
TEST_F(JsToolkitScriptMembers, PanelsAnchorsAndBoundsFollowAScriptsCalls)
{
    const MemberCase cases[] = {
        {"UIPanel.ConstrainTargetToBounds",
         "var panel = add(go, 'UIPanel'); panel.clipping = UIPanel.Clipping.ConstrainOnly;"
         "panel.baseClipRegion = new DazazEngine.Vector4(0, 0, 200, 200); panel.clipSoftness = {x: 0, y: 0};"
         "var item = UITools.CreateChild(go); var w = add(item, 'UIDazaz2DSprite'); w.SetDimensions(50, 50);"
         "item.transform.localPosition = {x: 300, y: 0, z: 0};"
         "var moved = panel.ConstrainTargetToBounds(item.transform, true);"
         "var again = panel.ConstrainTargetToBounds(item.transform, true);",
         "moved && !again && item.transform.localPosition.x === 75", nullptr, nullptr, nullptr},
        {"UIAnchoredRect.SetAnchor with relative sides",
         "var box = add(go, 'UIDazaz2DSprite'); var host = new DazazEngine.GameObject('host');"
         "var hw = add(host, 'UIDazaz2DSprite'); hw.SetDimensions(200, 100);"
         "box.SetAnchor(host, 0.25, 0, 0.75, 1);",
         "box.leftAnchor.target === host.transform && box.leftAnchor.relative === 0.25 &&"
         " box.rightAnchor.relative === 0.75 && box.topAnchor.relative === 1 && box.leftAnchor.absolute === 0 &&"
         " box.width === 100 && box.height === 100",
         "box.SetAnchor(host, NaN, 0, 1, 1);", "UIAnchoredRect.SetAnchor(left): nan is not finite",
         "box.leftAnchor.relative === 0.25"},
        {"UIAnchoredRect/SideAnchor.Set with a target",
         "var box = add(go, 'UIDazaz2DSprite'); var host = new DazazEngine.GameObject('host');"
         "box.leftAnchor.Set(host.transform, 0.5, 2.6);",
         "box.leftAnchor.target === host.transform && box.leftAnchor.relative === 0.5 && box.leftAnchor.absolute === 3",
         "box.leftAnchor.Set(host.transform, 0.5, Infinity);", "SideAnchor.Set(abs): inf is not finite",
         "box.leftAnchor.absolute === 3"},
        {"UIMath.RelativeWidgetBounds with hidden children",
         "var w = add(go, 'UIDazaz2DSprite'); w.SetDimensions(40, 20);"
         "var hidden = UITools.CreateChild(go); var h = add(hidden, 'UIDazaz2DSprite'); h.SetDimensions(200, 20);"
         "hidden.SetActive(false);"
         "var seen = UIMath.RelativeWidgetBounds(go.transform, false);"
         "var all = UIMath.RelativeWidgetBounds(go.transform, true);",
         "seen.size.x === 40 && all.size.x === 200", nullptr, nullptr, nullptr},
        {"WidgetPlacement.Refresh",
         "var wp = add(go, 'WidgetPlacement'); go.transform.localPosition = {x: 7, y: 0, z: 0}; wp.Refresh();",
         "go.transform.localPosition.x === 7 && wp.enabled", nullptr, nullptr, nullptr},
        {"UIScrollView bars and notifications",
         "var p = add(go, 'UIPanel'); p.clipping = UIPanel.Clipping.SoftClip;"
         "p.baseClipRegion = new DazazEngine.Vector4(0, 0, 100, 100); var sv = add(go, 'UIScrollView');"
         "sv.movement = UIScrollView.Movement.Vertical; var bar = add(UITools.CreateChild(go), 'UIScrollBar');"
         "var content = add(UITools.CreateChild(go), 'UIDazaz2DSprite'); content.SetDimensions(100, 400);"
         "sv.verticalBar = bar; var whole = bar.handleSize; sv.onStopped = function () {}; sv.RefreshBars();"
         "sv.ReleaseNotifications();",
         "whole === 1 && bar.handleSize > 0.2 && bar.handleSize < 0.3 && sv.onStopped == null", nullptr, nullptr,
         nullptr},
    };
    CheckMemberCases("layout", cases);
}

// Components' script-only members: what each one set is what the script
// reads back, and callbacks a script releases are gone.
TEST_F(JsToolkitScriptMembers, ComponentsTakeWhatAScriptSetsAndDropWhatItReleases)
{
    const MemberCase cases[] = {
        {"UIAtlas.SortByName",
         "var atlas = add(go, 'UIAtlas');"
         "['b', 'a10', 'a2'].forEach(function (n) { var s = new UISpriteData(); s.name = n;"
         " atlas.spriteRecords.Add(s); });"
         "atlas.SortByName(); var plain = atlas.spriteRecords.get_Item(0).name + atlas.spriteRecords.get_Item(1).name;"
         "atlas.SortByNameNatural();"
         "var natural = atlas.spriteRecords.get_Item(0).name + atlas.spriteRecords.get_Item(1).name;",
         "plain === 'a10a2' && natural === 'a2a10' && atlas.spriteRecords.get_Item(2).name === 'b'", nullptr, nullptr,
         nullptr},
        {"UIFont uv rectangle and dynamic texture",
         "var f = add(go, 'UIFont'); f.uvRect = new DazazEngine.Rect(0, 0, 0.5, 0.25);",
         "f.uvRect.width === 1 && f.uvRect.height === 1 && f.dynamicTexture == null", nullptr, nullptr, nullptr},
        // A font with data takes a new sprite name and forgets the sprite it
        // had found: the next read finds the one the name gives.
        {"UIFont sprite name and texture height on a font with data",
         "var atlas = add(new DazazEngine.GameObject('glyph atlas'), 'UIAtlas');"
         "['plain', 'bold'].forEach(function (n) { var s = new UISpriteData(); s.name = n;"
         " atlas.spriteRecords.Add(s); });"
         "var f = add(go, 'UIFont'); f.spriteName = 'plain'; f.atlas = atlas; var first = f.sprite.name;"
         "f.spriteName = 'bold'; f.textureHeight = 64;",
         "first === 'plain' && f.spriteName === 'bold' && f.sprite.name === 'bold' && f.textureHeight === 64 &&"
         " f.premultipliedAlpha === atlas.premultipliedAlpha",
         nullptr, nullptr, nullptr},
        {"UILabel font asset and text sizes",
         "var lf = add(UITools.CreateChild(go), 'UILabel'); lf.fontAsset = mono; lf.width = 90; lf.height = 30;",
         "lf.bitmapFont === mono && lf.fontAsset === mono && lf.textWidth === 90 && lf.textHeight === 30", nullptr,
         nullptr, nullptr},
        // The alias goes through the bar's value: kept in [0, 1].
        {"UIScrollBar.valueAlias",
         "var sb = add(go, 'UIScrollBar'); sb.valueAlias = 0.25; var quarter = sb.value; sb.valueAlias = 3;",
         "quarter === 0.25 && sb.value === 1 && sb.valueAlias === 1", nullptr, nullptr, nullptr},
        // On this player fixed-on-mobile scales as fixed; the others are
        // what the root was given.
        {"UIRoot.activeScalingMode",
         "var root = add(go, 'UIRoot'); var modes = [UIRoot.ScalingMode.Flexible, UIRoot.ScalingMode.Fixed,"
         " UIRoot.ScalingMode.FixedOnMobile].map(function (m) { root.scalingMode = m;"
         " return root.activeScalingMode; });",
         "modes.join() === [UIRoot.ScalingMode.Flexible, UIRoot.ScalingMode.Fixed, UIRoot.ScalingMode.Fixed].join() &&"
         " root.scalingMode === UIRoot.ScalingMode.FixedOnMobile",
         nullptr, nullptr, nullptr},
        {"UIButtonColor.state",
         "var sc = add(UITools.CreateChild(go), 'UIButtonColor'); sc.state = UIButtonColor.State.Disabled;",
         "sc.state === UIButtonColor.State.Disabled", nullptr, nullptr, nullptr},
        // A delegate given a new target calls the named method on it, not on
        // the target it had bound its call to.
        {"EventDelegate.target",
         "function layout(name) { var o = new DazazEngine.GameObject(name); o.transform.parent = go.transform;"
         " var w = add(UITools.CreateChild(o), 'UIDazaz2DSprite'); w.width = 20; w.height = 40;"
         " return {layout: add(o, 'ChildLayout'), first: w.transform}; }"
         "var one = layout('one'), two = layout('two'); var ed = new EventDelegate(one.layout, 'Reposition');"
         "var ran = ed.Execute(); var before = two.first.localPosition.y; ed.target = two.layout; ed.Execute();",
         "ran && one.first.localPosition.y === -20 && before === 0 && two.first.localPosition.y === -20 &&"
         " ed.target === two.layout",
         nullptr, nullptr, nullptr},
        // The form with a sort flag parents the child and lays the grid out,
        // as the plain form does.
        {"UIPageGrid.AddChild with a sort flag",
         "var ag = add(UITools.CreateChild(go), 'UIPageGrid'); ag.columnsPerRow = 3; ag.cellWidth = 60;"
         "var first = new DazazEngine.GameObject('first'), late = new DazazEngine.GameObject('late');"
         "ag.AddChild(first.transform); ag.AddChild(late.transform, true);",
         "late.transform.parent === ag.transform && first.transform.parent === ag.transform &&"
         " late.transform.localPosition.x !== first.transform.localPosition.x",
         nullptr, nullptr, nullptr},
        // The font a label draws with, as a script names it.
        {"UILabel.currentFont",
         "var cl = add(UITools.CreateChild(go), 'UILabel'); var none = cl.currentFont; cl.currentFont = mono;",
         "none == null && cl.currentFont === mono && cl.bitmapFont === mono", nullptr, nullptr, nullptr},
        // The form that would record an editor undo makes the child as the
        // plain form does.
        {"UITools.CreateChild with an undo flag",
         "var u = UITools.CreateChild(go, true), plain = UITools.CreateChild(go);",
         "u.transform.parent === go.transform && u.layer === plain.layer && u.transform.localPosition.x === 0 &&"
         " go.transform.childCount === 2",
         nullptr, nullptr, nullptr},
        {"UIPageIndicator.atlas",
         "var atlas = add(new DazazEngine.GameObject('dots'), 'UIAtlas'); var pi = add(go, 'UIPageIndicator');"
         "pi.atlas = atlas; var kept = pi.atlas === atlas; pi.atlas = null;",
         "kept && pi.atlas == null", nullptr, nullptr, nullptr},
        {"UIPopupList font and collider",
         "var pl = add(go, 'UIPopupList'); var noCollider = pl.isColliderEnabled; var none = pl.currentFont;"
         "var box = add(go, 'DazazEngine.BoxCollider'); var withCollider = pl.isColliderEnabled; box.enabled = false;"
         "pl.currentFont = mono;",
         "!noCollider && none == null && withCollider && !pl.isColliderEnabled && pl.currentFont === mono", nullptr,
         nullptr, nullptr},
        {"UIProgressBar foreground and background",
         "var bar = add(go, 'UIProgressBar'); var fg = add(UITools.CreateChild(go), 'UIDazaz2DSprite');"
         "var bg = add(UITools.CreateChild(go), 'UIDazaz2DSprite'); bar.foreground = fg; bar.background = bg;"
         "bar.value = 0.25; bar.RefreshVisuals();",
         "bar.foreground === fg && bar.background === bg && fg.drawRegion.z === 0.25", nullptr, nullptr, nullptr},
        {"UISprite gradient and mirror",
         "var s = add(go, 'UISprite'); s.applyGradient = true; s.gradientTop = new DazazEngine.Color(1, 0, 0, 1);"
         "s.gradientBottom = new DazazEngine.Color(0, 0, 1, 1); s.mirror = UISpriteBase.Mirror.MirrorX;",
         "s.gradientTop.r === 1 && s.gradientBottom.b === 1 && s.mirror === UISpriteBase.Mirror.MirrorX",
         "s.gradientTop = new DazazEngine.Color(NaN, 0, 0, 1);", "UISprite.gradientTop: (nan, 0, 0, 1) is not finite",
         "s.gradientTop.r === 1"},
        {"UISpriteAnimation.Play",
         "add(go, 'UISprite'); var an = add(go, 'UISpriteAnimation'); an.Pause(); var paused = an.isPlaying; "
         "an.Play();",
         "!paused && an.isPlaying", nullptr, nullptr, nullptr},
        {"UIToggle.ReleaseListeners",
         "var t = add(go, 'UIToggle'); var seen = 0; EventDelegate.Add(t.onChange, function () { ++seen; });"
         "t.validator = function (on) { return true; }; t.ReleaseListeners(); t.value = !t.value;",
         "seen === 0 && t.onChange.Count === 0 && t.validator == null", nullptr, nullptr, nullptr},
        {"UITweener play, finish list, release",
         "var tw = add(go, 'TweenAlpha'); tw.duration = 0; var ran = 0;"
         "tw.SetOnFinished(new EventDelegate(function () { ++ran; })); tw.Play();"
         "var afterPlay = ran; tw.ReleaseListeners(); tw.Play(false);",
         "afterPlay === 1 && ran === 1 && tw.onFinished.Count === 0 && tw.direction === UITweener.Direction.Reverse",
         nullptr, nullptr, nullptr},
        // Without an animator nothing plays; with one, the driver starts on it.
        {"UIPlayAnimation.Play forward",
         "var target = new DazazEngine.GameObject('anim'); var pa = add(go, 'UIPlayAnimation'); pa.Play(true);"
         "var idle = ScriptComponentApi.GetComponent(target, 'UIActiveAnimation');"
         "pa.animator = add(target, 'DazazEngine.Animator'); pa.clipName = 'open'; pa.Play(true);",
         "idle == null && ScriptComponentApi.GetComponent(target, 'UIActiveAnimation') != null &&"
         " UIPlayAnimation.current == null",
         nullptr, nullptr, nullptr},
        // Laid out in name order from the first child's place down.
        {"UIRecyclingWrapContent.SortByName",
         "var vp = add(go, 'UIPanel'); vp.clipping = UIPanel.Clipping.SoftClip;"
         "vp.baseClipRegion = new DazazEngine.Vector4(0, 0, 100, 300);"
         "add(go, 'UIScrollView').movement = UIScrollView.Movement.Vertical;"
         "var content = UITools.CreateChild(go); var wc = add(content, 'UIRecyclingWrapContent'); wc.itemSpacing = 40;"
         "var kids = {}; ['c', 'a', 'b'].forEach(function (n) { var k = new DazazEngine.GameObject(n);"
         " k.transform.parent = content.transform; kids[n] = k.transform; }); wc.SortByName();",
         "kids.a.localPosition.y === 0 && kids.b.localPosition.y === -40 && kids.c.localPosition.y === -80", nullptr,
         nullptr, nullptr},
        {"EventDelegate method names and whole-list replacement",
         "var runs = 0, other = 0; var list = add(go, 'UIButton').clickHandlers;"
         "EventDelegate.Add(list, function () { ++other; }); var ed = new EventDelegate(function () { ++runs; });"
         "EventDelegate.Set(list, ed); EventDelegate.Execute(list);"
         "var nameOfScriptFunction = EventDelegate.GetMethodName(function () {});",
         "runs === 1 && other === 0 && list.Count === 1 && list.get_Item(0) === ed && nameOfScriptFunction == null",
         nullptr, nullptr, nullptr},
        {"Localization's old forms",
         "Localization.SetText('English', 'hello', 'Hi'); Localization.SetLanguage('English');"
         "var plain = Localization.Translate('hello'); Localization.SetOverride('hello', 'Hallo');",
         "plain === 'Hi' && Localization.AlwaysActive() && Localization.Translate('hello') === 'Hallo' &&"
         " Localization.Translate('hello') === Localization.Get('hello')",
         nullptr, nullptr, nullptr},
    };
    CheckMemberCases("components", cases);
}

// Buttons, inputs and the event camera's members a script calls on them.
TEST_F(JsToolkitScriptMembers, ButtonsAndInputsFollowAScriptsCalls)
{
    // Two engine sprites a scene would hold, on the widgets "idle" and "lit".
    auto* tex = ro2ded::New<DazazEngine::Texture2D>(16, 16);
    for (const char* name : {"idle", "lit"})
    {
        auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New(name));
        auto* w = ro2ded::As<UIDazaz2DSprite>(go->GameObjectAddComponent(System::Type::Of<UIDazaz2DSprite>()));
        w->set_engineSprite(DazazEngine::Sprite::Create(tex, DazazEngine::Rect{0.0f, 0.0f, 8.0f, 8.0f},
                                                        DazazEngine::Vector2{0.5f, 0.5f}));
    }
    ASSERT_TRUE(Eval("var sprites = ['idle', 'lit'].map(function (n) { return ScriptComponentApi.GetComponent("
                     "DazazEngine.GameObject.Find(n), 'UIDazaz2DSprite').engineSprite; });"));
    const MemberCase cases[] = {
        {"UIButton engine sprites",
         "var idle = sprites[0], lit = sprites[1];"
         "var shown = add(go, 'UIDazaz2DSprite'); add(go, 'DazazEngine.BoxCollider'); var b = add(go, 'UIButton');"
         "b.colourTarget = go; b.normalEngineSprite = idle; var first = shown.engineSprite;"
         "b.ShowSprite(lit);",
         "idle != null && lit != null && first === idle && shown.engineSprite === lit && b.normalEngineSprite === idle",
         nullptr, nullptr, nullptr},
        {"UIButtonColor.RestoreNormalColour",
         "var w = add(go, 'UIDazaz2DSprite'); w.color = new DazazEngine.Color(0, 1, 0, 1);"
         "var bc = add(go, 'UIButtonColor'); bc.colourTarget = go; bc.ChangeState(UIButtonColor.State.Normal, true);"
         "bc.normalColour = new DazazEngine.Color(1, 0, 0, 1); var changed = bc.normalColour.r;"
         "bc.RestoreNormalColour();",
         "changed === 1 && bc.normalColour.g === 1 && bc.normalColour.r === 0", nullptr, nullptr, nullptr},
        {"UIButtonRotation.OnSelect",
         "var rot = add(go, 'UIButtonRotation'); rot.duration = 0; rot.hoverValue = {x: 0, y: 0, z: 30};"
         "UICamera.controlScheme = UICamera.InputScheme.Controller; rot.OnSelect(true);"
         "var turned = Math.round(go.transform.localEulerAngles.z); rot.OnSelect(false);"
         "UICamera.controlScheme = UICamera.InputScheme.Mouse;",
         "turned === 30 && Math.round(go.transform.localEulerAngles.z) === 0", nullptr, nullptr, nullptr},
        {"UICamera.CancelPendingTooltip", "UICamera.tooltipTime = 5; UICamera.CancelPendingTooltip();",
         "UICamera.tooltipTime === 0", nullptr, nullptr, nullptr},
        {"UIInput colour, value, focus and drag",
         "var lbl = add(UITools.CreateChild(go), 'UILabel'); lbl.bitmapFont = mono; lbl.SetDimensions(300, 30);"
         "var inp = add(go, 'UIInput'); inp.label = lbl; inp.savedAs = 'script input';"
         "inp.defaultColor = new DazazEngine.Color(0, 0, 1, 1); inp.value = 'saved'; inp.SaveValue();"
         "var stored = DazazEngine.PlayerPrefs.GetString('script input'); inp.isSelected = true; inp.RemoveFocus();"
         "inp.OnDrag({x: 1, y: 0});",
         "lbl.color.b === 1 && inp.defaultColor.b === 1 && stored === 'saved' && !inp.isSelected", nullptr, nullptr,
         nullptr},
    };
    CheckMemberCases("controls", cases);
}

// Members whose effect a frame shows: a panel's refresh and re-sort act at
// once, a placement over a target follows the cameras, what the toolkit
// destroys goes at the frame's end, and a recycling grid released stops
// filling.
TEST_F(JsToolkitScriptMembers, PanelAndGridMembersActBetweenFrames)
{
    UIEventCamera screen;
    screen.Start();
    ASSERT_TRUE(Eval("var root = new DazazEngine.GameObject('root'); var panel = add(root, 'UIPanel');"
                     "panel.clipping = UIPanel.Clipping.SoftClip;"
                     "panel.baseClipRegion = new DazazEngine.Vector4(0, 0, 100, 100);"
                     "function label(t, d) { var l = add(UITools.CreateChild(root), 'UILabel'); l.bitmapFont = mono;"
                     " l.text = t; l.depth = d; return l; }"
                     "var a = label('a', 5), b = label('b', 2);"
                     "var goal = new DazazEngine.GameObject('goal'); goal.transform.position = {x: 0.25, y: 0.5, z: 6};"
                     "var placed = new DazazEngine.GameObject('placed');"
                     "var eye = new DazazEngine.GameObject('eye'); add(eye, 'DazazEngine.Camera').orthographic = true;"
                     "add(eye, 'UICamera');"));
    world.Frame();
    // Moved out of the clip, a widget is hidden by the refresh itself, not
    // by the next frame.
    ASSERT_TRUE(Eval("var shown = [a.isVisible, b.isVisible];"
                     "b.transform.localPosition = {x: 500, y: 0, z: 0}; panel.Refresh();"
                     "var refreshed = [a.isVisible, b.isVisible];"
                     "b.transform.localPosition = {x: 0, y: 0, z: 0}; b.depth = 9; panel.SortWidgets();"
                     "panel.MarkDrawCallsDirty(); panel.sortingLayerName = 'Front';"
                     "UIMath.PlaceOver(placed.transform, goal.transform);"));
    EXPECT_EQ("true,true|true,false", Text("shown.join() + '|' + refreshed.join()"));
    ASSERT_TRUE(Eval("var doomed = UITools.CreateChild(root); var part = add(placed, 'UIDazaz2DSprite');"
                     "UITools.DestroyNow(doomed); UITools.DestroyNow(part); UITools.DestroyNow(null);"));
    world.Frame();
    // Destroyed at the frame's end, as outside the editor.
    EXPECT_EQ("true", Text("!DazazEngine.Object.op_Implicit(doomed) && !DazazEngine.Object.op_Implicit(part) &&"
                           " DazazEngine.Object.op_Implicit(placed) && root.transform.childCount === 2"));
    EXPECT_EQ("true,true,Front", Text("[a.isVisible, b.isVisible, panel.sortingLayerName].join()"));
    ASSERT_TRUE(Eval("function near(p, q) { return Math.abs(p.x - q.x) < 1e-3 && Math.abs(p.y - q.y) < 1e-3; }"));
    EXPECT_EQ("true", Text("near(placed.transform.position, goal.transform.position)"));
    // A grid filled once and released leaves its panel's clip moves and asks
    // its script for no cell again.
    ASSERT_TRUE(
        Eval("var view = new DazazEngine.GameObject('view'); var vp = add(view, 'UIPanel');"
             "vp.clipping = UIPanel.Clipping.SoftClip; vp.baseClipRegion = new DazazEngine.Vector4(0, 0, 100, 100);"
             "var sv = add(view, 'UIScrollView'); sv.movement = UIScrollView.Movement.Vertical;"
             "var grid = add(UITools.CreateChild(view), 'UIRecycleGrid'); grid.itemWidth = 100; grid.itemHeight = 50;"
             "for (var i = 0; i < 6; ++i) UITools.CreateChild(grid.gameObject);"
             "var fills = 0; grid.Setup(function (t, i) { ++fills; }, null); grid.Init(10, 0, false);"));
    world.Frame();
    ASSERT_TRUE(
        Eval("var filled = fills, listening = vp.onClipMove != null; grid.ReleaseAll(); grid.JumpToIndex(0, false);"
             "vp.clipOffset = {x: 0, y: -120};"));
    world.Frame();
    EXPECT_EQ("true", Text("filled > 0 && listening && vp.onClipMove == null && fills === filled"));
    screen.Stop();
}
// Settings a script makes that send the toolkit's own steps down their less
// common roads: custom sorting with no comparison, keeping a table inside its
// panel, resizing a widget anchored top and bottom from a top or bottom
// pivot, and the overrides an anchor update or a new parent reaches.
TEST_F(JsToolkitScriptMembers, LayoutsAndAnchorsTakeTheRoadsAScriptsSettingsChoose)
{
    ASSERT_TRUE(Eval("function kids(parent, names) { var out = {}; names.forEach(function (n) {"
                     " var k = new DazazEngine.GameObject(n); k.transform.parent = parent.transform;"
                     " add(k, 'UIDazaz2DSprite').SetDimensions(50, 50); out[n] = k.transform; }); return out; }"
                     "function order(k, axis) { return Object.keys(k).sort(function (p, q) {"
                     " return axis === 'x' ? k[p].localPosition.x - k[q].localPosition.x"
                     " : k[q].localPosition.y - k[p].localPosition.y; }).join(''); }"));
    const MemberCase cases[] = {
        // A grid's custom order without a comparison keeps the children as
        // they are; by name sorts them.
        {"UIGrid custom and by-name sorting",
         "var custom = add(new DazazEngine.GameObject('custom'), 'UIGrid'); custom.sortMode = 4;"
         "var ck = kids(custom.gameObject, ['c', 'a', 'b']); custom.Reposition();"
         "var named = add(new DazazEngine.GameObject('named'), 'UIGrid'); named.sortMode = 1;"
         "var nk = kids(named.gameObject, ['c', 'a', 'b']); named.Reposition();",
         "order(ck, 'x') === 'cab' && order(nk, 'x') === 'abc'", nullptr, nullptr, nullptr},
        {"UIPageGrid custom sorting, removal and keeping in the panel",
         "var panel = add(go, 'UIPanel'); panel.clipping = UIPanel.Clipping.ConstrainOnly;"
         "panel.baseClipRegion = new DazazEngine.Vector4(0, 0, 400, 400); panel.clipSoftness = {x: 0, y: 0};"
         "var pg = add(UITools.CreateChild(go), 'UIPageGrid'); pg.sortMode = 4; pg.rowsPerPage = 1;"
         "pg.columnsPerRow = 3; pg.cellWidth = 60; pg.cellHeight = 60;"
         "var pk = kids(pg.gameObject, ['c', 'a', 'b']); pg.Reposition(); var before = order(pk, 'x');"
         "var removed = pg.RemoveChild(pk.a); var stranger = pg.RemoveChild(go.transform);"
         "pg.transform.localPosition = {x: 900, y: 0, z: 0}; pg.ConstrainWithinPanel();",
         // The removed child keeps its parent and place; the others close up.
         "before === 'cab' && removed && !stranger && pk.b.localPosition.x === 60 && pk.a.localPosition.x === 60 &&"
         " pk.a.parent === pg.transform && pg.transform.localPosition.x < 400",
         nullptr, nullptr, nullptr},
        // A table's custom order without a callback is by name; kept within
        // its panel, a table pushed out comes back inside.
        {"UITable custom sorting kept within its panel",
         "var panel = add(go, 'UIPanel'); panel.clipping = UIPanel.Clipping.ConstrainOnly;"
         "panel.baseClipRegion = new DazazEngine.Vector4(0, 0, 200, 400); panel.clipSoftness = {x: 0, y: 0};"
         "var table = add(UITools.CreateChild(go), 'UITable'); table.sorting = UITable.Sorting.Custom;"
         "table.columns = 1; table.keepWithinPanel = true; var tk = kids(table.gameObject, ['c', 'a', 'b']);"
         "table.transform.localPosition = {x: 600, y: 0, z: 0}; table.Reposition();",
         "order(tk, 'y') === 'abc' && table.transform.localPosition.x < 100", nullptr, nullptr, nullptr},
        {"UIWrapContent.SortAlphabetically",
         "var vp = add(go, 'UIPanel'); vp.clipping = UIPanel.Clipping.SoftClip;"
         "vp.baseClipRegion = new DazazEngine.Vector4(0, 0, 100, 400);"
         "add(go, 'UIScrollView').movement = UIScrollView.Movement.Vertical;"
         "var content = UITools.CreateChild(go); var wc = add(content, 'UIWrapContent'); wc.itemSize = 60;"
         "wc.cullContent = false; var wk = kids(content, ['c', 'a', 'b']); wc.SortAlphabetically();",
         "order(wk, 'y') === 'abc' && wk.b.localPosition.y - wk.a.localPosition.y === -60", nullptr, nullptr, nullptr},
        // Anchored at both ends, the edge away from the pivot moves.
        {"UIWidget.height anchored at top and bottom",
         "var host = new DazazEngine.GameObject('host'); add(host, 'UIDazaz2DSprite').SetDimensions(200, 100);"
         "var top = add(UITools.CreateChild(host), 'UIDazaz2DSprite'); top.SetAnchor(host);"
         "top.pivot = UIWidget.Pivot.Top; top.height = 60;"
         "var bottom = add(UITools.CreateChild(host), 'UIDazaz2DSprite'); bottom.SetAnchor(host);"
         "bottom.pivot = UIWidget.Pivot.Bottom; bottom.height = 60;",
         "top.height === 60 && top.bottomAnchor.absolute === 40 && top.topAnchor.absolute === 0 &&"
         " bottom.height === 60 && bottom.topAnchor.absolute === -40 && bottom.bottomAnchor.absolute === 0",
         nullptr, nullptr, nullptr},
        // A label that grows to fit shrinks its text once fully anchored.
        {"UILabel anchored on all sides",
         "var host = new DazazEngine.GameObject('host'); add(host, 'UIDazaz2DSprite').SetDimensions(200, 100);"
         "var lbl = add(UITools.CreateChild(host), 'UILabel'); lbl.bitmapFont = mono; lbl.text = 'fit';"
         "var grown = lbl.overflowMethod; lbl.SetAnchor(host);",
         "grown === UILabel.Overflow.GrowToFit && lbl.overflowMethod === UILabel.Overflow.ShrinkContent &&"
         " lbl.width === 200",
         nullptr, nullptr, nullptr},
        {"UIPanel.ParentHasChanged",
         "var outer = add(go, 'UIPanel'); var inner = add(new DazazEngine.GameObject('inner'), 'UIPanel');"
         "var alone = inner.parentPanel; inner.transform.parent = go.transform; inner.ParentHasChanged();",
         "alone == null && inner.parentPanel === outer", nullptr, nullptr, nullptr},
        {"UIButtonColor.isInteractive",
         "var bc = add(go, 'UIButtonColor'); bc.isInteractive = false; var off = [bc.isInteractive, bc.enabled];"
         "bc.isInteractive = true;",
         "off.join() === 'false,false' && bc.isInteractive && bc.enabled", nullptr, nullptr, nullptr},
    };
    CheckMemberCases("layouts", cases);
}
// What a component does once the frame has started it: a button message
// sends on re-enabling only after its start, a text list follows its scroll
// bar, and a paged grid sizes its background by its pages and, rebuilt with
// no cells left, forgets its page callback.
TEST_F(JsToolkitScriptMembers, StartedComponentsAnswerTheirMessages)
{
    ASSERT_TRUE(Eval(
        "var tgt = new DazazEngine.GameObject('tgt'); var bc = add(tgt, 'UIButtonColor');"
        "var bm = add(new DazazEngine.GameObject('bm'), 'UIButtonMessage'); bm.target = tgt;"
        "bm.messageName = 'RestoreNormalColour'; bm.sendOn = UIButtonMessage.SendOn.PointerExit;"
        "bc.normalColour = new DazazEngine.Color(1, 0, 0, 1); bm.enabled = false; bm.enabled = true;"
        "var unstarted = bc.normalColour.r;"
        "var tl = add(new DazazEngine.GameObject('tl'), 'UITextList');"
        "var tlab = add(UITools.CreateChild(tl.gameObject), 'UILabel'); tlab.bitmapFont = mono;"
        "tlab.SetDimensions(200, 40); var tbar = add(UITools.CreateChild(tl.gameObject), 'UIScrollBar');"
        "tl.scrollBar = tbar;"
        "var view = new DazazEngine.GameObject('view'); var vp = add(view, 'UIPanel');"
        "vp.clipping = UIPanel.Clipping.SoftClip; vp.baseClipRegion = new DazazEngine.Vector4(0, 0, 200, 200);"
        "add(view, 'UIScrollView').movement = UIScrollView.Movement.Horizontal;"
        "var pg = add(UITools.CreateChild(view), 'UIPagedScrollGrid'); pg.itemWidth = 100; pg.itemHeight = 100;"
        "pg.columnsPerPage = 2; pg.rowsPerPage = 2; for (var i = 0; i < 8; ++i) UITools.CreateChild(pg.gameObject);"
        "var bg = add(UITools.CreateChild(view), 'UIDazaz2DSprite'); var fill = function (t, i) {};"
        "pg.Setup(fill, null); pg.Init(12, 0, false); pg.Setup(fill, bg); var bgSize = [bg.width, bg.height];"
        "pg.onPageChanged = function (p) {}; var listening = pg.onPageChanged != null;"));
    world.Frame();
    ASSERT_TRUE(Eval("bc.normalColour = new DazazEngine.Color(1, 0, 0, 1); bm.enabled = false; bm.enabled = true;"
                     "for (var i = 0; i < 10; ++i) tl.Add('line ' + i); var top = tl.scrollValue; tbar.value = 0.5;"
                     "while (pg.transform.childCount > 0)"
                     " DazazEngine.Object.DestroyImmediate(pg.transform.GetChild(0).gameObject);"
                     "pg.Init(12, 0, false);"));
    EXPECT_EQ("1,0", Text("[unstarted, bc.normalColour.r].join()"));
    // A list shows its newest lines (the bar at its end) until the bar moves.
    EXPECT_EQ("1,0.5", Text("[top, tl.scrollValue].join()"));
    // Twelve items in two rows of a page of two columns: six columns.
    EXPECT_EQ("600,200,true,true", Text("[bgSize, listening, pg.onPageChanged == null].join()"));
}
// A scroll view with a centring component: released after a drag it centres
// the nearest child; its momentum stops at once while the centring turns
// pages by distance.
TEST_F(JsToolkitScriptMembers, AScrollViewHandsItsReleaseAndMomentumToItsCentring)
{
    ASSERT_TRUE(
        Eval("var view = new DazazEngine.GameObject('view'); var vp = add(view, 'UIPanel');"
             "vp.clipping = UIPanel.Clipping.SoftClip; vp.baseClipRegion = new DazazEngine.Vector4(0, 0, 100, 100);"
             "vp.clipSoftness = {x: 0, y: 0}; var sv = add(view, 'UIScrollView');"
             "sv.movement = UIScrollView.Movement.Vertical; var content = UITools.CreateChild(view);"
             "var items = [0, 1, 2, 3].map(function (i) { var k = new DazazEngine.GameObject('item' + i);"
             " k.transform.parent = content.transform; k.transform.localPosition = {x: 0, y: -100 * i, z: 0};"
             " add(k, 'UIDazaz2DSprite').SetDimensions(100, 100); return k; });"
             "var cc = add(content, 'UICenterScrollViewOnChild'); var centred = [];"
             "cc.onChildCentred = function (g) { centred.push(items.indexOf(g)); };"));
    world.Frame();
    ASSERT_TRUE(Eval("vp.clipOffset = {x: 0, y: -130}; view.transform.localPosition = {x: 0, y: 130, z: 0};"
                     "sv.Press(true); sv.Press(false);"));
    EXPECT_EQ("0,1,true", Text("[centred.join(), cc.centredChild === items[1]].join()"));
    const struct
    {
        float pageTurnDistance;
        bool stopped;
    } cases[] = {{50.0f, true}, {0.0f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pageTurnDistance);
        ASSERT_TRUE(Eval("cc.pageTurnDistance = " + std::to_string(c.pageTurnDistance) +
                         "; sv.momentum = {x: 0, y: 30, z: 0};"));
        world.Frame();
        EXPECT_EQ(c.stopped ? "true" : "false", Text("sv.momentum.y === 0"));
    }
}

// A delegate naming an overloaded method finds none on the class and its
// bases: it does not run and says so.
TEST_F(JsToolkitScriptMembers, ADelegateNamingAnOverloadedMethodDoesNotRun)
{
    LogCapture log;
    ASSERT_TRUE(Eval("var pa = add(new DazazEngine.GameObject('pa'), 'UIPlayAnimation');"
                     "var ed = new EventDelegate(pa, 'Play'); var ran = ed.Execute();"
                     "var single = new EventDelegate(pa, 'PlayForward').Execute();"));
    EXPECT_EQ("false,true", Text("[ran, single].join()"));
    EXPECT_EQ(1, log.CountMessages("Could not find method 'Play' on UIPlayAnimation", kLogTypeError));
}
} // namespace js_toolkit_script_members_tests
