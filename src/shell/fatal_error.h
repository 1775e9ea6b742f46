// The one way the game stops on an error it cannot recover from.
#pragma once

//! Box title format; the code fills it.
extern const char* const FATAL_ERROR_TITLE_FORMAT;

//! Longest text shown in the box; the console report carries the whole text.
constexpr int FATAL_ERROR_BOX_TEXT_MAX = 999;

//! Reports the error on stderr and in a message box, then ends the program with exit code 1.
[[noreturn]] void FatalError(int code, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
