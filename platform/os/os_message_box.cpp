/*
 * Shows a modal error dialog using plain Xlib on a display connection of its own. OsShowErrorBox
 * fills one Box in a fixed order: the font comes first because the layout measures text with it,
 * and the layout comes before the window because it gives the window's size. After that the event
 * loop hands each event to StaysOpenAfter, which draws on exposure and decides when the loop ends.
 */
#include "os_message_box.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

bool osErrorBoxEnabled = true;

namespace {

const int MARGIN = 16;
const int ICON_SIZE = 32;
const int MAX_TEXT_WIDTH = 560;
const int BUTTON_WIDTH = 80;
const int BUTTON_HEIGHT = 26;

// Xlib's default handler ends the process on a protocol error. Returning from this one lets the
// dialog carry on, and Xlib ignores the returned value.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

int TextWidth(XFontStruct* font, const std::string& s)
{
    return XTextWidth(font, s.c_str(), static_cast<int>(s.size()));
}

// Breaks the text into lines at its newlines and, within a line, between words so that no
// line is wider than maxWidth; a word wider than that is broken between characters.
std::vector<std::string> WrapText(XFontStruct* font, const char* text, int maxWidth)
{
    std::vector<std::string> lines;
    std::string paragraph;
    // Ends the current paragraph and adds at least one line for it, so an empty paragraph becomes
    // a blank line and an empty text still gives one line.
    auto flushParagraph = [&]() {
        std::string line;
        size_t i = 0;
        // The comparison includes the end position, so an empty paragraph or a trailing space
        // still yields one last empty word. That is valid, since substr accepts a start equal to
        // the size.
        while (i <= paragraph.size()) {
            size_t end = paragraph.find(' ', i);
            if (end == std::string::npos)
                end = paragraph.size();
            std::string word = paragraph.substr(i, end - i);
            std::string candidate = line.empty() ? word : line + " " + word;
            if (TextWidth(font, candidate) <= maxWidth) {
                line = candidate;
            } else {
                if (!line.empty())
                    lines.push_back(line);
                line.clear();
                // Cuts off the longest prefix that fits until the remainder fits too. In a font 7
                // pixels wide with a limit of 560, a word of 200 characters gives two lines of 80,
                // and the remaining 40 start the next line.
                while (!word.empty() && TextWidth(font, word) > maxWidth) {
                    size_t n = word.size();
                    // Stopping at one character guarantees progress: even a character wider than
                    // the limit is taken off the word, so the outer loop ends.
                    while (n > 1 && TextWidth(font, word.substr(0, n)) > maxWidth)
                        --n;
                    lines.push_back(word.substr(0, n));
                    word.erase(0, n);
                }
                line = word;
            }
            i = end + 1;
        }
        lines.push_back(line);
        paragraph.clear();
    };
    for (const char* p = text; *p; ++p) {
        if (*p == '\n')
            flushParagraph();
        else if (*p != '\r')
            paragraph += (*p == '\t') ? ' ' : *p;
    }
    flushParagraph();
    return lines;
}

// Returns a pixel value for the default colormap; the fallback is used when the server doesn't
// know the name or can't allocate the colour.
unsigned long NamedColour(Display* display, const char* name, unsigned long fallback)
{
    XColor exact, screenColour;
    if (XAllocNamedColor(display, DefaultColormap(display, DefaultScreen(display)), name,
                         &screenColour, &exact))
        return screenColour.pixel;
    return fallback;
}

// The state of one dialog, handed by reference through the helpers below. It has no destructor, so
// CloseWindow and FreeFont must release what it holds while the display is still open.
struct Box
{
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XFontStruct* font = nullptr;
    // Tells FreeFont which way the font was obtained, as the two ways need different release
    // calls.
    bool ownFont = false;
    std::vector<std::string> lines;
    int width = 0, height = 0;
    int lineHeight = 0;
    int buttonX = 0, buttonY = 0;
    unsigned long black = 0, white = 0, grey = 0, red = 0;
    Atom deleteWindow = 0, protocols = 0;
    // Set by a left press and cleared by any button release, so a press that began outside the
    // button can't close the box by being dragged onto it.
    bool pressedInButton = false;

    bool InButton(int x, int y) const
    {
        // The right and bottom edges are excluded, so exactly BUTTON_WIDTH by BUTTON_HEIGHT pixels
        // react.
        return x >= buttonX && x < buttonX + BUTTON_WIDTH && y >= buttonY &&
               y < buttonY + BUTTON_HEIGHT;
    }

