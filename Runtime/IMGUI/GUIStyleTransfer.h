#pragma once

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Misc/SettingsValueTransfers.h"
#include "Runtime/serialize/SerializeTraits.h"

// The stored forms of a GUI style record and of its states. Object
// references move as "m_FileID"/"m_PathID" pairs, except in JSON, where they
// are {"instanceID": id}. The clip offset is not stored.

namespace GUIStyleTransferDetail
{
template <class T> constexpr bool kIsJson = requires
{
    T::kIsJsonTransfer;
};

// A reference in its JSON form, under the reference's own type name.
template <class T> struct JsonReference
{
    PPtr<T>* reference;
    static const char* GetTypeString() { return SerializeTraits<PPtr<T>>::GetTypeString(); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        InstanceID id = reference->GetInstanceID();
        transfer.Transfer(id, "instanceID");
        if constexpr (TransferFunction::kIsReading)
            reference->SetInstanceID(id);
    }
};

template <class T, class TransferFunction>
void TransferReference(TransferFunction& transfer, PPtr<T>& reference, const char* name)
{
    if constexpr (kIsJson<TransferFunction>)
    {
        JsonReference<T> view{&reference};
        transfer.Transfer(view, name);
    }
    else
        transfer.Transfer(reference, name);
}
} // namespace GUIStyleTransferDetail

// "GUIStyleState": "m_Background", "m_TextColor".
struct SerializedGUIStyleState : GUIStyleState
{
    static const char* GetTypeString() { return "GUIStyleState"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        GUIStyleTransferDetail::TransferReference(transfer, m_Background, "m_Background");
        transfer.Transfer(static_cast<SerializedColorRGBA&>(m_TextColor), "m_TextColor");
    }
};
static_assert(sizeof(SerializedGUIStyleState) == sizeof(GUIStyleState), "view of the same record");

// "GUIStyle": the name, the eight states, the four offsets, the font and the
// text and layout settings, aligned after the name, "m_RichText" and
// "m_StretchHeight".
struct SerializedGUIStyle : GUIStyle
{
    static const char* GetTypeString() { return "GUIStyle"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Align();
        GUIStyleState* const states[] = {&m_Normal,   &m_Hover,   &m_Active,   &m_Focused,
                                         &m_OnNormal, &m_OnHover, &m_OnActive, &m_OnFocused};
        static const char* const kStateNames[] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                                  "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
        for (int i = 0; i < 8; ++i)
            transfer.Transfer(*static_cast<SerializedGUIStyleState*>(states[i]), kStateNames[i]);
        transfer.Transfer(m_Border, "m_Border");
        transfer.Transfer(m_Margin, "m_Margin");
        transfer.Transfer(m_Padding, "m_Padding");
        transfer.Transfer(m_Overflow, "m_Overflow");
        GUIStyleTransferDetail::TransferReference(transfer, m_Font, "m_Font");
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_FontStyle, "m_FontStyle");
        transfer.Transfer(m_Alignment, "m_Alignment");
        transfer.Transfer(m_WordWrap, "m_WordWrap");
        transfer.Transfer(m_RichText, "m_RichText");
        transfer.Align();
        transfer.Transfer(m_TextClipping, "m_TextClipping");
        transfer.Transfer(m_ImagePosition, "m_ImagePosition");
        transfer.Transfer(static_cast<SerializedVector2f&>(m_ContentOffset), "m_ContentOffset", kVectorBodyMetaFlag);
        transfer.Transfer(m_FixedWidth, "m_FixedWidth");
        transfer.Transfer(m_FixedHeight, "m_FixedHeight");
        transfer.Transfer(m_StretchWidth, "m_StretchWidth");
        transfer.Transfer(m_StretchHeight, "m_StretchHeight");
        transfer.Align();
    }
};
static_assert(sizeof(SerializedGUIStyle) == sizeof(GUIStyle), "view of the same record");

// The GUIStyle rows of the managed-field handler tables: false for a backend
// without one.
struct SerializationTypeHandler;
bool FillGUIStyleFieldHandler(UInt8 backend, SerializationTypeHandler& row);
