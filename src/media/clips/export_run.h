// A clip's export on a thread of its own.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "framework/thread.h"
#include "media/clips/clip_export.h"

// What the export's thread shares with whoever started it, who may stop it and go without waiting: the thread keeps
// its own reference, and the module stays loaded until it has ended.
class ExportRun {
 public:
  // Null when no thread could be started.
  static std::shared_ptr<ExportRun> Start(ClipExport job);

  // Set once the thread has let go of every file.
  HANDLE Ended() const { return m_ended.Handle(); }
  bool HasEnded() const { return m_ended.IsSet(); }
  // The export ends before its next frame, and leaves no part of a file behind.
  void Stop() { m_stopping = true; }
  bool IsStopping() const { return m_stopping; }
  ExportStep LastStep() const;
  // Once it has ended: whether every file was written.
  bool Succeeded() const { return m_succeeded; }

 private:
  void Run(const ClipExport& job);
  bool Proceed(const ExportStep& step);

  CEvent m_ended;
  std::atomic<bool> m_stopping = false;
  std::atomic<bool> m_succeeded = false;
  mutable std::mutex m_stepLock;
  ExportStep m_step;
};
