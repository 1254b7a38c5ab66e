/*
 * Paints a hue and brightness field into a texture and turns positions on it into colours and
 * back. ColourAt is the single source of colour: Start uses it to fill the texture, the pointer
 * and pan paths use it to read a colour, and PickColour searches it for the nearest match. Start
 * has to run first, since it sets the widget, camera and field size the other paths depend on. A
 * completed pick updates picked, colour and the marker, then runs the change callbacks.
 */
#include "plugins/UIToolkit/UIColourField.h"

#include <algorithm>

#include "managed/engine/Camera.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UITexture.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::Color;
using DazazEngine::Keyframe;
using DazazEngine::Mathf;
using DazazEngine::Object;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

namespace ui_colour_field
{
// Spreads the eight values evenly over 0 to 1, with key i at i / 7, so the last key lands exactly
// on 1.
DazazEngine::AnimationCurve* Curve(const float (&values)[8])
{
    auto* keys = System::ArrayOf<Keyframe>::New(8);
    for (int32_t i = 0; i < 8; ++i)
        keys->Data()[i] = Keyframe{static_cast<float>(i) / 7.0f, values[i], 0.0f, 0.0f};
    return ro2ded::New<DazazEngine::AnimationCurve>(keys);
}
} // namespace ui_colour_field

// Testing curveR alone is enough because the three curves are created together here and dropped
// together in ForgetStatics.
void UIColourField::EnsureCurves()
{
    if (curveR != nullptr)
        return;
    // Red, yellow, green, cyan, blue, magenta, red, then grey at the end.
    curveR = ui_colour_field::Curve({1, 1, 0, 0, 0, 1, 1, 0.5f});
    // Reading one column of the three lists gives a colour: the third entries are 0, 1 and 0,
    // which is green at x = 2/7.
    curveG = ui_colour_field::Curve({0, 1, 1, 1, 0, 0, 0, 0.5f});
    curveB = ui_colour_field::Curve({0, 0, 0, 1, 1, 1, 0, 0.5f});
}

void UIColourField::ForgetStatics()
{
    activeNotifier = nullptr;
    curveR = curveG = curveB = nullptr;
}

// The hue comes from x; y then darkens or lightens it. At y 0.25 the base is scaled by 0.5,
// halfway to black; at 0.5 it is unchanged; at 0.75 it is blended halfway to white. Alpha is 1
// whatever the input.
Color UIColourField::ColourAt(float x, float y)
{
    EnsureCurves();
    const Vector3 base{curveR->Evaluate(x), curveG->Evaluate(x), curveB->Evaluate(x)};
    Vector3 c;
    if (y < 0.5f)
    {
        const float k = y * 2.0f;
        c = Vector3{base.x * k, base.y * k, base.z * k};
    }
    else
        c = Vector3::Vector3Lerp(base, Vector3{1.0f, 1.0f, 1.0f}, y * 2.0f - 1.0f);
    return Color{c.x, c.y, c.z, 1.0f};
}

// The order matters: the closing PickColour needs the transform, camera, widget and field size set
// above it. That call also runs the change callbacks, so listeners are told the initial colour.
void UIColourField::Start()
{
    cachedTransform = get_transform();
    textureWidget = GetComponent<UITexture>();
    eventCamera = UICamera::EventCameraForLayer(get_gameObject()->get_layer());
    ro2ded::NullCheck(textureWidget);
    fieldWidth = textureWidget->get_width();
    fieldHeight = textureWidget->get_height();
    auto* pixels = System::ArrayOf<Color>::New(fieldWidth * fieldHeight);
    // Rows are written one after another, starting with the dark end. PickColour repeats the same
    // (p - 1) / size mapping, so the position it finds is the one at which that pixel was sampled;
    // at width 100, column 51 gives 0.5.
    for (int32_t py = 0, i = 0; py < fieldHeight; ++py)
        for (int32_t px = 0; px < fieldWidth; ++px, ++i)
            pixels->Data()[i] = ColourAt(static_cast<float>(px - 1) / static_cast<float>(fieldWidth),
                                         static_cast<float>(py - 1) / static_cast<float>(fieldHeight));
    fieldTexture = ro2ded::New<DazazEngine::Texture2D>(fieldWidth, fieldHeight, kFormatRGB24, false);
    fieldTexture->SetPixels(pixels);
    fieldTexture->set_filterMode(kTrilinear);
    fieldTexture->set_wrapMode(kClamp);
    fieldTexture->Apply();
    textureWidget->set_mainTexture(fieldTexture);
    PickColour(colour);
}

