#pragma once

#include <algorithm>
#include <cmath>

#include "Runtime/Misc/SettingsValueTransfers.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/math/AnimationCurve.h"
#include "Runtime/math/Gradient.h"
#include "Runtime/math/Rectf.h"

// Serialized forms of the float curve, the colour gradient and the rectangle
// offset. The native types stay plain; they move through these views, e.g.
//     transfer.Transfer(AsSerialized(m_Gradient), "m_Gradient");

// Four int32 margins, in this order: the record of a managed RectOffset and
// of a GUI style's border, margin, padding and overflow.
struct RectOffset
{
    SInt32 left = 0;
    SInt32 right = 0;
    SInt32 top = 0;
    SInt32 bottom = 0;

    // The rectangle shrunk by the four sides and grown by them; no clamping.
    // Each side is converted on its own, so large sides cannot overflow.
    Rectf Remove(const Rectf& r) const
    {
        return Rectf(r.x + float(left), r.y + float(top), r.width - float(left) - float(right),
                     r.height - float(top) - float(bottom));
    }
    Rectf Add(const Rectf& r) const
    {
        return Rectf(r.x - float(left), r.y - float(top), r.width + float(left) + float(right),
                     r.height + float(top) + float(bottom));
    }

    static const char* GetTypeString()
    {
        static const char* const name = SettingsTransferDetail::CommonOr("RectOffset");
        return name;
    }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(left, "m_Left");
        transfer.Transfer(right, "m_Right");
        transfer.Transfer(top, "m_Top");
        transfer.Transfer(bottom, "m_Bottom");
    }
};

// "Keyframe", version 2: "time", "value", "inSlope", "outSlope".
struct SerializedKeyframe : AnimationCurveTpl<float>::Keyframe
{
    static const char* GetTypeString()
    {
        static const char* const name = SettingsTransferDetail::CommonOr("Keyframe");
        return name;
    }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
    }
};
static_assert(sizeof(SerializedKeyframe) == sizeof(AnimationCurveTpl<float>::Keyframe), "view of the same bytes");

// "AnimationCurve", version 2: "m_Curve" (the keys), "m_PreInfinity",
// "m_PostInfinity", "m_RotationOrder".
struct SerializedAnimationCurve : AnimationCurveTpl<float>
{
    static const char* GetTypeString()
    {
        static const char* const name = SettingsTransferDetail::CommonOr("AnimationCurve");
        return name;
    }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        KeyframeContainer& keys = GetKeysForReading();
        // The keys move through a copy of their serialized view; a reader
        // that does not find them leaves the copy, and so the curve, as it was.
        dynamic_array<SerializedKeyframe> stored(kMemTempAlloc);
        stored.resize_uninitialized(keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            static_cast<Keyframe&>(stored[i]) = keys[i];
        transfer.Transfer(stored, "m_Curve", kHideInEditorMask);
        SInt32 preInfinity = GetPreInfinityInternal();
        SInt32 postInfinity = GetPostInfinityInternal();
        SInt32 rotationOrder = GetRotationOrder();
        transfer.Transfer(preInfinity, "m_PreInfinity", kHideInEditorMask);
        transfer.Transfer(postInfinity, "m_PostInfinity", kHideInEditorMask);
        transfer.Transfer(rotationOrder, "m_RotationOrder", kHideInEditorMask);
        if constexpr (TransferFunction::kIsReading)
        {
            // A stored key whose time or value is no number, or whose slope is
            // undefined, cannot be evaluated: it is left out. Keys out of time
            // order are put in order, as the evaluation's search expects.
            keys.resize_uninitialized(stored.size());
            size_t kept = 0;
            for (size_t i = 0; i < stored.size(); ++i)
            {
                const Keyframe& key = stored[i];
                if (std::isfinite(key.time) && std::isfinite(key.value) && !std::isnan(key.inSlope) &&
                    !std::isnan(key.outSlope))
                    keys[kept++] = key;
            }
            if (kept != stored.size())
                WarningString(FormatString("AnimationCurve: %u stored keys whose time, value or slope is not a number "
                                           "were left out",
                                           unsigned(stored.size() - kept))
                                  .c_str());
            keys.resize_uninitialized(kept);
            const auto earlier = [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; };
            if (!std::is_sorted(keys.begin(), keys.end(), earlier))
            {
                WarningString("AnimationCurve: stored keys out of time order were put in order");
                std::stable_sort(keys.begin(), keys.end(), earlier);
            }
            SetPreInfinityInternal(preInfinity);
            SetPostInfinityInternal(postInfinity);
            SetRotationOrder(rotationOrder);
            InvalidateCache();
        }
    }
};
static_assert(sizeof(SerializedAnimationCurve) == sizeof(AnimationCurveTpl<float>), "view of the same object");

