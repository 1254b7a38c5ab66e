/*
 * Builds, updates and removes the one loading screen shown during start-up. Show copies the prefab
 * under the UI root, checks its components and lets Initialise bind the parts, pick a picture and
 * start a short timer that takes the anchors off. The static calls work through s_Instance and do
 * nothing without a live screen, so callers need not know whether one is up. Hide and OnDestroy
 * both clear that pointer.
 */
#include "game/Startup/LoadingScreen.h"

#include "game/Loader/AssetLoader.h"
#include "game/TimerManager/TimerManager.h"
#include "managed/engine/Random.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Screen.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UITexture.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIWidget.h"

namespace loading_screen
{
// Asks the engine instead of comparing with null, because a pointer can stay non-null after its
// object was destroyed. Test with this before using a stored engine object.
bool Live(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}

// Gives null when the child or its component is absent, so a prefab that lacks one part loses just
// that part's effect. Users of the bound fields must therefore test each with Live.
template <typename T> T* PartAt(DazazEngine::Transform* root, const char* path)
{
    DazazEngine::Transform* child = root->Find(System::String::New(path));
    return Live(child) ? child->GetComponent<T>() : nullptr;
}

// The first live root wins and destroyed entries are skipped; with no live root the result is null
// and is passed on as the parent.
DazazEngine::GameObject* UIRootObject()
{
    for (UIRoot* root : *UIRoot::Roots())
        if (Live(root))
            return root->get_gameObject();
    return nullptr;
}
} // namespace loading_screen

// Must run before the part fields are used. The paths are relative to this transform, so renaming
// or moving a child in the prefab leaves its field null.
void LoadingScreenView::Bind()
{
    using loading_screen::PartAt;
    DazazEngine::Transform* root = get_transform();
    frame = PartAt<UIWidget>(root, kFramePath);
    statusLabel = PartAt<UILabel>(root, kStatusPath);
    panelA = PartAt<UIWidget>(root, kPanelAPath);
    picture1 = PartAt<UITexture>(root, kPicture1Path);
    picture2 = PartAt<UITexture>(root, kPicture2Path);
    panelB = PartAt<UIWidget>(root, kPanelBPath);
    buildLabel = PartAt<UILabel>(root, kBuildPath);
}

void LoadingScreenView::DefineClass(ro2ded::ClassBuilder<LoadingScreenView>& c)
{
    c.Name("Assembly-CSharp.dll", "", "LoadingScreenView")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("frame", &LoadingScreenView::frame)
        .Field("statusLabel", &LoadingScreenView::statusLabel)
        .Field("panelA", &LoadingScreenView::panelA)
        .Field("picture1", &LoadingScreenView::picture1)
        .Field("picture2", &LoadingScreenView::picture2)
        .Field("panelB", &LoadingScreenView::panelB)
        .Field("buildLabel", &LoadingScreenView::buildLabel)
        .Method("Bind", &LoadingScreenView::Bind);
}

// Initialise draws an index from the array's length and formats the name into the path: index 1
// gives "loading_2" and so "Textures/loading_2.jpg". Adding a picture means raising the array size
// as well.
LoadingScreen::LoadingScreen()
{
    pictureNames = System::ArrayOf<System::String*>::New(3);
    pictureNames->Data()[0] = System::String::New("loading_1");
    pictureNames->Data()[1] = System::String::New("loading_2");
    pictureNames->Data()[2] = System::String::New("loading_3");
}

// While a screen is live this returns it unchanged, and the new build text is ignored.
LoadingScreen* LoadingScreen::Show(System::String* buildText)
{
    if (loading_screen::Live(s_Instance))
        return s_Instance;
    auto* prefab = ro2ded::As<DazazEngine::GameObject>(
        DazazEngine::Resources::Load(System::String::New(kPrefabPath), System::Type::Of<DazazEngine::GameObject>()));
    if (!loading_screen::Live(prefab))
        ro2ded::RaiseInvalidOperationException("The loading screen prefab is missing.");
    DazazEngine::GameObject* copy = UITools::InstantiateChild(loading_screen::UIRootObject(), prefab);
    LoadingScreen* screen = loading_screen::Live(copy) ? copy->GetComponent<LoadingScreen>() : nullptr;
    if (!loading_screen::Live(screen) || !loading_screen::Live(copy->GetComponent<LoadingScreenView>()))
    {
        // The copy is already in the scene, so it is destroyed before the raise; otherwise a
        // screen that s_Instance does not know would stay visible.
        if (loading_screen::Live(copy))
            DazazEngine::Object::ObjectDestroyImmediate(copy);
        ro2ded::RaiseInvalidOperationException("The loading screen prefab lacks its components.");
    }
    screen->Initialise(buildText);
    // Stored only after Initialise has returned, so an exception there does not publish a
    // half-prepared screen.
    s_Instance = screen;
    return screen;
}