// The texture was created by Start and belongs to this object, so it is destroyed here. The
// callback list is emptied but stays allocated.
void UIColourField::OnDestroy()
{
    Object::ObjectDestroy(fieldTexture);
    fieldTexture = nullptr;
    EventDelegate::List* list = changeCallbacks;
    if (list != nullptr)
        list->Clear();
}

// Only the press counts, not the release. The controller scheme is left out here and can move the
// pick through OnPan instead.
void UIColourField::OnPress(bool pressed)
{
    if (pressed && get_enabled() && UICamera::GetControlScheme() != kControllerScheme)
        PickAtPointer();
}

// The drag delta is ignored because PickAtPointer reads the absolute pointer position.
void UIColourField::OnDrag(Vector2)
{
    if (get_enabled())
        PickAtPointer();
}

// The delta is added in field units, where 1 is the full width or height. Pick clamps the sum, so
// 0.9 + 0.3 ends at 1.
void UIColourField::OnPan(Vector2 delta)
{
    if (get_enabled())
        Pick(picked.x + delta.x, picked.y + delta.y);
}

// The inverse of the division in PickAtPointer: it turns 0 to 1 fractions into a local point
// between two opposite corners.
Vector3 UIColourField::FieldPoint(float x, float y, float z)
{
    System::ArrayOf<Vector3>* corners = textureWidget->get_localCorners();
    const Vector3 c0 = corners->Data()[0];
    const Vector3 c2 = corners->Data()[2];
    return Vector3{Mathf::MathfLerp(c0.x, c2.x, x), Mathf::MathfLerp(c0.y, c2.y, y), z};
}

void UIColourField::PlaceMarker(Vector3 local, bool flatten)
{
    if (!Object::ObjectToBool(selectionMarker))
        return;
    Vector3 world = cachedTransform->TransformTransformPoint(local);
    // The flattening is done after the transform, so it is the world z that becomes zero, not the
    // local one.
    if (flatten)
        world.z = 0.0f;
    UIMath::PlaceOverSeen(selectionMarker->get_cachedTransform(), world,
                          ro2ded::NullCheck(eventCamera)->get_engineCamera());
}

void UIColourField::PickAtPointer()
{
    DazazEngine::Camera* camera = ro2ded::NullCheck(eventCamera)->get_engineCamera();
    const Vector2 pointer = UICamera::get_lastEventPosition();
    const Vector3 world = camera->CameraScreenToWorldPoint(Vector3{pointer.x, pointer.y, 0.0f});
    const Vector3 local = cachedTransform->TransformInverseTransformPoint(world);
    System::ArrayOf<Vector3>* corners = ro2ded::NullCheck(textureWidget)->get_localCorners();
    const Vector3 c0 = corners->Data()[0];
    const Vector3 c2 = corners->Data()[2];
    // With corners at x -50 and 150, a local x of 100 gives 150 / 200 = 0.75. Clamping holds the
    // pick at the edge while the pointer is dragged outside the field.
    picked.x = Mathf::MathfClampUnit((local.x - c0.x) / (c2.x - c0.x));
    picked.y = Mathf::MathfClampUnit((local.y - c0.y) / (c2.y - c0.y));
    PlaceMarker(FieldPoint(picked.x, picked.y, local.z), false);
    colour = ColourAt(picked.x, picked.y);
    RunCallbacks();
}

