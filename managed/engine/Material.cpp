/*
 * Connects the material class to the engine through a table of internal calls, each looked up by
 * its managed signature. The member bodies are thin: they pass the material first, then their
 * arguments, with structs going out by address and struct results coming back through a local the
 * call writes to. Rules on argument values belong to the bindings in the table, so a member and
 * its by-name form in the header meet the same rule. The array members are stamped out by a macro,
 * and list arguments become arrays before they are sent. DefineClass at the end publishes the
 * members under their script names, which often differ from the C++ ones.
 */
#include "managed/engine/Material.h"

#include "managed/engine/ComputeBuffer.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace MaterialCalls
{
// Shorthand for a binding that carries no argument rule. Entries that need one spell out
// CheckedInternalCall and give the rule as a second string.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Adjacent string literals are joined by the compiler, so MATERIAL_CALL("get_shader()") becomes
// "DazazEngine.Material::get_shader()". The argument must therefore be a literal, never a
// variable. The C++ signature in front is written by hand and not derived from the string, so a
// change to either one has to be made in both.
#define MATERIAL_CALL(name) "DazazEngine.Material::" name
// The creators name the material inside the managed parameter list, because on the managed side
// they are static methods that receive the object explicitly. Instance entries such as
// get_shader() leave it out of the string, yet their C++ signature still begins with Material*.
// The INTERNAL_CALL_ entries follow the static form.
Call<void(Material*, System::String*)>
    createWithString(MATERIAL_CALL("Internal_CreateWithString(DazazEngine.Material,System.String)"));
Call<void(Material*, Shader*)>
    createWithShader(MATERIAL_CALL("Internal_CreateWithShader(DazazEngine.Material,DazazEngine.Shader)"));
Call<void(Material*, Material*)>
    createWithMaterial(MATERIAL_CALL("Internal_CreateWithMaterial(DazazEngine.Material,DazazEngine.Material)"));
Call<Shader*(Material*)> getShader(MATERIAL_CALL("get_shader()"));
Call<void(Material*, Shader*)> setShader(MATERIAL_CALL("set_shader(DazazEngine.Shader)"));
// Numbers, vectors, matrices and texture placements reach every pixel drawn
// with the material: values that are not finite are refused, the old ones kept.
ro2ded::CheckedInternalCall<void(Material*, int32_t, float)>
    setFloat(MATERIAL_CALL("SetFloatImpl(System.Int32,System.Single)"), "SetFloat(value)[finite]");
// An integer has no NaN or infinity, so a finite rule would have nothing to test here.
Call<void(Material*, int32_t, int32_t)> setInt(MATERIAL_CALL("SetIntImpl(System.Int32,System.Int32)"));
Call<float(Material*, int32_t)> getFloat(MATERIAL_CALL("GetFloatImpl(System.Int32)"));
Call<int32_t(Material*, int32_t)> getInt(MATERIAL_CALL("GetIntImpl(System.Int32)"));
// The trailing & in the managed string marks a by-reference parameter, which is why the C++ side
// takes a pointer to the struct.
Call<void(Material*, int32_t, Color*)>
    setColor(MATERIAL_CALL("INTERNAL_CALL_SetColorImpl(DazazEngine.Material,System.Int32,DazazEngine.Color&)"));
// In a rule string the parentheses name the argument and the brackets hold the condition. The text
// before them is the script-facing method name, not the INTERNAL_CALL_ entry.
ro2ded::CheckedInternalCall<void(Material*, int32_t, Vector4*)>
    setVector(MATERIAL_CALL("INTERNAL_CALL_SetVectorImpl(DazazEngine.Material,System.Int32,DazazEngine.Vector4&)"),
              "SetVector(value)[finite]");
ro2ded::CheckedInternalCall<void(Material*, int32_t, Matrix4x4*)>
    setMatrix(MATERIAL_CALL("INTERNAL_CALL_SetMatrixImpl(DazazEngine.Material,System.Int32,DazazEngine.Matrix4x4&)"),
              "SetMatrix(value)[finite]");
// The colour, vector and matrix getters return nothing and deliver their result through the last
// pointer, so the caller has to own storage for it.
Call<void(Material*, int32_t, Color*)>
    getColor(MATERIAL_CALL("INTERNAL_CALL_GetColorImpl(DazazEngine.Material,System.Int32,DazazEngine.Color&)"));
Call<void(Material*, int32_t, Vector4*)>
    getVector(MATERIAL_CALL("INTERNAL_CALL_GetVectorImpl(DazazEngine.Material,System.Int32,DazazEngine.Vector4&)"));
Call<void(Material*, int32_t, Matrix4x4*)>
    getMatrix(MATERIAL_CALL("INTERNAL_CALL_GetMatrixImpl(DazazEngine.Material,System.Int32,DazazEngine.Matrix4x4&)"));
// Texture and ComputeBuffer are classes, so the pointer is the object reference itself and the
// managed name has no trailing &, unlike the struct entries.
Call<void(Material*, int32_t, Texture*)> setTexture(MATERIAL_CALL("SetTextureImpl(System.Int32,DazazEngine.Texture)"));
Call<Texture*(Material*, int32_t)> getTexture(MATERIAL_CALL("GetTextureImpl(System.Int32)"));
Call<void(Material*, int32_t, ComputeBuffer*)>
    setBuffer(MATERIAL_CALL("SetBufferImpl(System.Int32,DazazEngine.ComputeBuffer)"));
// One read delivers both placements: the scale in x and y, the offset in z and w. Writing uses two
// separate entries, so changing the offset does not require reading the scale first.
Call<void(Material*, int32_t, Vector4*)> getTextureScaleAndOffset(MATERIAL_CALL(
    "INTERNAL_CALL_GetTextureScaleAndOffsetImpl(DazazEngine.Material,System.Int32,DazazEngine.Vector4&)"));
ro2ded::CheckedInternalCall<void(Material*, int32_t, Vector2*)> setTextureOffset(
    MATERIAL_CALL("INTERNAL_CALL_SetTextureOffsetImpl(DazazEngine.Material,System.Int32,DazazEngine.Vector2&)"),
    "SetTextureOffset(value)[finite]");
ro2ded::CheckedInternalCall<void(Material*, int32_t, Vector2*)> setTextureScale(
    MATERIAL_CALL("INTERNAL_CALL_SetTextureScaleImpl(DazazEngine.Material,System.Int32,DazazEngine.Vector2&)"),
    "SetTextureScale(value)[finite]");

// The array setters all take the untyped System::Array*, so the element type appears only in the
// managed string. What keeps a Vector4 array out of the float entry is the typed parameter of the
// member that calls it.
Call<void(Material*, int32_t, System::Array*)>
    setFloatArray(MATERIAL_CALL("SetFloatArrayImpl(System.Int32,System.Single[])"));
Call<void(Material*, int32_t, System::Array*)>
    setVectorArray(MATERIAL_CALL("SetVectorArrayImpl(System.Int32,DazazEngine.Vector4[])"));
Call<void(Material*, int32_t, System::Array*)>
    setColorArray(MATERIAL_CALL("SetColorArrayImpl(System.Int32,DazazEngine.Color[])"));
Call<void(Material*, int32_t, System::Array*)>
    setMatrixArray(MATERIAL_CALL("SetMatrixArrayImpl(System.Int32,DazazEngine.Matrix4x4[])"));
// The result has the untyped base as its static type. The members cast it to ArrayOf<T>, which is
// right only while the entry and T name the same element type.
Call<System::Array*(Material*, int32_t)> getFloatArray(MATERIAL_CALL("GetFloatArrayImpl(System.Int32)"));
Call<System::Array*(Material*, int32_t)> getVectorArray(MATERIAL_CALL("GetVectorArrayImpl(System.Int32)"));
Call<System::Array*(Material*, int32_t)> getColorArray(MATERIAL_CALL("GetColorArrayImpl(System.Int32)"));
Call<System::Array*(Material*, int32_t)> getMatrixArray(MATERIAL_CALL("GetMatrixArrayImpl(System.Int32)"));
// The list forms deliver into a list the caller supplies instead of returning an array. The list
// crosses as System.Object, so this signature cannot reject one with another element type; the
// typed member has to.
Call<void(Material*, int32_t, System::Object*)>
    getFloatArrayList(MATERIAL_CALL("GetFloatArrayImplList(System.Int32,System.Object)"));
Call<void(Material*, int32_t, System::Object*)>
    getVectorArrayList(MATERIAL_CALL("GetVectorArrayImplList(System.Int32,System.Object)"));
Call<void(Material*, int32_t, System::Object*)>
    getColorArrayList(MATERIAL_CALL("GetColorArrayImplList(System.Int32,System.Object)"));
Call<void(Material*, int32_t, System::Object*)>
    getMatrixArrayList(MATERIAL_CALL("GetMatrixArrayImplList(System.Int32,System.Object)"));
// The one entry without a Material argument, since it works on the list alone. All four element
// types share it.
Call<System::Object*(System::Object*)> extractArrayFromList(MATERIAL_CALL("ExtractArrayFromList(System.Object)"));

Call<bool(Material*, int32_t)> hasProperty(MATERIAL_CALL("HasProperty(System.Int32)"));
// The default travels with the tag, so choosing between a found value and the default is the
// engine's work, not the member's.
Call<System::String*(Material*, System::String*, bool, System::String*)>
    getTag(MATERIAL_CALL("GetTag(System.String,System.Boolean,System.String)"));
Call<void(Material*, System::String*, System::String*)>
    setOverrideTag(MATERIAL_CALL("SetOverrideTag(System.String,System.String)"));
Call<void(Material*, System::String*, bool)>
    setShaderPassEnabled(MATERIAL_CALL("SetShaderPassEnabled(System.String,System.Boolean)"));
Call<bool(Material*, System::String*)> getShaderPassEnabled(MATERIAL_CALL("GetShaderPassEnabled(System.String)"));
// A blend factor that is not a number would pass the clamp and blend every
// value of the material into NaN.
ro2ded::CheckedInternalCall<void(Material*, Material*, Material*, float)>
    lerp(MATERIAL_CALL("Lerp(DazazEngine.Material,DazazEngine.Material,System.Single)"), "Lerp(t)[finite]");
Call<int32_t(Material*)> passCount(MATERIAL_CALL("get_passCount()"));
Call<bool(Material*, int32_t)> setPass(MATERIAL_CALL("SetPass(System.Int32)"));
Call<System::String*(Material*, int32_t)> getPassName(MATERIAL_CALL("GetPassName(System.Int32)"));
Call<int32_t(Material*, System::String*)> findPass(MATERIAL_CALL("FindPass(System.String)"));
Call<int32_t(Material*)> getRenderQueue(MATERIAL_CALL("get_renderQueue()"));
// A negative queue hands the queue back to the shader; the draw sort keeps a
// queue in 16 bits, so one past them would sort as another queue.
ro2ded::CheckedInternalCall<void(Material*, int32_t)> setRenderQueue(MATERIAL_CALL("set_renderQueue(System.Int32)"),
                                                                     "[range -inf 32767]");
Call<void(Material*, Material*)>
    copyPropertiesFromMaterial(MATERIAL_CALL("CopyPropertiesFromMaterial(DazazEngine.Material)"));
Call<void(Material*, System::String*)> enableKeyword(MATERIAL_CALL("EnableKeyword(System.String)"));
Call<void(Material*, System::String*)> disableKeyword(MATERIAL_CALL("DisableKeyword(System.String)"));
Call<bool(Material*, System::String*)> isKeywordEnabled(MATERIAL_CALL("IsKeywordEnabled(System.String)"));
// Typed as a string array right here, so the member returns it without the cast that the value
// arrays need.
Call<System::ArrayOf<System::String*>*(Material*)> getShaderKeywords(MATERIAL_CALL("get_shaderKeywords()"));
Call<void(Material*, System::ArrayOf<System::String*>*)>
    setShaderKeywords(MATERIAL_CALL("set_shaderKeywords(System.String[])"));
// The flags cross as a plain int32_t, although the setter's managed string names the enum type.
// The string has to keep the enum's name even so, because it is part of the signature being looked
// up.
Call<int32_t(Material*)> getGIFlags(MATERIAL_CALL("get_globalIlluminationFlags()"));
Call<void(Material*, int32_t)>
    setGIFlags(MATERIAL_CALL("set_globalIlluminationFlags(DazazEngine.MaterialGlobalIlluminationFlags)"));
Call<bool(Material*)> getEnableInstancing(MATERIAL_CALL("get_enableInstancing()"));
Call<void(Material*, bool)> setEnableInstancing(MATERIAL_CALL("set_enableInstancing(System.Boolean)"));
Call<bool(Material*)> getDoubleSidedGI(MATERIAL_CALL("get_doubleSidedGI()"));
Call<void(Material*, bool)> setDoubleSidedGI(MATERIAL_CALL("set_doubleSidedGI(System.Boolean)"));
#undef MATERIAL_CALL
} // namespace MaterialCalls

