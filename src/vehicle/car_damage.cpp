// Damage, repair and the car's pose.
//
// A hard contact dents the car's own mesh copy around the contact point (each vertex within the
// reach 0.2 + 0.008 x speed moves along the contact normal, at most 0.25), wears the engine and
// the nearby tyres, and throws off a tyre whose health falls below zero. Repair writes the saved
// vertices back and re-attaches the tyres.
#include "vehicle/NewtonRaceCar.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "shell/base/settings.h"
#include "vehicle/CustomDGRayCastCar.h"
#include "world/OffsetManager.h"

using namespace irr;

namespace
{
//! The heading of a car matrix against its base matrix, and whether it has flipped over.
float HeadingOf(const core::matrix4& carMatrix, const core::matrix4& base, bool& flipped)
{
    const core::vector3df e1 = carMatrix.getRotationDegrees();
    const core::vector3df e2 = base.getRotationDegrees();
    float h = e1.Y - e2.Y;
    flipped = core::abs_(e1.Z - e2.Z - 180.0f) < 90.0f;
    if (flipped)
    {
        if (h < 90.0f)
            h = 180.0f - h;
        if (h > 270.0f)
            h = 540.0f - h;
    }
    return h;
}

//! atan2(y[k], x[k]) for k = 0, 1, 2 in single precision to within a few units in the last
//! place, without the library call: one division reduces each angle to |t| <= tan(pi / 8), where
//! a short odd polynomial gives atan t. With vector instructions the three go side by side and
//! the reduction picks its terms by masks rather than by jumps, which a tyre's angle, sweeping
//! every octant as it spins, would keep mispredicting.
void ArcTangents(const float y[3], const float x[3], float out[3])
{
#if defined(__SSE__)
    const __m128 Y = _mm_setr_ps(y[0], y[1], y[2], 0.0f), X = _mm_setr_ps(x[0], x[1], x[2], 1.0f);
    const __m128 sign = _mm_set1_ps(-0.0f), zero = _mm_setzero_ps();
    const __m128 a = _mm_andnot_ps(sign, Y), b = _mm_andnot_ps(sign, X);
    if (_mm_movemask_ps(_mm_and_ps(_mm_cmpeq_ps(a, zero), _mm_cmpeq_ps(b, zero))) != 0)
    {
        for (int k = 0; k < 3; ++k)  // atan2's own answer at the origin, signed zeros and all
            out[k] = std::atan2(y[k], x[k]);
        return;
    }
    auto pick = [](__m128 m, __m128 u, __m128 v) { return _mm_or_ps(_mm_and_ps(m, u), _mm_andnot_ps(m, v)); };
    const __m128 high = _mm_cmpgt_ps(a, _mm_mul_ps(_mm_set1_ps(2.414213562f), b));
    const __m128 middle = _mm_cmpgt_ps(a, _mm_mul_ps(_mm_set1_ps(0.414213562f), b));
    const __m128 num = pick(high, _mm_xor_ps(b, sign), pick(middle, _mm_sub_ps(a, b), a));
    const __m128 den = pick(high, a, pick(middle, _mm_add_ps(a, b), b));
    const __m128 base = pick(high, _mm_set1_ps(1.570796327f), pick(middle, _mm_set1_ps(0.785398163f), zero));
    const __m128 t = _mm_div_ps(num, den), z = _mm_mul_ps(t, t);
    __m128 p = _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(8.05374449538e-2f), z), _mm_set1_ps(1.38776856032e-1f));
    p = _mm_add_ps(_mm_mul_ps(p, z), _mm_set1_ps(1.99777106478e-1f));
    p = _mm_sub_ps(_mm_mul_ps(p, z), _mm_set1_ps(3.33329491539e-1f));
    p = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(p, z), t), t);
    const __m128 r = _mm_add_ps(base, p);
    const __m128 q = pick(_mm_cmplt_ps(X, zero), _mm_sub_ps(_mm_set1_ps(3.141592654f), r), r);
    float o[4];
    _mm_storeu_ps(o, _mm_or_ps(q, _mm_and_ps(Y, sign)));
    out[0] = o[0];
    out[1] = o[1];
    out[2] = o[2];
#else
    for (int k = 0; k < 3; ++k)
        out[k] = std::atan2(y[k], x[k]);
#endif
}
}  // namespace