void UIColourField::Pick(float x, float y)
{
    picked.x = std::clamp(x, 0.0f, 1.0f);
    picked.y = std::clamp(y, 0.0f, 1.0f);
    // The marker is tested before FieldPoint is evaluated, because FieldPoint dereferences
    // textureWidget.
    if (Object::ObjectToBool(selectionMarker))
        PlaceMarker(FieldPoint(picked.x, picked.y, 0.0f), true);
    colour = ColourAt(picked.x, picked.y);
    RunCallbacks();
}

Vector2 UIColourField::PickColour(Color c)
{
    // Before Start there is no widget to search for, so the colour is only stored and no callback
    // runs; Start passes it in again.
    if (!Object::ObjectToBool(textureWidget))
    {
        colour = c;
        return picked;
    }
    float best = 3.4028235e38f;
    // An exhaustive search that evaluates ColourAt once per pixel, so its cost grows with the
    // field's area. Alpha plays no part in the distance, and the strict comparison keeps the first
    // of equal matches.
    for (int32_t py = 0; py < fieldHeight; ++py)
    {
        const float fy = static_cast<float>(py - 1) / static_cast<float>(fieldHeight);
        for (int32_t px = 0; px < fieldWidth; ++px)
        {
            const float fx = static_cast<float>(px - 1) / static_cast<float>(fieldWidth);
            const Color f = ColourAt(fx, fy);
            const float dr = f.r - c.r, dg = f.g - c.g, db = f.b - c.b;
            const float d = dr * dr + dg * dg + db * db;
            if (d < best)
            {
                best = d;
                picked = Vector2{fx, fy};
            }
        }
    }
    if (Object::ObjectToBool(selectionMarker))
        PlaceMarker(FieldPoint(picked.x, picked.y, 0.0f), false);
    // The requested colour is stored as given, with its alpha, even if the field holds only
    // something close to it; picked is merely the nearest position.
    colour = c;
    RunCallbacks();
    return picked;
}

// activeNotifier is set only while the callbacks run, so a listener can read which field is
// reporting but must not rely on it afterwards.
void UIColourField::RunCallbacks()
{
    activeNotifier = this;
    EventDelegate::Execute(changeCallbacks);
    activeNotifier = nullptr;
}

// Both Pick and PickColour are registered under the name Pick, distinguished by their parameters.
// Of the static members only activeNotifier is registered; the curves are not.
void UIColourField::DefineClass(ro2ded::ClassBuilder<UIColourField>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIColourField")
        .Parent<DazazEngine::MonoBehaviour>()
        .StaticField("activeNotifier", &UIColourField::activeNotifier)
        .Field("colour", &UIColourField::colour)
        .Field("selectionMarker", &UIColourField::selectionMarker)
        .Field("changeCallbacks", &UIColourField::changeCallbacks)
        .Field("cachedTransform", &UIColourField::cachedTransform, ro2ded::kFieldPrivate)
        .Field("textureWidget", &UIColourField::textureWidget, ro2ded::kFieldPrivate)
        .Field("fieldTexture", &UIColourField::fieldTexture, ro2ded::kFieldPrivate)
        .Field("eventCamera", &UIColourField::eventCamera, ro2ded::kFieldPrivate)
        .Field("picked", &UIColourField::picked, ro2ded::kFieldPrivate)
        .Field("fieldWidth", &UIColourField::fieldWidth, ro2ded::kFieldPrivate)
        .Field("fieldHeight", &UIColourField::fieldHeight, ro2ded::kFieldPrivate)
        .Method("ColourAt", &UIColourField::ColourAt)
        .Method("Pick", &UIColourField::Pick)
        .Method("Pick", &UIColourField::PickColour)
        .Method("OnPress", &UIColourField::OnPress)
        .Method("OnDrag", &UIColourField::OnDrag)
        .Method("OnPan", &UIColourField::OnPan)
        .Method("Start", &UIColourField::Start)
        .Method("OnDestroy", &UIColourField::OnDestroy);
}
