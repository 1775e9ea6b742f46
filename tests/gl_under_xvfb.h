// GL tests without a display: the test program runs the chosen tests of itself again under a
// private virtual X server (tests/with_xvfb.sh, Mesa's software renderer), its output in a log
// file of the build folder.
#pragma once

#include <cstdlib>
#include <string>

#include <unistd.h>

//! A virtual X server can be started.
inline bool HaveXvfb()
{
    return std::system("command -v Xvfb > /dev/null 2>&1") == 0;
}

//! Runs this test program's tests matching `filter` under a virtual display, its output into
//! `log`; true when they passed.
inline bool RunTestsUnderXvfb(const char* filter, const char* log)
{
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return false;
    // The software GL driver keeps a few allocations to the end of the process, beyond the reach
    // of the leak checker's stack walk: leaks are not checked in the GL child.
    const std::string cmd = std::string("ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" MARONT_GL_CHILD=1 '") +
                            MARONT_SOURCE_DIR + "/tests/with_xvfb.sh' -s \"-screen 0 640x480x24\" '" + self +
                            "' --gtest_filter='" + filter + "' > " + log + " 2>&1";
    return std::system(cmd.c_str()) == 0;
}
