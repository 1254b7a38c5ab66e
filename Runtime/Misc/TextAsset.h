#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/core/strings/CoreString.h"

// An asset holding a text or byte blob (bytes stay verbatim, zero bytes
// included) and the path it came from. The base of MonoScript, whose text
// fields stay empty.
class TextAsset : public NamedObject
{
    REGISTER_CLASS(TextAsset, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    TextAsset(MemoryLabel label, ObjectCreationMode mode);
    ~TextAsset() override;

    const core::string& GetScript() const { return m_Script; }
    bool SetScriptText(const core::string& text);
    // The flag is not used by text assets.
    virtual bool SetScriptText(const core::string& text, int flag);
    bool SetScriptTextDefault(const core::string& text) { return SetScriptText(text, 0); }
    // Empty for text assets; a script asset answers its class name.
    virtual const core::string& GetClassName() const;

protected:
    core::string m_PathName;
    core::string m_Script;
};
