/*
 * Watches one key, optionally with a modifier, and turns its press and release into notifications
 * on its own object, a new selection target or a new object under the pointer. Update does this by
 * polling: mPress remembers a key going down until its release is handled, and mIgnoreUp carries a
 * submit from an attached input field over to that release. The remaining code searches the shared
 * binding list and converts key and modifier pairs to text and back through the managed enum
 * names.
 */
#include "plugins/UIToolkit/UIKeyBinding.h"

#include "managed/engine/Event.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Enum.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIInput.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"

using DazazEngine::Object;

namespace ui_key_binding
{
constexpr int32_t kRightShift = 303;
constexpr int32_t kLeftShift = 304;
constexpr int32_t kRightControl = 305;
constexpr int32_t kLeftControl = 306;
constexpr int32_t kRightAlt = 307;
constexpr int32_t kLeftAlt = 308;

// Either side is enough, so a binding cannot tell the left modifier key from the right one.
bool Held(int32_t left, int32_t right)
{
    return UICamera::KeyHeld(left) || UICamera::KeyHeld(right);
}

// The enumerator's name, or false when the text names none.
template <typename E> bool ParseName(System::String* text, E& value)
{
    if (System::String::IsNullOrEmpty(text))
        return false;
    // An unknown name surfaces as an ArgumentException, which becomes a plain false; any other
    // managed exception is passed on. The output is assigned only after parsing succeeds, so a
    // failed parse leaves it as it was.
    try
    {
        System::Object* parsed = System::Enum::Parse(System::Type::Of<E>(), text);
        value = static_cast<E>(System::Enum::GetValue(parsed));
        return true;
    }
    catch (const ro2ded::ManagedException& e)
    {
        if (!e.Is(ro2ded::ClassOf<System::ArgumentException>()))
            throw;
        return false;
    }
}

template <typename E> System::String* NameOf(E value)
{
    return System::Enum::GetName(System::Type::Of<E>(), ro2ded::Box(value));
}
} // namespace ui_key_binding

// These strings are also the text form of a binding: GetString writes them and GetKeyCode parses
// them, so renaming one changes which texts are understood.
void DefineClass(ro2ded::ClassBuilder<UIKeyBindingModifier>& c)
{
    c.NestedIn<UIKeyBinding>("Modifier");
    c.Value("Any", UIKeyBindingModifier::Any);
    c.Value("Shift", UIKeyBindingModifier::Shift);
    c.Value("Control", UIKeyBindingModifier::Control);
    c.Value("Alt", UIKeyBindingModifier::Alt);
    c.Value("None", UIKeyBindingModifier::None);
}

void DefineClass(ro2ded::ClassBuilder<UIKeyBindingAction>& c)
{
    c.NestedIn<UIKeyBinding>("Action");
    c.Value("PressAndClick", UIKeyBindingAction::PressAndClick);
    c.Value("Select", UIKeyBindingAction::Select);
    c.Value("All", UIKeyBindingAction::All);
}

GrowableList<UIKeyBinding*>* UIKeyBinding::AllBindings()
{
    // Created on first use, so callers get a list, possibly empty, and need no null test.
    if (sAllBindings == nullptr)
        sAllBindings = ro2ded::New<GrowableList<UIKeyBinding*>>();
    return sAllBindings;
}

System::String* UIKeyBinding::get_captionText()
{
    System::String* caption = UITools::KeyCaption(keyCode);
    const char* prefix = nullptr;
    switch (modifier)
    {
    case Modifier::Shift:
        prefix = kShiftPrefix;
        break;
    case Modifier::Control:
        prefix = kControlPrefix;
        break;
    case Modifier::Alt:
        prefix = kAltPrefix;
        break;
    // Any and None both land here and show the bare key caption without a prefix.
    default:
        return caption;
    }
    return System::String::Concat(System::String::New(prefix), caption);
}

