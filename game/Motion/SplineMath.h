#pragma once

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Object.h"

// Curve points (cubic Bezier, Kochanek-Bartels, Catmull-Rom) and the
// quaternion pieces of spherical quadrangle interpolation, for cameras and
// objects moving along smooth paths. Stateless.
struct SplineMath : System::Object
{
    using Vector2 = DazazEngine::Vector2;
    using Vector3 = DazazEngine::Vector3;
    using Quaternion = DazazEngine::Quaternion;

    static Vector3 BezierPoint(float t, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3);
    static Vector2 BezierPoint2(float t, Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3);
    // a and c are the end values, d the control next to a, b the one next to c.
    static float BezierPointFloat(float a, float b, float c, float d, float t);

    // Runs from p1 (t = 0) to p2 (t = 1).
    static Vector3 KochanekBartelsPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t, float tension,
                                        float bias);
    static Vector2 KochanekBartelsPoint2(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, float t, float tension,
                                         float bias);
    static float KochanekBartelsPointFloat(float p0, float p1, float p2, float p3, float t, float tension, float bias);

    static Vector3 CatmullRomPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t);
    static Vector2 CatmullRomPoint2(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, float t);
    static float CatmullRomPointFloat(float p0, float p1, float p2, float p3, float t);

    static Quaternion SquadControlPoint(Quaternion q0, Quaternion q1, Quaternion q2);
    // Neither slerp nor nlerp flips q1 towards the short arc.
    static Quaternion SlerpNoFlip(Quaternion q0, Quaternion q1, float t);
    static Quaternion NlerpNoFlip(Quaternion q0, Quaternion q1, float t);
    static Quaternion LogOfRelative(Quaternion a, Quaternion b);
    static Quaternion QuaternionLog(Quaternion q);
    static Quaternion QuaternionExp(Quaternion q);
    static Quaternion QuaternionNormalise(Quaternion q);
    static Quaternion QuaternionConjugate(Quaternion q);

    // Degrees, signed by the side of the axis the turn goes round.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    // Wraps one turn out of the angle, then clamps it to -b .. -a.
    static float WrapClampAngle(float angle, float a, float b);

    static void DefineClass(ro2ded::ClassBuilder<SplineMath>& c);
};
