// The check at the end of every test: a test fails when more or fewer failures were dropped than it says it expects.
// A guard that has nobody to tell drops a failure (GuardQuietly); the stand-in host adds what the module that it loaded
// dropped, as it lets the module go.
#pragma once

// The running test drops `count` more failures, anywhere until it has ended: in its body, as its fixture closes the
// browser, or as the module unloads.
void ExpectDroppedFailures(long count);

// main calls this once.
void CheckDroppedFailuresAfterEachTest();
