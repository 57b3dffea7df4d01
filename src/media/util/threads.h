// Keeping a thread's windows alive during long work, and ending workers.
#pragma once

#include <windows.h>

// False when the thread is asked to quit: the request stays in the queue, and the caller ends its work.
bool PumpWaitingMessages();
void PumpWindowMessages(HWND window);

// Sets the event, if there is one, until the thread has ended or the time-out (ms, or INFINITE) has passed. False when
// there is no thread or it still runs; it is then left to finish alone, since a thread that is ended from outside
// keeps every lock that it holds, the heap's among them.
bool StopWorkerThread(HANDLE thread, HANDLE stopEvent, DWORD timeout);
