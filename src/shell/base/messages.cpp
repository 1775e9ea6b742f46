/*
 * Shows timed messages in one static text box and keeps their lines in a history list. ShowMessage
 * sets a deadline on the device timer, and UpdateMessage hides the box once the time passed to it
 * reaches that deadline. CreateMessageText has to run first, since ShowMessage and RedrawScreen do
 * nothing without a device.
 */
#include "shell/base/messages.h"

#include "shell/base/settings.h"

using namespace irr;

const wchar_t* const MESSAGE_SEPARATOR = L"---------------------------";

core::list<core::stringw> messageHistory;

namespace
{
IrrlichtDevice* messageDevice = nullptr;
u32 messageHideTime = 0;
bool messagePending = false;  // a hide is due at messageHideTime (which may itself be 0)
gui::IGUIStaticText* messageText = nullptr;
}  // namespace

void CreateMessageText(IrrlichtDevice* device, gui::IGUIEnvironment* env, u32 width, u32 height)
{
    const s32 half = static_cast<s32>(width / 2);
    // 400 pixels wide around the centre: a width of 800 gives x from 200 to 600.
    const core::rect<s32> box(half - 200, 10, half + 200, 110);
    messageText = env->addStaticText(L"messageText", box, message_bg, true, nullptr, -1, message_bg);
    messageDevice = device;
    messageHideTime = 0;
    messagePending = false;
}

void ReleaseMessageText()
{
    // Drops the pointer without removing the GUI element; the history stays.
    messageText = nullptr;
    messageDevice = nullptr;
    messageHideTime = 0;
    messagePending = false;
}

void AddMessageToHistory(const wchar_t* text)
{
    // Split at newlines; empty lines give nothing.
    core::array<core::stringw> lines;
    const wchar_t* start = text;
    for (const wchar_t* p = text;; ++p)
    {
        if (*p == L'\n' || *p == 0)
        {
            if (p > start)
                lines.push_back(core::stringw(start, static_cast<u32>(p - start)));
            if (*p == 0)
                break;
            start = p + 1;
        }
    }
    // Each push goes to the front, so the order is reversed: "a\n\nb" pushes the separator, b, a
    // and reads a, b, separator.
    messageHistory.push_front(MESSAGE_SEPARATOR);
    if (lines.empty())
    {
        // Empty or newline-only text is kept unsplit as one entry.
        messageHistory.push_front(text);
        return;
    }
    for (s32 i = static_cast<s32>(lines.size()) - 1; i >= 0; --i)
        messageHistory.push_front(lines[i]);
}

void ShowMessage(const wchar_t* text, int seconds, bool redrawNow, bool addToHistory)
{
    if (!messageText || !messageDevice)
        return;
    const core::rect<s32> box = messageText->getRelativePosition();
    // UpdateMessage must be given times from this same timer. A null text still restarts the
    // countdown.
    messageHideTime = messageDevice->getTimer()->getTime() + static_cast<u32>(seconds) * 1000;
    messagePending = true;
    if (text)
    {
        messageText->setText(text);
        if (addToHistory)
            AddMessageToHistory(text);
    }
    core::rect<s32> fitted = box;
    // Only the bottom edge moves: top 10 and text height 28 give 38.
    fitted.LowerRightCorner.Y = box.UpperLeftCorner.Y + messageText->getTextHeight();
    messageText->setRelativePosition(fitted);
    messageText->setVisible(true);
    if (redrawNow)
        RedrawScreen();
}

void UpdateMessage(u32 now)
{
    if (messagePending && now >= messageHideTime)
    {
        if (messageText)
            messageText->setVisible(false);
        messageHideTime = 0;
        messagePending = false;
    }
}

void HideMessage()
{
    if (messageText)
        messageText->setVisible(false);
    messageHideTime = 0;
    messagePending = false;
}

void RedrawScreen()
{
    if (!messageDevice)
        return;
    // Handles window events and advances the timer during a long load.
    messageDevice->run();
    video::IVideoDriver* driver = messageDevice->getVideoDriver();
    driver->beginScene(true, true, video::SColor(0, 192, 192, 192));
    messageDevice->getGUIEnvironment()->drawAll();
    driver->endScene();
}
