#include <gmock/gmock.h>

#ifdef _WIN32
#include <winsock2.h>
#include <ole2.h>

#include "tests/support/dropped_failures.h"
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  // What a host has done before it loads anything.
  WSADATA sockets;
  if (FAILED(OleInitialize(nullptr)) || WSAStartup(MAKEWORD(2, 2), &sockets) != 0) return 2;
  // A crash must not swallow the name of the test that caused it.
  setvbuf(stdout, nullptr, _IONBF, 0);
#endif
  testing::InitGoogleMock(&argc, argv);
#ifdef _WIN32
  CheckDroppedFailuresAfterEachTest();
#endif
  return RUN_ALL_TESTS();
}