// "Gradient", version 2: "key0".."key7", "ctime0".."ctime7", "atime0"..
// "atime7", "m_Mode", "m_NumColorKeys", "m_NumAlphaKeys", then alignment.
struct SerializedGradient : Gradient
{
    // A key in its 32-bit form: "r", "g", "b", "a" from 0 to 255.
    struct ByteColor
    {
        UInt8 r, g, b, a;
        static const char* GetTypeString() { return "ColorRGBA"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(r, "r");
            transfer.Transfer(g, "g");
            transfer.Transfer(b, "b");
            transfer.Transfer(a, "a");
        }
    };

    // A key as stored before version 2: one 32-bit "rgba", red in the lowest
    // byte.
    struct PackedColor
    {
        UInt32 rgba;
        static const char* GetTypeString() { return "ColorRGBA"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.Transfer(rgba, "rgba"); }
        ColorRGBA ToColor() const
        {
            return ColorRGBA((rgba & 0xFF) / 255.0f, ((rgba >> 8) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f,
                             (rgba >> 24) / 255.0f);
        }
    };

    static const char* GetTypeString()
    {
        static const char* const name = SettingsTransferDetail::CommonOr("Gradient");
        return name;
    }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kKeyNames[kMaxKeys] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
        static const char* const kColorTimeNames[kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                              "ctime4", "ctime5", "ctime6", "ctime7"};
        static const char* const kAlphaTimeNames[kMaxKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                              "atime4", "atime5", "atime6", "atime7"};
        transfer.SetVersion(2);
        // JSON written before version 2 keeps the keys as bytes.
        bool byteKeys = false;
        if constexpr (requires { transfer.GetDataVersion(); })
            byteKeys = transfer.GetDataVersion() <= 1;
        // Type trees written before version 2 keep each key packed in 32 bits.
        constexpr bool kReportsStoredVersion = TransferFunction::kIsReading && requires
        {
            transfer.DidReadLastProperty();
        };
        bool packedKeys = false;
        if constexpr (kReportsStoredVersion)
            packedKeys = !byteKeys && transfer.IsStoredVersionAtMost(1);
        for (int i = 0; i < kMaxKeys; ++i)
        {
            if constexpr (kReportsStoredVersion)
            {
                if (packedKeys)
                {
                    PackedColor color{};
                    transfer.Transfer(color, kKeyNames[i], kHideInEditorMask);
                    if (transfer.DidReadLastProperty())
                        keys[i] = color.ToColor();
                    continue;
                }
            }
            if constexpr (requires { transfer.GetDataVersion(); })
            {
                if (byteKeys)
                {
                    ByteColor color{};
                    transfer.Transfer(color, kKeyNames[i], kHideInEditorMask);
                    if (transfer.DidReadLastProperty())
                        keys[i] = ColorRGBA(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
                    continue;
                }
            }
            transfer.Transfer(AsSerialized(keys[i]), kKeyNames[i], kHideInEditorMask);
        }
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(colorTimes[i], kColorTimeNames[i], kHideInEditorMask);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(alphaTimes[i], kAlphaTimeNames[i], kHideInEditorMask);
        transfer.Transfer(mode, "m_Mode", kHideInEditorMask);
        transfer.Transfer(numColorKeys, "m_NumColorKeys", kHideInEditorMask);
        transfer.Transfer(numAlphaKeys, "m_NumAlphaKeys", kHideInEditorMask);
        transfer.Align();
        if constexpr (TransferFunction::kIsReading)
        {
            // Stored counts index the eight entries: more cannot be held.
            if (numColorKeys > kMaxKeys)
                numColorKeys = kMaxKeys;
            if (numAlphaKeys > kMaxKeys)
                numAlphaKeys = kMaxKeys;
            ValidateColorKeys();
            ValidateAlphaKeys();
        }
    }
};
static_assert(sizeof(SerializedGradient) == sizeof(Gradient), "view of the same object");

inline SerializedAnimationCurve& AsSerialized(AnimationCurveTpl<float>& value)
{
    return static_cast<SerializedAnimationCurve&>(value);
}
inline SerializedGradient& AsSerialized(Gradient& value)
{
    return static_cast<SerializedGradient&>(value);
}
