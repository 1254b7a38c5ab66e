/*
 * Shows a message box with one or two buttons and runs the action of the button clicked; a second
 * small component spaces out two-character labels. At most one box is tracked, in a static
 * pointer: showing reuses it while it is alive or builds it from a prefab under the UI camera, and
 * hiding destroys it. Callers that go through the dialog seam reach a wrapper, which logs the
 * message when no box can be built and otherwise breaks the text between words once the box is up.
 */
#include "game/Utilities/MessageBox.h"

#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/EventDelegate.h"
#include "plugins/UIToolkit/UIButton.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UITools.h"

using DazazEngine::GameObject;
using DazazEngine::Transform;

namespace message_box
{
bool Alive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}

// Turns a null pointer into a managed null reference exception and hands any other pointer back,
// so that checks can be written inside a chain of calls.
template <typename T> T* Required(T* p)
{
    if (p == nullptr)
        ro2ded::RaiseNullReferenceException();
    return p;
}

// A missing child raises, but the component itself is not checked here; callers wrap the result in
// Required where they use it.
template <typename T> T* ChildComponent(Transform* root, const char* path)
{
    Transform* child = Required(root->Find(System::String::New(path)));
    return child->GetComponent<T>();
}
} // namespace message_box

// A box that is already up is filled again with the new message and actions, which replace the old
// ones without being invoked.
void MessageBox::Show(System::String* message, DialogAction* onFirst, DialogAction* onSecond, int32_t messagePivot,
                      System::String* firstText, System::String* secondText)
{
    if (!message_box::Alive(instance))
    {
        auto* prefab = DazazEngine::Resources::Load<GameObject>(System::String::New(kPrefabPath));
        UICamera* camera = message_box::Required(UICamera::get_handlingCamera());
        GameObject* go = UITools::InstantiateChild(camera->get_gameObject(), message_box::Required(prefab));
        MessageBox* box = message_box::Required(go)->GetComponent<MessageBox>();
        // The prefab may come without the script, in which case it is added to the new object.
        if (!message_box::Alive(box))
            box = go->AddComponent<MessageBox>();
        // Init finds the labels and buttons that Present writes to, so it has to come first.
        // instance is set only after it returns, so a box whose Init raises is never taken for a
        // ready one.
        box->Init();
        instance = box;
    }
    instance->Present(message, onFirst, onSecond, messagePivot, firstText, secondText);
}

// Does nothing when no box is alive. Clearing instance makes the next Show build a new box.
void MessageBox::Hide()
{
    if (!message_box::Alive(instance))
        return;
    instance->ClearCallbacks();
    DazazEngine::Object::ObjectDestroy(instance->get_gameObject());
    instance = nullptr;
}

void MessageBox::ClearCallbacks()
{
    firstCallback = nullptr;
    secondCallback = nullptr;
}

// Short captions are spread wider: two characters get 12, three get 6, four or more get 1. A null
// caption raises.
int32_t MessageBox::CaptionSpacing(System::String* text)
{
    const int32_t length = message_box::Required(text)->get_Length();
    return length < 3 ? 12 : length < 4 ? 6 : 1;
}

void MessageBox::Init()
{
    Transform* root = get_transform();
    messageLabel = message_box::ChildComponent<UILabel>(root, kMessagePath);
    firstButton = message_box::ChildComponent<UIButton>(root, kFirstButtonPath);
    firstButtonLabel = message_box::ChildComponent<UILabel>(root, kFirstLabelPath);
    secondButton = message_box::ChildComponent<UIButton>(root, kSecondButtonPath);
    secondButtonLabel = message_box::ChildComponent<UILabel>(root, kSecondLabelPath);
    // The click handlers are bound once per box. They read the callback fields at the time of the
    // click, so a box used again for another message needs no new binding.
    EventDelegate::Set(message_box::Required(firstButton)->clickHandlers,
                       EventDelegate::Callback::Create(this, &MessageBox::OnFirstClicked));
    EventDelegate::Set(message_box::Required(secondButton)->clickHandlers,
                       EventDelegate::Callback::Create(this, &MessageBox::OnSecondClicked));
}

