#include <gtest/gtest.h>

#include <string>

#include "os_message_box.h"
#include "shell/fatal_error.h"

namespace
{
void RaiseHeightmapError()
{
    osErrorBoxEnabled = false;
    FatalError(4, "unable to read text heightmap: %s", "data/bigterrains/x/map.txt");
}

void RaiseLongError()
{
    osErrorBoxEnabled = false;
    const std::string text(1500, 'x');
    FatalError(7, "%s", text.c_str());
}

void RaiseCodeZero()
{
    osErrorBoxEnabled = false;
    FatalError(0, "broken");
}
}  // namespace

TEST(FatalError, ReportsOnStderrAndExitsWithOne)
{
    EXPECT_EXIT(RaiseHeightmapError(), ::testing::ExitedWithCode(1),
                "^\nMaront 2011 error - code: 4: unable to read text heightmap: "
                "data/bigterrains/x/map.txt\n$");
}

TEST(FatalError, ConsoleCarriesTheWholeText)
{
    EXPECT_EXIT(RaiseLongError(), ::testing::ExitedWithCode(1), "code: 7: x{1500}\n$");
}

TEST(FatalError, CodeZeroHasNoCode)
{
    EXPECT_EXIT(RaiseCodeZero(), ::testing::ExitedWithCode(1), "^\nMaront 2011 error: broken\n$");
}

TEST(FatalError, TitleCarriesTheCode)
{
    char title[64];
    snprintf(title, sizeof title, FATAL_ERROR_TITLE_FORMAT, 4);
    EXPECT_STREQ("Maront 2011 - code: 4", title);
}
