#pragma once

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITweener.h"

// What the tweens of one value from a start to an end share: the two ends
// (first after the tweener's own fields, where each class held them), their
// capture and application, Begin's start-up, and the head and value part of
// the member list. Self has get_value()/set_value(V), kStart (the default of both ends),
// kClassName and
// kValueGetter/kValueSetter (the script names besides get_value/set_value).
template <typename Self, typename V> struct FromToTweener : UITweener
{
    V from = Self::kStart;
    V to = Self::kStart;

    void CaptureFrom() { from = self()->get_value(); }
    void CaptureTo() { to = self()->get_value(); }
    void ApplyFrom() { self()->set_value(from); }
    void ApplyTo() { self()->set_value(to); }

protected:
    // The tween of go's Self from what start reads on it to end.
    template <typename Start> static Self* BeginOn(DazazEngine::GameObject* go, float duration, V end, Start start)
    {
        Self* comp = UITweener::Begin<Self>(go, duration);
        if (comp == nullptr)
            return nullptr;
        comp->from = start(comp);
        comp->to = end;
        comp->LandIfInstant(duration);
        return comp;
    }
    // The name, the parent and the two ends.
    static void ListHead(ro2ded::ClassBuilder<Self>& c)
    {
        c.Name(uitoolkit::kAssembly, "", Self::kClassName)
            .template Parent<UITweener>()
            .Field("from", &Self::from)
            .Field("to", &Self::to);
    }
    // The update and capture overrides and the value's accessors.
    static void ListValue(ro2ded::ClassBuilder<Self>& c)
    {
        c.Override(OnUpdateSlot, &Self::TweenOnUpdate)
            .Override(SetStartToCurrentValueSlot, &Self::CaptureFrom)
            .Override(SetEndToCurrentValueSlot, &Self::CaptureTo)
            .Method("get_value", &Self::get_value)
            .Method("set_value", &Self::set_value)
            .Method(Self::kValueGetter, &Self::get_value)
            .Method(Self::kValueSetter, &Self::set_value);
    }

private:
    Self* self() { return static_cast<Self*>(this); }
};
