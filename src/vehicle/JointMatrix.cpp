// JointMatrix.cpp: products, rigid inverse and transforms of the joints' matrix.
#include "JointMatrix.h"

#include <cmath>

// Carries points and directions between coordinate frames by treating the rows as axes plus an
// origin. The product chains two such mappings, the inverse undoes one without a general matrix
// solve, and the vector transforms apply one to a single vector. Nothing here tests that the axes
// are orthonormal; the inverse and UntransformVector rely on it.
JointMatrix JointMatrix::operator*(const JointMatrix& b) const
{
    JointMatrix r;
    for (int i = 0; i < 4; ++i)
    {
        const JointVector& a = (*this)[i];
        for (int j = 0; j < 4; ++j)
            r[i][j] = a.x * b.front[j] + a.y * b.up[j] + a.z * b.right[j] + a.w * b.position[j];
    }
    return r;
}

JointMatrix JointMatrix::Inverse() const
{
    // The transposed axes undo the rotation. The origin must be re-expressed along those axes,
    // hence the negated dot products rather than a plain negated position.
    return JointMatrix(JointVector(front.x, up.x, right.x, 0.0f),
                       JointVector(front.y, up.y, right.y, 0.0f),
                       JointVector(front.z, up.z, right.z, 0.0f),
                       JointVector(-(position % front), -(position % up), -(position % right),
                                   1.0f));
}

JointVector JointMatrix::RotateVector(const JointVector& v) const
{
    return JointVector(v.x * front.x + v.y * up.x + v.z * right.x,
                       v.x * front.y + v.y * up.y + v.z * right.y,
                       v.x * front.z + v.y * up.z + v.z * right.z, 1.0f);
}

JointVector JointMatrix::TransformVector(const JointVector& v) const
{
    JointVector r = RotateVector(v);
    return JointVector(position.x + r.x, position.y + r.y, position.z + r.z, position.w);
}

JointVector JointMatrix::UntransformVector(const JointVector& v) const
{
    const JointVector d = v - position;
    // Dotting with each axis equals multiplying by the transposed rotation, so no inverse matrix
    // is built.
    return JointVector(d % front, d % up, d % right, 1.0f);
}

JointMatrix GetIdentityMatrix()
{
    return JointMatrix(JointVector(1, 0, 0, 0), JointVector(0, 1, 0, 0), JointVector(0, 0, 1, 0),
                       JointVector(0, 0, 0, 1));
}

JointMatrix RotationX(float a)
{
    const float c = static_cast<float>(std::cos(static_cast<double>(a)));
    const float s = static_cast<float>(std::sin(static_cast<double>(a)));
    // At a quarter turn c is 0 and s is 1, so (0, 1, 0) maps to (0, 0, 1).
    return JointMatrix(JointVector(1, 0, 0, 0), JointVector(0, c, s, 0), JointVector(0, -s, c, 0),
                       JointVector(0, 0, 0, 1));
}
