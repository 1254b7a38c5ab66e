#include "game/Startup/LoadingScreen.h"

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

void LoadingScreen::Show(System::String* buildText)
{
    // A shown screen is returned unchanged.
    if (s_Shown)
        return;
    s_Shown = true;
    s_BuildText = buildText;
    s_StatusText = nullptr;
    s_StatusVisible = false;
    s_Parent = nullptr;
}

void LoadingScreen::Hide()
{
    s_Shown = false;
    s_BuildText = nullptr;
    s_StatusText = nullptr;
    s_StatusVisible = false;
    s_Parent = nullptr;
}

void LoadingScreen::SetText(System::String* text)
{
    if (!s_Shown)
        return;
    // An empty text hides the line and keeps the old text.
    if (System::String::IsNullOrEmpty(text))
    {
        s_StatusVisible = false;
        return;
    }
    s_StatusText = text;
    s_StatusVisible = true;
}

void LoadingScreen::Attach(DazazEngine::GameObject* parent)
{
    if (!s_Shown || !DazazEngine::Object::ObjectToBool(parent))
        return;
    s_Parent = parent;
}

void LoadingScreen::DefineClass(ro2ded::ClassBuilder<LoadingScreen>& c)
{
    c.Name("Assembly-CSharp.dll", "", "LoadingScreen");
}
