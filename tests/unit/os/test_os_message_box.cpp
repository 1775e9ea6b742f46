/*
 * Tests OsShowErrorBox from outside, since the call holds its caller until the box is closed. A
 * forked child shows the box while the test process finds the window over its own X connection,
 * sends it made-up keys, clicks or close requests, and judges the result by whether the child
 * exits with code 0. The X tests share one private Xvfb, whose process id and display name are
 * static, while each test opens its own connection to it. A child that doesn't end in time is
 * killed, so a failure can't stall the run.
 */
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "os_message_box.h"

extern char** environ;

namespace
{

// Runs OsShowErrorBox in a child process; gives the child's id.
pid_t ShowBoxInChild(const char* display, const char* title, const char* text)
{
    const pid_t child = fork();
    // DISPLAY is changed in the child alone, so the test process keeps its own environment. If
    // fork fails, the caller gets -1, which is why the tests assert that the id is above 0.
    if (child == 0)
    {
        alarm(30);  // a box that never closes ends the child
        if (display)
            setenv("DISPLAY", display, 1);
        else
            unsetenv("DISPLAY");
        OsShowErrorBox(title, text);
        // _exit skips the exit handlers and stream flushing that the child copied from the test
        // process, which would otherwise run twice.
        _exit(0);
    }
    return child;
}

// Waits at most timeoutMs for the child; true when it ended with exit code 0.
bool ChildEnded(pid_t child, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (std::chrono::steady_clock::now() < end)
    {
        // WNOHANG gives 0 while the child runs. A child ended by a signal, such as the alarm's,
        // fails WIFEXITED and so doesn't count as a proper end.
        const pid_t r = waitpid(child, &status, WNOHANG);
        if (r == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

void KillChild(pid_t child)
{
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

TEST(OsMessageBox, DisabledBoxReturnsAtOnce)
{
    osErrorBoxEnabled = false;
    OsShowErrorBox("title", "text");
    // The flag is global and a forked child inherits it, so leaving it off would keep the boxes of
    // later tests from showing.
    osErrorBoxEnabled = true;
}

TEST(OsMessageBox, WithoutADisplayItReturnsAtOnce)
{
    const pid_t child = ShowBoxInChild(nullptr, "no display", "text");
    ASSERT_GT(child, 0);
    const bool ended = ChildEnded(child, 10000);
    if (!ended)
        KillChild(child);
    EXPECT_TRUE(ended);
}

// A private X server for the box tests; skipped where Xvfb is not installed.
class OsMessageBoxOnX : public ::testing::Test
{
protected:
    // Two servers started at once can both pick the same display number, and the loser exits;
    // so a server counts as started only once a client has connected to it.
    static void SetUpTestSuite()
    {
        if (access("/usr/bin/Xvfb", X_OK) != 0)
            return;
        for (int attempt = 0; attempt < 5 && display.empty(); ++attempt)
        {
            StartServer();
            if (display.empty())
            {
                TearDownTestSuite();
                continue;
            }
            // Tries for about 2 s (100 times 20 ms). On failure the server is stopped and display
            // cleared, since the outer loop goes on only while display is empty.
            Display* probe = nullptr;
            for (int i = 0; i < 100 && !probe; ++i)
            {
                probe = XOpenDisplay(display.c_str());
                if (!probe)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (probe)
            {
                XCloseDisplay(probe);
                break;
            }
            TearDownTestSuite();
            display.clear();
        }
    }

    static void StartServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::string fd = std::to_string(fds[1]);
        // -displayfd lets the server choose a free display number and write it to the pipe when it
        // is ready. -noreset keeps it from resetting when its last client leaves, as happens when
        // the probe connection is closed.
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24",
                              "-nolisten", "tcp", "-noreset", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // The server must not hold the test's output: a server left behind by a crashed test
        // would keep the test runner waiting for the end of that output.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawn(&server, "/usr/bin/Xvfb", &actions, nullptr,
                                   const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its write end: if the server dies without writing, the pipe then
        // reports its end and read gives 0, instead of poll waiting out the 15 s.
        close(fds[1]);
        if (rc != 0)
        {
            server = 0;
            close(fds[0]);
            return;
        }
        pollfd p{fds[0], POLLIN, 0};
        // read takes at most 15 of the 16 zeroed bytes, so the text stays terminated. For "99\n"
        // atoi stops at the line break and display becomes ":99".
        char number[16] = {0};
        if (poll(&p, 1, 15000) == 1 && read(fds[0], number, sizeof number - 1) > 0)
            display = std::string(":") + std::to_string(std::atoi(number));
        close(fds[0]);
    }

    static void TearDownTestSuite()
    {
        if (server > 0)
        {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
            server = 0;
        }
    }

    void SetUp() override
    {
        // On a loaded machine the private server can vanish (another server took its display
        // number): start a new one then.
        for (int attempt = 0; attempt < 3 && !x; ++attempt)
        {
            for (int i = 0; i < 50 && !x && !display.empty(); ++i)
            {
                x = XOpenDisplay(display.c_str());
                if (!x)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (!x)
            {
                TearDownTestSuite();
                display.clear();
                SetUpTestSuite();
            }
        }
        if (display.empty() && access("/usr/bin/Xvfb", X_OK) != 0)
            GTEST_SKIP() << "no X server for the box";
        ASSERT_NE(x, nullptr) << "no connection to the private X server " << display;
    }

    void TearDown() override
    {
        if (x)
            XCloseDisplay(x);
    }

    //! The viewable top-level window with this title; 0 after 10 s.
    Window FindBox(const char* title)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end)
        {
            // No window manager runs on the private server to wrap the box in a frame, so the box
            // is a direct child of the root window. Names and the child list are allocated by Xlib
            // and must go back through XFree.
            Window root = DefaultRootWindow(x), parent, *children = nullptr;
            unsigned count = 0;
            Window found = 0;
            if (XQueryTree(x, root, &root, &parent, &children, &count))
            {
                for (unsigned i = 0; i < count && !found; ++i)
                {
                    char* name = nullptr;
                    XWindowAttributes a;
                    if (XFetchName(x, children[i], &name) && name)
                    {
                        if (std::strcmp(name, title) == 0 &&
                            XGetWindowAttributes(x, children[i], &a) &&
                            a.map_state == IsViewable)
                            found = children[i];
                        XFree(name);
                    }
                }
                if (children)
                    XFree(children);
            }
            if (found)
                return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }

    // XSendEvent delivers to the window itself, so the box needs no keyboard focus. The keysym is
    // turned into this server's keycode, since a key event carries no keysym. XFlush is needed
    // because Xlib holds requests back until its buffer is sent.
    void SendKey(Window w, KeySym key)
    {
        XEvent e{};
        e.xkey.type = KeyPress;
        e.xkey.display = x;
        e.xkey.window = w;
        e.xkey.root = DefaultRootWindow(x);
        e.xkey.same_screen = True;
        e.xkey.keycode = XKeysymToKeycode(x, key);
        XSendEvent(x, w, True, KeyPressMask, &e);
        XFlush(x);
    }

    void SendClick(Window w, int px, int py)
    {
        for (int type : {ButtonPress, ButtonRelease})
        {
            XEvent e{};
            e.xbutton.type = type;
            e.xbutton.display = x;
            e.xbutton.window = w;
            e.xbutton.root = DefaultRootWindow(x);
            e.xbutton.same_screen = True;
            e.xbutton.button = Button1;
            e.xbutton.x = px;
            e.xbutton.y = py;
            XSendEvent(x, w, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
        }
        XFlush(x);
    }

    void SendClose(Window w)
    {
        // The message a window manager sends for its close button: type WM_PROTOCOLS, with
        // WM_DELETE_WINDOW in the first long. With an empty event mask the server hands it to the
        // client that created the window.
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(x, w, False, NoEventMask, &e);
        XFlush(x);
    }

    static pid_t server;
    static std::string display;
    Display* x = nullptr;
};

pid_t OsMessageBoxOnX::server = 0;
std::string OsMessageBoxOnX::display;

TEST_F(OsMessageBoxOnX, ClosesOnReturnEscapeAndTheWindowManagersClose)
{
    std::string longText = "unable to read text heightmap: data/bigterrains/";
    longText += std::string(300, 'x') + "\nsecond line\n\n" + std::string(600, 'w') + " end";
    longText.resize(999);

    struct Way
    {
        const char* title;
        std::function<void(Window)> close;
    };
    // The titles differ, so FindBox can't pick up a window left from the round before.
    const Way ways[] = {
        {"Maront 2011 - code: 4", [&](Window w) { SendKey(w, XK_Return); }},
        {"Maront 2011 - code: 5", [&](Window w) { SendKey(w, XK_Escape); }},
        {"Maront 2011 - code: 6", [&](Window w) { SendClose(w); }},
    };
    for (const Way& way : ways)
    {
        const pid_t child = ShowBoxInChild(display.c_str(), way.title, longText.c_str());
        ASSERT_GT(child, 0);
        const Window box = FindBox(way.title);
        if (!box)
        {
            KillChild(child);
            FAIL() << "no box titled " << way.title;
        }
        SendKey(box, XK_a);  // other keys leave it open
        way.close(box);
        const bool ended = ChildEnded(child, 10000);
        if (!ended)
            KillChild(child);
        EXPECT_TRUE(ended) << way.title;
    }
}

TEST_F(OsMessageBoxOnX, ClosesOnAClickOfOkButNotElsewhere)
{
    const char* title = "Maront 2011 - code: 1";
    const pid_t child = ShowBoxInChild(display.c_str(), title, "Cannot initialize Irrlicht device!");
    ASSERT_GT(child, 0);
    const Window box = FindBox(title);
    if (!box)
    {
        KillChild(child);
        FAIL() << "no box";
    }
    // The click on the button is reckoned from the real size. In a box 200 pixels high it lands at
    // y = 200 - 16 - 13 = 171, the middle of a button reaching from 158 to 184.
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(x, box, &a));

    SendClick(box, 3, 3);
    // Gives the box time to act on the click; waitpid then returns 0 as long as the child still
    // runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "a click beside the button closed the box";

    // The OK button sits centred at the bottom, 16 pixels above the edge, 26 pixels high.
    SendClick(box, a.width / 2, a.height - 16 - 13);
    const bool ended = ChildEnded(child, 10000);
    if (!ended)
        KillChild(child);
    EXPECT_TRUE(ended);
}

}  // namespace
