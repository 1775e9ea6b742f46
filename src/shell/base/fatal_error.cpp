/*
 * Ends the program on the main thread and passes errors from other threads to it. FatalError
 * formats the message, then either goes straight to ReportAndExit or stores the error in the
 * shared SPendingError and throws. The main thread picks it up in RaisePendingFatalError, which
 * takes the same exit path. The mutex guards the stored flag, code and text.
 */
#include "shell/base/fatal_error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "os_message_box.h"

const char* const FATAL_ERROR_TITLE_FORMAT = "Maront 2011 - code: %d";

void (*fatalErrorBox)(const char* title, const char* text) = OsShowErrorBox;

namespace {

const char* const ERROR_LABEL = "Maront 2011 error";

// Static initialisation runs on the main thread, before main.
const std::thread::id mainThreadId = std::this_thread::get_id();

struct SPendingError
{
    std::mutex lock;
    bool pending = false;
    int code = 0;
    std::string text;
};

SPendingError& Pending()
{
    static SPendingError* pending = new SPendingError;  // never freed: a worker may still use it at exit
    return *pending;
}

// Measures first, then writes. The measuring call uses up its argument list, so it works on a
// copy. A formatting failure or an empty message gives an empty string.
std::string Format(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(&text[0], text.size() + 1, format, args);
    return text;
}

[[noreturn]] void ReportAndExit(int code, const std::string& text)
{
    char title[64];
    std::snprintf(title, sizeof title, FATAL_ERROR_TITLE_FORMAT, code);
    // Flushing stdout first puts earlier console output ahead of the error. The full report is
    // written before the box opens, so it is already there while the box waits for the user.
    std::fflush(stdout);
    std::fflush(stderr);
    if (code != 0)
        std::fprintf(stderr, "\n%s - code: %d: ", ERROR_LABEL, code);
    else
        std::fprintf(stderr, "\n%s: ", ERROR_LABEL);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);

    const std::string boxText = text.substr(0, FATAL_ERROR_BOX_TEXT_MAX);
    // A null fatalErrorBox skips the box; the program still exits with code 1.
    if (fatalErrorBox)
        fatalErrorBox(title, boxText.c_str());
    std::exit(1);
}

}  // namespace

void FatalError(int code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = Format(format, args);
    va_end(args);

    if (std::this_thread::get_id() == mainThreadId)
        ReportAndExit(code, text);

    // Another thread may not end the process under the main thread's feet: the first error is
    // handed over, and the worker leaves its job.
    SPendingError& p = Pending();
    {
        std::lock_guard<std::mutex> guard(p.lock);
        // Later errors are dropped, so the main thread reports the first one stored. The flag is
        // never cleared.
        if (!p.pending)
        {
            p.pending = true;
            p.code = code;
            p.text = text;
        }
    }
    throw SFatalErrorOnWorker();
}

void RaisePendingFatalError()
{
    if (std::this_thread::get_id() != mainThreadId)
        return;
    SPendingError& p = Pending();
    int code;
    std::string text;
    {
        // Copies the error out and releases the lock before reporting: std::exit does not unwind
        // the stack, so a guard still held here would stay locked and block a worker that asks for
        // the error state.
        std::lock_guard<std::mutex> guard(p.lock);
        if (!p.pending)
            return;
        code = p.code;
        text = p.text;
    }
    ReportAndExit(code, text);
}

bool FatalErrorPending()
{
    SPendingError& p = Pending();
    std::lock_guard<std::mutex> guard(p.lock);
    return p.pending;
}