// The constructors only forward to a construct method. Keeping that step as an ordinary method
// means it can also be run on an object that already exists, without going through a C++
// constructor.
Material::Material(System::String* contents)
{
    MaterialConstructFromText(contents);
}
Material::Material(Shader* shader)
{
    MaterialConstruct(shader);
}
// Takes a pointer, so this is not the C++ copy constructor: it asks the engine to create a
// material from source, where a C++ copy would make no such call.
Material::Material(Material* source)
{
    MaterialConstructCopy(source);
}
void Material::MaterialConstructFromText(System::String* contents)
{
    MaterialCalls::createWithString(this, contents);
}
void Material::MaterialConstruct(Shader* shader)
{
    MaterialCalls::createWithShader(this, shader);
}
// Both arguments have the same type, so swapping them would still compile. The new material comes
// first and the one being copied second.
void Material::MaterialConstructCopy(Material* source)
{
    MaterialCalls::createWithMaterial(this, source);
}

// The fixed name lives in one place so that the main colour's getter and setter cannot drift
// apart. A shader whose colour property has another name is reached through MaterialSetColor with
// that name instead. The _s suffix that makes the managed string comes from the literals
// namespace, opened only inside this function.
System::String* Material::MainColorName()
{
    using namespace ro2ded::literals;
    return "_Color"_s;
}
// The texture, its offset and its scale are all stored under this one property name, so changing
// it here moves all three main-texture pairs of the header together.
System::String* Material::MainTextureName()
{
    using namespace ro2ded::literals;
    return "_MainTex"_s;
}

