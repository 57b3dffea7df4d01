// The statically linked C++ run time expects to live as long as the process. Left alone, each load of the module would
// cost the host a TLS index, of which it has 1088, four handles and some memory.
#include <windows.h>
#include <pthread.h>

#include <bitset>

// The thread library's TLS callback.
extern "C" const PIMAGE_TLS_CALLBACK __xl_f;

extern "C" int __real_pthread_rwlock_wrlock(pthread_rwlock_t*);

namespace __gnu_cxx {
// Frees the reserve for exceptions.
void __freeres();
}  // namespace __gnu_cxx

namespace {

constexpr DWORD kTlsIndexes = TLS_MINIMUM_AVAILABLE + 1024;

bool g_processGoesOn = false;
// Guards the thread library's keys, and holds two semaphores.
pthread_rwlock_t* g_keysLock = nullptr;

// The library does not tell its index: it is the one that it clears when it hears that this thread has ended.
void ReleaseThreadLibrary() {
  pthread_self();
  std::bitset<kTlsIndexes> wasSet;
  for (DWORD index = 0; index < kTlsIndexes; ++index) wasSet[index] = TlsGetValue(index) != nullptr;
  __xl_f(nullptr, DLL_THREAD_DETACH, nullptr);
  for (DWORD index = 0; index < kTlsIndexes; ++index)
    if (wasSet[index] && !TlsGetValue(index)) TlsFree(index);
}

struct RuntimeCleanup {
  // Makes sure that the first lock taken is that of the keys.
  RuntimeCleanup() {
    pthread_key_t key;
    if (pthread_key_create(&key, nullptr) == 0) pthread_key_delete(key);
  }
  ~RuntimeCleanup() {
    // When the process ends, a thread that was killed may hold the run time's locks.
    if (!g_processGoesOn) return;
    ReleaseThreadLibrary();
    if (g_keysLock) pthread_rwlock_destroy(g_keysLock);
    __gnu_cxx::__freeres();
  }
};

// Made first, so destroyed after every other static object.
[[gnu::init_priority(101)]] RuntimeCleanup g_cleanup;

}  // namespace

extern "C" int __wrap_pthread_rwlock_wrlock(pthread_rwlock_t* lock) {
  if (!g_keysLock) g_keysLock = lock;
  return __real_pthread_rwlock_wrlock(lock);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void* processEnds) {
  if (reason == DLL_PROCESS_DETACH) g_processGoesOn = !processEnds;
  return TRUE;
}