void LoadingScreen::Initialise(System::String* buildText)
{
    // Show has already checked that this component exists, so view needs no test here.
    view = get_gameObject()->GetComponent<LoadingScreenView>();
    view->Bind();
    if (loading_screen::Live(view->statusLabel))
        view->statusLabel->get_gameObject()->SetActive(false);
    if (loading_screen::Live(view->buildLabel))
        view->buildLabel->set_text(buildText);
    const int32_t pick = DazazEngine::Random::RandomRangeInteger(0, pictureNames->get_Length());
    System::String* path = System::String::Format(System::String::New(kPictureFormat), pictureNames->Data()[pick]);
    DazazEngine::Texture2D* texture = AssetLoader::LoadStreamingTexture(path);
    // The random picture goes to the background widget alone; picture1 keeps what the prefab gave
    // it.
    if (loading_screen::Live(view->picture2))
    {
        view->picture2->set_mainTexture(texture);
        FitPictureToScreen(view->picture2, DazazEngine::Screen::get_width(), DazazEngine::Screen::get_height());
    }
    LoadingScreen* self = this;
    // The callback holds a plain pointer to this screen, which is why ClearAnchors begins with its
    // own liveness tests.
    TimerManager::get_Instance()->AddTimer(System::String::New(kAnchorTimer), nullptr,
                                           TimerCompleteCallback::FromLambda([self]() { self->ClearAnchors(); }), false,
                                           0.01f, 0.1f);
}

// Only an exact 2436 by 1125 screen is adjusted, and the value only grows: 2436 / 1125 is about
// 2.165, so 1.78 becomes 2.165 while 2.2 stays. The same screen held upright, 1125 by 2436, is
// left alone.
void LoadingScreen::FitPictureToScreen(UITexture* picture, int32_t width, int32_t height)
{
    if (!loading_screen::Live(picture) || width != kWideScreenWidth || height != kWideScreenHeight)
        return;
    const float ratio = static_cast<float>(kWideScreenWidth) / static_cast<float>(kWideScreenHeight);
    if (ratio > picture->aspectRatio)
        picture->aspectRatio = ratio;
}

void LoadingScreen::ClearAnchors()
{
    // The timer may outlive a screen destroyed within the same frames.
    if (!loading_screen::Live(this) || !loading_screen::Live(view))
        return;
    UIWidget* parts[3] = {view->panelA, view->panelB, view->frame};
    for (UIWidget* part : parts)
        if (loading_screen::Live(part))
            part->SetAnchorTransform(nullptr);
}

// Clears the widget's reference to the texture; the texture object itself is not destroyed here.
void LoadingScreen::ReleaseTexture(UITexture* widget)
{
    if (loading_screen::Live(widget) && loading_screen::Live(widget->get_mainTexture()))
        widget->set_mainTexture(nullptr);
}

void LoadingScreen::Hide()
{
    if (!loading_screen::Live(s_Instance))
    {
        // The pointer may still name a destroyed screen, so it is reset here too.
        s_Instance = nullptr;
        return;
    }
    LoadingScreen* screen = s_Instance;
    if (loading_screen::Live(screen->view))
    {
        ReleaseTexture(screen->view->picture1);
        ReleaseTexture(screen->view->picture2);
    }
    DazazEngine::Object::ObjectDestroy(screen->get_gameObject());
    // Cleared at once instead of waiting for OnDestroy, so a Show or SetText that follows directly
    // does not reach the screen being destroyed.
    s_Instance = nullptr;
}

// A text that arrives while no screen is up is dropped and not kept for the next one.
void LoadingScreen::SetText(System::String* text)
{
    if (loading_screen::Live(s_Instance))
        s_Instance->SetStatusText(text);
}

void LoadingScreen::SetStatusText(System::String* text)
{
    if (!loading_screen::Live(view) || !loading_screen::Live(view->statusLabel))
        return;
    // An empty text hides the line and keeps the old text.
    if (System::String::IsNullOrEmpty(text))
    {
        view->statusLabel->get_gameObject()->SetActive(false);
        return;
    }
    // The text is set before the label is activated, so the label does not reappear with its old
    // text.
    view->statusLabel->set_text(text);
    view->statusLabel->get_gameObject()->SetActive(true);
}

void LoadingScreen::Attach(DazazEngine::GameObject* parent)
{
    if (!loading_screen::Live(parent) || !loading_screen::Live(s_Instance))
        return;
    UIPanel* panel = s_Instance->get_gameObject()->GetComponent<UIPanel>();
    if (!loading_screen::Live(panel))
        return;
    DazazEngine::Transform* t = panel->get_transform();
    // The world placement is kept while the parent changes, then the local position is zeroed,
    // which puts the panel at the parent's origin.
    t->SetParent(parent->get_transform(), true);
    t->TransformSetLocalPosition(DazazEngine::Vector3{0.0f, 0.0f, 0.0f});
}

void LoadingScreen::OnDestroy()
{
    // The comparison matters when an old screen is destroyed after a new one was shown: the old
    // one must not clear the new one's pointer.
    if (s_Instance == this)
        s_Instance = nullptr;
}

void LoadingScreen::DefineClass(ro2ded::ClassBuilder<LoadingScreen>& c)
{
    c.Name("Assembly-CSharp.dll", "", "LoadingScreen")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("view", &LoadingScreen::view)
        .Field("pictureNames", &LoadingScreen::pictureNames)
        .Method("OnDestroy", &LoadingScreen::OnDestroy);
}
