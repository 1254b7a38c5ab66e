/*
 * Stores a text blob and its path, and serializes both after the base object's own fields. The
 * one-argument setter forwards to the virtual two-argument one, so an override receives calls made
 * through either.
 */
#include "Runtime/Misc/TextAsset.h"

IMPLEMENT_REGISTER_CLASS(TextAsset, 49, 0);

namespace
{
// The text is edited through its own field, and may hold any bytes.
constexpr UInt32 kScriptMetaFlags = 0x4000001;
constexpr UInt32 kPathNameMetaFlags = 1;
} // namespace

TextAsset::TextAsset(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_PathName(kMemString), m_Script(kMemString)
{
}

TextAsset::~TextAsset() {}

bool TextAsset::SetScriptText(const core::string& text)
{
    return SetScriptText(text, 0);
}

bool TextAsset::SetScriptText(const core::string& text, int flag)
{
    (void)flag;
    m_Script = text;
    return true;
}

const core::string& TextAsset::GetClassName() const
{
    static const core::string kEmpty;
    return kEmpty;
}

template <class TransferFunction> void TextAsset::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the binary layout, so swapping them would misread data already
    // stored.
    Super::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script", kScriptMetaFlags);
    transfer.Transfer(m_PathName, "m_PathName", kPathNameMetaFlags);
}

IMPLEMENT_OBJECT_SERIALIZE(TextAsset)
