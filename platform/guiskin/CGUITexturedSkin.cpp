#include "CGUITexturedSkin.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>

using namespace irr;

namespace
{
gui::IGUISkin* MakeBase(gui::IGUIEnvironment* env, gui::EGUI_SKIN_TYPE type)
{
    gui::IGUISkin* s = env ? env->createSkin(type) : nullptr;
    return s;
}

gui::EGUI_SKIN_TYPE BaseType(const core::stringc& name)
{
    if (name == "metallic")
        return gui::EGST_WINDOWS_METALLIC;
    if (name == "burning")
        return gui::EGST_BURNING_SKIN;
    return gui::EGST_WINDOWS_CLASSIC;
}

s32 IntAttr(io::IXMLReader* xml, const wchar_t* name, s32 fallback)
{
    const wchar_t* v = xml->getAttributeValue(name);
    return v ? static_cast<s32>(std::wcstol(v, nullptr, 10)) : fallback;
}
}  // namespace

CGUITexturedSkin::CGUITexturedSkin(gui::IGUIEnvironment* env, io::IFileSystem* fileSystem)
    : CGUIPaneSkin(env ? env->getVideoDriver() : nullptr, MakeBase(env, gui::EGST_WINDOWS_CLASSIC)),
      Env(env), FileSystem(fileSystem)
{
    if (Base)
        Base->drop();  // created above; the pane skin holds its own reference
}

bool CGUITexturedSkin::setSkin(const io::path& skinFile)
{
    io::IXMLReader* xml = FileSystem ? FileSystem->createXMLReader(skinFile) : nullptr;
    if (!xml)
    {
        printf("gui skin file unable to open: %s\n", core::stringc(skinFile).c_str());
        return false;
    }
    const io::path dir = FileSystem->getFileDir(skinFile);
    bool seenRoot = false;
    while (xml->read())
    {
        if (xml->getNodeType() != io::EXN_ELEMENT)
            continue;
        const core::stringc node = xml->getNodeName();
        if (node == "guiskin")
        {
            seenRoot = true;
            const wchar_t* base = xml->getAttributeValue(L"base");
            if (base && Env)
            {
                gui::IGUISkin* fresh = MakeBase(Env, BaseType(core::stringc(base)));
                if (fresh)
                {
                    if (Base)
                        Base->drop();
                    Base = fresh;  // keeps the reference createSkin gave
                }
            }
        }
        else if (!seenRoot)
            continue;
        else if (node == "pane")
        {
            const core::stringc role = xml->getAttributeValue(L"role") ? xml->getAttributeValue(L"role") : L"";
            const int r = GetGUIPaneRole(role.c_str());
            const wchar_t* tex = xml->getAttributeValue(L"texture");
            if (r < 0 || !tex)
            {
                printf("gui skin: pane without a known role or texture skipped: %s\n", role.c_str());
                continue;
            }
            const s32 all = IntAttr(xml, L"border", 0);
            const core::rect<s32> borders(IntAttr(xml, L"left", all), IntAttr(xml, L"top", all),
                                          IntAttr(xml, L"right", all), IntAttr(xml, L"bottom", all));
            video::ITexture* t = Driver ? Driver->getTexture(dir + "/" + io::path(tex)) : nullptr;
            if (t)
                setPane(static_cast<EGUI_PANE_ROLE>(r), t, borders);
        }
        else if (node == "colour")
        {
            const core::stringc name = xml->getAttributeValue(L"name") ? xml->getAttributeValue(L"name") : L"";
            const wchar_t* value = xml->getAttributeValue(L"value");
            const int c = GetGUIColourIndex(name.c_str());
            if (c < 0 || !value)
            {
                printf("gui skin: unknown colour skipped: %s\n", name.c_str());
                continue;
            }
            setColor(static_cast<gui::EGUI_DEFAULT_COLOR>(c),
                     video::SColor(static_cast<u32>(std::wcstoul(value, nullptr, 16))));
        }
    }
    xml->drop();
    if (!seenRoot)
        printf("gui skin file is not a skin: %s\n", core::stringc(skinFile).c_str());
    return seenRoot;
}
