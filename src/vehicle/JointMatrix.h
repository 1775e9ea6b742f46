// JointMatrix.h: the joints' rigid 4x4 matrix.
//
// Four JointVector rows front, up, right and position: sixteen floats in the layout of the
// physics library's body matrices (and of the engine's matrix4), so &m.front.x passes straight
// to NewtonBodyGetMatrix / NewtonBodySetMatrix. Row-vector convention: the point (x, y, z) maps
// to x front + y up + z right + position. In the product A * B, A is applied first and B after.
#pragma once

#include "JointVector.h"

struct JointMatrix
{
    JointVector front, up, right, position;

    //! Leaves the elements unset.
    JointMatrix() {}
    JointMatrix(const JointVector& f, const JointVector& u, const JointVector& r,
                const JointVector& p)
        : front(f), up(u), right(r), position(p) {}
    //! From sixteen floats in row order (a body matrix).
    explicit JointMatrix(const float* m)
        : front(m[0], m[1], m[2], m[3]), up(m[4], m[5], m[6], m[7]),
          right(m[8], m[9], m[10], m[11]), position(m[12], m[13], m[14], m[15]) {}

    //! Row 0 .. 3 (front, up, right, position).
    JointVector& operator[](int i) { return (&front)[i]; }
    const JointVector& operator[](int i) const { return (&front)[i]; }

    //! Full 4x4 product, w column included: this applied first, b after it.
    JointMatrix operator*(const JointMatrix& b) const;
    //! Inverse of a rigid matrix (orthonormal front, up, right).
    JointMatrix Inverse() const;
    //! v.x front + v.y up + v.z right, w = 1.
    JointVector RotateVector(const JointVector& v) const;
    //! position + RotateVector (v), w = position's w.
    JointVector TransformVector(const JointVector& v) const;
    //! d = v - position; (d . front, d . up, d . right, 1).
    JointVector UntransformVector(const JointVector& v) const;

    float* Ptr() { return &front.x; }
    const float* Ptr() const { return &front.x; }
};

//! The identity matrix.
JointMatrix GetIdentityMatrix();
//! Rotation by a radians about the front axis: rows (1,0,0,0), (0,c,s,0), (0,-s,c,0), (0,0,0,1).
JointMatrix RotationX(float a);
//! Inverse (A): the rigid inverse.
inline JointMatrix Inverse(const JointMatrix& a) { return a.Inverse(); }
//! RotateVector (A, v), TransformVector (A, v), UntransformVector (A, v).
inline JointVector RotateVector(const JointMatrix& a, const JointVector& v)
{
    return a.RotateVector(v);
}
inline JointVector TransformVector(const JointMatrix& a, const JointVector& v)
{
    return a.TransformVector(v);
}
inline JointVector UntransformVector(const JointMatrix& a, const JointVector& v)
{
    return a.UntransformVector(v);
}
