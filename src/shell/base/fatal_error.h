// The one way the game stops on an error it cannot recover from.
//
// FatalError reports on stderr, shows the message box and ends the program with exit code 1.
// It ends the program only on the main thread. Raised on another thread (the map-reader thread
// builds tiles), it hands the error to the main thread and leaves the worker's job by throwing
// SFatalErrorOnWorker, which the thread's body catches to end the thread; the main thread ends
// the program with that error at its next RaisePendingFatalError (every frame, and while it
// waits for the worker).
#pragma once

//! Box title format; the code fills it.
extern const char* const FATAL_ERROR_TITLE_FORMAT;

//! Longest text shown in the box; the console report carries the whole text.
constexpr int FATAL_ERROR_BOX_TEXT_MAX = 999;

//! Thrown by FatalError on a thread other than the main thread, after the error was handed over.
struct SFatalErrorOnWorker
{
};

//! Reports the error on stderr and in a message box, then ends the program with exit code 1.
//! On another thread: hands the error to the main thread and throws SFatalErrorOnWorker.
[[noreturn]] void FatalError(int code, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

//! On the main thread: ends the program through FatalError when another thread handed an error
//! over. Elsewhere, or with no error handed over, it does nothing.
void RaisePendingFatalError();

//! An error handed over by another thread waits for the main thread.
bool FatalErrorPending();

//! Shows the message box (title, text); the platform's box unless replaced (tests record it).
extern void (*fatalErrorBox)(const char* title, const char* text);
