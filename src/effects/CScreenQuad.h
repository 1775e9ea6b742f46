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
    CScreenQuad(bool openGL, bool flipVert);

    //! Draws the quad with an identity world transform, then resets the driver's material.
    virtual void Render(irr::video::IVideoDriver* driver);
    //! The quad's material, for the caller to change.
    virtual irr::video::SMaterial& GetMaterial() { return material; }

    //! Moves the four corners, in vertex order, to device coordinates (-1..1). The vertices start
    //! as bottom-left, top-left, top-right, bottom-right.
    void SetCorners(const irr::core::vector2df& v0, const irr::core::vector2df& v1, const irr::core::vector2df& v2,
                    const irr::core::vector2df& v3);

    irr::video::S3DVertex vertices[4];
    irr::u16 indices[6];
    irr::video::SMaterial material;
};