Shader* Material::get_shader()
{
    return MaterialCalls::getShader(this);
}
void Material::set_shader(Shader* value)
{
    MaterialCalls::setShader(this, value);
}
// The finite rule on the binding decides whether the value is taken. After a set of 0.5, a set of
// NaN leaves 0.5 in place, and MaterialGetFloat goes on returning it.
void Material::MaterialSetFloat(int32_t id, float value)
{
    MaterialCalls::setFloat(this, id, value);
}
void Material::MaterialSetInt(int32_t id, int32_t value)
{
    MaterialCalls::setInt(this, id, value);
}
// value is this call's own copy, and its address is good only until the method returns, so the
// pointer must not be kept beyond the call. The same holds for the other setters that take a
// struct.
void Material::MaterialSetColor(int32_t id, Color value)
{
    MaterialCalls::setColor(this, id, &value);
}
void Material::MaterialSetVector(int32_t id, Vector4 value)
{
    MaterialCalls::setVector(this, id, &value);
}
void Material::MaterialSetMatrix(int32_t id, Matrix4x4 value)
{
    MaterialCalls::setMatrix(this, id, &value);
}
void Material::MaterialSetTexture(int32_t id, Texture* value)
{
    MaterialCalls::setTexture(this, id, value);
}
void Material::MaterialSetBuffer(int32_t id, ComputeBuffer* value)
{
    MaterialCalls::setBuffer(this, id, value);
}
void Material::MaterialSetTextureOffset(int32_t id, Vector2 value)
{
    MaterialCalls::setTextureOffset(this, id, &value);
}
void Material::MaterialSetTextureScale(int32_t id, Vector2 value)
{
    MaterialCalls::setTextureScale(this, id, &value);
}
float Material::MaterialGetFloat(int32_t id)
{
    return MaterialCalls::getFloat(this, id);
}
int32_t Material::MaterialGetInt(int32_t id)
{
    return MaterialCalls::getInt(this, id);
}
// The empty braces give the local a defined value. If the call returned without writing, the
// caller would get that value and not whatever was on the stack. The vector, matrix and texture
// placement getters rely on the same step.
Color Material::MaterialGetColor(int32_t id)
{
    Color value{};
    MaterialCalls::getColor(this, id, &value);
    return value;
}
Vector4 Material::MaterialGetVector(int32_t id)
{
    Vector4 value{};
    MaterialCalls::getVector(this, id, &value);
    return value;
}
Matrix4x4 Material::MaterialGetMatrix(int32_t id)
{
    Matrix4x4 value{};
    MaterialCalls::getMatrix(this, id, &value);
    return value;
}
Texture* Material::MaterialGetTexture(int32_t id)
{
    return MaterialCalls::getTexture(this, id);
}
// The offset is the second half of the packed vector: a result of (2, 3, 0.5, 0.25) gives (0.5,
// 0.25) here.
Vector2 Material::MaterialGetTextureOffset(int32_t id)
{
    Vector4 scaleOffset{};
    MaterialCalls::getTextureScaleAndOffset(this, id, &scaleOffset);
    return Vector2{scaleOffset.z, scaleOffset.w};
}
// The scale is the first half of the packed vector: (2, 3, 0.5, 0.25) gives (2, 3). A caller that
// wants scale and offset pays for two engine calls, as each getter fetches all four numbers and
// drops two.
Vector2 Material::MaterialGetTextureScale(int32_t id)
{
    Vector4 scaleOffset{};
    MaterialCalls::getTextureScaleAndOffset(this, id, &scaleOffset);
    return Vector2{scaleOffset.x, scaleOffset.y};
}
bool Material::MaterialHasProperty(int32_t id)
{
    return MaterialCalls::hasProperty(this, id);
}