core::vector3df RigidRotationDegrees(const core::matrix4& m)
{
    // The engine's Euler angles of a matrix, for one without scale: in single precision and
    // without taking the scale out first, which the car's and tyres' matrices never carry. The
    // engine divides both arguments of each arc tangent by cos Y > 0, which leaves the angle as
    // it is, so only the test for cos Y = 0 needs it (there sqrt(1 - sin^2 Y) is cos Y).
    const float S = core::clamp(m[2], -1.0f, 1.0f);
    const float C = std::sqrt(core::max_(0.0f, 1.0f - S * S));
    // asin S is atan2(S, cos Y), so all three angles are arc tangents.
    const bool pole = core::iszero(C);
    const float y[3] = {pole ? 0.0f : m[6], S, pole ? -m[4] : m[1]};
    const float x[3] = {pole ? 1.0f : m[10], C, pole ? m[5] : m[0]};
    float angle[3];
    ArcTangents(y, x, angle);
    const float X = angle[0], Y = -angle[1], Z = angle[2];
    core::vector3df d(X * core::RADTODEG, Y * core::RADTODEG, Z * core::RADTODEG);
    for (float* e : {&d.X, &d.Y, &d.Z})
        *e += *e < 0.0f ? 360.0f : 0.0f;
    return d;
}

core::matrix4 RigidTimesRotation(const float* a, const core::matrix4& r)
{
    // Whole rows of four, the fourth being 0 as in a: one short vector sum a row.
    core::matrix4 out(core::matrix4::EM4CONST_NOTHING);
    float* o = out.pointer();
    const float* R = r.pointer();
#if defined(__SSE__)
    // Rows read as four floats each: a caller's matrix just written float by float is then read
    // straight from the pending writes, where a whole-row read would wait for them.
    const __m128 a0 = _mm_setr_ps(a[0], a[1], a[2], a[3]), a1 = _mm_setr_ps(a[4], a[5], a[6], a[7]),
                 a2 = _mm_setr_ps(a[8], a[9], a[10], a[11]);
    for (int i = 0; i < 3; ++i)
    {
        const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(a0, _mm_set1_ps(R[i * 4])),
                                                 _mm_mul_ps(a1, _mm_set1_ps(R[i * 4 + 1]))),
                                      _mm_mul_ps(a2, _mm_set1_ps(R[i * 4 + 2])));
        _mm_storeu_ps(o + i * 4, sum);
    }
#else
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            o[i * 4 + j] = a[j] * R[i * 4] + a[4 + j] * R[i * 4 + 1] + a[8 + j] * R[i * 4 + 2];
#endif
    out[12] = a[12];
    out[13] = a[13];
    out[14] = a[14];
    out[15] = 1.0f;
    return out;
}

scene::IMesh* NewtonRaceCar::DentMesh() const
{
    return ownMesh ? ownMesh->getMesh(0) : nullptr;
}

float NewtonRaceCar::GetHeading() const
{
    bool flipped = false;
    return HeadingOf(carMatrix, baseMatrix, flipped);
}

void NewtonRaceCar::SetMatrix(const core::matrix4& m)
{
    if (body)
        NewtonBodySetMatrix(body, m.pointer());
    UpdateNodeTransform(m);
}

void NewtonRaceCar::UpdateNodeTransform(const core::matrix4& m)
{
    carMatrix = RigidTimesRotation(m.pointer(), baseMatrix);
    if (node)
    {
        node->setPosition(carMatrix.getTranslation());
        node->setRotation(RigidRotationDegrees(carMatrix));
    }
}

void NewtonRaceCar::Reset(const core::vector3df& position)
{
    core::matrix4 m;
    m.setRotationDegrees(core::vector3df(0.0f, GetHeading(), 0.0f));
    m.setTranslation(position);
    SetMatrix(m);
    ++poseJumps;
}