// Compares the key alone: a binding on Shift with K makes K count as bound whatever modifier is
// held. Entries that fail the object test are skipped before their keyCode is read.
bool UIKeyBinding::IsBound(int32_t key)
{
    GrowableList<UIKeyBinding*>* all = AllBindings();
    for (int32_t i = 0; i < all->size; ++i)
    {
        UIKeyBinding* b = all->Get(i);
        if (Object::ObjectToBool(b) && b->keyCode == key)
            return true;
    }
    return false;
}

void UIKeyBinding::Start()
{
    UIInput* input = GetComponent<UIInput>();
    mIsInput = Object::ObjectToBool(input);
    if (mIsInput)
        EventDelegate::Add(input->onSubmit, EventDelegate::Callback::Create(this, &UIKeyBinding::OnSubmit));
}

// Runs when the attached field submits. If the bound key caused the submit, its coming release
// must not select the field again, so Update is told to skip that release.
void UIKeyBinding::OnSubmit()
{
    if (UICamera::get_currentKeyCode() == keyCode && IsModifierActive())
        mIgnoreUp = true;
}

// Shift, Control and Alt require their own key but do not exclude the others, so a Shift binding
// still passes with Shift and Control both held. None is the strict case and needs all six keys
// up, while Any accepts every state.
bool UIKeyBinding::IsModifierActive(Modifier m)
{
    using namespace ui_key_binding;
    switch (m)
    {
    case Modifier::Any:
        return true;
    case Modifier::Shift:
        return Held(kLeftShift, kRightShift);
    case Modifier::Control:
        return Held(kLeftControl, kRightControl);
    case Modifier::Alt:
        return Held(kLeftAlt, kRightAlt);
    case Modifier::None:
        return !Held(kLeftShift, kRightShift) && !Held(kLeftControl, kRightControl) && !Held(kLeftAlt, kRightAlt);
    default:
        return false;
    }
}

void UIKeyBinding::Update()
{
    if (UICamera::get_textInputFocused() || keyCode == 0 || !IsModifierActive())
        return;
    const bool down = UICamera::KeyDown(keyCode);
    const bool up = UICamera::KeyUp(keyCode);
    // Recorded before the action blocks, so a key that goes down and up within one frame still
    // counts as a full press and click.
    if (down)
        mPress = true;
    if (action == Action::PressAndClick || action == Action::All)
    {
        if (down)
        {
            // Set before the notification goes out, so handlers that ask for the current key code,
            // as OnSubmit does, see this key.
            UICamera::SetCurrentKeyCode(keyCode);
            OnBindingPress(true);
        }
        // A release counts only after a press seen here. A key that went down while a text field
        // had focus was never recorded, so letting it go produces no click.
        if (mPress && up)
        {
            UICamera::SetCurrentKeyCode(keyCode);
            OnBindingPress(false);
            OnBindingClick();
        }
    }
    if ((action == Action::Select || action == Action::All) && up)
    {
        if (mIsInput)
        {
            // Focus is tested again although Update began with the same test, because with All the
            // press and click notifications above may have moved focus in the meantime.
            if (!mIgnoreUp && !UICamera::get_textInputFocused() && mPress)
                UICamera::set_selectionTarget(get_gameObject());
            // Cleared whether or not it was used, so one submit suppresses at most one release.
            mIgnoreUp = false;
        }
        else if (mPress)
        {
            UICamera::set_objectUnderPointer(get_gameObject());
        }
    }
    // Has to come last, since both action blocks read mPress on the frame of the release.
    if (up)
        mPress = false;
}

void UIKeyBinding::OnBindingPress(bool pressed)
{
    UICamera::SendNotification(get_gameObject(), System::String::New("OnPress"), ro2ded::Box(pressed));
}

void UIKeyBinding::OnBindingClick()
{
    UICamera::SendNotification(get_gameObject(), System::String::New("OnClick"), nullptr);
}

