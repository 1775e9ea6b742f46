#include "CHeightMap.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "os_file.h"

using namespace irr;

namespace
{
const char BINARY_MAGIC[4] = {'H', 'M', 'B', '1'};
const u32 BINARY_HEADER = 12;
const long MAX_FILE_BYTES = 1L << 30;

bool sizeAllowed(u32 width, u32 height)
{
    return width > 0 && height > 0 && width <= CHeightMap::MAX_SIDE &&
           height <= CHeightMap::MAX_SIDE && (u64)width * height <= CHeightMap::MAX_CELLS;
}

u32 readLE32(const u8* p)
{
    return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24);
}

void writeLE32(u8* p, u32 v)
{
    p[0] = (u8)v;
    p[1] = (u8)(v >> 8);
    p[2] = (u8)(v >> 16);
    p[3] = (u8)(v >> 24);
}

//! Whitespace-separated tokens of a text held in memory.
class TextTokens
{
public:
    TextTokens(const char* text, u32 length) : Pos(text), End(text + length) {}

    //! Next token as an unsigned number not above limit; false on anything else.
    bool number(u32 limit, u32& out)
    {
        skipSpace();
        if (Pos == End || *Pos < '0' || *Pos > '9')
            return false;
        u64 v = 0;
        while (Pos != End && *Pos >= '0' && *Pos <= '9')
        {
            v = v * 10 + (u64)(*Pos - '0');
            if (v > limit)
                return false;
            ++Pos;
        }
        if (Pos != End && !isSpace(*Pos))
            return false;
        out = (u32)v;
        return true;
    }

    //! True and consumed when the next token is exactly word.
    bool word(const char* word)
    {
        skipSpace();
        const size_t n = strlen(word);
        if ((size_t)(End - Pos) < n || memcmp(Pos, word, n) != 0)
            return false;
        if (Pos + n != End && !isSpace(Pos[n]))
            return false;
        Pos += n;
        return true;
    }

    bool atEnd()
    {
        skipSpace();
        return Pos == End;
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    void skipSpace()
    {
        while (Pos != End && isSpace(*Pos))
            ++Pos;
    }

    const char* Pos;
    const char* End;
};

bool writeWhole(const char* file, const void* data, size_t length)
{
    // A failed write or a power cut leaves the old file.
    return OsWriteFileDurably(file, [&](FILE* f) { return fwrite(data, 1, length, f) == length; });
}
} // namespace

CHeightMap::CHeightMap() = default;

CHeightMap* createHeightMap()
{
    return new CHeightMap();
}

bool CHeightMap::create(u32 width, u32 height)
{
    if (!sizeAllowed(width, height))
        return false;
    Width = width;
    Height = height;
    Heights.set_used(width * height);
    RoadFlags.set_used(width * height);
    memset(Heights.pointer(), 0, width * height * sizeof(u16));
    memset(RoadFlags.pointer(), 0, width * height);
    return true;
}

u32 CHeightMap::index(s32 column, s32 row) const
{
    const s32 c = core::clamp<s32>(column, 0, (s32)Width - 1);
    const s32 r = core::clamp<s32>(row, 0, (s32)Height - 1);
    return (u32)r * Width + (u32)c;
}

u16 CHeightMap::getCellHeight(s32 column, s32 row) const
{
    if (Width == 0 || Height == 0)
        return 0;
    return Heights[index(column, row)];
}

void CHeightMap::setCellHeight(s32 column, s32 row, u16 value)
{
    if (isInside(column, row))
        Heights[index(column, row)] = value;
}

u8 CHeightMap::getRoadFlag(s32 column, s32 row) const
{
    if (Width == 0 || Height == 0)
        return 0;
    return RoadFlags[index(column, row)];
}

void CHeightMap::setRoadFlag(s32 column, s32 row, u8 flag)
{
    if (isInside(column, row))
        RoadFlags[index(column, row)] = flag;
}

bool CHeightMap::readFile(const io::path& file, IrrlichtDevice* device,
                          core::array<char>& out) const
{
    if (device && device->getFileSystem())
    {
        io::IReadFile* f = device->getFileSystem()->createAndOpenFile(file);
        if (!f)
            return false;
        const long size = f->getSize();
        bool ok = size >= 0 && size <= MAX_FILE_BYTES;
        if (ok)
        {
            out.set_used((u32)size);
            ok = size == 0 || f->read(out.pointer(), (u32)size) == (s32)size;
        }
        f->drop();
        return ok;
    }
    FILE* f = fopen(core::stringc(file).c_str(), "rb");
    if (!f)
        return false;
    bool ok = fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? ftell(f) : -1;
    ok = ok && size >= 0 && size <= MAX_FILE_BYTES && fseek(f, 0, SEEK_SET) == 0;
    if (ok)
    {
        out.set_used((u32)size);
        ok = size == 0 || fread(out.pointer(), 1, (size_t)size, f) == (size_t)size;
    }
    fclose(f);
    return ok;
}

