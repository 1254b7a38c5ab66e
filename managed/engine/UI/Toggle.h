/*
 * Declares the toggle, its event and the group that ties toggles together. A toggle points to its
 * group and the group lists its active toggles, so each side needs the other: the toggle pulls in
 * its group's rules from Set, and the group switches toggles off through the same Set. The nested
 * sequence walks that list for toggles that are on.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Events/GenericEvents.h"
#include "managed/engine/UI/CanvasUpdateRegistry.h"
#include "managed/engine/UI/Selectable.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/IDisposable.h"

namespace DazazEngine::UI
{
// Toggle holds only a pointer to its group, so this declaration is enough until the full type
// further down.
struct ToggleGroup;

// A selectable with an on/off value; a click or a submit flips it.
struct Toggle : Selectable
{
    // None makes a change of value show at once; Fade lets it take a short time.
    enum class ToggleTransition : int32_t
    {
        None = 0,
        Fade = 1,
    };
    struct ToggleEvent : Events::DazazEvent1<bool>
    {
        static void DefineClass(ro2ded::ClassBuilder<ToggleEvent>& c);
    };

    ToggleTransition toggleTransition = ToggleTransition::Fade;
    // The check-mark whose alpha follows m_IsOn; may be null.
    Graphic* graphic = nullptr;
    // Stays set while the toggle is disabled, though the group then no longer lists it.
    ToggleGroup* m_Group = nullptr;
    ToggleEvent* onValueChanged = ro2ded::New<ToggleEvent>();
    // Write it through Set: a direct write skips the group rules, the fade and the event.
    bool m_IsOn = false;

    ToggleGroup* get_group() { return m_Group; }
    void set_group(ToggleGroup* value);
    bool get_isOn() { return m_IsOn; }
    void set_isOn(bool value) { Set(value, true); }
    // With sendCallback false the event of this toggle is held back, but others the group switches
    // off still raise theirs.
    void Set(bool value, bool sendCallback);
    void SetValue(bool value) { Set(value, true); }
    void SetToggleGroup(ToggleGroup* newGroup, bool setMemberValue);
    void PlayEffect(bool instant);
    void InternalToggle();
    void OnPointerClick(EventSystems::PointerEventData* eventData);
    void OnSubmit(EventSystems::BaseEventData* eventData);

    // These three satisfy ICanvasElement with no work, as the toggle builds no geometry of its
    // own.
    void Rebuild(CanvasUpdate) {}
    void LayoutComplete() {}
    void GraphicUpdateComplete() {}
    Transform* get_canvasElementTransform() { return get_transform(); }
    bool IsDestroyedElement() { return IsDestroyed(); }

    void OnEnableImpl();
    void OnDisableImpl();
    // Brings the check-mark to the stored value without a fade when the component starts.
    void StartImpl() { PlayEffect(true); }
    void OnDidApplyAnimationPropertiesImpl();

    static void DefineClass(ro2ded::ClassBuilder<Toggle>& c);
};
void DefineClass(ro2ded::ClassBuilder<Toggle::ToggleTransition>& c);

// Makes its registered toggles mutually exclusive.
struct ToggleGroup : EventSystems::UIBehaviour
{
    typedef System::Collections::Generic::List<Toggle*> ToggleList;

    // The registered toggles that are on, found as the sequence is walked.
    struct ActiveToggleSequence : System::Object
    {
        ToggleGroup* m_Group = nullptr;
        // Index of the last toggle looked at; -1 stands before the first, so MoveNextImpl must run
        // before Current is read.
        int32_t m_Index = -1;
        Toggle* m_Current = nullptr;
        System::Collections::IEnumerator* GetEnumeratorImpl();
        bool MoveNextImpl();
        System::Object* get_CurrentImpl() { return m_Current; }
        // Rewinds the position only; m_Current keeps its old toggle until the next MoveNextImpl.
        void ResetImpl() { m_Index = -1; }
        void DisposeImpl() {}
        static void DefineClass(ro2ded::ClassBuilder<ActiveToggleSequence>& c);
    };

    // When false, an active toggle that is the only one on cannot be switched off through Set,
    // though a group may still begin with none on.
    bool m_AllowSwitchOff = false;
    ToggleList* m_Toggles = ro2ded::New<ToggleList>();

    bool get_allowSwitchOff() { return m_AllowSwitchOff; }
    // Only stores the flag; toggles keep their present values, and the rule applies from the next
    // Set.
    void set_allowSwitchOff(bool value) { m_AllowSwitchOff = value; }
    void ValidateToggleIsInGroup(Toggle* toggle);
    void NotifyToggleOn(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    void RegisterToggle(Toggle* toggle);
    bool AnyTogglesOn();
    System::Collections::IEnumerable* ActiveToggles();
    void SetAllTogglesOff();

    static void DefineClass(ro2ded::ClassBuilder<ToggleGroup>& c);
};
} // namespace DazazEngine::UI
