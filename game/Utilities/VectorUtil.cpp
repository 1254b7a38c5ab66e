/*
 * Converts vectors to and from comma-separated text and brings angles into the range -180 to 180
 * degrees. Parsing has two kinds of failure: a wrong number of parts logs a warning and returns
 * the caller's fallback, while a part that is no number raises a format exception. Callers that
 * pass a fallback must still expect that exception.
 */
#include "game/Utilities/VectorUtil.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "Runtime/core/log/ValueContract.h"
#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/NumberFormatter.h"
#include "platform/ro2ded/System/String.h"

namespace vector_util
{
// Angles up to this far wrap turn by turn as they always did.
constexpr float kDirectWrapLimitValue = 360.0f * 1024.0f;
// Parses in double and narrows to float at the end. Any result other than Ok raises, so no partly
// read number gets through.
float ParsePart(System::String* part)
{
    double value = 0.0;
    std::u16string_view units(part->GetChars(), static_cast<size_t>(part->get_Length()));
    if (ro2ded::ParseFloatingPoint(units, true, value) != ro2ded::NumberParseResult::Ok)
        ro2ded::RaiseFormatException("Input string was not in a correct format.");
    return static_cast<float>(value);
}

// The parts of the text when there are exactly `count`, else null after a
// warning.
System::ArrayOf<System::String*>* Parts(System::String* text, int32_t count, const char* warning)
{
    // A null text does not lead to the fallback: it is stopped by NullCheck before the split.
    System::ArrayOf<System::String*>* parts = ro2ded::NullCheck(text)->Split(u',');
    if (parts->get_Length() == count)
        return parts;
    // For a 2D vector "1,2,3" has three parts, so the log gets "Not a 2D vector: 1,2,3" and the
    // caller sees null.
    GameLog::LogWarning(System::String::New(std::string(warning) + text->ToUtf8()));
    return nullptr;
}

System::String* Format(std::initializer_list<float> values)
{
    std::string text;
    for (float v : values)
    {
        char number[32];
        // %g keeps six significant digits, so a value may not survive formatting and parsing
        // unchanged: 1234567 is written as 1.23457e+06. The longest such text fits well within the
        // 32 characters.
        std::snprintf(number, sizeof number, "%g", static_cast<double>(v));
        // An empty text marks the first value, so 0.5 and 2 give "0.5,2" with no comma at either
        // end.
        if (!text.empty())
            text += ',';
        text += number;
    }
    return System::String::New(text);
}
} // namespace vector_util

System::String* VectorUtil::FormatVector2(float x, float y)
{
    return vector_util::Format({x, y});
}

System::String* VectorUtil::FormatVector3(float x, float y, float z)
{
    return vector_util::Format({x, y, z});
}

System::String* VectorUtil::FormatVector4(float x, float y, float z, float w)
{
    return vector_util::Format({x, y, z, w});
}

DazazEngine::Vector2 VectorUtil::ParseVector2(System::String* text, DazazEngine::Vector2 fallback)
{
    auto* parts = vector_util::Parts(text, 2, "Not a 2D vector: ");
    if (parts == nullptr)
        return fallback;
    // The count is right by now, so "1,x" raises here instead of returning the fallback.
    return DazazEngine::Vector2{vector_util::ParsePart(parts->Data()[0]), vector_util::ParsePart(parts->Data()[1])};
}

DazazEngine::Vector3 VectorUtil::ParseVector3(System::String* text, DazazEngine::Vector3 fallback)
{
    auto* parts = vector_util::Parts(text, 3, "Not a 3D vector: ");
    if (parts == nullptr)
        return fallback;
    return DazazEngine::Vector3{vector_util::ParsePart(parts->Data()[0]), vector_util::ParsePart(parts->Data()[1]),
                                vector_util::ParsePart(parts->Data()[2])};
}

DazazEngine::Vector4 VectorUtil::ParseVector4(System::String* text, DazazEngine::Vector4 fallback)
{
    auto* parts = vector_util::Parts(text, 4, "Not a 4D vector: ");
    if (parts == nullptr)
        return fallback;
    return DazazEngine::Vector4{vector_util::ParsePart(parts->Data()[0]), vector_util::ParsePart(parts->Data()[1]),
                                vector_util::ParsePart(parts->Data()[2]), vector_util::ParsePart(parts->Data()[3])};
}

System::ArrayOf<DazazEngine::Vector3>* VectorUtil::NewVector3Array(int32_t count)
{
    return System::ArrayOf<DazazEngine::Vector3>::New(count);
}

float VectorUtil::WrapAngle(float angle)
{
    // An infinite angle never wraps; it is refused and handed back.
    static const ValueContract finite{ValueContract::kFinite};
    // Infinity minus 360 is still infinity, so without this return the first loop below would not
    // end.
    if (!KeepsContract("VectorUtil.WrapAngle", angle, finite))
        return angle;
    // Far out, a turn is below the float's step and the loop below would
    // never end: bring the angle within one turn first.
    if (std::fabs(angle) > vector_util::kDirectWrapLimitValue)
        angle = static_cast<float>(std::fmod(static_cast<double>(angle), 360.0));
    // Both tests are strict, so 180 and -180 each stay as they are: 540 ends at 180, -540 at -180,
    // and 725 goes through 365 to 5. An angle reduced by fmod keeps its sign and lies within one
    // turn, so a single step is enough: 368730 becomes 90 and needs none.
    while (angle > 180.0f)
        angle -= 360.0f;
    while (angle < -180.0f)
        angle += 360.0f;
    return angle;
}

DazazEngine::Vector3 VectorUtil::WrapAngles(float x, float y, float z)
{
    // Each axis is wrapped on its own; a component that WrapAngle refuses comes back unchanged
    // while the others are still wrapped.
    return DazazEngine::Vector3{WrapAngle(x), WrapAngle(y), WrapAngle(z)};
}

void VectorUtil::DefineClass(ro2ded::ClassBuilder<VectorUtil>& c)
{
    c.Name("Assembly-CSharp.dll", "", "VectorUtil")
        .Method("FormatVector2", &VectorUtil::FormatVector2)
        .Method("FormatVector3", &VectorUtil::FormatVector3)
        .Method("FormatVector4", &VectorUtil::FormatVector4)
        .Method("ParseVector2", &VectorUtil::ParseVector2)
        .Method("ParseVector3", &VectorUtil::ParseVector3)
        .Method("ParseVector4", &VectorUtil::ParseVector4)
        .Method("OnGround", &VectorUtil::OnGround)
        .Method("NewVector3Array", &VectorUtil::NewVector3Array)
        .Method("WrapAngle", &VectorUtil::WrapAngle)
        .Method("WrapAngles", &VectorUtil::WrapAngles);
}
