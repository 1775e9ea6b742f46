// The image skin: a pane skin over the skin that is installed, configured by a text file.
//
// Configuration file (our own format), one entry a line, '#' starts a comment:
//   pane <role> <texture> <border>                  or  pane <role> <texture> <l> <t> <r> <b>
//   colour <name> <AARRGGBB>
// Roles and colour names are those of CGUIPaneSkin.h; texture paths are relative to the
// configuration file's folder.
#pragma once

#include "CGUIPaneSkin.h"

//! One pane of an image skin configuration.
struct SImageGUIPane
{
    int role = -1;
    irr::io::path texture;  //!< full path
    irr::core::rect<irr::s32> borders;
};

//! What an image skin configuration file gives.
struct SImageGUISkinConfig
{
    irr::core::array<SImageGUIPane> panes;
    irr::core::array<irr::s32> colourIndices;
    irr::core::array<irr::video::SColor> colours;
    bool valid = false;  //!< the file was read
};

//! Reads a configuration file; bad lines are reported and skipped.
SImageGUISkinConfig LoadGUISkinFromFile(irr::io::IFileSystem* fileSystem, const irr::io::path& file);

class CImageGUISkin : public CGUIPaneSkin
{
public:
    //! Wraps base (the skin installed now).
    CImageGUISkin(irr::video::IVideoDriver* driver, irr::gui::IGUISkin* base);
    //! Loads the panes' textures and sets the colours; false when the configuration is invalid.
    bool loadConfig(const SImageGUISkinConfig& config);
};
