// The statically linked C++ run time expects to live as long as the process. Left alone, each load of the module would
// cost the host a TLS index, of which it has 1088, four handles and some memory.
//
// Some memory stays behind all the same. The thread library keeps the record of the thread that unloads the module for
// reuse (480 bytes; 184 in the 32-bit build) and the list of its keys' destructors (a pointer for each key), and only
// it could free them. In the 32-bit build the unwinder locks its mutex once more when it forgets the module's frames,
// which is after everything here, so that mutex is made anew and stays (20 bytes).
//
// What follows knows the thread library of the MinGW-w64 runtime 10.0.0 and the run time of GCC 12 as Debian 12 builds
// them, and the build leaves it out for any other (cmake/runtime_cleanup.cmake).
#include <windows.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <optional>

// The thread library's TLS callback, and its record of a thread by the thread's number.
extern "C" const PIMAGE_TLS_CALLBACK __xl_f;
extern "C" void* __pth_gpointer_locked(pthread_t thread);

extern "C" IMAGE_DOS_HEADER __ImageBase;

extern "C" int __real_pthread_rwlock_wrlock(pthread_rwlock_t*);
extern "C" int __real_pthread_mutex_lock(pthread_mutex_t*);
extern "C" int __real_pthread_mutex_trylock(pthread_mutex_t*);

namespace __gnu_cxx {
// Frees the reserve for exceptions.
void __freeres();
}  // namespace __gnu_cxx

namespace {

constexpr DWORD kTlsIndexes = TLS_MINIMUM_AVAILABLE + 1024;

bool g_processGoesOn = false;
// Guards the thread library's keys, and holds two semaphores. It is the lock that the library takes for writing while
// the first key is made here.
pthread_rwlock_t* g_keysLock = nullptr;
DWORD g_threadMakingKey = 0;

// The thread library makes a mutex that was set up statically when it is first locked, and frees it only in
// pthread_mutex_destroy, which the run time never calls for its own. Those that lie in this module are noted here.
constexpr LONG kMaxStaticMutexes = 64;
pthread_mutex_t* g_staticMutexes[kMaxStaticMutexes];
LONG g_staticMutexCount = 0;

bool IsUnmade(pthread_mutex_t& mutex) {
  const pthread_mutex_t value = std::atomic_ref(mutex).load(std::memory_order_relaxed);
  return value == PTHREAD_MUTEX_INITIALIZER || value == PTHREAD_RECURSIVE_MUTEX_INITIALIZER ||
         value == PTHREAD_ERRORCHECK_MUTEX_INITIALIZER;
}

bool LiesInThisModule(const void* address) {
  const auto base = reinterpret_cast<uintptr_t>(&__ImageBase);
  const auto& headers = *reinterpret_cast<const IMAGE_NT_HEADERS*>(base + __ImageBase.e_lfanew);
  return reinterpret_cast<uintptr_t>(address) - base < headers.OptionalHeader.SizeOfImage;
}

// Two threads that lock a mutex first at the same time may both note it; destroying it twice does no harm.
void NoteStaticMutex(pthread_mutex_t* mutex) {
  if (!IsUnmade(*mutex) || !LiesInThisModule(mutex)) return;
  const LONG slot = InterlockedIncrement(&g_staticMutexCount) - 1;
  if (slot < kMaxStaticMutexes) g_staticMutexes[slot] = mutex;
}

// Last, since the library and the reserve for exceptions lock theirs up to the end.
void DestroyStaticMutexes() {
  for (LONG slot = 0; slot < std::min(g_staticMutexCount, kMaxStaticMutexes); ++slot)
    pthread_mutex_destroy(g_staticMutexes[slot]);
}

// The library does not tell its TLS index. It is the one whose value on this thread is the library's record of the
// thread. Nothing when no index holds the record, or more than one: those would be another module's of the host.
std::optional<DWORD> ThreadLibraryIndex() {
  const void* const record = __pth_gpointer_locked(pthread_self());
  std::optional<DWORD> found;
  for (DWORD index = 0; record && index < kTlsIndexes; ++index) {
    if (TlsGetValue(index) != record) continue;
    if (found) return std::nullopt;
    found = index;
  }
  return found;
}

// The library clears its index when it hears that this thread has ended, which is the sign that it is done with it.
void ReleaseThreadLibrary() {
  const std::optional<DWORD> index = ThreadLibraryIndex();
  __xl_f(nullptr, DLL_THREAD_DETACH, nullptr);
  if (index && !TlsGetValue(*index)) TlsFree(*index);
}

struct RuntimeCleanup {
  // Finds the lock of the keys.
  RuntimeCleanup() {
    g_threadMakingKey = GetCurrentThreadId();
    pthread_key_t key;
    if (pthread_key_create(&key, nullptr) == 0) pthread_key_delete(key);
    g_threadMakingKey = 0;
  }
  ~RuntimeCleanup() {
    // When the process ends, a thread that was killed may hold the run time's locks.
    if (!g_processGoesOn) return;
    ReleaseThreadLibrary();
    if (g_keysLock) pthread_rwlock_destroy(g_keysLock);
    __gnu_cxx::__freeres();
    DestroyStaticMutexes();
  }
};

// Made first, so destroyed after every other static object.
[[gnu::init_priority(101)]] RuntimeCleanup g_cleanup;

}  // namespace

extern "C" int __wrap_pthread_rwlock_wrlock(pthread_rwlock_t* lock) {
  if (!g_keysLock && g_threadMakingKey == GetCurrentThreadId() && LiesInThisModule(lock)) g_keysLock = lock;
  return __real_pthread_rwlock_wrlock(lock);
}

extern "C" int __wrap_pthread_mutex_lock(pthread_mutex_t* mutex) {
  NoteStaticMutex(mutex);
  return __real_pthread_mutex_lock(mutex);
}

extern "C" int __wrap_pthread_mutex_trylock(pthread_mutex_t* mutex) {
  NoteStaticMutex(mutex);
  return __real_pthread_mutex_trylock(mutex);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void* processEnds) {
  if (reason == DLL_PROCESS_DETACH) g_processGoesOn = !processEnds;
  return TRUE;
}
