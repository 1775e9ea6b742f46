// The height map of the engine build: a grid of cells, each with an unsigned 16-bit height and
// one road-flag byte.
//
// The stage world keeps the heights of a whole stage in one CHeightMap, loads it from the
// stage's text or binary height-map file, marks road cells in it and cuts 129-cell square
// terrain nodes from it (CHeightMapTerrain.h). The data tool creates maps of a given size and
// saves them. Cells are addressed (column, row); the stage world maps column = world x / 20 and
// row = world z / 20. Reads outside the map give the nearest edge cell; writes outside the map
// change nothing. The object is reference counted: whoever creates it drops it.
#pragma once

#include <irrlicht.h>

class CHeightMap : public irr::IReferenceCounted
{
public:
    //! Largest number of cells along one side that create and the loaders accept.
    static constexpr irr::u32 MAX_SIDE = 32769;
    //! Largest number of cells of a whole map (3 bytes each).
    static constexpr irr::u32 MAX_CELLS = 64u * 1024u * 1024u;

    //! An empty map of 0 x 0 cells.
    CHeightMap();

    //! Replaces the map by width x height cells of height 0 without road flags.
    //! False (and the map unchanged) for a zero side, a side above MAX_SIDE or more than
    //! MAX_CELLS cells.
    bool create(irr::u32 width, irr::u32 height);

    //! Loads our text height-map format (see the .cpp); device gives the file system and may be
    //! null (then the path is opened directly). False when the file is missing or not a whole,
    //! valid height map; the map is then unchanged.
    bool loadText(const irr::io::path& file, irr::IrrlichtDevice* device);
    //! Loads our binary height-map format (see the .cpp); as loadText otherwise.
    bool loadBinary(const irr::io::path& file, irr::IrrlichtDevice* device);

    //! Parses a text height map held in memory (what loadText reads from the file).
    bool loadTextFromMemory(const char* text, irr::u32 length);
    //! Parses a binary height map held in memory (what loadBinary reads from the file).
    bool loadBinaryFromMemory(const void* data, irr::u32 length);

    //! Writes the map in the text format; false when the file cannot be written whole.
    bool saveText(const char* file) const;
    //! Writes the map in the binary format; false when the file cannot be written whole.
    bool saveBinary(const char* file) const;

    //! Cells along x (columns).
    irr::u32 getWidth() const { return Width; }
    //! Cells along z (rows).
    irr::u32 getHeight() const { return Height; }

    //! Height of a cell; a cell outside the map reads the nearest edge cell, an empty map 0.
    irr::u16 getCellHeight(irr::s32 column, irr::s32 row) const;
    //! Sets the height of a cell inside the map; outside the map nothing changes.
    void setCellHeight(irr::s32 column, irr::s32 row, irr::u16 value);

    //! Road flag of a cell, non-zero = road; read like getCellHeight.
    irr::u8 getRoadFlag(irr::s32 column, irr::s32 row) const;
    //! Sets the road flag of a cell inside the map; outside the map nothing changes.
    void setRoadFlag(irr::s32 column, irr::s32 row, irr::u8 flag);

    //! True when (column, row) is a cell of the map.
    bool isInside(irr::s32 column, irr::s32 row) const
    {
        return column >= 0 && row >= 0 && (irr::u32)column < Width && (irr::u32)row < Height;
    }

private:
    irr::u32 index(irr::s32 column, irr::s32 row) const;
    bool readFile(const irr::io::path& file, irr::IrrlichtDevice* device,
                  irr::core::array<char>& out) const;

    irr::u32 Width = 0;
    irr::u32 Height = 0;
    irr::core::array<irr::u16> Heights;
    irr::core::array<irr::u8> RoadFlags;
};

//! Creates an empty height-map object (0 x 0 cells); the caller drops it.
CHeightMap* createHeightMap();
