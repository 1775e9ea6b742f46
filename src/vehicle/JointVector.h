// JointVector.h: the joints' four-float vector.
//
// Laid out as the physics library's vectors (x, y, z, w contiguous), so a JointVector passes to
// and from the library's calls as a float pointer (&v.x) without conversion. Points carry w = 1,
// directions w = 0; sums, differences, scaling and the cross product keep the left operand's w
// and never compute with it, the dot product ignores it.
#pragma once

struct JointVector
{
    float x, y, z, w;

    //! Leaves the elements unset.
    JointVector() {}
    JointVector(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    //! The point (p[0], p[1], p[2], 1).
    explicit JointVector(const float* p) : x(p[0]), y(p[1]), z(p[2]), w(1.0f) {}

    //! Element 0 .. 3 (x, y, z, w).
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    //! Adds b's x, y, z; w unchanged.
    JointVector& operator+=(const JointVector& b)
    {
        x += b.x; y += b.y; z += b.z;
        return *this;
    }
    //! (x s, y s, z s, w).
    JointVector Scale(float s) const { return JointVector(x * s, y * s, z * s, w); }
    JointVector operator+(const JointVector& b) const
    {
        return JointVector(x + b.x, y + b.y, z + b.z, w);
    }
    JointVector operator-(const JointVector& b) const
    {
        return JointVector(x - b.x, y - b.y, z - b.z, w);
    }
    //! Cross product; w is the left operand's.
    JointVector operator*(const JointVector& b) const
    {
        return JointVector(y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x, w);
    }
    //! Dot product of x, y, z.
    float operator%(const JointVector& b) const { return x * b.x + y * b.y + z * b.z; }

    //! Named forms of the two products.
    JointVector CrossProduct(const JointVector& b) const { return *this * b; }
    float DotProduct(const JointVector& b) const { return *this % b; }

    float* Ptr() { return &x; }
    const float* Ptr() const { return &x; }
};

//! Scale (a, s): (a.x s, a.y s, a.z s, a.w).
inline JointVector Scale(const JointVector& a, float s) { return a.Scale(s); }
