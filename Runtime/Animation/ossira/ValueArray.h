#pragma once

#include "Runtime/Animation/ossira/OffsetPtr.h"
#include "Runtime/Animation/ossira/math/float4.h"
#include "Runtime/Animation/ossira/memory/Allocator.h"
#include "Runtime/core/Types.h"

namespace ossira
{
enum ValueType
{
    kFloatType = 1,
    kIntType = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,
    kLastType = 10
};

// Records transfer through the blob backends (ValueArrayTransfer.h).
#define OSSIRA_BLOB_RECORD(TYPE_NAME)                                                                                  \
    static const char* GetTypeString()                                                                                 \
    {                                                                                                                  \
        return TYPE_NAME;                                                                                              \
    }                                                                                                                  \
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

struct ValueConstant
{
    OSSIRA_BLOB_RECORD("ValueConstant")
    UInt32 m_ID = 0;
    UInt32 m_Type = kLastType;
    UInt32 m_Index = 0;
};

struct ValueArrayConstant
{
    OSSIRA_BLOB_RECORD("ValueArrayConstant")
    UInt32 m_Count = 0;
    OffsetPtr<ValueConstant> m_ValueArray;
};

// One relocatable block: a header of six counted arrays and their storage.
struct ValueArray
{
    OSSIRA_BLOB_RECORD("ValueArray")
    UInt32 m_PositionCount = 0;
    OffsetPtr<math::float3> m_PositionValues;
    UInt32 m_QuaternionCount = 0;
    OffsetPtr<math::float4> m_QuaternionValues;
    UInt32 m_ScaleCount = 0;
    OffsetPtr<math::float3> m_ScaleValues;
    UInt32 m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    UInt32 m_IntCount = 0;
    OffsetPtr<SInt32> m_IntValues;
    UInt32 m_BoolCount = 0;
    OffsetPtr<bool> m_BoolValues;
};

// 1 where a value is present; bools have no mask.
struct ValueMask
{
    UInt32 m_PositionCount = 0;
    OffsetPtr<UInt8> m_PositionValues;
    UInt32 m_QuaternionCount = 0;
    OffsetPtr<UInt8> m_QuaternionValues;
    UInt32 m_ScaleCount = 0;
    OffsetPtr<UInt8> m_ScaleValues;
    UInt32 m_FloatCount = 0;
    OffsetPtr<UInt8> m_FloatValues;
    UInt32 m_IntCount = 0;
    OffsetPtr<UInt8> m_IntValues;
};

// The blend weight each value has received so far.
struct ValueWeights
{
    UInt32 m_PositionCount = 0;
    OffsetPtr<float> m_PositionValues;
    UInt32 m_QuaternionCount = 0;
    OffsetPtr<float> m_QuaternionValues;
    UInt32 m_ScaleCount = 0;
    OffsetPtr<float> m_ScaleValues;
    UInt32 m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    UInt32 m_IntCount = 0;
    OffsetPtr<float> m_IntValues;
};

ValueArray* ValueArrayCreate(const ValueArrayConstant* constant, memory::Allocator& allocator);
void ValueArrayDestroy(ValueArray* values, memory::Allocator& allocator);
void ValueArrayCopy(const ValueArray* source, ValueArray* destination);
void ValueArrayCopyMasked(const ValueArray* source, ValueArray* destination, const ValueMask* mask);
// indexMap[i] names, for destination entry i, the source entry to copy (-1:
// none); entries of different kinds are skipped.
void ValueArrayGather(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                      const ValueArrayConstant* destinationConstant, ValueArray* destination, const SInt32* indexMap);
// indexMap[i] names, for source entry i, the destination entry to write.
void ValueArrayScatter(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                       const ValueArrayConstant* destinationConstant, ValueArray* destination, const SInt32* indexMap);

SInt32 ValueConstantFind(const ValueArrayConstant* constant, UInt32 id);
ValueArrayConstant* ValueArrayConstantCreateUniform(UInt32 type, UInt32 count, memory::Allocator& allocator);
ValueArrayConstant* ValueArrayConstantClone(const ValueArrayConstant* constant, UInt32 count,
                                            memory::Allocator& allocator);
void ValueArrayConstantDestroy(ValueArrayConstant* constant, memory::Allocator& allocator);

ValueMask* ValueMaskCreate(const ValueArrayConstant* constant, memory::Allocator& allocator);
void ValueMaskDestroy(ValueMask* mask, memory::Allocator& allocator);
void ValueMaskFill(ValueMask* mask, UInt8 value);
void ValueMaskClear(ValueMask* mask);
void ValueMaskCopy(ValueMask* destination, const ValueMask* source);
void ValueMaskAnd(ValueMask* mask, const ValueMask* other);
void ValueMaskInvert(ValueMask* mask);

ValueWeights* ValueWeightsCreate(const ValueArrayConstant* constant, memory::Allocator& allocator);
void ValueWeightsDestroy(ValueWeights* weights, memory::Allocator& allocator);

// Weighted mix: call Accumulate once per input of weight above 0 (output mask
// cleared and weights zeroed first), then FinishMix.
void ValueArrayAccumulate(ValueArray* output, ValueWeights* outputWeights, ValueMask* outputMask,
                          const ValueArray* input, const ValueMask* inputMask, float weight);
void ValueArrayFinishMix(ValueArray* output, const ValueMask* outputMask, const ValueWeights* outputWeights,
                         const ValueArray* defaults);
// Lays one layer over the output; stillDefault marks values no earlier layer
// wrote (their base is the default value).
void ValueArrayBlendLayer(const ValueArray* defaults, const ValueArray* layer, const ValueMask* layerMask,
                          bool additive, ValueArray* output, ValueMask* stillDefault, float weight);
void ValueArraySubtract(const ValueArray* reference, ValueArray* values, const ValueMask* mask);
void ValueArrayAddWeightedDifference(const ValueArray* a, const ValueArray* b, ValueArray* target,
                                     const ValueMask* mask, float weight);
} // namespace ossira
