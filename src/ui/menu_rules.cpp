/*
 * Turns plain numbers, flags and table entries into the sizes, list items, key states and strings
 * that the windows show. Results depend on the arguments, and also on the C locale where wide text
 * is converted. Most functions stand alone, but some form pairs or chains: MenuColumn's sizes go
 * through FirstButtonY into PlaceMenuColumn, and the three EnterState functions pass one integer
 * along. The caller keeps that integer and stores each result before the next key event.
 * AssignJoystick writes through the caller's table and falls back on AssignmentWaitText, while
 * both standings texts build their rows with AppendRowStart.
 */
#include "ui/menu_rules.h"

#include <algorithm>
#include <cmath>

#include <climits>
#include <cstdlib>
#include <cwchar>

#include "race/lists/time_text.h"

using namespace irr;

// Each size is truncated to whole pixels on its own, and pitch is summed from the truncated parts,
// so a button plus its gap is exactly one pitch. At height 1368 the button is 90, the gap 22 (from
// 22.5) and the pitch 112.
SMenuColumn MenuColumn(u32 screenHeight)
{
    const double s = screenHeight / 1368.0;
    SMenuColumn c;
    c.left = static_cast<s32>(s * 50);
    c.width = static_cast<s32>(s * 512);
    c.buttonHeight = static_cast<s32>(s * 90);
    c.gap = static_cast<s32>(s * 22.5);
    c.pitch = c.buttonHeight + c.gap;
    c.top = static_cast<s32>(s * 330);
    return c;
}

// The slant splits the distance d into a height and a circle radius, so the camera stays exactly d
// from the target all the way round.
SPreviewOrbit PreviewOrbit(const core::aabbox3df& carBox, float fovY, float aspect)
{
    // The camera looks down by about 23 degrees (a circle of radius 4, 1.7 up) from 1.1 times the
    // distance at which the car's bounding sphere fills the narrower field of view, at least 4.
    const float slant = std::atan2(1.7f, 4.0f);
    // fovY is the vertical angle. In a picture taller than wide the horizontal angle is the
    // smaller one, so it is derived from the aspect first.
    const float halfFov = 0.5f * (aspect < 1.0f ? 2.0f * std::atan(std::tan(0.5f * fovY) * aspect) : fovY);
    // Half the box's diagonal is the radius of the sphere around it, so the car fits from
    // whichever side it is seen.
    const float sphere = carBox.getExtent().getLength() * 0.5f;
    // The sine is used, not the tangent, because the view's edge touches the sphere at a tangent
    // point nearer than its centre. With a sphere of 2.4 and a half angle of 30 degrees, d is 1.1
    // * 2.4 / 0.5 = 5.28.
    const float d = std::max(4.0f, 1.1f * sphere / std::sin(halfFov));
    SPreviewOrbit o;
    o.target = carBox.getCenter();
    o.centre = o.target + core::vector3df(0, d * std::sin(slant), 0);
    o.radius = d * std::cos(slant);
    // The preview draws the car alone, so its far plane follows the car, not the view distance.
    o.farValue = 2.0f * (d + sphere);
    return o;
}

core::rect<s32> VehicleNameRect(const core::rect<s32>& preview, const core::dimension2du& text, s32 pad, s32 top)
{
    const s32 w = core::min_(static_cast<s32>(text.Width) + 2 * pad, preview.getWidth());
    const s32 h = static_cast<s32>(text.Height) + pad;
    // The right edge is later computed as left + w, so halving an odd width shifts the box by a
    // pixel at most and doesn't change its width.
    const s32 left = preview.getCenter().X - w / 2, y = preview.UpperLeftCorner.Y + top;
    return core::rect<s32>(left, y, left + w, y + h);
}

