/*
 * Turns a text configuration into lists of panes and colours, then applies them to a skin in a
 * second step. Parsing needs only the file system; textures are first requested from the driver in
 * loadConfig, which refuses a configuration whose valid flag was not set by an opened file.
 */
#include "CImageGUISkin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace irr;

SImageGUISkinConfig LoadGUISkinFromFile(io::IFileSystem* fileSystem, const io::path& file)
{
    SImageGUISkinConfig config;
    io::IReadFile* f = fileSystem ? fileSystem->createAndOpenFile(file) : nullptr;
    if (!f)
    {
        printf("gui skin config unable to open: %s\n", core::stringc(file).c_str());
        return config;
    }
    const long size = f->getSize();
    core::stringc text;
    if (size > 0 && size < (1 << 20))
    {
        char* buf = new char[size + 1];
        const s32 n = f->read(buf, static_cast<u32>(size));
        // Ends the text at the bytes really read; a failed read gives an empty string.
        buf[n > 0 ? n : 0] = 0;
        text = buf;
        delete[] buf;
    }
    f->drop();
    const io::path dir = fileSystem->getFileDir(file);

    core::array<core::stringc> lines;
    text.split(lines, "\n");
    for (u32 i = 0; i < lines.size(); ++i)
    {
        core::stringc line = lines[i];
        // The cut comes before splitting, so "colour window #c8303440" keeps two words and is
        // reported as skipped.
        const s32 hash = line.findFirst('#');
        if (hash >= 0)
            line = line.subString(0, hash);
        core::array<core::stringc> w;
        // Taking '\r' as a separator lets files with Windows line ends parse alike.
        line.split(w, " \t\r");
        if (w.empty())
            continue;
        if (w[0] == "pane" && (w.size() == 4 || w.size() == 7) && GetGUIPaneRole(w[1].c_str()) >= 0)
        {
            SImageGUIPane p;
            p.role = GetGUIPaneRole(w[1].c_str());
            p.texture = dir + "/" + io::path(w[2]);
            // With seven words this is only the left border: "8 24 8 8" gives left 8, top 24,
            // right 8, bottom 8.
            const s32 all = std::atoi(w[3].c_str());
            p.borders = w.size() == 7 ? core::rect<s32>(all, std::atoi(w[4].c_str()), std::atoi(w[5].c_str()),
                                                        std::atoi(w[6].c_str()))
                                      : core::rect<s32>(all, all, all, all);
            config.panes.push_back(p);
        }
        else if (w[0] == "colour" && w.size() == 3 && GetGUIColourIndex(w[1].c_str()) >= 0)
        {
            // Both arrays grow together, since loadConfig pairs them by index.
            config.colourIndices.push_back(GetGUIColourIndex(w[1].c_str()));
            config.colours.push_back(video::SColor(static_cast<u32>(std::strtoul(w[2].c_str(), nullptr, 16))));
        }
        else
            printf("gui skin config line %u skipped: %s\n", i + 1, lines[i].c_str());
    }
    config.valid = true;
    return config;
}

CImageGUISkin::CImageGUISkin(video::IVideoDriver* driver, gui::IGUISkin* base) : CGUIPaneSkin(driver, base) {}

bool CImageGUISkin::loadConfig(const SImageGUISkinConfig& config)
{
    if (!config.valid || !Base)
        return false;
    for (u32 i = 0; i < config.panes.size(); ++i)
    {
        const SImageGUIPane& p = config.panes[i];
        video::ITexture* t = Driver ? Driver->getTexture(p.texture) : nullptr;
        // A texture that fails to load leaves its role untouched and does not change the result.
        if (t)
            setPane(static_cast<EGUI_PANE_ROLE>(p.role), t, p.borders);
    }
    // setColor forwards to the wrapped skin, so these colours change that skin itself.
    for (u32 i = 0; i < config.colourIndices.size(); ++i)
        setColor(static_cast<gui::EGUI_DEFAULT_COLOR>(config.colourIndices[i]), config.colours[i]);
    return true;
}