    // Repaints the whole window from the stored layout. The button comes after the text, so it
    // stays visible when a capped height makes the lines run down to it.
    void Draw()
    {
        XSetForeground(display, gc, grey);
        XFillRectangle(display, window, gc, 0, 0, width, height);

        // The error icon: a red disc with a white cross.
        XSetForeground(display, gc, red);
        // X measures arcs in 64ths of a degree, so 360 * 64 is the full circle.
        XFillArc(display, window, gc, MARGIN, MARGIN, ICON_SIZE, ICON_SIZE, 0, 360 * 64);
        XSetForeground(display, gc, white);
        XSetLineAttributes(display, gc, 3, LineSolid, CapRound, JoinRound);
        // The cross is inset 10 pixels from the disc's bounding square: the disc covers 16 to 48,
        // and the strokes run between 26 and 38.
        const int a = MARGIN + 10, b = MARGIN + ICON_SIZE - 10;
        XDrawLine(display, window, gc, a, a, b, b);
        XDrawLine(display, window, gc, a, b, b, a);
        XSetLineAttributes(display, gc, 1, LineSolid, CapButt, JoinMiter);

        XSetForeground(display, gc, black);
        const int textX = MARGIN * 2 + ICON_SIZE;
        // XDrawString takes the baseline, not the top, so the first line is moved down by the
        // ascent.
        int y = MARGIN + font->ascent;
        for (const std::string& line : lines) {
            XDrawString(display, window, gc, textX, y, line.c_str(), static_cast<int>(line.size()));
            y += lineHeight;
        }

        XSetForeground(display, gc, white);
        XFillRectangle(display, window, gc, buttonX, buttonY, BUTTON_WIDTH, BUTTON_HEIGHT);
        XSetForeground(display, gc, black);
        // XDrawRectangle covers one pixel more than the given width and height, so one is
        // subtracted to keep the outline within the filled area.
        XDrawRectangle(display, window, gc, buttonX, buttonY, BUTTON_WIDTH - 1, BUTTON_HEIGHT - 1);
        const char* ok = "OK";
        const int okWidth = XTextWidth(font, ok, 2);
        // Centres the label's ascent and descent in the button. With ascent 11 and descent 2 the
        // baseline is (26 + 11 - 2) / 2 = 17 pixels down, leaving 6 pixels above and 7 below.
        XDrawString(display, window, gc, buttonX + (BUTTON_WIDTH - okWidth) / 2,
                    buttonY + (BUTTON_HEIGHT + font->ascent - font->descent) / 2, ok, 2);
        XFlush(display);
    }
};

//! The colours, and a font of the server's: a fixed one or the default context's. False
//! without any font.
bool ChooseColoursAndFont(Box& box, int screen)
{
    Display* display = box.display;
    box.black = BlackPixel(display, screen);
    box.white = WhitePixel(display, screen);
    box.grey = NamedColour(display, "gray85", box.white);
    box.red = NamedColour(display, "red3", box.black);
    box.font = XLoadQueryFont(display, "-misc-fixed-medium-r-normal--13-*-*-*-*-*-iso8859-1");
    if (!box.font)
        box.font = XLoadQueryFont(display, "fixed");
    box.ownFont = box.font != nullptr;
    // The last resort asks for the metrics of the font in the default graphics context; no font is
    // loaded here, so ownFont stays false.
    if (!box.font)
        box.font = XQueryFont(display, XGContextFromGC(DefaultGC(display, screen)));
    return box.font != nullptr;
}

//! The wrapped lines, and the box's and its button's sizes for them; no taller than the screen.
void LayOut(Box& box, const char* text, int screen)
{
    box.lines = WrapText(box.font, text ? text : "", MAX_TEXT_WIDTH);
    box.lineHeight = box.font->ascent + box.font->descent + 2;
    int textWidth = 0;
    for (const std::string& line : box.lines)
        textWidth = std::max(textWidth, TextWidth(box.font, line));
    // Leaves 80 pixels of the screen free, but the limit doesn't drop below 200 on a very low
    // screen.
    const int maxHeight = std::max(200, DisplayHeight(box.display, screen) - 80);
    box.width = std::max(MARGIN * 3 + ICON_SIZE + textWidth, BUTTON_WIDTH + MARGIN * 2);
    const int textHeight =
        std::max(ICON_SIZE, static_cast<int>(box.lines.size()) * box.lineHeight);
    box.height = std::min(MARGIN * 3 + textHeight + BUTTON_HEIGHT, maxHeight);
    box.buttonX = (box.width - BUTTON_WIDTH) / 2;
    box.buttonY = box.height - MARGIN - BUTTON_HEIGHT;
}

//! The title in both the old and the UTF-8 property, and the dialog window type.
void NameAsDialog(Box& box, const char* title)
{
    Display* display = box.display;
    const char* t = title ? title : "";
    XStoreName(display, box.window, t);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    XChangeProperty(display, box.window, netName, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(t), static_cast<int>(std::strlen(t)));
    const Atom windowType = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialogType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    // Xlib takes format 32 data as an array of long, whatever the size of long, and Atom has that
    // size.
    XChangeProperty(display, box.window, windowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dialogType), 1);
}