// Tries three placements in turn: centred, shifted up, shrunk. Take c from height 1368 with one
// hidden and six shown buttons, which need 6 * 90 + 5 * 22 = 650 pixels. Centred, they start at
// 408 and end at 1058. With bottom at 1000 they move up to start at 350. With bottom at 800 there
// are 470 pixels of room, so buttons become 65 and gaps 15, 465 in all.
SColumnPlace PlaceMenuColumn(const SMenuColumn& c, int hidden, int shown, s32 bottom)
{
    SColumnPlace p{FirstButtonY(c, hidden), c.buttonHeight, c.pitch};
    // Without buttons there is nothing to fit, and the formula below would count a negative number
    // of gaps.
    if (shown <= 0)
        return p;
    const s32 need = shown * c.buttonHeight + (shown - 1) * c.gap;
    if (p.firstY + need <= bottom)
        return p;
    const s32 room = bottom - c.top;
    if (need <= room)
    {
        p.firstY = bottom - need;
        return p;
    }
    // A bottom at or above the column's top gives a factor of 0, so heights collapse to 0 instead
    // of turning negative.
    const double k = room > 0 ? static_cast<double>(room) / need : 0.0;
    p.firstY = c.top;
    p.buttonHeight = static_cast<s32>(c.buttonHeight * k);
    // Button and gap are truncated separately, so rounding can make the column a little shorter
    // than the room but not longer.
    p.pitch = p.buttonHeight + static_cast<s32>(c.gap * k);
    return p;
}

// The stored values and the list order run opposite ways: 2 is item 0 and 1 is item 1. Any other
// value is treated as a fixed mode.
int ResolutionItem(int autoResolution, int width, int height, int bits, const std::vector<SVideoModeEntry>& modes)
{
    if (autoResolution == 2)
        return 0;
    if (autoResolution == 1)
        return 1;
    // Width, height and depth must all match, and the first match wins if the list holds
    // duplicates.
    for (size_t i = 0; i < modes.size(); ++i)
        if (modes[i].width == width && modes[i].height == height && modes[i].depth == bits)
            return static_cast<int>(i) + 2;
    return static_cast<int>(modes.size()) + 2;
}

// Without a car, three buttons are left out if a save exists and five if not; with a car it is
// none or one. A next stage that isn't offered adds one more, so no car, no save and no next stage
// gives 6. The count must agree with the buttons really left out, or the column is off centre.
int MainMenuHiddenCount(bool haveCar, bool saveExists, bool nextStageOffered)
{
    const int next = nextStageOffered ? 0 : 1;
    if (haveCar)
        return (saveExists ? 0 : 1) + next;
    return (saveExists ? 3 : 5) + next;
}

// States 0 and 1 are the normal key up and key down. The negative ones hold activation back: -1 is
// up, -2 is down, and -3 is down with the hold already lifted. A repeated press while the key is
// held leaves 1, -2 and -3 as they are.
int EnterStatePressed(int state)
{
    switch (state)
    {
    case 0:
    case 1:
        return 1;
    case -1:
        return -2;
    default:
        return state;
    }
}

// Only a release from state 1 activates, so a press that began during the hold has no effect. From
// -1 or -2 the hold stays on; from -3 it ends, and the next full press works normally.
int EnterStateReleased(int state, bool& activate)
{
    activate = state == 1;
    switch (state)
    {
    case 1:
        return 0;
    case -3:
        return 0;
    case -1:
    case -2:
        return -1;
    default:
        // A release whose press went to another receiver: stay armed.
        return 0;
    }
}

// Lifts the hold. If the key is up, -1 goes straight to 0. If it is down, -2 becomes -3, so the
// coming release is swallowed first: -1, press, -2, reset, -3, release, 0 without activation.
int EnterStateReset(int state)
{
    if (state == -1)
        return 0;
    if (state == -2)
        return -3;
    return state;
}

core::stringw SetupValueText(float value)
{
    // The cast cuts toward zero rather than rounding, so 1.239 shows as "1.23".
    const int n = static_cast<int>(value * 100);
    wchar_t buf[32];
    // The remainder of a negative number is negative too, so abs keeps a second minus sign out:
    // -150 gives "-1.50".
    swprintf(buf, 32, L"%d.%02d", n / 100, std::abs(n % 100));
    return buf;
}

const char* DifficultyName(int difficulty)
{
    static const char* const names[5] = {"Very hard", "Hard", "Medium", "Easy", "Very easy"};
    return difficulty >= 0 && difficulty < 5 ? names[difficulty] : "";
}

