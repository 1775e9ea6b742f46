/*
 * Formats the message, writes it whole to stderr, shows a shortened copy in a message box and ends
 * the program. The console report is flushed before the box opens, so it does not depend on the
 * box.
 */
#include "shell/fatal_error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "os_message_box.h"

const char* const FATAL_ERROR_TITLE_FORMAT = "Maront 2011 - code: %d";

static const char* const ERROR_LABEL = "Maront 2011 error";

void FatalError(int code, const char* format, ...)
{
    char title[64];
    std::snprintf(title, sizeof title, FATAL_ERROR_TITLE_FORMAT, code);

    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up a va_list, so it works on a copy and `args` stays fresh for the real
    // formatting.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // The + 1 counts the terminating zero; a failed measurement leaves the text empty.
    if (length > 0)
        std::vsnprintf(&text[0], text.size() + 1, format, args);
    va_end(args);

    std::fflush(stdout);
    std::fflush(stderr);
    if (code != 0)
        std::fprintf(stderr, "\n%s - code: %d: ", ERROR_LABEL, code);
    else
        std::fprintf(stderr, "\n%s: ", ERROR_LABEL);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);

    const std::string boxText = text.substr(0, FATAL_ERROR_BOX_TEXT_MAX);
    OsShowErrorBox(title, boxText.c_str());
    std::exit(1);
}
