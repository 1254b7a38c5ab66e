/*
 * Moves objects each frame by fixed steps, by time or by key presses, and keeps textures, animator
 * flags and wheels in step with the motion. The components work on their own, except that the
 * drive controller writes the moving flag of the wheels in its list. The drive controller carries
 * speed and turn from frame to frame: keys change them, the motion uses them, then they decay. The
 * projectile and the launcher prepare in Start what their later calls rely on.
 */
#include "game/Utilities/KeyDrivenComponents.h"

#include <algorithm>
#include <cmath>

#include "managed/engine/Animation.h"
#include "managed/engine/Animator.h"
#include "managed/engine/Input.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/System/String.h"

using DazazEngine::Object;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

// Both steps are per frame and not scaled by the frame time: speed 0.1 moves 0.1 units each frame,
// so the distance covered in a second follows the frame rate.
void ForwardScroller::Update()
{
    DazazEngine::Transform* t = get_transform();
    t->TransformSetPosition(t->TransformGetPosition() + t->TransformGetForward() * speed);
    // The check here also covers the second use of material below.
    Vector2 offset = ro2ded::NullCheck(material)->MaterialGetMainTextureOffset();
    offset.x += textureScroll;
    material->MaterialSetMainTextureOffset(offset);
}

void ForwardProjectile::Start()
{
    // Expire is called by name after lifetime seconds, so this constant must match the name
    // DefineClass registers.
    Invoke(System::String::New(kExpireMethod), lifetime);
}

void ForwardProjectile::Update()
{
    DazazEngine::Transform* t = get_transform();
    // Speed is in units per second: speed 10 with a frame of 0.02 s moves 0.2 units.
    t->TransformSetPosition(t->TransformGetPosition() +
                            t->TransformGetForward() * (speed * DazazEngine::Time::get_deltaTime()));
}

void ForwardProjectile::Expire()
{
    // Destroys the whole game object, not just this component.
    Object::ObjectDestroy(get_gameObject());
}

// The order matters: keys change speed and turn first, then wheels, movement and texture use the
// new values, and the decay comes last. Without control the keys are ignored, but the rest still
// runs, so the object coasts to a stop.
void KeyboardDriveController::Update()
{
    using DazazEngine::Input;
    using DazazEngine::Mathf;
    const float dt = DazazEngine::Time::get_deltaTime();
    DazazEngine::Animator* a = ro2ded::NullCheck(animator);
    a->SetBool(System::String::New(kActiveParameter), controlled);
    if (controlled)
    {
        ro2ded::NullCheck(controlledBehaviour)->set_enabled(true);
        // The decay at the end of Update also runs while a key is held, so the real gain is
        // smaller than this step. With acceleration 5, deceleration 5 and a frame of 0.02 s, speed
        // rises by 0.2 and then loses 0.1.
        const float step = acceleration * dt * 2.0f;
        // W is tested first, so it wins when W and S are both held.
        if (Input::GetKeyInt(key_driven::kW))
        {
            a->SetBool(System::String::New(kForwardParameter), true);
            a->SetBool(System::String::New(kReverseParameter), false);
            // Capped at maxSpeed: 9.9 plus a step of 0.2 with a limit of 10 gives 10.
            speed = std::min(speed + step, maxSpeed);
        }
        else if (Input::GetKeyInt(key_driven::kS))
        {
            a->SetBool(System::String::New(kReverseParameter), true);
            a->SetBool(System::String::New(kForwardParameter), false);
            // Reverse shares the forward limit, negated. Pressing S while rolling forward brakes
            // through 0 first.
            speed = std::max(speed - step, -maxSpeed);
        }
        else
        {
            a->SetBool(System::String::New(kForwardParameter), false);
            a->SetBool(System::String::New(kReverseParameter), false);
        }
        // Turn builds up like speed, within plus or minus maxTurn, and D wins over A.
        const float turnStep = turnAcceleration * dt * 2.0f;
        if (Input::GetKeyInt(key_driven::kD))
            turn = std::min(turn + turnStep, maxTurn);
        else if (Input::GetKeyInt(key_driven::kA))
            turn = std::max(turn - turnStep, -maxTurn);
    }
    else
    {
        // The companion behaviour is switched off with control, while speed and turn keep their
        // values for the coasting below.
        ro2ded::NullCheck(controlledBehaviour)->set_enabled(false);
    }

    // The list is optional, but an empty entry in it raises. Wheels see the speed before this
    // frame's decay, so they still turn in the last frame that moves.
    if (wheels != nullptr)
        for (DriveWheel* wheel : *wheels)
            ro2ded::NullCheck(wheel)->moving = speed != 0.0f;

    DazazEngine::Transform* t = get_transform();
    t->TransformSetPosition(t->TransformGetPosition() + t->TransformGetForward() * (speed * dt));
    // Turning about its own position changes only the heading. The move above has already used the
    // old heading; the new one counts from the next frame.
    t->TransformRotateAround(t->TransformGetPosition(), t->TransformGetUp(), turn);

    if (DazazEngine::Object::ObjectToBool(material))
    {
        // A limit of 0 holds its motion at 0: that share of the scroll is 0,
        // not 0 / 0.
        auto share = [](float value, float limit) { return limit != 0.0f ? std::fabs(value / limit) : 0.0f; };
        // Speed and turn each add their share of their limit. Speed 5 of 10 and turn 0.5 of 2 give
        // 0.5 + 0.25 = 0.75, so a textureScroll of 0.04 moves the texture by 0.03, in the
        // direction given by the sign of speed.
        Vector2 offset = material->MaterialGetMainTextureOffset();
        offset.x += Mathf::MathfSign(speed) *
                    Mathf::MathfLerp(0.0f, textureScroll, share(speed, maxSpeed) + share(turn, maxTurn));
        material->MaterialSetMainTextureOffset(offset);
    }

    // MoveTowards stops at the target, so a speed of 0.05 with a step of 0.1 ends at exactly 0
    // instead of swinging negative. The wheel test against 0 relies on this.
    speed = Mathf::MathfMoveTowards(speed, 0.0f, deceleration * dt);
    turn = Mathf::MathfMoveTowards(turn, 0.0f, turnDeceleration * dt);
}

