// Tests of the joints' vector and matrix operations.
#include "vehicle/JointMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
//! A rigid matrix: rotation about an oblique axis and a translation.
JointMatrix SomeRigid()
{
    const float a = 0.7f, b = -1.1f;
    JointMatrix rx = RotationX(a);
    // rotation about up by b
    JointMatrix ry(JointVector(std::cos(b), 0, -std::sin(b), 0), JointVector(0, 1, 0, 0),
                   JointVector(std::sin(b), 0, std::cos(b), 0), JointVector(0, 0, 0, 1));
    JointMatrix m = rx * ry;
    m.position = JointVector(3.0f, -2.0f, 7.5f, 1.0f);
    return m;
}

void ExpectMatrixNear(const JointMatrix& a, const JointMatrix& b, float eps)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.Ptr()[i], b.Ptr()[i], eps) << "element " << i;
}
} // namespace

TEST(JointVector, OperationsKeepTheLeftW)
{
    const JointVector a(1, 2, 3, 5), b(4, 5, 6, 7);
    EXPECT_FLOAT_EQ(a % b, 32.0f);
    const JointVector c = JointVector(1, 0, 0, 1) * JointVector(0, 1, 0, 0);
    EXPECT_FLOAT_EQ(c.x, 0); EXPECT_FLOAT_EQ(c.y, 0); EXPECT_FLOAT_EQ(c.z, 1); EXPECT_FLOAT_EQ(c.w, 1);
    EXPECT_FLOAT_EQ((a + b).w, 5); EXPECT_FLOAT_EQ((a - b).x, -3); EXPECT_FLOAT_EQ((a - b).w, 5);
    EXPECT_FLOAT_EQ(Scale(a, 2).z, 6); EXPECT_FLOAT_EQ(Scale(a, 2).w, 5);
    JointVector d = a;
    d += b;
    EXPECT_FLOAT_EQ(d.y, 7); EXPECT_FLOAT_EQ(d.w, 5);
    const float p[3] = {7, 8, 9};
    const JointVector e(p);
    EXPECT_FLOAT_EQ(e[2], 9); EXPECT_FLOAT_EQ(e[3], 1);
}

TEST(JointMatrix, InverseAndTransformsOfARigidMatrix)
{
    const JointMatrix a = SomeRigid();
    ExpectMatrixNear(a.Inverse() * a, GetIdentityMatrix(), 1e-5f);
    ExpectMatrixNear(a * Inverse(a), GetIdentityMatrix(), 1e-5f);

    const JointVector v(0.3f, -4.0f, 2.0f, 0.0f);
    const JointVector back = UntransformVector(a, TransformVector(a, v));
    EXPECT_NEAR(back.x, v.x, 1e-5f); EXPECT_NEAR(back.y, v.y, 1e-5f); EXPECT_NEAR(back.z, v.z, 1e-5f);
    EXPECT_FLOAT_EQ(back.w, 1.0f);

    const JointVector u = RotateVector(a, JointVector(0, 1, 0, 0));
    EXPECT_FLOAT_EQ(u.x, a.up.x); EXPECT_FLOAT_EQ(u.y, a.up.y); EXPECT_FLOAT_EQ(u.z, a.up.z);
    EXPECT_FLOAT_EQ(u.w, 1.0f);
}

TEST(JointMatrix, ProductAppliesTheLeftOperandFirst)
{
    // Translate by (1, 0, 0), then rotate a quarter turn about front: the point ends at (1, 0, 0)
    // rotated, i.e. unchanged along front; a point on up goes to right.
    JointMatrix t = GetIdentityMatrix();
    t.position = JointVector(0, 1, 0, 1);
    const JointMatrix r = RotationX(1.5707963f);
    const JointVector p = (t * r).TransformVector(JointVector(0, 0, 0, 1));
    // (0, 1, 0) rotated by RotationX(pi/2): its up row is (0, cos, sin) = (0, 0, 1).
    EXPECT_NEAR(p.x, 0, 1e-6f); EXPECT_NEAR(p.y, 0, 1e-6f); EXPECT_NEAR(p.z, 1, 1e-6f);
    // The w column takes part in the product.
    JointMatrix w = GetIdentityMatrix();
    w.front.w = 2.0f;
    EXPECT_FLOAT_EQ((w * t).front.y, 2.0f);
}