// The position supplies the digits after the point and deadZone decides whether a zero goes before
// them. Position 5 with 0.05 gives "0.05", and position 12 with 0.12 gives "0.12", so both must
// describe the same setting.
core::stringw DeadZoneText(float deadZone, int position)
{
    core::stringw t = L"0.";
    if (deadZone < 0.1f)
        t += L"0";
    t += position;
    return t;
}

// The driver list offers OpenGL and the software renderer only: Direct3D has no driver on this
// platform, and a saved Direct3D choice would end every later start with a fatal error.
int DriverTypeItem(int driverType) { return driverType == video::EDT_BURNINGSVIDEO ? 1 : 0; }

int DriverTypeFromItem(int item, int current)
{
    if (item == 0)
        return video::EDT_OPENGL;
    if (item == 1)
        return video::EDT_BURNINGSVIDEO;
    // An item outside the list, such as -1 for no selection, keeps the present driver.
    return current;
}

// Items 1 to 4 stand for 2, 4, 8 and 16; any other value selects item 0.
int AntiAliasingItem(int antiAliasing)
{
    switch (antiAliasing)
    {
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    case 16:
        return 4;
    default:
        return 0;
    }
}

// Each item doubles the size, from 512 at item 1 to 4096 at item 4. Other sizes select item 0.
int ShadowDetailItem(int shadowMapSize)
{
    switch (shadowMapSize)
    {
    case 512:
        return 1;
    case 1024:
        return 2;
    case 2048:
        return 3;
    case 4096:
        return 4;
    default:
        return 0;
    }
}

int TerrainDetailItem(int lodDistance)
{
    // Distances other than 17 and 33 select item 0.
    return lodDistance == 17 ? 1 : lodDistance == 33 ? 2 : 0;
}

// Recognises the four flag sets that EffectsFromItem produces, so an item survives the trip to
// flags and back. A mixed set, such as shaders without light, falls through to item 0.
int EffectsDetailItem(bool light, bool shaders, bool cgShaders, bool advCgShaders)
{
    if (!light && !shaders && !cgShaders && !advCgShaders)
        return 0;
    if (light && !shaders && !cgShaders && !advCgShaders)
        return 1;
    if (light && shaders && cgShaders && !advCgShaders)
        return 2;
    if (light && shaders && cgShaders && advCgShaders)
        return 3;
    return 0;
}

void EffectsFromItem(int item, bool& light, bool& shaders, bool& cgShaders, bool& advCgShaders)
{
    if (item < 0 || item > 3)
        return;
    // The levels build on each other: 1 turns on light, 2 adds shaders and cgShaders together, 3
    // adds advCgShaders.
    light = item >= 1;
    shaders = cgShaders = item >= 2;
    advCgShaders = item == 3;
}

// Items count from 1 and table entries from 0, so item 5 with the value 7 in table[4] shows
// "w...7".
core::stringw AssignmentWaitText(int* const* table, int item)
{
    if (item < 1 || item > 24 || !table)
        return L"wait...";
    core::stringw t = L"w...";
    t += *table[item - 1];
    return t;
}