void KeyLauncher::Start()
{
    cachedAnimation = GetComponent<DazazEngine::Animation>();
}

void KeyLauncher::Update()
{
    // A press during the animation is dropped, not queued, because the key-down test is true only
    // in the frame of the press.
    if (ro2ded::NullCheck(cachedAnimation)->get_isPlaying())
        return;
    if (!DazazEngine::Input::GetKeyDownInt(key_driven::kSpace))
        return;
    // Starting the animation is what blocks the next launch: Update returns early until it ends.
    cachedAnimation->Play();
    Object::ObjectInstantiateAt(prefab, ro2ded::NullCheck(spawnPoint)->TransformGetPosition(),
                                spawnPoint->TransformGetRotation());
}

void ForwardScroller::DefineClass(ro2ded::ClassBuilder<ForwardScroller>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ForwardScroller")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("material", &ForwardScroller::material)
        .Field("speed", &ForwardScroller::speed)
        .Field("textureScroll", &ForwardScroller::textureScroll)
        .Method("Update", &ForwardScroller::Update);
}

// Expire is registered through the same constant that Start hands to Invoke, so the two names
// cannot drift apart.
void ForwardProjectile::DefineClass(ro2ded::ClassBuilder<ForwardProjectile>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ForwardProjectile")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("speed", &ForwardProjectile::speed)
        .Field("lifetime", &ForwardProjectile::lifetime)
        .Method("Start", &ForwardProjectile::Start)
        .Method("Update", &ForwardProjectile::Update)
        .Method(kExpireMethod, &ForwardProjectile::Expire);
}

void DriveWheel::DefineClass(ro2ded::ClassBuilder<DriveWheel>& c)
{
    c.Name("Assembly-CSharp.dll", "", "DriveWheel")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("moving", &DriveWheel::moving);
}

void KeyboardDriveController::DefineClass(ro2ded::ClassBuilder<KeyboardDriveController>& c)
{
    c.Name("Assembly-CSharp.dll", "", "KeyboardDriveController")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("textureScroll", &KeyboardDriveController::textureScroll)
        .Field("maxSpeed", &KeyboardDriveController::maxSpeed)
        .Field("deceleration", &KeyboardDriveController::deceleration)
        .Field("acceleration", &KeyboardDriveController::acceleration)
        .Field("maxTurn", &KeyboardDriveController::maxTurn)
        .Field("turnDeceleration", &KeyboardDriveController::turnDeceleration)
        .Field("turnAcceleration", &KeyboardDriveController::turnAcceleration)
        .Field("material", &KeyboardDriveController::material)
        .Field("animator", &KeyboardDriveController::animator)
        .Field("wheels", &KeyboardDriveController::wheels)
        .Field("controlledBehaviour", &KeyboardDriveController::controlledBehaviour)
        .Field("speed", &KeyboardDriveController::speed)
        .Field("turn", &KeyboardDriveController::turn)
        .Field("controlled", &KeyboardDriveController::controlled)
        .Method("Update", &KeyboardDriveController::Update);
}

// The animation is registered as private because Start finds it on the object, overwriting any
// earlier value.
void KeyLauncher::DefineClass(ro2ded::ClassBuilder<KeyLauncher>& c)
{
    c.Name("Assembly-CSharp.dll", "", "KeyLauncher")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("prefab", &KeyLauncher::prefab)
        .Field("spawnPoint", &KeyLauncher::spawnPoint)
        .Field("cachedAnimation", &KeyLauncher::cachedAnimation, ro2ded::kFieldPrivate)
        .Method("Start", &KeyLauncher::Start)
        .Method("Update", &KeyLauncher::Update);
}
