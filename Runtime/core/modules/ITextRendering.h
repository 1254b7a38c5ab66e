#pragma once

// The service of the text rendering module for code that must not depend on it
// (text and GUI, the core and scripting). The module installs its
// TextRenderingModule at start-up and clears the slot at shutdown; users ask
// the getter every time and skip the call when it answers null (module
// absent). The operations are added here by the module that implements them.
namespace TextRendering
{
class ITextRendering
{
public:
    virtual ~ITextRendering() {}
};
} // namespace TextRendering

// Null while the module is absent.
TextRendering::ITextRendering* GetTextRenderingModule();
void SetTextRenderingModule(TextRendering::ITextRendering* module);