// Axes are looked at before buttons, and the first input found ends the call, so one event makes
// at most one assignment. An input that doesn't suit the item is still named, as "AX: " or "BUT:
// ", but not stored.
core::stringw AssignJoystick(int* const* table, int item, const SEvent::SJoystickEvent& last,
                             const SEvent::SJoystickEvent& calibration)
{
    for (int a = 0; a < SEvent::SJoystickEvent::NUMBER_OF_AXES; ++a)
    {
        const int diff = static_cast<int>(last.Axis[a]) - static_cast<int>(calibration.Axis[a]);
        // Travel is measured from the calibrated rest position, so an axis that rests off zero
        // doesn't trigger. From rest at 1000, a reading of 17000 is ignored and 17001 counts.
        if (std::abs(diff) <= 16000)
            continue;
        core::stringw t;
        if (item >= 1 && item <= 3 && table)
        {
            // One axis serves one control. Its earlier holders are set to -1 before the new entry
            // is written; the other order would wipe the new entry as well.
            for (int e = 0; e < 3; ++e)
                if (*table[e] == a)
                    *table[e] = -1;
            *table[item - 1] = a;
            t = L"SA: ";
        }
        else
            t = L"AX: ";
        t += a;
        return t;
    }
    for (int b = 0; b < SEvent::SJoystickEvent::NUMBER_OF_BUTTONS; ++b)
    {
        // The unsigned 1 keeps the shift valid for the top bit of the mask.
        if (!(last.ButtonStates & (1u << b)))
            continue;
        core::stringw t;
        if (item >= 4 && item <= 24 && table)
        {
            // Buttons are cleared among entries 3 to 23 only, because an axis with the same number
            // is a different input.
            for (int e = 3; e < 24; ++e)
                if (*table[e] == b)
                    *table[e] = -1;
            *table[item - 1] = b;
            t = L"SB: ";
        }
        else
            t = L"BUT: ";
        t += b;
        return t;
    }
    return AssignmentWaitText(table, item);
}

namespace
{
void AppendTime(core::stringw& t, u32 seconds, bool zeroIsNone)
{
    if (zeroIsNone && seconds == 0)
        t += L" --:-- ";
    else
        AddTimeToString(t, seconds);
}

// Leaves the bracket before the team open; the caller must close it.
void AppendRowStart(core::stringw& t, size_t i, const SStandingsEntry& e)
{
    // Rows below 100 get two spaces and rows below 10 two more, in place of the missing digits.
    if (i < 99)
        t += L"  ";
    if (i < 9)
        t += L"  ";
    t += static_cast<s32>(i + 1);
    t += L".     ";
    AppendTime(t, e.time, true);
    t += L"     ";
    t += e.number;
    t += L"   ";
    t += e.name;
    t += L"   ";
    t += e.second;
    t += L"   ";
    t += e.third;
    t += L"   (";
    t += e.team;
}
}  // namespace

core::stringw BuildStageText(const SStageHeader& header, const std::vector<SStandingsEntry>& rows,
                             int aiPointCount)
{
    core::stringw t;
    if (header.present)
    {
        t += L"Stage length: ";
        t += static_cast<s32>(header.routeLength);
        t += L" m, Stage time: ";
        const u32 T = header.aiStageTime;
        // The division comes first, so each full 30 seconds adds as many seconds as the
        // difficulty. A time of 3600 at difficulty 2 gives 3600 + 120 * 2 = 3840.
        AddTimeToString(t, T + (T / 30) * static_cast<u32>(header.difficulty));
        t += L" sec\n\n";
    }
    u32 waitSum = 0;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const SStandingsEntry& e = rows[i];
        AppendRowStart(t, i, e);
        t += L")   ";
        if (!e.finishedStage && e.countdown > 0)
        {
            // Countdowns are added up down the list, so each counts from the start of the waiting
            // row before it: 60 and then 120 show as 60 and 180 seconds. The order of the rows
            // therefore matters.
            waitSum += e.countdown;
            t += L"Start in ";
            AddTimeToString(t, waitSum);
            t += L" seconds";
        }
        else if (!e.finishedStage)
        {
            // The test keeps the percentage from dividing by zero. With 60 points, a progress of
            // 45 shows 75%.
            if (aiPointCount > 0)
            {
                t += L"Passed ";
                t += static_cast<s32>(static_cast<u32>(e.progress) * 100u / static_cast<u32>(aiPointCount));
                t += L"%";
            }
        }
        else if (e.penalty != 0)
        {
            t += L"Penality: ";
            AddTimeToString(t, e.penalty);
        }
        t += L"\n";
    }
    return t;
}

core::stringw BuildOverallText(const std::vector<SStandingsEntry>& rows)
{
    if (rows.empty())
        return L"There is no result yet.";
    core::stringw t;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const SStandingsEntry& e = rows[i];
        AppendRowStart(t, i, e);
        if (e.penalty != 0)
        {
            t += L")   Penality: ";
            AddTimeToString(t, e.penalty);
        }
        t += e.finishedStage ? L")   (Finished the current stage.)" : L")   (Not yet finished the current stage.)";
        t += L"\n";
    }
    return t;
}

