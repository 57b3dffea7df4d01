/*
 * Runs an export on its own thread, which reports each step and learns of a stop through Proceed.
 */
#include "media/clips/export_run.h"

#include "framework/scope.h"

std::shared_ptr<ExportRun> ExportRun::Start(ClipExport job) {
  auto run = std::make_shared<ExportRun>();
  if (!StartThread([run, job = std::move(job)] { run->Run(job); })) return nullptr;
  return run;
}

ExportStep ExportRun::LastStep() const {
  const std::scoped_lock lock(m_stepLock);
  return m_step;
}

void ExportRun::Run(const ClipExport& job) {
  // Made first so that it runs last: m_succeeded is final before the event tells anyone to read
  // it.
  const ScopeExit ended([this] { m_ended.Set(); });
  m_succeeded = ExportClip(job, [this](const ExportStep& step) { return Proceed(step); });
}

bool ExportRun::Proceed(const ExportStep& step) {
  const std::scoped_lock lock(m_stepLock);
  m_step = step;
  return !m_stopping;
}