// firstText must not be null, because CaptionSpacing raises on it. secondText is read only when
// there is a second action, so a box with one button can pass null for both.
void MessageBox::Present(System::String* message, DialogAction* onFirst, DialogAction* onSecond, int32_t messagePivot,
                         System::String* firstText, System::String* secondText)
{
    message_box::Required(messageLabel)->set_pivot(static_cast<UIWidgetPivot>(messagePivot));
    messageLabel->set_text(message);
    secondCallback = onSecond;
    firstCallback = onFirst;
    message_box::Required(firstButtonLabel)->set_text(firstText);
    firstButtonLabel->set_spacingX(CaptionSpacing(firstText));
    // The second action decides on the second button: without one the button is hidden, and its
    // caption is not touched.
    if (onSecond != nullptr)
    {
        message_box::Required(secondButtonLabel)->set_text(secondText);
        secondButtonLabel->set_spacingX(CaptionSpacing(secondText));
        message_box::Required(secondButton)->get_gameObject()->SetActive(true);
    }
    else
    {
        message_box::Required(firstButton)
            ->get_transform()
            ->TransformSetLocalPosition(DazazEngine::Vector3{0.0f, -122.0f, 0.0f});
        message_box::Required(secondButton)->get_gameObject()->SetActive(false);
    }
}

void MessageBox::OnFirstClicked()
{
    // The action is copied before Hide, which clears the field. It runs after Hide so that it can
    // show a box of its own: with the order turned round, Hide would close that new box.
    DialogAction* call = firstCallback;
    Hide();
    if (call != nullptr)
        call->Invoke();
}

void MessageBox::OnSecondClicked()
{
    DialogAction* call = secondCallback;
    Hide();
    if (call != nullptr)
        call->Invoke();
}

namespace message_box
{
// Whether the text takes one line of the label (with the label's font, size
// and width).
bool FitsOneLine(UILabel* label, const std::u16string& text)
{
    System::String* wrapped = nullptr;
    return label->Wrap(System::String::New(text), wrapped) && wrapped != nullptr &&
           std::u16string(wrapped->GetChars(), static_cast<size_t>(wrapped->get_Length())).find(u'\n') ==
               std::u16string::npos;
}

// The text with the blanks where its lines end turned into line feeds, so
// that the label shows it broken between words: the label's own wrapping
// breaks a line at the character that overflows it, inside a word. A word
// longer than a line is left to that wrapping. Without a font nothing is
// measured and the text stays as it is.
System::String* BreakBetweenWords(UILabel* label, System::String* text)
{
    // The font is tested here because FitsOneLine measures by the label's own wrapping.
    if (text == nullptr || !Alive(label) || !Alive(label->get_currentFont()))
        return text;
    std::u16string chars(text->GetChars(), static_cast<size_t>(text->get_Length()));
    size_t lineStart = 0;
    size_t lastBlank = std::u16string::npos;
    // The index runs one past the last character, so that the end of the text closes the last word
    // as a blank would. If a line holds nine characters, "load the file" passes at "load the",
    // fails at the end, and the blank at index 8 becomes the line feed.
    for (size_t at = 0; at <= chars.size(); ++at)
    {
        const bool end = at == chars.size();
        if (!end && chars[at] != u' ' && chars[at] != u'\n')
            continue;
        // Without an earlier blank on this line the word is the first one, and there is no place
        // to break before it.
        if (lastBlank != std::u16string::npos && !FitsOneLine(label, chars.substr(lineStart, at - lineStart)))
        {
            // One character replaces another, so the length and the positions still to be visited
            // stay the same.
            chars[lastBlank] = u'\n';
            lineStart = lastBlank + 1;
        }
        // A line feed already in the text starts a fresh line, and blanks before it are no longer
        // places to break.
        if (!end && chars[at] == u'\n')
        {
            lineStart = at + 1;
            lastBlank = std::u16string::npos;
        }
        else
            lastBlank = at;
    }
    return System::String::New(chars);
}

// The loader's and the start-up's dialogs come before the UI may be up (the
// start-up road reports its faults before any scene has a UI camera) and in
// builds without the prefab: their text then goes to the log, as it does
// without a message box, rather than being lost with an exception.
void ShowDialog(System::String* message, DialogAction* onFirst, DialogAction* onSecond, int32_t messagePivot,
                System::String* firstText, System::String* secondText)
{
    // A live box needs neither camera nor prefab, so it skips both tests. Otherwise these are the
    // two things Show would raise over.
    if (!Alive(MessageBox::instance) &&
        (UICamera::get_handlingCamera() == nullptr ||
         !Alive(DazazEngine::Resources::Load<GameObject>(System::String::New(MessageBox::kPrefabPath)))))
    {
        GameLog::LogError(System::String::New("No message box for: " + ro2ded::ToUtf8(message)));
        return;
    }
    // What the road tells the player on screen is in the console too.
    GameLog::Log(System::String::New("Message box: " + ro2ded::ToUtf8(message)));
    // Breaking the lines needs the box's own label for measuring, and that exists only after Show;
    // the label's text is therefore set a second time.
    MessageBox::Show(message, onFirst, onSecond, messagePivot, firstText, secondText);
    UILabel* label = MessageBox::instance->messageLabel;
    label->set_text(BreakBetweenWords(label, message));
}
} // namespace message_box