void NameFromEditText(const wchar_t* text, char* out, int size)
{
    if (!out || size <= 0)
        return;
    int n = 0;
    // The conversion state is carried from one character to the next, as some multibyte encodings
    // need.
    std::mbstate_t state{};
    for (const wchar_t* p = text ? text : L""; *p; ++p)
    {
        wchar_t c = *p == L' ' ? L'_' : *p;
        char buf[MB_LEN_MAX];
        size_t len = std::wcrtomb(buf, c, &state);
        if (len == static_cast<size_t>(-1))
        {
            // After a failed conversion the state is unspecified, so it is reset before going on.
            state = std::mbstate_t{};
            buf[0] = '?';
            len = 1;
        }
        // One byte is kept for the terminator. With size 8 and 5 bytes written, a 3-byte character
        // would need 8 of the 7 usable bytes, so copying stops before it.
        if (n + static_cast<int>(len) > size - 1)
            break;
        for (size_t k = 0; k < len; ++k)
            out[n++] = buf[k];
    }
    out[n] = 0;
}

core::stringw HelpText(int stageCount)
{
    // This sentence is built apart from the fixed text because it holds the count and its singular
    // or plural word.
    core::stringw race = L"You race ";
    race += stageCount;
    race += stageCount == 1 ? L" stage" : L" stages";
    race += L" against the time and against the other competitors.\n";
    core::stringw t = L"-----------\n"
           L" THE GAME\n"
           L"-----------\n"
           L"\n"
           L"A 3D rally-raid game.\n";
    t += race;
    t += L"The stages are based on real-world map data, and every stage starts in the morning.\n"
           L"On long drives it may get dark (with the high effects detail).\n"
           L"\n"
           L"------\n"
           L" KEYS\n"
           L"------\n"
           L"\n"
           L"ESC - Main menu\n"
           L"F1  - Help (this window)\n"
           L"F2  - Display extra information\n"
           L"F3  - Switch hud (dashboard)\n"
           L"F4  - Turn the car light on/off\n"
           L"F5  - Change view\n"
           L"F9  - Options\n"
           L"R   - reset car\n"
           L"T   - repair car\n"
           L"F   - toggle view (free or behind car)\n"
           L"M   - Display last message history\n"
           L"TAB - Map\n"
           L"\n"
           L"W, S   - Accelerate, brake the car\n"
           L"A, D   - Turn left, right the car\n"
           L"Q, E   - Look left, right\n"
           L"I, K   - Shift gear up, down\n"
           L"O, L   - Shift gear up, down\n"
           L"Space  - Handbrake\n"
           L"G      - Change automatic/manual gear\n"
           L"\n"
           L"Arrows  - Move camera in free (FPS) mode\n"
           L"\n"
           L"---------\n"
           L" ADVICES\n"
           L"---------\n"
           L"\n"
           L"Some tips and tricks that make the race easier:\n"
           L"\n"
           L"-------------\n"
           L" NAVIGATION\n"
           L"-------------\n"
           L"\n"
           L"The stages are based on real-world map data, so a map helps to find the way.\n"
           L"Press the TAB key to show it; a red dot marks your car.\n"
           L"The map is not detailed, because the first navigation aid is the itinerary:\n"
           L"its signs show the right direction and warn of the dangerous places.\n"
           L"\n"
           L"The map pictures are made from freely available map data.\n"
           L"\n"
           L"-------------\n"
           L" ROADBLOCKS\n"
           L"-------------\n"
           L"\n"
           L"A higher speed does not automatically mean a better position at the finish.\n"
           L"A car that falls over must be reset with the 'R' key, which costs a penalty.\n"
           L"So some roadblocks are easier to pass at a lower speed.\n"
           L"\n"
           L"----------\n"
           L" CONTACT\n"
           L"----------\n"
           L"\n"
           L"Game design and programming: the Maront 2011 team.\n"
           L"\n"
           L"\n"
           L"Enjoy the game!\n"
           L"\n";
    return t;
}