// Text height map (a name with a two-character extension, such as stage.hm): whitespace-separated
// decimal numbers after a header word.
//
//   heightmap <width> <height>
//   <width x height heights, 0 to 65535>      row 0 first, each row from column 0
//   roads                                     optional section
//   <width x height road flags, 0 to 255>
//
// Rows are stored as they stand in the file (the stage world turns the map so that the first
// row lies at the largest z). Without the roads section every flag is 0. A missing or short
// section, a value out of range, a size out of range or anything after the last section makes
// the whole file invalid.
bool CHeightMap::loadText(const io::path& file, IrrlichtDevice* device)
{
    core::array<char> text;
    if (!readFile(file, device, text))
        return false;
    return loadTextFromMemory(text.const_pointer(), text.size());
}

bool CHeightMap::loadTextFromMemory(const char* text, u32 length)
{
    if (!text)
        return false;
    TextTokens in(text, length);
    u32 w = 0, h = 0;
    if (!in.word("heightmap") || !in.number(MAX_SIDE, w) || !in.number(MAX_SIDE, h) ||
        !sizeAllowed(w, h))
        return false;
    const u32 cells = w * h;
    core::array<u16> heights;
    core::array<u8> flags;
    heights.set_used(cells);
    flags.set_used(cells);
    for (u32 i = 0; i < cells; ++i)
    {
        u32 v;
        if (!in.number(65535, v))
            return false;
        heights[i] = (u16)v;
    }
    if (in.word("roads"))
    {
        for (u32 i = 0; i < cells; ++i)
        {
            u32 v;
            if (!in.number(255, v))
                return false;
            flags[i] = (u8)v;
        }
    }
    else
    {
        memset(flags.pointer(), 0, cells);
    }
    if (!in.atEnd())
        return false;
    Width = w;
    Height = h;
    Heights = heights;
    RoadFlags = flags;
    return true;
}

// Binary height map (any other name, such as stage.hmb), little-endian:
//
//   offset 0    4 bytes                 "HMB1"
//   offset 4    u32                     width (cells along x)
//   offset 8    u32                     height (cells along z)
//   offset 12   width x height u16      heights, row 0 first, each row from column 0
//   then        width x height u8       road flags, same order
//
// The file must be exactly 12 + 3 x width x height bytes long.
bool CHeightMap::loadBinary(const io::path& file, IrrlichtDevice* device)
{
    core::array<char> data;
    if (!readFile(file, device, data))
        return false;
    return loadBinaryFromMemory(data.const_pointer(), data.size());
}

bool CHeightMap::loadBinaryFromMemory(const void* data, u32 length)
{
    const u8* p = (const u8*)data;
    if (!p || length < BINARY_HEADER || memcmp(p, BINARY_MAGIC, 4) != 0)
        return false;
    const u32 w = readLE32(p + 4);
    const u32 h = readLE32(p + 8);
    if (!sizeAllowed(w, h) || (u64)length != BINARY_HEADER + 3ull * w * h)
        return false;
    const u32 cells = w * h;
    Width = w;
    Height = h;
    Heights.set_used(cells);
    RoadFlags.set_used(cells);
    const u8* hp = p + BINARY_HEADER;
    for (u32 i = 0; i < cells; ++i)
        Heights[i] = (u16)(hp[2 * i] | (hp[2 * i + 1] << 8));
    memcpy(RoadFlags.pointer(), hp + 2 * cells, cells);
    return true;
}

bool CHeightMap::saveBinary(const char* file) const
{
    if (Width == 0 || Height == 0)
        return false;
    const u32 cells = Width * Height;
    core::array<u8> out;
    out.set_used(BINARY_HEADER + 3 * cells);
    u8* p = out.pointer();
    memcpy(p, BINARY_MAGIC, 4);
    writeLE32(p + 4, Width);
    writeLE32(p + 8, Height);
    u8* hp = p + BINARY_HEADER;
    for (u32 i = 0; i < cells; ++i)
    {
        hp[2 * i] = (u8)Heights[i];
        hp[2 * i + 1] = (u8)(Heights[i] >> 8);
    }
    memcpy(hp + 2 * cells, RoadFlags.const_pointer(), cells);
    return writeWhole(file, p, out.size());
}

bool CHeightMap::saveText(const char* file) const
{
    if (Width == 0 || Height == 0)
        return false;
    std::string out = "heightmap " + std::to_string(Width) + " " + std::to_string(Height) + "\n";
    out.reserve(out.size() + (size_t)Width * Height * 8 + 16);
    bool anyRoad = false;
    for (u32 r = 0; r < Height; ++r)
    {
        for (u32 c = 0; c < Width; ++c)
        {
            out += std::to_string(Heights[r * Width + c]);
            out += c + 1 < Width ? ' ' : '\n';
            anyRoad = anyRoad || RoadFlags[r * Width + c] != 0;
        }
    }
    if (anyRoad)
    {
        out += "roads\n";
        for (u32 r = 0; r < Height; ++r)
        {
            for (u32 c = 0; c < Width; ++c)
            {
                out += std::to_string(RoadFlags[r * Width + c]);
                out += c + 1 < Width ? ' ' : '\n';
            }
        }
    }
    return writeWhole(file, out.data(), out.size());
}
