#include "CGUITexturedSkin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

using namespace irr;

namespace
{
//! Skin files are small; anything larger is refused rather than read into memory.
constexpr long MAX_SKIN_FILE_SIZE = 1 << 20;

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

//! A zero byte or a 16- or 32-bit byte order mark: not the 8-bit text skin files are.
bool NotEightBitText(const char* text, size_t size)
{
    const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
    return std::memchr(text, 0, size) ||
           (size >= 2 && ((t[0] == 0xFF && t[1] == 0xFE) || (t[0] == 0xFE && t[1] == 0xFF)));
}

//! How a walk over a piece of the text ends: on to the next piece, at the end of the text where
//! the engine's reader stops too, or where the engine's reader would read past the end.
enum EXmlWalk
{
    XML_WALK_ON,
    XML_WALK_STOPS_INSIDE,
    XML_WALK_GOES_OUTSIDE
};

//! The engine's XML reader's scans over text, each piece as it reads it. Each scan the engine
//! makes without looking for the end goes outside here at the end.
class CEngineXmlWalk
{
public:
    CEngineXmlWalk(const char* text, size_t size) : text(text), size(size)
    {
        const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
        p = size >= 3 && t[0] == 0xEF && t[1] == 0xBB && t[2] == 0xBF ? 3 : 0;
    }

    bool StaysInside()
    {
        while (p < size)
        {
            while (c(p) != '<' && c(p))
                ++p;
            if (!c(p))
                return true;
            ++p;
            EXmlWalk walk;
            if (c(p) == '/' || c(p) == '?')
                walk = ClosingTagOrDeclaration();
            else if (c(p) == '!' && c(p + 1) == '[')
                walk = CharacterData();
            else if (c(p) == '!')
                walk = Comment();
            else
                walk = Element();
            if (walk != XML_WALK_ON)
                return walk == XML_WALK_STOPS_INSIDE;
        }
        return true;
    }

private:
    char c(size_t i) const { return i < size ? text[i] : '\0'; }
    static bool Space(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }
    //! On to stop; false when the end comes first.
    bool Until(char stop)
    {
        while (c(p) != stop)
            if (p++ >= size)
                return false;
        return true;
    }

    //! Up to and past the '>'.
    EXmlWalk ClosingTagOrDeclaration()
    {
        if (!Until('>'))
            return XML_WALK_GOES_OUTSIDE;
        ++p;
        return XML_WALK_ON;
    }

    //! Eight characters skipped, then up to "]]>"; shorter than its brackets, it goes outside.
    EXmlWalk CharacterData()
    {
        for (int k = 0; c(p) && k < 8; ++k)
            ++p;
        const size_t begin = p;
        while (c(p))
        {
            const bool end = c(p) == '>' && c(p - 1) == ']' && c(p - 2) == ']';
            ++p;
            if (end)
                return p - 3 < begin ? XML_WALK_GOES_OUTSIDE : XML_WALK_ON;
        }
        return XML_WALK_ON;
    }

    //! Up to the '>' that balances the '<' before it; shorter than its brackets, it goes outside.
    EXmlWalk Comment()
    {
        const size_t begin = ++p;
        for (int depth = 1; depth;)
        {
            if (p >= size)
                return XML_WALK_GOES_OUTSIDE;
            depth += c(p) == '<' ? 1 : (c(p) == '>' ? -1 : 0);
            ++p;
        }
        return p < begin + 5 ? XML_WALK_GOES_OUTSIDE : XML_WALK_ON;
    }

    //! Its name, then attributes up to '>' or '/'.
    EXmlWalk Element()
    {
        while (c(p) != '>' && !Space(c(p)))
            if (p++ >= size)
                return XML_WALK_GOES_OUTSIDE;
        while (c(p) != '>')
        {
            if (p >= size)
                return XML_WALK_GOES_OUTSIDE;
            if (Space(c(p)))
            {
                ++p;
                continue;
            }
            if (c(p) == '/')
            {
                ++p;
                break;
            }
            const EXmlWalk walk = Attribute();
            if (walk != XML_WALK_ON)
                return walk;
        }
        ++p;
        return XML_WALK_ON;
    }

    //! A name up to '=', then a value in quotes; the engine stops at the end inside the value.
    EXmlWalk Attribute()
    {
        while (!Space(c(p)) && c(p) != '=')
            if (p++ >= size)
                return XML_WALK_GOES_OUTSIDE;
        ++p;
        while (c(p) != '"' && c(p) != '\'' && c(p))
            ++p;
        if (!c(p))
            return XML_WALK_STOPS_INSIDE;
        const char quote = c(p++);
        while (c(p) != quote && c(p))
            ++p;
        if (!c(p))
            return XML_WALK_STOPS_INSIDE;
        ++p;
        return XML_WALK_ON;
    }

    const char* text;
    size_t size;
    size_t p;
};

//! Walks text as the engine's XML reader does and tells whether that reader stays inside it.
//! The engine's scans for the end of a tag name, an attribute name, a closing tag, a
//! declaration or a comment do not stop at the end of the text, and a comment or character
//! data shorter than its own brackets gives a string of negative length: a file cut inside
//! any of them would be read far past its end. Skin files are 8-bit text: a file with a zero
//! byte or a 16- or 32-bit byte order mark is refused too.
bool EngineXmlReadStaysInside(const char* text, size_t size)
{
    return !NotEightBitText(text, size) && CEngineXmlWalk(text, size).StaysInside();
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
    // The file is read whole and checked before the engine's XML reader parses it from memory.
    io::IReadFile* file = FileSystem ? FileSystem->createAndOpenFile(skinFile) : nullptr;
    const long size = file ? file->getSize() : -1;
    if (!file || size < 0 || size > MAX_SKIN_FILE_SIZE)
    {
        if (file)
            file->drop();
        printf("gui skin file unable to open: %s\n", core::stringc(skinFile).c_str());
        return false;
    }
    char* text = new char[size + 1];
    const s32 got = file->read(text, static_cast<u32>(size));
    file->drop();
    const size_t length = got > 0 ? static_cast<size_t>(got) : 0;
    text[length] = 0;
    if (!EngineXmlReadStaysInside(text, length))
    {
        delete[] text;
        printf("gui skin file is cut short or not text: %s\n", core::stringc(skinFile).c_str());
        return false;
    }
    io::IReadFile* memory = FileSystem->createMemoryReadFile(text, static_cast<s32>(length), skinFile, true);
    io::IXMLReader* xml = memory ? FileSystem->createXMLReader(memory) : nullptr;
    if (memory)
        memory->drop();
    else
        delete[] text;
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