// None is left out of the text, so K without a modifier gives just K, while Any is written out
// like the others. GetKeyCode mirrors this by reading a bare key name as None.
System::String* UIKeyBinding::GetString(int32_t key, Modifier m)
{
    System::String* keyName = ui_key_binding::NameOf(static_cast<DazazEngine::KeyCode>(key));
    if (m == Modifier::None)
        return keyName;
    return System::String::Concat(ui_key_binding::NameOf(m), System::String::New(kSeparator), keyName);
}

bool UIKeyBinding::GetKeyCode(System::String* text, int32_t& key, Modifier& m)
{
    // Outputs are reset first, so every failure below leaves key 0 and modifier None; Update
    // treats key 0 as unbound.
    key = 0;
    m = Modifier::None;
    if (System::String::IsNullOrEmpty(text))
        return false;
    if (text->Contains(System::String::New(kSeparator)))
    {
        System::ArrayOf<System::String*>* parts = text->Split(u'+');
        if (parts->get_Length() < 2)
            return false;
        // Parsed into locals so that a valid modifier followed by an unknown key name does not
        // leave the outputs half filled.
        Modifier parsedModifier = Modifier::None;
        DazazEngine::KeyCode parsedKey{};
        if (!ui_key_binding::ParseName(parts->Data()[0], parsedModifier) ||
            !ui_key_binding::ParseName(parts->Data()[1], parsedKey))
            return false;
        m = parsedModifier;
        key = static_cast<int32_t>(parsedKey);
        return true;
    }
    DazazEngine::KeyCode parsedKey{};
    if (!ui_key_binding::ParseName(text, parsedKey))
        return false;
    key = static_cast<int32_t>(parsedKey);
    return true;
}

// Reports a single modifier, with Alt ahead of Shift and Shift ahead of Control: holding Control
// and Shift together gives Shift. Any is never returned.
UIKeyBinding::Modifier UIKeyBinding::GetActiveModifier()
{
    using namespace ui_key_binding;
    if (Held(kLeftAlt, kRightAlt))
        return Modifier::Alt;
    if (Held(kLeftShift, kRightShift))
        return Modifier::Shift;
    if (Held(kLeftControl, kRightControl))
        return Modifier::Control;
    return Modifier::None;
}

// Registers the class under its managed names. ToStringImpl takes over the slot inherited from
// System::Object, so calls made through a base reference reach it too.
void UIKeyBinding::DefineClass(ro2ded::ClassBuilder<UIKeyBinding>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIKeyBinding")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("keyCode", &UIKeyBinding::keyCode)
        .Field("modifier", &UIKeyBinding::modifier)
        .Field("action", &UIKeyBinding::action)
        .Field("mIgnoreUp", &UIKeyBinding::mIgnoreUp, ro2ded::kFieldPrivate)
        .Field("mIsInput", &UIKeyBinding::mIsInput, ro2ded::kFieldPrivate)
        .Field("mPress", &UIKeyBinding::mPress, ro2ded::kFieldPrivate)
        .Method("get_captionText", &UIKeyBinding::get_captionText)
        .Method("IsBound", &UIKeyBinding::IsBound)
        .Method("OnEnable", &UIKeyBinding::OnEnable)
        .Method("OnDisable", &UIKeyBinding::OnDisable)
        .Method("Start", &UIKeyBinding::Start)
        .Method("OnSubmit", &UIKeyBinding::OnSubmit)
        .Method("Update", &UIKeyBinding::Update)
        .Method("OnBindingPress", &UIKeyBinding::OnBindingPress)
        .Method("OnBindingClick", &UIKeyBinding::OnBindingClick)
        .Method("GetString", &UIKeyBinding::GetString)
        .Method("GetActiveModifier", &UIKeyBinding::GetActiveModifier)
        .Override(System::Object::ToStringSlot, &UIKeyBinding::ToStringImpl);
}
