#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/serialize/GenerateIDFunctor.h"
#include "Runtime/serialize/TransferBase.h"

// Visits only the object references of an object, handing each to a functor
// with the meta flags of the fields enclosing it; with write-back the answer
// replaces the reference. Fields without references cost nothing: their
// instantiations are empty.
class PPtrRemapTransfer : public TransferBase
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = false;

    PPtrRemapTransfer(SInt32 flags, bool writeBack);

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    bool IsWriteBack() const { return m_WriteBack; }

    void PushMetaFlags(UInt32 flags)
    {
        m_MetaFlags.push_back(static_cast<SInt32>(flags) | m_CurrentMetaFlags);
        m_CurrentMetaFlags = m_MetaFlags.back();
    }
    void PopMetaFlags()
    {
        m_MetaFlags.pop_back();
        m_CurrentMetaFlags = m_MetaFlags.back();
    }
    SInt32 GetCurrentMetaFlags() const { return m_CurrentMetaFlags; }

    template <class T> void Transfer(T& data, const char*, UInt32 metaFlags = 0)
    {
        if constexpr (!SerializeTraits<T>::kIsBasicType)
        {
            if (metaFlags != 0)
                PushMetaFlags(metaFlags);
            SerializeTraits<T>::Transfer(data, *this);
            if (metaFlags != 0)
                PopMetaFlags();
        }
    }
    template <class T> void TransferRoot(T& data) { SerializeTraits<T>::Transfer(data, *this); }

    template <class T> void TransferBasicData(T&) {}

    template <class TContainer> void TransferSTLStyleArray(TContainer& data, UInt32 = 0)
    {
        if constexpr (!SerializeTraits<ContainerElement<TContainer>>::kIsBasicType)
        {
            for (auto& element : data)
                Transfer(element, "data");
        }
    }

    void TransferPPtr(InstanceID& id)
    {
        const InstanceID answer = m_Functor != nullptr ? m_Functor->GenerateInstanceID(id, m_CurrentMetaFlags) : id;
        if (m_WriteBack)
            id = answer;
    }

    // No typeless-data members: raw bytes hold no references, and the classes
    // that store them (textures, vertex data) return before them under this
    // pass.
    void Align() {}

private:
    GenerateIDFunctor* m_Functor;
    dynamic_array<SInt32> m_MetaFlags;
    SInt32 m_CurrentMetaFlags;
    bool m_WriteBack;
};
