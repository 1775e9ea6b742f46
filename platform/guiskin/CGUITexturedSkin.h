// The textured skin: a pane skin over a new engine skin, read from an XML skin file.
//
// Skin file (our own format):
//   <guiskin base="metallic">                         base: windows, metallic or burning
//     <pane role="button" texture="skin/button.png" border="10"/>
//     <pane role="window" texture="skin/window.png" left="8" top="24" right="8" bottom="8"/>
//     <colour name="window" value="c8303440"/>        AARRGGBB in hexadecimal
//   </guiskin>
// Texture paths are relative to the skin file's folder. Unknown roles and colour names are
// reported and skipped; a pane whose texture cannot be loaded stays with the base drawing.
#pragma once

#include "CGUIPaneSkin.h"

class CGUITexturedSkin : public CGUIPaneSkin
{
public:
    //! A skin over a fresh engine skin of the windows style; nothing textured until setSkin.
    CGUITexturedSkin(irr::gui::IGUIEnvironment* env, irr::io::IFileSystem* fileSystem);

    //! Reads the skin file; false (and a console line) when it cannot be read or is not a skin.
    bool setSkin(const irr::io::path& skinFile);

private:
    irr::gui::IGUIEnvironment* Env;
    irr::io::IFileSystem* FileSystem;
};