void NewtonRaceCar::ApplyDamage(const core::vector3df& point, const core::vector3df& normal,
                                float speed, float kE, float kD)
{
    if (!use_damage || !node)
        return;
    core::vector3df n = normal;
    if (core::abs_(n.getLengthSQ()) > 1e-8f)
        n.normalize();
    const float reach = speed * 0.008f + 0.2f;
    const core::vector3df d = n * reach;
    const float L = d.getLength();
    const core::vector3df q = point - node->getPosition();

    bool flipped = false;
    HeadingOf(carMatrix, baseMatrix, flipped);
    const core::vector3df e1 = carMatrix.getRotationDegrees();
    const core::vector3df e2 = baseMatrix.getRotationDegrees();
    const float a = flipped ? 180.0f : 0.0f;
    core::matrix4 R;
    R.setRotationDegrees(core::vector3df(-a, e2.Y - e1.Y, -a));
    core::vector3df c = q, dm = d;
    R.rotateVect(c);
    c.Y = core::abs_(c.Y);
    R.rotateVect(dm);

    scene::IMesh* mesh = DentMesh();
    if (mesh && dentTables.size() != mesh->getMeshBufferCount())
    {
        dentTables.clear();
        for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
            dentTables.emplace_back(mesh->getMeshBuffer(b));
    }
    for (u32 b = 0; mesh && b < mesh->getMeshBufferCount(); ++b)
    {
        scene::IMeshBuffer* mb = mesh->getMeshBuffer(b);
        if (mb->getVertexType() != video::EVT_STANDARD)
            continue;
        video::S3DVertex* v = static_cast<video::S3DVertex*>(mb->getVertices());
        dentMoved.clear();
        const u32 count = mb->getVertexCount();
        for (u32 i = 0; i < count; ++i)
        {
            const float r2 = v[i].Pos.getDistanceFromSQ(c);
            if (!(r2 < L * L))
                continue;
            const float r = std::sqrt(r2);
            if (r >= L)
                continue;
            core::vector3df delta = dm * ((L - r) * 1.5f * kD);
            if (delta.getLength() > 0.25f)
                delta.setLength(0.25f);
            v[i].Pos += delta;
            dentMoved.push_back(i);
        }
        if (dentMoved.empty())
            continue;
        // The dented faces turn to the light as they now lie, so the dent shows in the shading
        // and not only in the outline (repair restores the saved normals with the positions).
        // Only the faces at the dent change: their corners alone are given new normals.
        dentTables[b].RecalculateNear(mb, dentMoved);
        mb->setDirty(scene::EBT_VERTEX);
    }
    engineHealth = core::max_(engineHealth - speed / 500.0f * kE, 0.0f);
    for (u32 i = 0; i < tyres.size(); ++i)
    {
        RaceCarTire* t = tyres[i];
        if (!t->node)
            continue;
        const float dist = t->node->getPosition().getDistanceFrom(point);
        if (!t->attached || !(dist < 2.0f * L))
            continue;
        engineHealth = core::max_(engineHealth - dist / 500.0f * kE, 0.0f);
        t->health -= dist / 3.0f * kE;
        if (t->health < 0.0f)
            DropTire(i);
    }
}

void NewtonRaceCar::DropTire(unsigned i)
{
    if (i >= tyres.size())
        return;
    RaceCarTire* t = tyres[i];
    core::vector3df v;
    if (body)
    {
        float bv[3];
        NewtonBodyGetVelocity(body, bv);
        v.set(bv[0], bv[1], bv[2]);
    }
    t->Detach(v, world);
    if (joint && t->index < joint->GetTireCount())
    {
        CustomDGRayCastCar::RayCastTire& rec = joint->GetTire(t->index);
        rec.suspensionLength = 0.1f * t->suspensionLength;
        joint->SetTireMassAndRadius(t->index, 0.1f * t->tyre_mass, rec.radius);
    }
}

void NewtonRaceCar::Repair()
{
    scene::IMesh* mesh = DentMesh();
    if (mesh && savedVertices)
    {
        u32 at = 0;
        for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
        {
            scene::IMeshBuffer* mb = mesh->getMeshBuffer(b);
            const u32 n = mb->getVertexCount();
            if (mb->getVertexType() != video::EVT_STANDARD || at + n > savedVertexCount)
                break;
            std::copy(savedVertices + at, savedVertices + at + n,
                      static_cast<video::S3DVertex*>(mb->getVertices()));
            at += n;
        }
        mesh->setDirty(scene::EBT_VERTEX);
    }
    for (u32 i = 0; i < tyres.size(); ++i)
    {
        RaceCarTire* t = tyres[i];
        if (!t->attached && t->body)
        {
            NewtonDestroyBody(world, t->body);
            t->body = nullptr;
            if (t->offsetObject)
                t->offsetObject->body = nullptr;
        }
        t->health = 1.0f;
        t->attached = true;
        if (joint && t->index < joint->GetTireCount())
        {
            CustomDGRayCastCar::RayCastTire& rec = joint->GetTire(t->index);
            rec.suspensionLength = t->suspensionLength;
            joint->SetTireMassAndRadius(t->index, t->tyre_mass, rec.radius);
        }
    }
    engineHealth = 1.0f;
    ++poseJumps;
}
