/*
 * Keeps one shared record of the managed classes and the callback that the text code uses, and
 * passes texture rebuilds on to managed code. At start-up, RegisterCache hands Build and Cleanup
 * to the scripting caches and installs NotifyTextureRebuilt with the font code. Build fills the
 * record, GetFontScriptingClasses returns it and builds it first if it is absent, and Cleanup
 * frees it. A reference from the getter is therefore good only until Cleanup runs.
 */
#include "Runtime/TextBindings/FontScriptingClasses.h"

#include <new>

#include "Runtime/Text/Font.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace font_scripting_classes
{
// Null before the first Build and after Cleanup; that is how GetFontScriptingClasses knows it has
// to build.
FontScriptingClasses* gClasses = nullptr;

// Tells managed code that a dynamic font's texture was rebuilt; a font gets
// its managed object for it when it has none yet.
void NotifyTextureRebuilt(TextRendering::Font& font)
{
    // Without a scripting manager there is no managed side to tell, and the class lookup below
    // must not be started.
    if (GetScriptingManager() == nullptr)
        return;
    const FontScriptingClasses& classes = GetFontScriptingClasses();
    if (classes.font_InvokeTextureRebuilt_Internal.IsNull())
        return;
    ScriptingObjectPtr wrapper = GetScriptingWrapper(&font);
    if (wrapper == nullptr)
        return;
    ManagedInvocation invocation(classes.font_InvokeTextureRebuilt_Internal);
    invocation.AddObject(wrapper);
    // An exception from the managed callback is received here and is not passed on to the font
    // code that reported the rebuild.
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}

void Build()
{
    // A second Build resets the record in place, so its address stays the same and no entry from
    // an earlier lookup survives.
    if (gClasses == nullptr)
        gClasses = new (RequireAllocation(AllocateWithLabel(sizeof(FontScriptingClasses), 16, kMemScriptManager),
                                          "the font scripting classes")) FontScriptingClasses();
    else
        *gClasses = FontScriptingClasses();
    const char* assembly = "DazazEngine.dll";
    gClasses->characterInfo = FindScriptingClass(assembly, "DazazEngine", "CharacterInfo");
    gClasses->font_InvokeTextureRebuilt_Internal =
        FindScriptingMethod(assembly, "DazazEngine", "Font", "InvokeTextureRebuilt_Internal");
    gClasses->textGenerator = FindScriptingClass(assembly, "DazazEngine", "TextGenerator");
    gClasses->uiCharInfo = FindScriptingClass(assembly, "DazazEngine", "UICharInfo");
    gClasses->uiLineInfo = FindScriptingClass(assembly, "DazazEngine", "UILineInfo");
    gClasses->uiVertex = FindScriptingClass(assembly, "DazazEngine", "UIVertex");
}

void Cleanup()
{
    if (gClasses == nullptr)
        return;
    // The record was made with placement new, so it is destroyed by hand and then freed under the
    // label it was allocated with.
    gClasses->~FontScriptingClasses();
    FreeWithLabel(gClasses, kMemScriptManager);
    gClasses = nullptr;
}
void RegisterCache(void*)
{
    RegisterScriptingCacheCallbacks(&Build, &Cleanup);
    TextRendering::SetTextureRebuiltNotifier(&NotifyTextureRebuilt);
}
} // namespace font_scripting_classes

// The cache is built with the other scripting caches; managed code hears of
// texture rebuilds whether or not a font call ran before.
InitCleanupRegistration gFontScriptingClassesRegistration(&font_scripting_classes::RegisterCache, nullptr);

const FontScriptingClasses& GetFontScriptingClasses()
{
    if (font_scripting_classes::gClasses == nullptr)
    {
        RegisterScriptingCacheCallbacks(&font_scripting_classes::Build, &font_scripting_classes::Cleanup);
        font_scripting_classes::Build();
    }
    return *font_scripting_classes::gClasses;
}
