/*
 * Starts this same test program again as a victim, kills it at a random moment and tells whether a
 * write was under way. The two processes share a VictimRecord through a named mapping, and a named
 * event tells the killer that the first write has begun. The Killer must exist first, since it
 * creates both objects and the Victim only opens them. The victim has to repeat its rounds until
 * it is killed, calling EndRound after each.
 */
#include "tests/support/killing.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

// Written by the victim without a call to the system, so that no moment between two writes is long.
struct VictimRecord {
  // Outlives the victim, because the killer has the record mapped too.
  volatile LONG writing;
  volatile LONG rounds;
};

namespace {

// Both sides find each other by these fixed names, so only one Killer may be at work in a session
// at a time.
constexpr char kVictimVariable[] = "BRINDLECOVE_VICTIM_PATH";
constexpr char kBegunEvent[] = "BrindlecoveVictimHasBegun";
constexpr char kRecordMapping[] = "BrindlecoveVictimRecord";
constexpr DWORD kLimit = 120'000;  // to end a failing test, far beyond what a busy machine needs

VictimRecord* MapRecord(HANDLE mapping) {
  return static_cast<VictimRecord*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(VictimRecord)));
}

double Now() {
  LARGE_INTEGER ticks, frequency;
  QueryPerformanceCounter(&ticks);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(ticks.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// A seed from the environment repeats the drawn moments. Text that is no number gives 0.
unsigned FreshSeed() {
  if (const char* const given = getenv("BRINDLECOVE_KILL_SEED"))
    return static_cast<unsigned>(strtoul(given, nullptr, 10));
  LARGE_INTEGER ticks;
  QueryPerformanceCounter(&ticks);
  return std::random_device()() ^ static_cast<unsigned>(ticks.QuadPart) ^ GetCurrentProcessId();
}

void Kill(HANDLE process) {
  TerminateProcess(process, 1);
  // TerminateProcess returns before the process has ended. Without the wait the victim could still
  // change the record.
  WaitForSingleObject(process, INFINITE);
}

// Waits most of the time away and spins for the last millisecond, which a wait would overshoot.
bool StaysAliveUntil(HANDLE process, double moment) {
  if (const double rest = moment - Now(); rest > 0.001) {
    // The cast drops the fraction: with 5.4 ms left it waits 4 ms and spins for the rest. Any
    // result but a timeout means that the process did not live on.
    if (WaitForSingleObject(process, static_cast<DWORD>((rest - 0.001) * 1000)) != WAIT_TIMEOUT) return false;
  }
  while (Now() < moment) YieldProcessor();
  return WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
}

}  // namespace

int WantedKills() {
  const char* const wanted = getenv("BRINDLECOVE_KILLS");
  return wanted ? atoi(wanted) : 4;
}

Victim::Victim()
    : m_mapping(OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, kRecordMapping)),
      m_begun(OpenEvent(EVENT_MODIFY_STATE, FALSE, kBegunEvent)),
      m_record(m_mapping ? MapRecord(m_mapping.get()) : nullptr) {
  const char* const path = getenv(kVictimVariable);
  if (!path || !m_record || !m_begun) throw std::runtime_error("Only another test may start this one");
  m_path = path;
}

Victim::~Victim() { UnmapViewOfFile(m_record); }

// The killer's clock starts inside the first write.
bool Victim::Writes(const std::function<bool()>& write) {
  // The write lies wholly between the two exchanges, so a victim killed at 0 was not inside it. A
  // 1 can also mean that the write was about to start or had just returned.
  InterlockedExchange(&m_record->writing, 1);
  // The exchange empties m_begun, so the event is set once and its handle is closed at the end of
  // the statement.
  if (m_begun) SetEvent(std::exchange(m_begun, nullptr).get());
  const bool done = write();
  InterlockedExchange(&m_record->writing, 0);
  return done;
}

void Victim::EndRound() { InterlockedIncrement(&m_record->rounds); }

struct Killer::Started {
  UniqueHandle process, thread;
};

// The mapping has no file of its own behind it. The event resets itself when a wait takes it, so
// each Start waits for its own victim.
Killer::Killer(std::string victimTest)
    : m_victimTest(std::move(victimTest)),
      m_seed(FreshSeed()),
      m_random(m_seed),
      m_mapping(
          CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(VictimRecord), kRecordMapping)),
      m_begun(CreateEvent(nullptr, FALSE, FALSE, kBegunEvent)),
      m_record(m_mapping ? MapRecord(m_mapping.get()) : nullptr) {
  if (!m_record || !m_begun) throw std::runtime_error("cannot share a record with the victims");
  printf("%s: BRINDLECOVE_KILL_SEED=%u repeats the moments\n", Seed().c_str(), m_seed);
}

Killer::~Killer() { UnmapViewOfFile(m_record); }

std::string Killer::Seed() const { return "kill seed " + std::to_string(m_seed); }

Killer::Started Killer::Start(const std::string& path) {
  // The victim killed before may have left a 1 here and rounds already counted.
  InterlockedExchange(&m_record->writing, 0);
  InterlockedExchange(&m_record->rounds, 0);
  // The child inherits this environment, so the path must be set before CreateProcess.
  SetEnvironmentVariable(kVictimVariable, path.c_str());
  char program[MAX_PATH];
  GetModuleFileName(nullptr, program, MAX_PATH);
  // The * matches whatever stands ahead of the test's name, a suite or a DISABLED_ mark. The word
  // "victim" only fills the place of the program's name.
  std::string command = "victim --gtest_also_run_disabled_tests --gtest_brief=1 --gtest_filter=*" + m_victimTest;
  STARTUPINFO startup{sizeof startup};
  PROCESS_INFORMATION started;
  if (!CreateProcess(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
    throw std::runtime_error("cannot start the victim");
  Started victim{UniqueHandle(started.hProcess), UniqueHandle(started.hThread)};

  const HANDLE either[] = {m_begun.get(), victim.process.get()};
  // The event stands first, so it wins when the process has ended as well; the caller then notices
  // that end.
  if (WaitForMultipleObjects(2, either, FALSE, kLimit) != WAIT_OBJECT_0) {
    Kill(victim.process.get());
    throw std::runtime_error("the victim did not begin");
  }
  return victim;
}

double Killer::TimeRound(const std::string& path) {
  constexpr int kRounds = 2;
  const Started victim = Start(path);
  const double start = Now();
  // Spun for, since a wait would take longer than some rounds.
  while (m_record->rounds < kRounds) {
    if (Now() - start > kLimit / 1000.0 || WaitForSingleObject(victim.process.get(), 0) != WAIT_TIMEOUT) {
      Kill(victim.process.get());
      throw std::runtime_error("the victim did not finish its rounds");
    }
    YieldProcessor();
  }
  const double round = (Now() - start) / kRounds;
  Kill(victim.process.get());
  return round;
}

bool Killer::KillAtRandom(const std::string& path) {
  if (m_round == 0) m_round = TimeRound(path);
  const Started victim = Start(path);
  // Drawn from one round's length and counted from the start of the first write: with rounds of 15
  // ms, the kill falls within the first 15 ms.
  const double moment = Now() + std::uniform_real_distribution<double>(0, m_round)(m_random);
  if (!StaysAliveUntil(victim.process.get(), moment)) throw std::runtime_error("the victim ended by itself");
  Kill(victim.process.get());
  // Read after Kill has waited for the end, so the value is final.
  return m_record->writing != 0;
}