// Makes four members for one element type. Kind is pasted into the member name and into the table
// entry, so Float yields MaterialSetFloatArray calling setFloatArray, and Kind must match the
// table's spelling. T must match that entry's element type, because static_cast does not verify it
// at run time. The list setter extracts an array and then calls the array overload, so lists pass
// through CheckedValues as well; the list getter runs CheckedList first. A line comment inside the
// macro would swallow the lines joined after it.
#define MATERIAL_ARRAY_BODIES(Kind, T)                                                                                 \
    void Material::MaterialSet##Kind##Array(int32_t id, System::ArrayOf<T>* values)                                    \
    {                                                                                                                  \
        MaterialCalls::set##Kind##Array(this, id, ShaderArrays::CheckedValues(values));                                \
    }                                                                                                                  \
    void Material::MaterialSet##Kind##Array(int32_t id, List<T>* values)                                               \
    {                                                                                                                  \
        MaterialSet##Kind##Array(id, ShaderArrays::ValuesOfList(MaterialCalls::extractArrayFromList(values), values)); \
    }                                                                                                                  \
    System::ArrayOf<T>* Material::MaterialGet##Kind##Array(int32_t id)                                                 \
    {                                                                                                                  \
        return static_cast<System::ArrayOf<T>*>(MaterialCalls::get##Kind##Array(this, id));                            \
    }                                                                                                                  \
    void Material::MaterialGet##Kind##Array(int32_t id, List<T>* values)                                               \
    {                                                                                                                  \
        MaterialCalls::get##Kind##ArrayList(this, id, ShaderArrays::CheckedList(values));                              \
    }
// The first argument is the name part and the second the element type; for Color the two happen to
// be the same word. A further element type needs a line here, one in the header, one in
// DefineClass, and its own set, get and list entries in the call table.
MATERIAL_ARRAY_BODIES(Float, float)
MATERIAL_ARRAY_BODIES(Vector, Vector4)
MATERIAL_ARRAY_BODIES(Color, Color)
MATERIAL_ARRAY_BODIES(Matrix, Matrix4x4)
#undef MATERIAL_ARRAY_BODIES

System::String* Material::GetTag(System::String* tag, bool searchFallbacks, System::String* defaultValue)
{
    return MaterialCalls::getTag(this, tag, searchFallbacks, defaultValue);
}
// Supplies the default itself and calls the three-argument form, so both forms end in the same
// engine call. The argument count selects the overload, which is why this does not call itself.
System::String* Material::GetTag(System::String* tag, bool searchFallbacks)
{
    using namespace ro2ded::literals;
    return GetTag(tag, searchFallbacks, ""_s);
}
void Material::SetOverrideTag(System::String* tag, System::String* value)
{
    MaterialCalls::setOverrideTag(this, tag, value);
}
void Material::SetShaderPassEnabled(System::String* passName, bool enabled)
{
    MaterialCalls::setShaderPassEnabled(this, passName, enabled);
}
bool Material::GetShaderPassEnabled(System::String* passName)
{
    return MaterialCalls::getShaderPassEnabled(this, passName);
}
// The result goes into this material, while start and end are the two sources and t is the weight
// of end. With t = 0.25, a float that is 2 in start and 6 in end becomes 2 + 0.25 * 4 = 3. All
// three materials have the same type, so their order in the call is not protected by the compiler.
void Material::Lerp(Material* start, Material* end, float t)
{
    MaterialCalls::lerp(this, start, end, t);
}
int32_t Material::get_passCount()
{
    return MaterialCalls::passCount(this);
}
// pass is an index, and get_passCount tells how many there are. A caller that knows only a pass
// name gets the index from FindPass first.
bool Material::SetPass(int32_t pass)
{
    return MaterialCalls::setPass(this, pass);
}
System::String* Material::GetPassName(int32_t pass)
{
    return MaterialCalls::getPassName(this, pass);
}
int32_t Material::FindPass(System::String* passName)
{
    return MaterialCalls::findPass(this, passName);
}
int32_t Material::get_renderQueue()
{
    return MaterialCalls::getRenderQueue(this);
}
// The rule has an upper bound only. -1 is within it and is a request to use the shader's queue,
// 32767 is the largest queue accepted, and 32768 lies outside: cut to a signed 16-bit number it
// would read as -32768 and sort before every ordinary queue.
void Material::set_renderQueue(int32_t value)
{
    MaterialCalls::setRenderQueue(this, value);
}
// This material is the one written to, and source is the one read. Both are Material*, so a
// swapped call would compile and copy the wrong way.
void Material::CopyPropertiesFromMaterial(Material* source)
{
    MaterialCalls::copyPropertiesFromMaterial(this, source);
}
// Changes a single keyword, so a caller need not read the whole keyword array, edit it and write
// it back through set_shaderKeywords.
void Material::EnableKeyword(System::String* keyword)
{
    MaterialCalls::enableKeyword(this, keyword);
}
void Material::DisableKeyword(System::String* keyword)
{
    MaterialCalls::disableKeyword(this, keyword);
}
bool Material::IsKeywordEnabled(System::String* keyword)
{
    return MaterialCalls::isKeywordEnabled(this, keyword);
}
System::ArrayOf<System::String*>* Material::get_shaderKeywords()
{
    return MaterialCalls::getShaderKeywords(this);
}
void Material::set_shaderKeywords(System::ArrayOf<System::String*>* value)
{
    MaterialCalls::setShaderKeywords(this, value);
}
int32_t Material::get_globalIlluminationFlags()
{
    return MaterialCalls::getGIFlags(this);
}
void Material::set_globalIlluminationFlags(int32_t value)
{
    MaterialCalls::setGIFlags(this, value);
}
bool Material::get_enableInstancing()
{
    return MaterialCalls::getEnableInstancing(this);
}
void Material::set_enableInstancing(bool value)
{
    MaterialCalls::setEnableInstancing(this, value);
}
bool Material::get_doubleSidedGI()
{
    return MaterialCalls::getDoubleSidedGI(this);
}
void Material::set_doubleSidedGI(bool value)
{
    MaterialCalls::setDoubleSidedGI(this, value);
}

// Tells the runtime which methods scripts can find and under what names: MaterialSetFloat is
// registered as SetFloat, MaterialSetMainColor as set_color. An overloaded member needs a
// static_cast, because its address has no single type until one overload is chosen; members with
// one form are passed directly. The local alias Name does not clash with c.Name, which is looked
// up in the builder.
void Material::DefineClass(ro2ded::ClassBuilder<Material>& c)
{
    using Name = System::String*;
// Begins without a dot, so it is written as .MATERIAL_SETTER(...) inside the chain, and it expands
// to two registrations. With SetFloat and float, #member gives the script name "SetFloat" and
// Material##member the C++ name MaterialSetFloat, once with an int32_t id and once with a string
// name. T has to be the exact parameter type of the declaration, or the cast finds no overload and
// the build fails.
#define MATERIAL_SETTER(member, T)                                                                                     \
    Method(#member, static_cast<void (Material::*)(int32_t, T)>(&Material::Material##member))                          \
        .Method(#member, static_cast<void (Material::*)(Name, T)>(&Material::Material##member))
// The counterpart for members that take only the id or name. R must be the exact return type,
// since the return type is part of the member pointer type the cast asks for.
#define MATERIAL_GETTER(member, R)                                                                                     \
    Method(#member, static_cast<R (Material::*)(int32_t)>(&Material::Material##member))                                \
        .Method(#member, static_cast<R (Material::*)(Name)>(&Material::Material##member))
    // The whole registration is one chained expression, so the semicolon belongs after the last
    // array line and a new entry goes before it. Parent has to name the type that Material derives
    // from in the header. Of the constructors, only the one taking a shader is registered here.
    c.Name(kEngineAssembly, kEngineNamespace, "Material")
        .Parent<Object>()
        .Constructor<Shader*>()
        .Method("get_shader", &Material::get_shader)
        .Method("set_shader", &Material::set_shader)
        .MATERIAL_SETTER(SetFloat, float)
        .MATERIAL_SETTER(SetInt, int32_t)
        .MATERIAL_SETTER(SetColor, Color)
        .MATERIAL_SETTER(SetVector, Vector4)
        .MATERIAL_SETTER(SetMatrix, Matrix4x4)
        .MATERIAL_SETTER(SetTexture, Texture*)
        .MATERIAL_SETTER(SetBuffer, ComputeBuffer*)
        .MATERIAL_SETTER(SetTextureOffset, Vector2)
        .MATERIAL_SETTER(SetTextureScale, Vector2)
        .MATERIAL_GETTER(GetFloat, float)
        .MATERIAL_GETTER(GetInt, int32_t)
        .MATERIAL_GETTER(GetColor, Color)
        .MATERIAL_GETTER(GetVector, Vector4)
        .MATERIAL_GETTER(GetMatrix, Matrix4x4)
        .MATERIAL_GETTER(GetTexture, Texture*)
        .MATERIAL_GETTER(GetTextureOffset, Vector2)
        .MATERIAL_GETTER(GetTextureScale, Vector2)
        .MATERIAL_GETTER(HasProperty, bool)
        .Method("get_color", &Material::MaterialGetMainColor)
        .Method("set_color", &Material::MaterialSetMainColor)
        .Method("get_mainTexture", &Material::MaterialGetMainTexture)
        .Method("set_mainTexture", &Material::MaterialSetMainTexture)
        .Method("get_mainTextureOffset", &Material::MaterialGetMainTextureOffset)
        .Method("set_mainTextureOffset", &Material::MaterialSetMainTextureOffset)
        .Method("get_mainTextureScale", &Material::MaterialGetMainTextureScale)
        .Method("set_mainTextureScale", &Material::MaterialSetMainTextureScale)
        .Method("GetTag", static_cast<System::String* (Material::*)(Name, bool, Name)>(&Material::GetTag))
        .Method("GetTag", static_cast<System::String* (Material::*)(Name, bool)>(&Material::GetTag))
        .Method("SetOverrideTag", &Material::SetOverrideTag)
        .Method("SetShaderPassEnabled", &Material::SetShaderPassEnabled)
        .Method("GetShaderPassEnabled", &Material::GetShaderPassEnabled)
        .Method("Lerp", &Material::Lerp)
        .Method("get_passCount", &Material::get_passCount)
        .Method("SetPass", &Material::SetPass)
        .Method("GetPassName", &Material::GetPassName)
        .Method("FindPass", &Material::FindPass)
        .Method("get_renderQueue", &Material::get_renderQueue)
        .Method("set_renderQueue", &Material::set_renderQueue)
        .Method("CopyPropertiesFromMaterial", &Material::CopyPropertiesFromMaterial)
        .Method("EnableKeyword", &Material::EnableKeyword)
        .Method("DisableKeyword", &Material::DisableKeyword)
        .Method("IsKeywordEnabled", &Material::IsKeywordEnabled)
        .Method("get_shaderKeywords", &Material::get_shaderKeywords)
        .Method("set_shaderKeywords", &Material::set_shaderKeywords)
        .Method("get_globalIlluminationFlags", &Material::get_globalIlluminationFlags)
        .Method("set_globalIlluminationFlags", &Material::set_globalIlluminationFlags)
        .Method("get_enableInstancing", &Material::get_enableInstancing)
        .Method("set_enableInstancing", &Material::set_enableInstancing)
        .Method("get_doubleSidedGI", &Material::get_doubleSidedGI)
        .Method("set_doubleSidedGI", &Material::set_doubleSidedGI)
        .SHADER_ARRAY_METHODS(Material, Float, float)
        .SHADER_ARRAY_METHODS(Material, Vector, Vector4)
        .SHADER_ARRAY_METHODS(Material, Color, Color)
        .SHADER_ARRAY_METHODS(Material, Matrix, Matrix4x4);
#undef MATERIAL_GETTER
#undef MATERIAL_SETTER
}
} // namespace DazazEngine
