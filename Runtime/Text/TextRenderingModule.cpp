/*
 * Ties the text mesh cache and the font texture reset to engine events, and passes text queries on
 * to the cache or to a font. A static object hands over RegisterModule, which enters the start-up
 * and shut-down functions in the module callback lists. Start-up installs the module object, one
 * player-loop hook and four global callbacks; shut-down takes them out again before it empties the
 * cache.
 */
#include "Runtime/Text/TextRenderingModule.h"
#include "Runtime/PlayerLoop/PlayerLoopSlots.h"

#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/ModuleCallbacks.h"
#include "Runtime/math/Rectf.h"
#include "Runtime/math/Vector2f.h"

namespace text_rendering_module
{
// The nested slot the renderer's frame-start hook runs: text cache upkeep.
const int kTextCacheFrameSlot = PlayerLoopSlot::TextCacheFrame;

// CleanupTextRenderingModule compares the player-loop slot with this function's address to tell
// whether the hook is still its own.
void PurgeUnusedTextMeshes()
{
    TextMeshGenerator::GarbageCollect();
}

// Drops records whatever their age, so a generator pointer obtained earlier in the same frame
// dangles once one of the three events has fired.
void PurgeAllTextMeshes()
{
    TextMeshGenerator::Flush();
}

void ModuleNoOp() {}

void RegisterModule(void*)
{
    ModuleCallbacks* callbacks = GetModuleCallbacks();
    callbacks->unused.Register(&ModuleNoOp);
    callbacks->initialize.Register(&TextRendering::InitializeTextRenderingModule);
    callbacks->cleanup.Register(&TextRendering::CleanupTextRenderingModule);
}
// Constructed during static initialisation, so nothing has to call into this code by name;
// RegisterModule itself only fills callback lists.
const InitCleanupRegistration kModuleRegistration(&RegisterModule, nullptr, 0);
} // namespace text_rendering_module

namespace TextRendering
{
TextMeshGenerator* TextRenderingModule::GetGenerator(const TextMeshRequest& request)
{
    return TextMeshGenerator::Get(request);
}

void TextRenderingModule::GetCursorPosition(const TextMeshGenerator& generator, const Rectf& rect, int index,
                                            Vector2f& position)
{
    position = generator.GetCursorPosition(rect, index);
}

int TextRenderingModule::GetCursorIndexAtPosition(const TextMeshGenerator& generator, const Rectf& rect,
                                                  const Vector2f& point)
{
    return generator.GetCursorIndexAtPosition(rect, point);
}

void TextRenderingModule::FlushGenerators()
{
    TextMeshGenerator::Flush();
}

// Works on the font's advances alone, with no cached mesh or rectangle. With advances of 5, x =
// 4.9 gives index 0 and x = 5 gives 1.
int TextRenderingModule::GetCharacterIndexAtPosition(Font& font, const UInt16* text, int count, int size, int style,
                                                     float x)
{
    return font.GetImpl().GetCharacterIndexAtPosition(text, count, size, style, x);
}

void InitializeTextRenderingModule()
{
    // A module object that is already installed stays, so a repeated start-up does not leak it.
    if (GetTextRenderingModule() == nullptr)
        SetTextRenderingModule(RequireAllocation(NewWithLabel<TextRenderingModule>(kMemFont), "text rendering module"));
    SetPlayerLoopHook(text_rendering_module::kTextCacheFrameSlot, &text_rendering_module::PurgeUnusedTextMeshes,
                      "text rendering");
    GlobalCallbacks& global = GetGlobalCallbacks();
    // Unregistering first keeps one entry per event when start-up runs again; otherwise a single
    // event would purge several times.
    global.previousSceneObjectsDestroyed.Unregister(&text_rendering_module::PurgeAllTextMeshes);
    global.previousSceneObjectsDestroyed.Register(&text_rendering_module::PurgeAllTextMeshes);
    global.beforeWorldDestroyed.Unregister(&text_rendering_module::PurgeAllTextMeshes);
    global.beforeWorldDestroyed.Register(&text_rendering_module::PurgeAllTextMeshes);
    global.lowMemory.Unregister(&text_rendering_module::PurgeAllTextMeshes);
    global.lowMemory.Register(&text_rendering_module::PurgeAllTextMeshes);
    // Font textures made before the graphics were up are made again on it.
    global.engineGraphicsInitialized.Unregister(&ResetAllFontTextures);
    global.engineGraphicsInitialized.Register(&ResetAllFontTextures);
}

void CleanupTextRenderingModule()
{
    GlobalCallbacks& global = GetGlobalCallbacks();
    global.previousSceneObjectsDestroyed.Unregister(&text_rendering_module::PurgeAllTextMeshes);
    global.beforeWorldDestroyed.Unregister(&text_rendering_module::PurgeAllTextMeshes);
    global.lowMemory.Unregister(&text_rendering_module::PurgeAllTextMeshes);
    global.engineGraphicsInitialized.Unregister(&ResetAllFontTextures);
    // A hook that someone else has put in the slot since is left alone.
    if (GetPlayerLoopHooks().slots[text_rendering_module::kTextCacheFrameSlot] ==
        &text_rendering_module::PurgeUnusedTextMeshes)
        SetPlayerLoopHook(text_rendering_module::kTextCacheFrameSlot, nullptr, "text rendering");
    if (TextRenderingModule* module = static_cast<TextRenderingModule*>(GetTextRenderingModule()))
    {
        // The global pointer is cleared before the delete, so it never refers to a destroyed
        // module.
        SetTextRenderingModule(nullptr);
        DeleteWithLabel(module, kMemFont);
    }
    // Runs even without a module object, because the cache owns the records.
    TextMeshGenerator::Flush();
}
} // namespace TextRendering
