// A full-screen quad of two triangles with its own material.
//
// The entry function keeps four for the whole run: one composes the screen passes, two draw the
// gauge needles and one the gauge picture. Callers set the corner positions, texture layers and
// material type directly before drawing.
#pragma once

#include <irrlicht.h>

class CScreenQuad
{
public:
    //! The texture coordinates are flipped vertically when exactly one flag is set.
    CScreenQuad(bool openGL, bool flip);

    //! Draws the quad with an identity world transform, then resets the driver's material.
    void Render(irr::video::IVideoDriver* driver);

    //! Sets the four corners from device coordinates (-1..1), top-left first, clockwise.
    void SetCorners(const irr::core::vector2df& topLeft, const irr::core::vector2df& topRight,
                    const irr::core::vector2df& bottomRight, const irr::core::vector2df& bottomLeft);

    irr::video::S3DVertex vertices[4];
    irr::u16 indices[6];
    irr::video::SMaterial material;
};
