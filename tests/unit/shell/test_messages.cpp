/*
 * Runs the message box and its history against a real GUI environment on the null video driver, so
 * no window is needed. The fixture builds a fresh device and message box for each test and clears
 * the global messageHistory on both sides, so no entry carries over. Tests call ShowMessage, then
 * read the result from the box element or from a copy of the history. Time is passed to
 * UpdateMessage by hand, which lets expiry be checked to the millisecond without waiting.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shell/base/messages.h"
#include "shell/base/settings.h"

using namespace irr;

namespace
{
class Messages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = createDevice(video::EDT_NULL, core::dimension2du(800, 600));
        ASSERT_NE(nullptr, device);
        env = device->getGUIEnvironment();
        messageHistory.clear();
        CreateMessageText(device, env, 800, 600);
        box = FindBox();
        ASSERT_NE(nullptr, box);
    }
    void TearDown() override
    {
        // Goes before the drop, while the device and its GUI environment still exist.
        ReleaseMessageText();
        messageHistory.clear();
        device->drop();
    }
    // Recognises the box by its initial text among the root's direct children. ShowMessage
    // replaces that text, so the search works only on a newly created box; SetUp therefore keeps
    // the pointer.
    gui::IGUIElement* FindBox()
    {
        for (gui::IGUIElement* e : env->getRootGUIElement()->getChildren())
            if (core::stringw(e->getText()) == L"messageText")
                return e;
        return nullptr;
    }
    // Copies the entries front to back, so a test can compare contents and order in one
    // expectation.
    std::vector<core::stringw> History()
    {
        std::vector<core::stringw> out;
        for (auto it = messageHistory.begin(); it != messageHistory.end(); ++it)
            out.push_back(*it);
        return out;
    }
    u32 Now() { return device->getTimer()->getTime(); }

    IrrlichtDevice* device = nullptr;
    gui::IGUIEnvironment* env = nullptr;
    gui::IGUIElement* box = nullptr;
};
}  // namespace

TEST_F(Messages, BoxSitsAtTheTopCentre)
{
    // A box 400 wide centred in 800 leaves (800 - 400) / 2 = 200 on each side, hence edges at 200
    // and 600.
    const core::rect<s32> r = box->getRelativePosition();
    EXPECT_EQ(200, r.UpperLeftCorner.X);
    EXPECT_EQ(600, r.LowerRightCorner.X);
    EXPECT_EQ(10, r.UpperLeftCorner.Y);
}

TEST_F(Messages, HiddenOnceItsTimeHasPassed)
{
    // The engine's timer only moves when the device runs, so Now() stands still here; it is 0
    // on a new device, which must still count as a pending hide.
    const u32 t = Now();
    ShowMessage(L"Checkpoint", 5, false, false);
    EXPECT_TRUE(box->isVisible());
    // The duration is in seconds and the clock in milliseconds: 5 gives t + 5000, and the box goes
    // at exactly that value, not one later.
    UpdateMessage(t + 4999);
    EXPECT_TRUE(box->isVisible());
    UpdateMessage(t + 5000);
    EXPECT_FALSE(box->isVisible());

    ShowMessage(L"Zero", 0, true, false);  // drawn at once, hidden by the next update
    EXPECT_TRUE(box->isVisible());
    UpdateMessage(Now());
    EXPECT_FALSE(box->isVisible());
}

TEST_F(Messages, NullTextKeepsTextAndAddsNothing)
{
    ShowMessage(L"First", 1, false, true);
    // Hidden first, so that the visibility check below proves the null call showed the box again.
    HideMessage();
    const size_t before = History().size();
    ShowMessage(nullptr, 3, false, true);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(core::stringw(L"First"), core::stringw(box->getText()));
    EXPECT_EQ(before, History().size());
}

TEST_F(Messages, HistoryTakesNonEmptyLinesNewestFirst)
{
    // One call is one block: its lines keep their order, blank ones are dropped and a separator
    // closes it. The later block goes in front as a whole.
    ShowMessage(L"A\n\nB\n", 5, false, true);
    ShowMessage(L"C", 5, false, true);
    const std::vector<core::stringw> h = History();
    const std::vector<core::stringw> expected = {L"C", MESSAGE_SEPARATOR, L"A", L"B", MESSAGE_SEPARATOR};
    EXPECT_EQ(expected, h);
}

TEST_F(Messages, EmptyTextGivesAnEmptyEntry)
{
    ShowMessage(L"", 5, false, true);
    const std::vector<core::stringw> expected = {L"", MESSAGE_SEPARATOR};
    EXPECT_EQ(expected, History());
    messageHistory.clear();
    // With no non-empty line to split out, the text is kept whole as a single entry.
    ShowMessage(L"\n\n", 5, false, true);
    const std::vector<core::stringw> expected2 = {L"\n\n", MESSAGE_SEPARATOR};
    EXPECT_EQ(expected2, History());
}

TEST_F(Messages, LongTextGrowsTallerNeverWider)
{
    ShowMessage(L"short", 5, false, false);
    const core::rect<s32> small = box->getRelativePosition();
    core::stringw longText;
    for (int i = 0; i < 40; ++i)
        longText += L"a line of a long message\n";
    ShowMessage(longText.c_str(), 5, false, false);
    const core::rect<s32> big = box->getRelativePosition();
    EXPECT_EQ(400, big.getWidth());
    EXPECT_GT(big.getHeight(), small.getHeight());
}

namespace
{
//! A GUI element that counts the frames it is drawn in.
class CountingElement : public gui::IGUIElement
{
public:
    explicit CountingElement(gui::IGUIEnvironment* env)
        : gui::IGUIElement(gui::EGUIET_ELEMENT, env, env->getRootGUIElement(), -1, core::rect<s32>(0, 0, 10, 10))
    {
    }
    void draw() override
    {
        ++draws;
        gui::IGUIElement::draw();
    }
    int draws = 0;
};
}  // namespace

TEST_F(Messages, RedrawNowDrawsOneGuiFrameAtOnce)
{
    CountingElement* counter = new CountingElement(env);
    // The parent holds its own reference from construction, so the pointer stays usable while the
    // element remains in the GUI tree.
    counter->drop();
    ShowMessage(L"Loading", 1, false, false);
    EXPECT_EQ(counter->draws, 0);  // no redraw asked
    ShowMessage(L"Loading", 1, true, false);
    EXPECT_EQ(counter->draws, 1);  // the message's own redraw: one GUI frame
    RedrawScreen();
    EXPECT_EQ(counter->draws, 2);
    ReleaseMessageText();
    RedrawScreen();  // without the message box nothing is drawn
    EXPECT_EQ(counter->draws, 2);
    // TearDown releases the message text again, so the test puts back what SetUp had created.
    CreateMessageText(device, env, 800, 600);
}
