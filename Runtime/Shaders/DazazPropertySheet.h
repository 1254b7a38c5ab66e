#pragma once

#include <map>
#include <utility>
#include <vector>

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/ColorRGBA.h"

// A material's saved texture entry: placement and the texture reference.
struct DazazTexEnv
{
    float m_Scale[2] = {1, 1};
    float m_Offset[2] = {0, 0};
    PPtr<Object> m_Texture;
};

// What the sheet binds for a saved texture reference. The texture module
// installs the resolver; without one (or for an id it cannot resolve)
// entries bind no texture.
typedef const ShaderSheetTexture* (*SavedTextureResolver)(InstanceID id);
void SetSavedTextureResolver(SavedTextureResolver resolver);
// What the installed resolver answers for the id (null for 0 or none).
const ShaderSheetTexture* ResolveSavedTexture(InstanceID id);

// A material's saved property values, keyed by property name id, and their
// conversions to and from the runtime sheet a material draws with.
class DazazPropertySheet
{
public:
    typedef std::map<FastPropertyName, DazazTexEnv> TexEnvMap;
    typedef std::map<FastPropertyName, float> FloatMap;
    typedef std::map<FastPropertyName, ColorRGBA> ColorMap;

    // Saved values into a sheet, only for names the sheet already has.
    void ApplyToSheet(ShaderPropertySheet& sheet) const;
    // Names of the sheet that the saved values lack, as authored; true when
    // anything was added.
    bool AddMissingFromSheet(const ShaderPropertySheet& sheet);
    void AddMissingFromSaved(const DazazPropertySheet& other);

    // Each map as (name, value) pairs in byte order of the names' texts, the
    // order the serialized form is written in.
    std::vector<std::pair<FastPropertyName, DazazTexEnv>> ListTexEnvsByName() const;
    std::vector<std::pair<FastPropertyName, float>> ListFloatsByName() const;
    std::vector<std::pair<FastPropertyName, ColorRGBA>> ListColorsByName() const;

    TexEnvMap m_TexEnvs;
    FloatMap m_Floats;
    ColorMap m_Colors;
};
