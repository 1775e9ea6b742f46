// Threads for the game's worker: create, wait for the end with a time-out, close.
//
// A small stand-in for the system thread services the game was written against. A thread
// runs one function with one argument; its owner may wait for it to end with a time-out and
// must close the handle once. Closing a thread that still runs detaches it: the thread goes
// on and its handle's resources are freed when it ends.
#pragma once

//! The function a thread runs; its result is the thread's exit code.
typedef unsigned (*OsThreadFunction)(void* argument);

//! One thread; opaque to its owner.
struct OsThread;

//! Starts a thread that runs function(argument) at once. Gives null when no thread can be
//! made. threadId (may be null) receives the system's id of the new thread.
OsThread* OsCreateThread(OsThreadFunction function, void* argument, unsigned* threadId);

//! Waits at most timeoutMs for the thread to end; true when it has ended. A null thread
//! counts as ended.
bool OsWaitThread(OsThread* thread, unsigned timeoutMs);

//! Waits for the thread to end, however long it takes; a null thread returns at once.
void OsJoinThread(OsThread* thread);

//! Frees the handle (null is allowed). A thread that still runs is detached, not stopped.
void OsCloseThread(OsThread* thread);

//! The system's id of the calling thread.
unsigned OsCurrentThreadId();

//! Sleeps the calling thread for ms milliseconds.
void OsSleep(unsigned ms);
