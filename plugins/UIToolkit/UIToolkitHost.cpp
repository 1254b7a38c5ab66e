/*
 * Forwards the toolkit's requests to function pointers in one shared record; a null entry turns a
 * request into a no-op, or into an empty path for HierarchyPath.
 */
#include "plugins/UIToolkit/UIToolkitHost.h"

UIToolkitHost& UIToolkitHost::Get()
{
    // Built on the first call, so static initialisers elsewhere can install entries whatever their
    // order.
    static UIToolkitHost host;
    return host;
}

void UIToolkitHost::AddAtlasUser(DazazEngine::Object* atlas, System::Object* owner)
{
    if (Get().addAtlasUser != nullptr)
        Get().addAtlasUser(atlas, owner);
}

void UIToolkitHost::RemoveAtlasUser(DazazEngine::Object* atlas, System::Object* owner)
{
    if (Get().removeAtlasUser != nullptr)
        Get().removeAtlasUser(atlas, owner);
}

void UIToolkitHost::ShowDebugEvents(bool show)
{
    if (Get().showDebugEvents != nullptr)
        Get().showDebugEvents(show);
}

void UIToolkitHost::ToolkitDefined()
{
    if (Get().toolkitDefined != nullptr)
        Get().toolkitDefined();
}

System::String* UIToolkitHost::HierarchyPath(DazazEngine::GameObject* go)
{
    return Get().hierarchyPath != nullptr ? Get().hierarchyPath(go) : System::String::New("");
}