//! Asks the window manager for the place and one fixed size, and for a close message.
void FixPlaceAndSize(Box& box, int x, int y)
{
    XSizeHints* hints = XAllocSizeHints();
    if (hints) {
        hints->flags = PPosition | PMinSize | PMaxSize;
        hints->x = x;
        hints->y = y;
        // Equal minimum and maximum sizes ask for a window that can't be resized, which suits a
        // layout computed only once.
        hints->min_width = hints->max_width = box.width;
        hints->min_height = hints->max_height = box.height;
        XSetWMNormalHints(box.display, box.window, hints);
        XFree(hints);
    }
    box.deleteWindow = XInternAtom(box.display, "WM_DELETE_WINDOW", False);
    box.protocols = XInternAtom(box.display, "WM_PROTOCOLS", False);
    // With this protocol set, a close request arrives as a ClientMessage that the event loop can
    // handle, rather than the window manager having to break the connection.
    XSetWMProtocols(box.display, box.window, &box.deleteWindow, 1);
}

//! The box's window in the middle of the screen, mapped on top.
void OpenWindow(Box& box, const char* title, int screen)
{
    Display* display = box.display;
    const int x = std::max(0, (DisplayWidth(display, screen) - box.width) / 2);
    const int y = std::max(0, (DisplayHeight(display, screen) - box.height) / 2);
    box.window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, box.width,
                                     box.height, 1, box.black, box.grey);
    box.gc = XCreateGC(display, box.window, 0, nullptr);
    XSetFont(display, box.gc, box.font->fid);
    NameAsDialog(box, title);
    FixPlaceAndSize(box, x, y);
    // Events are selected before the window is mapped; otherwise the first Expose could be missed
    // and the box would stay unpainted.
    XSelectInput(display, box.window,
                 ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                     StructureNotifyMask);
    XMapRaised(display, box.window);
    XFlush(display);
}

//! Redraws on exposure; false when the event closes the box: Return, Enter or Escape, a click
//! pressed and released on the button, the window manager's close, or the window destroyed.
bool StaysOpenAfter(Box& box, XEvent& event)
{
    switch (event.type) {
    case Expose:
        // The count tells how many Expose events of the same series still follow; drawing at zero
        // repaints once for the series.
        if (event.xexpose.count == 0)
            box.Draw();
        return true;
    case KeyPress: {
        // Index 0 is the key's unshifted symbol, so held modifiers make no difference.
        const KeySym key = XLookupKeysym(&event.xkey, 0);
        return !(key == XK_Return || key == XK_KP_Enter || key == XK_Escape);
    }
    case ButtonPress:
        if (event.xbutton.button == Button1)
            box.pressedInButton = box.InButton(event.xbutton.x, event.xbutton.y);
        return true;
    case ButtonRelease: {
        const bool clicked = event.xbutton.button == Button1 && box.pressedInButton &&
                             box.InButton(event.xbutton.x, event.xbutton.y);
        box.pressedInButton = false;
        return !clicked;
    }
    case ClientMessage:
        return !(event.xclient.message_type == box.protocols &&
                 static_cast<Atom>(event.xclient.data.l[0]) == box.deleteWindow);
    case DestroyNotify:
        return event.xdestroywindow.window != box.window;
    default:
        return true;
    }
}

void CloseWindow(Box& box)
{
    XFreeGC(box.display, box.gc);
    XDestroyWindow(box.display, box.window);
}

// XFreeFont also unloads the font from the server, which is right only for one loaded here. For
// queried metrics only the client's copy is released.
void FreeFont(Box& box)
{
    if (box.ownFont)
        XFreeFont(box.display, box.font);
    else
        XFreeFontInfo(nullptr, box.font, 1);
}

} // namespace

void OsShowErrorBox(const char* title, const char* text)
{
    if (!osErrorBoxEnabled)
        return;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    // The handler is global to the process, so the previous one is kept and put back before
    // returning.
    int (*previousHandler)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreXError);
    Box box;
    box.display = display;
    const int screen = DefaultScreen(display);
    if (ChooseColoursAndFont(box, screen)) {
        LayOut(box, text, screen);
        OpenWindow(box, title, screen);
        for (bool open = true; open;) {
            XEvent event;
            XNextEvent(display, &event);
            open = StaysOpenAfter(box, event);
        }
        // If the window was already destroyed from outside, this second destroy raises an error
        // that IgnoreXError absorbs.
        CloseWindow(box);
        FreeFont(box);
        // Waits until the server has handled the remaining requests, so that their errors arrive
        // while IgnoreXError is still installed.
        XSync(display, False);
    }
    XSetErrorHandler(previousHandler);
    XCloseDisplay(display);
}