void MessageBox::InstallAsDialogSeam()
{
    // Code that calls through the seam gets the checks and line breaks of ShowDialog, while direct
    // calls to Show do not.
    MessageBoxSeam::Current().Show = &message_box::ShowDialog;
}

TwoCharLabelSpacer::TwoCharLabelSpacer() : text(System::String::New("")) {}

// Without a label the component switches itself off, so that Update does not run into Refresh,
// which raises on a null label.
void TwoCharLabelSpacer::Awake()
{
    label = get_transform()->GetComponentInChildren<UILabel>();
    if (!message_box::Alive(label))
        set_enabled(false);
}

void TwoCharLabelSpacer::Update()
{
    if (everyFrame)
        Refresh();
}

// Strips the removal text from the label's text and keeps the result in the text field. Only if
// exactly two characters remain is the label rewritten, with the insertion text between them;
// otherwise the label stays as it was.
void TwoCharLabelSpacer::Refresh()
{
    std::string t = ro2ded::ToUtf8(message_box::Required(label)->get_text());
    const std::string removal = kRemovalText;
    // The search goes on from the same position, because erasing moves the following characters
    // there.
    for (size_t at = t.find(removal); at != std::string::npos; at = t.find(removal, at))
        t.erase(at, removal.size());
    text = System::String::New(t);
    if (text->get_Length() != 2)
        return;
    // The gap is to come from the inserted text alone, so the label's own letter spacing is set to
    // zero.
    label->set_spacingX(0);
    const std::u16string units(text->GetChars(), 2);
    std::u16string spaced = units.substr(0, 1);
    const std::string insertion = kInsertionText;
    // Widens the insertion text char by char, which is right as long as it is plain ASCII.
    spaced += std::u16string(insertion.begin(), insertion.end());
    spaced += units.substr(1, 1);
    label->set_text(System::String::New(spaced));
}

void MessageBox::DefineClass(ro2ded::ClassBuilder<MessageBox>& c)
{
    // Registers the static instance pointer and the click handlers along with the public calls,
    // under the names the runtime finds them by.
    c.Name("Assembly-CSharp.dll", "", "MessageBox")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("secondCallback", &MessageBox::secondCallback)
        .Field("firstCallback", &MessageBox::firstCallback)
        .Field("secondButton", &MessageBox::secondButton)
        .Field("secondButtonLabel", &MessageBox::secondButtonLabel)
        .Field("messageLabel", &MessageBox::messageLabel)
        .Field("firstButton", &MessageBox::firstButton)
        .Field("firstButtonLabel", &MessageBox::firstButtonLabel)
        .StaticField("instance", &MessageBox::instance)
        .Method("Show", &MessageBox::Show)
        .Method("Hide", &MessageBox::Hide)
        .Method("ClearCallbacks", &MessageBox::ClearCallbacks)
        .Method("CaptionSpacing", &MessageBox::CaptionSpacing)
        .Method("Init", &MessageBox::Init)
        .Method("Present", &MessageBox::Present)
        .Method("OnFirstClicked", &MessageBox::OnFirstClicked)
        .Method("OnSecondClicked", &MessageBox::OnSecondClicked);
}

void TwoCharLabelSpacer::DefineClass(ro2ded::ClassBuilder<TwoCharLabelSpacer>& c)
{
    c.Name("Assembly-CSharp.dll", "", "TwoCharLabelSpacer")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("label", &TwoCharLabelSpacer::label)
        .Field("text", &TwoCharLabelSpacer::text)
        .Field("everyFrame", &TwoCharLabelSpacer::everyFrame)
        .Method("Awake", &TwoCharLabelSpacer::Awake)
        .Method("Start", &TwoCharLabelSpacer::Start)
        .Method("Update", &TwoCharLabelSpacer::Update)
        .Method("Refresh", &TwoCharLabelSpacer::Refresh);
}
