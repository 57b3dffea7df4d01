#pragma once

#include <functional>

#include "browser/thumbnails/generation.h"
#include "framework/thread.h"

// The handle of a thread that several others wait for; may be null.
using SharedThread = std::shared_ptr<void>;

struct ThumbnailJob {
  FileKind kind;
  std::string path;
  int64_t modificationTime;
  uint64_t ticket;  // tells this request from every other one of the pane
};

struct ThumbnailResult {
  ThumbnailJob job;  // its time is the file's from before the pictures were made
  MadeThumbnail made;
};

struct ThumbnailResults {
  std::optional<std::vector<ThumbnailResult>> cached;  // once, ahead of everything made
  std::vector<ThumbnailResult> made;
};

// One visit's thread. It takes what it can from the folder's cache, makes the rest one file at a time, and then waits
// for more. It works on copies, and keeps its results until the pane, told by a posted message, fetches them.
class ThumbnailWorker {
 public:
  struct Parameters {
    HWND pane;
    std::string folder;  // empty for no cache
    std::vector<ThumbnailJob> jobs;
    SharedThread cacheWriter;  // of this folder
    SharedThread formerWorker;
    std::function<MadeThumbnail(FileKind, const std::string&)> make = MakeFileThumbnails;
  };

  explicit ThumbnailWorker(Parameters parameters);
  ThumbnailWorker(const ThumbnailWorker&) = delete;
  // Does not wait: the thread breaks off the picture that it is decoding, or finishes another file unheard, and posts
  // nothing more.
  ~ThumbnailWorker();

  const SharedThread& Thread() const { return m_thread; }
  // These go before the jobs that wait.
  void Add(const std::vector<ThumbnailJob>& jobs);

  // After WM_THUMBNAIL_RESULTS. One message stands for all the results that have piled up, from the cache or made.
  ThumbnailResults TakeResults();

 private:
  struct Shared;
  class Routine;

  const std::shared_ptr<Shared> m_shared;
  SharedThread m_thread;
};
