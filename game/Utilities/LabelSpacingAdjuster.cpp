/*
 * Cleans a label's text and fits its spacing and height to the text length. Awake finds the label,
 * Start strips and adjusts once, and Update adjusts again, stripping first if asked. Stripping
 * must come before adjusting, since the adjustment measures what is left.
 */
#include "game/Utilities/LabelSpacingAdjuster.h"

#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UILive.h"

using DazazEngine::Vector3;
using uitoolkit_live::Live;

void LabelSpacingAdjuster::Awake()
{
    label = GetComponentInChildren<UILabel>();
    // Without a label there is nothing to do, so the per-frame updates are switched off.
    if (!Live(label))
        set_enabled(false);
}

void LabelSpacingAdjuster::Start()
{
    Strip();
    Adjust();
}

void LabelSpacingAdjuster::Update()
{
    if (stripEveryFrame)
        Strip();
    Adjust();
}

void LabelSpacingAdjuster::Strip()
{
    if (!Live(label) || label->get_text() == nullptr)
        return;
    // "AB[-]" has 5 characters and becomes "AB", which then counts as a two-character text.
    label->set_text(label->get_text()->Replace(System::String::New(kStrippedText), System::String::Empty()));
}

void LabelSpacingAdjuster::Adjust()
{
    if (!Live(label))
        return;
    System::String* text = label->get_text();
    const int32_t length = text != nullptr ? text->get_Length() : 0;
    // lastLength starts at 0, so a label that begins empty keeps its own spacing and position.
    if (length == lastLength)
        return;
    lastLength = length;
    const bool two = length == 2;
    // At font size 24 two characters get a spacing of 24; other lengths get 0.
    label->set_spacingX(two ? label->get_fontSize() : 0);
    DazazEngine::Transform* t = label->get_transform();
    Vector3 p = t->TransformGetLocalPosition();
    p.y = two ? kTwoCharacterY : kOtherY;
    t->TransformSetLocalPosition(p);
}

void LabelSpacingAdjuster::DefineClass(ro2ded::ClassBuilder<LabelSpacingAdjuster>& c)
{
    c.Name("Assembly-CSharp.dll", "", "LabelSpacingAdjuster")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("label", &LabelSpacingAdjuster::label)
        .Field("lastLength", &LabelSpacingAdjuster::lastLength)
        .Field("stripEveryFrame", &LabelSpacingAdjuster::stripEveryFrame)
        .Method("Awake", &LabelSpacingAdjuster::Awake)
        .Method("Start", &LabelSpacingAdjuster::Start)
        .Method("Update", &LabelSpacingAdjuster::Update);
}
