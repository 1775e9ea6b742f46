/*
 * Checks the rules behind the menus by calling them with plain values and comparing results,
 * without opening a window or creating a video driver. The rules cover button layout, list
 * selections, the preview camera, the ENTER key, joystick assignment and the texts shown. Where a
 * rule needs memory, the caller holds it: the ENTER state is an int passed in and returned, and
 * the joystick assignments are ints reached through a pointer table. In those tests each call
 * builds on the one before, so the order of the lines matters. The tests share no data with each
 * other.
 */
#include <gtest/gtest.h>

#include "race/lists/time_text.h"
#include "ui/menu_rules.h"

#include <cmath>
#include <cstring>

using namespace irr;

TEST(MenuRules, ColumnAtFullHeightIsUnscaled)
{
    const SMenuColumn c = MenuColumn(1368);
    EXPECT_EQ(50, c.left);
    EXPECT_EQ(512, c.width);
    EXPECT_EQ(90, c.buttonHeight);
    EXPECT_EQ(22, c.gap);  // 22.5 truncated
    // The pitch is the distance from one button's top to the next: 90 + 22 = 112.
    EXPECT_EQ(112, c.pitch);
    EXPECT_EQ(330, c.top);
}

TEST(MenuRules, HiddenButtonsCentreTheColumn)
{
    // The flags do not simply add up. A save file alone lowers the count from 6 to 4, but with a
    // car and a next stage it only lowers it from 1 to 0.
    struct Case { bool car, save, next; int hidden; };
    const Case cases[] = {
        {false, false, false, 6}, {false, true, false, 4}, {true, true, false, 1},
        {true, false, true, 1},   {true, true, true, 0},   {false, true, true, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hidden, MainMenuHiddenCount(c.car, c.save, c.next)) << c.car << c.save << c.next;
    // Without a car the column starts lower than with one.
    const SMenuColumn col = MenuColumn(768);
    EXPECT_GT(FirstButtonY(col, 6), FirstButtonY(col, 1));
}

TEST(MenuRules, MenuColumnEndsAboveTheHudBox)
{
    // The in-race menu with a save file and the next stage offered holds nine or ten buttons.
    for (u32 h : {480u, 600u, 768u, 1080u, 1368u})
    {
        const SMenuColumn c = MenuColumn(h);
        // The lowest pixel row the column may reach: the HUD box and one gap are kept free below
        // it.
        const s32 bottom = static_cast<s32>(h) - HUD_BOX_HEIGHT - c.gap;
        for (int shown : {9, 10})
        {
            // The second argument is the hidden count, so hidden and shown add up to 10 here. The
            // column must fit between c.top and bottom, if need be with smaller buttons and pitch
            // than MenuColumn gave.
            const SColumnPlace p = PlaceMenuColumn(c, 10 - shown, shown, bottom);
            EXPECT_GE(p.firstY, c.top) << h << " " << shown;
            EXPECT_LE(p.firstY + (shown - 1) * p.pitch + p.buttonHeight, bottom) << h << " " << shown;
            EXPECT_GT(p.buttonHeight, 0);
            // In whole pixels this means pitch >= buttonHeight: squeezed buttons may touch but
            // must not overlap.
            EXPECT_GT(p.pitch, p.buttonHeight - 1);
        }
        // A short column that fits keeps its centred place and size.
        const SColumnPlace four = PlaceMenuColumn(c, 6, 4, bottom);
        EXPECT_EQ(FirstButtonY(c, 6), four.firstY);
        EXPECT_EQ(c.buttonHeight, four.buttonHeight);
        EXPECT_EQ(c.pitch, four.pitch);
    }
}

TEST(MenuRules, ResolutionListShowsTheSettingInForce)
{
    // Items 0 and 1 stand for autoRes 2 and 1, and the modes follow from item 2. So 1024x768x32 at
    // index 2 is item 4, and a setting that is not listed comes after the three modes as item 5.
    // Colour depth is part of the match: 800x600 is listed with 24 bits only, so with 32 bits it
    // counts as not listed.
    const std::vector<SVideoModeEntry> modes = {{800, 600, 24}, {1024, 768, 24}, {1024, 768, 32}};
    struct Case { int autoRes, w, h, bits, item; };
    const Case cases[] = {
        {2, 1024, 768, 32, 0}, {1, 1024, 768, 32, 1}, {0, 1024, 768, 32, 4}, {0, 800, 600, 24, 2},
        {0, 800, 600, 32, 5},  // not listed: the item added for it, not "Optimal"
        {0, 1280, 720, 32, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.item, ResolutionItem(c.autoRes, c.w, c.h, c.bits, modes)) << c.autoRes << " " << c.w << "x" << c.bits;
    // With no modes at all, the added item directly follows the two fixed ones.
    EXPECT_EQ(2, ResolutionItem(0, 1024, 768, 32, {}));
}

TEST(MenuRules, PreviewOrbitShowsTheWholeCar)
{
    const float fov = core::PI / 2.5f;
    // The rally car (4.2 x 1.5 x 1.75) keeps the small circle; the truck (6.1 x 2.7 x 2.2) gets a
    // wider one. Both are aimed at their centre, and from anywhere on the circle the car's
    // bounding sphere lies inside the field of view.
    const core::aabbox3df cars[] = {core::aabbox3df(-2.1f, 0, -0.875f, 2.1f, 1.5f, 0.875f),
                                    core::aabbox3df(-3.2f, 0, -1.1f, 2.9f, 2.7f, 1.1f)};
    for (const core::aabbox3df& box : cars)
    {
        const SPreviewOrbit o = PreviewOrbit(box, fov, 1.0f);
        EXPECT_TRUE(o.target.equals(box.getCenter()));
        // Distance from camera to target: the circle's radius and the camera's height above the
        // target are the two legs of a right triangle.
        const float d = std::sqrt(o.radius * o.radius + (o.centre.Y - o.target.Y) * (o.centre.Y - o.target.Y));
        const float sphere = box.getExtent().getLength() * 0.5f;
        // A sphere seen from distance d fills a half angle of asin(sphere / d), which must stay
        // below half the field of view. Here that is 36 degrees, sine about 0.588. The truck's
        // sphere of about 3.51 therefore needs a distance above 5.97, the rally car's 2.40 one
        // above 4.07.
        EXPECT_LT(sphere / d, std::sin(fov / 2)) << box.getExtent().X;
        EXPECT_GE(o.radius, 3.6f);
    }
    EXPECT_GT(PreviewOrbit(cars[1], fov, 1.0f).radius, PreviewOrbit(cars[0], fov, 1.0f).radius + 1.0f);
    // A wide, low picture narrows nothing; a tall one fits the car into its narrower width.
    EXPECT_GT(PreviewOrbit(cars[1], fov, 0.5f).radius, PreviewOrbit(cars[1], fov, 1.0f).radius);
}

TEST(MenuRules, EnterActsOnceAndNotForAStrokeFromStartUp)
{
    bool act = false;
    // Press and release during start-up: nothing, and the state stays in start-up.
    int s = EnterStatePressed(-1);
    EXPECT_EQ(-2, s);
    // The reset comes while the key is still down. It must lead to -3 and not to 0, so that the
    // release still to come is swallowed.
    EXPECT_EQ(-3, EnterStateReset(s));
    s = EnterStateReleased(-3, act);
    EXPECT_FALSE(act);
    EXPECT_EQ(0, s);
    // A full stroke afterwards acts on the release.
    s = EnterStateReleased(EnterStatePressed(s), act);
    EXPECT_TRUE(act);
    EXPECT_EQ(0, s);
    // act is still true from the stroke before, so this also shows that a release without effect
    // writes false instead of leaving the flag alone.
    EXPECT_EQ(-1, EnterStateReleased(-1, act));
    EXPECT_FALSE(act);
    EXPECT_EQ(0, EnterStateReset(-1));
    // A release whose press went elsewhere keeps ENTER armed.
    EXPECT_EQ(0, EnterStateReleased(0, act));
    EXPECT_FALSE(act);
}

TEST(MenuRules, ValueTexts)
{
    EXPECT_EQ(core::stringw(L"4.00"), SetupValueText(8 * 0.5f));
    EXPECT_EQ(core::stringw(L"4.05"), SetupValueText(4.05f + 0.001f));
    EXPECT_EQ(core::stringw(L"1.00"), SetupValueText(1.0f));
    // The second argument carries the same value in hundredths; 5 has to be padded to "0.05".
    EXPECT_EQ(core::stringw(L"0.10"), DeadZoneText(0.1f, 10));
    EXPECT_EQ(core::stringw(L"0.05"), DeadZoneText(0.05f, 5));
    EXPECT_EQ(core::stringw(L"0.12"), DeadZoneText(0.12f, 12));
    // The scale runs downwards: 0 is the hardest level and 4 the easiest. A number past the end
    // gives an empty text.
    EXPECT_STREQ("Very easy", DifficultyName(4));
    EXPECT_STREQ("Very hard", DifficultyName(0));
    EXPECT_STREQ("", DifficultyName(5));
}

TEST(MenuRules, ListSelections)
{
    EXPECT_EQ(1, DriverTypeItem(video::EDT_BURNINGSVIDEO));
    EXPECT_EQ(0, DriverTypeItem(video::EDT_OPENGL));
    EXPECT_EQ(0, DriverTypeItem(video::EDT_DIRECT3D9));  // not offered here: OpenGL is shown
    EXPECT_EQ(video::EDT_BURNINGSVIDEO, DriverTypeFromItem(1, video::EDT_OPENGL));
    // There is no item 7, so the result is the driver type passed as second argument.
    EXPECT_EQ(video::EDT_OPENGL, DriverTypeFromItem(7, video::EDT_OPENGL));
    EXPECT_EQ(3, AntiAliasingItem(8));
    // A value that matches no entry selects item 0, as do 300 and 12 below.
    EXPECT_EQ(0, AntiAliasingItem(3));
    EXPECT_EQ(4, ShadowDetailItem(4096));
    EXPECT_EQ(0, ShadowDetailItem(300));
    EXPECT_EQ(2, TerrainDetailItem(33));
    EXPECT_EQ(0, TerrainDetailItem(12));
    EXPECT_EQ(0, EffectsDetailItem(false, false, false, false));
    EXPECT_EQ(1, EffectsDetailItem(true, false, false, false));
    EXPECT_EQ(2, EffectsDetailItem(true, true, true, false));
    EXPECT_EQ(3, EffectsDetailItem(true, true, true, true));
    // The levels build on each other, so the second flag without the first does not reach a higher
    // item.
    EXPECT_EQ(0, EffectsDetailItem(false, true, false, false));
    // Each flag starts as the opposite of what item 2 sets, so one left unwritten would fail the
    // check.
    bool l = false, s = false, c = false, a = true;
    EffectsFromItem(2, l, s, c, a);
    EXPECT_TRUE(l && s && c && !a);
    EffectsFromItem(9, l, s, c, a);
    EXPECT_TRUE(l && s && c && !a);
}

namespace
{
// Stands in for the 24 joystick settings, with -1 meaning unassigned. The pointers refer to the
// object's own array, so a copy would still point into the original; use it in place.
struct JoyTable
{
    int v[24];
    int* p[24];
    JoyTable()
    {
        for (int i = 0; i < 24; ++i)
        {
            v[i] = -1;
            p[i] = &v[i];
        }
    }
};

// Builds one joystick reading. With the default axis of -1 every axis stays at 0.
SEvent::SJoystickEvent Joy(u32 buttons, int axis = -1, s16 value = 0)
{
    SEvent::SJoystickEvent j = {};
    j.ButtonStates = buttons;
    if (axis >= 0)
        j.Axis[axis] = value;
    // 65535 is Irrlicht's value for a centred or absent POV hat.
    j.POV = 65535;
    return j;
}
}  // namespace

TEST(MenuRules, ButtonAssignmentMovesTheButtonToTheItem)
{
    JoyTable t;
    t.v[5] = 3;  // handbrake holds button 3
    // The reading at rest, against which axis movement is measured.
    const SEvent::SJoystickEvent rest = Joy(0);
    EXPECT_EQ(core::stringw(L"SB: 3"), AssignJoystick(t.p, 16, Joy(1u << 3), rest));  // gear up
    EXPECT_EQ(-1, t.v[5]);
    // Items count from 1 and the table from 0, so item 16 is stored in v[15].
    EXPECT_EQ(3, t.v[15]);
    // Main menu takes button 7 from every other control.
    t.v[9] = 7;
    EXPECT_EQ(core::stringw(L"SB: 7"), AssignJoystick(t.p, 24, Joy(1u << 7), rest));
    EXPECT_EQ(7, t.v[23]);
    EXPECT_EQ(-1, t.v[9]);
    // After the release the display shows the kept value.
    EXPECT_EQ(core::stringw(L"w...7"), AssignJoystick(t.p, 24, Joy(0), rest));
    // A button on an axis item assigns nothing.
    EXPECT_EQ(core::stringw(L"BUT: 2"), AssignJoystick(t.p, 1, Joy(1u << 2), rest));
    EXPECT_EQ(-1, t.v[0]);
    // Button 31 is in range.
    EXPECT_EQ(core::stringw(L"SB: 31"), AssignJoystick(t.p, 4, Joy(1u << 31), rest));
    EXPECT_EQ(31, t.v[3]);
}

TEST(MenuRules, AxisAssignmentTakesPrecedenceAndClearsTheOtherAxisItems)
{
    JoyTable t;
    t.v[0] = 1;
    t.v[2] = 1;
    // The threshold applies to the distance from this rest position, not to the raw reading. From
    // -100, a reading of 16000 is 16100 away and counts as a move, while 15900 is exactly 16000
    // away and does not.
    SEvent::SJoystickEvent rest = Joy(0, 1, -100);
    // Axis 1 moved beyond 16000 from its rest while a button is held: the axis is assigned.
    EXPECT_EQ(core::stringw(L"SA: 1"), AssignJoystick(t.p, 2, Joy(1u << 4, 1, 16000), rest));
    EXPECT_EQ(1, t.v[1]);
    EXPECT_EQ(-1, t.v[0]);
    EXPECT_EQ(-1, t.v[2]);
    // Exactly 16000 away is not a move.
    EXPECT_EQ(core::stringw(L"w...1"), AssignJoystick(t.p, 2, Joy(0, 1, 15900), rest));
    // An axis on a button item only shows.
    EXPECT_EQ(core::stringw(L"AX: 1"), AssignJoystick(t.p, 5, Joy(0, 1, 32000), rest));
    // Item 0 means no item is chosen; it has no slot in the table, so only the waiting text comes
    // back.
    EXPECT_EQ(core::stringw(L"wait..."), AssignJoystick(t.p, 0, Joy(0), rest));
}

TEST(MenuRules, StageTextRows)
{
    SStageHeader h;
    h.present = true;
    h.routeLength = 12345.9f;
    h.aiStageTime = 600;
    h.difficulty = 2;
    std::vector<SStandingsEntry> rows(12);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        rows[i].number = int(i + 1);
        rows[i].name = L"N";
        rows[i].team = L"T";
    }
    rows[0].time = 100;
    rows[0].finishedStage = true;
    rows[0].penalty = 30;
    rows[1].progress = 37;
    rows[2].countdown = 57;
    rows[3].countdown = 120;
    rows[4].countdown = 120;
    // The last argument is the number of AI points, from which progress is worked out: 37 of 120
    // is 30.8 percent, shown as 30. The route length is cut in the same way, from 12345.9 to
    // 12345.
    const core::stringw t = BuildStageText(h, rows, 120);
    core::stringw expectHeader = L"Stage length: 12345 m, Stage time: ";
    EXPECT_EQ(0, t.find(expectHeader.c_str()));
    EXPECT_NE(-1, t.find(L"Passed 30%"));
    // The waits add up in start order.
    core::stringw s57, s177, s297;
    s57 = L"Start in ";
    s177 = s57;
    s297 = s57;
    AddTimeToString(s57, 57);
    AddTimeToString(s177, 177);
    AddTimeToString(s297, 297);
    EXPECT_NE(-1, t.find(s57.c_str()));
    EXPECT_NE(-1, t.find(s177.c_str()));
    EXPECT_NE(-1, t.find(s297.c_str()));
    EXPECT_NE(-1, t.find(L"Penality: "));
    // Position 9 has four blanks, 10 two.
    EXPECT_NE(-1, t.find(L"\n    9.     "));
    EXPECT_NE(-1, t.find(L"\n  10.     "));
    EXPECT_EQ(-1, t.find(L"\n   10."));
    // No AI points: no "Passed".
    EXPECT_EQ(-1, BuildStageText(SStageHeader(), rows, 0).find(L"Passed"));
    EXPECT_EQ(0, BuildStageText(SStageHeader(), {}, 0).size());
}

TEST(MenuRules, PositionHundredHasNoIndent)
{
    // No row is given a number, so the 100 in the text comes from the row's place in the list.
    std::vector<SStandingsEntry> rows(100);
    const core::stringw t = BuildOverallText(rows);
    EXPECT_NE(-1, t.find(L"\n100.     "));
}

TEST(MenuRules, OverallText)
{
    EXPECT_EQ(core::stringw(L"There is no result yet."), BuildOverallText({}));
    std::vector<SStandingsEntry> rows(2);
    rows[0].name = L"A";
    rows[0].team = L"TA";
    rows[0].penalty = 60;
    rows[0].finishedStage = true;
    rows[1].team = L"TB";
    const core::stringw t = BuildOverallText(rows);
    // Neither row has a time set, which shows as dashes.
    EXPECT_NE(-1, t.find(L" --:-- "));
    const s32 pen = t.find(L"TA)   Penality: ");
    const s32 fin = t.find(L")   (Finished the current stage.)");
    EXPECT_NE(-1, pen);
    // Both texts belong to the first row, where the penalty must come before the finished note.
    EXPECT_GT(fin, pen);
    EXPECT_NE(-1, t.find(L"TB)   (Not yet finished the current stage.)"));
}

TEST(MenuRules, NamesGetUnderscoresAndFitTheBuffer)
{
    char out[256];
    NameFromEditText(L"Big Joe  X", out, sizeof out);
    EXPECT_STREQ("Big_Joe__X", out);
    std::wstring longName(400, L'a');
    NameFromEditText(longName.c_str(), out, sizeof out);
    // 255 characters plus the terminating zero fill the buffer exactly.
    EXPECT_EQ(255u, strlen(out));
    // Room for three characters and the terminator. The third, which has no plain char equivalent,
    // becomes a question mark.
    char small[4];
    NameFromEditText(L"ab\x4e2d", small, sizeof small);
    EXPECT_STREQ("ab?", small);
}

TEST(MenuRules, HelpTextCountsTheStagesOfTheList)
{
    const core::stringw two = HelpText(2);
    EXPECT_NE(-1, two.find(L"You race 2 stages against the time"));
    EXPECT_EQ(-1, two.find(L"14"));
    EXPECT_NE(-1, core::stringw(HelpText(1)).find(L"You race 1 stage against"));
}

TEST(MenuRules, HelpTextSections)
{
    const core::stringw t = HelpText(2);
    const wchar_t* heads[] = {L"-----------\n THE GAME\n-----------\n\n", L"------\n KEYS\n------\n\n",
                              L"---------\n ADVICES\n---------\n\n", L"-------------\n NAVIGATION\n-------------\n\n",
                              L"-------------\n ROADBLOCKS\n-------------\n\n", L"----------\n CONTACT\n----------\n\n"};
    // find returns -1 for a missing text, so starting at -1 with a strict comparison lets the
    // first heading stand at 0 and still fails on a missing one. Raising it each round enforces
    // the order.
    s32 last = -1;
    for (const wchar_t* h : heads)
    {
        const s32 at = t.find(h);
        EXPECT_GT(at, last) << core::stringc(h).c_str();
        last = at;
    }
    EXPECT_NE(-1, t.find(L"\nF9  - Options\n"));
    EXPECT_NE(-1, t.find(L"\n\nArrows  - Move camera in free (FPS) mode\n"));
    const core::stringw end = L"\n\n\nEnjoy the game!\n\n";
    // find gives the first occurrence, so the closing words must be at the very end and nowhere
    // earlier.
    EXPECT_EQ(static_cast<s32>(t.size() - end.size()), t.find(end.c_str()));
}
