// The clip of one background-clip object, kept open while the operator scrubs.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/handle.h"
#include "framework/thread.h"
#include "imagekit/image.h"

// The players live on a thread of their own: the host calls from any thread, one after the other, and may release the
// handler from yet another, while a player must stay on the thread that made it. That thread opens the clip and its
// matte at the first grab and again whenever either path, or the size or time of either file, has changed.
class BackgroundClip {
 public:
  BackgroundClip();
  BackgroundClip(const BackgroundClip&) = delete;
  // Never waits: the thread closes the clip and ends by itself.
  ~BackgroundClip();

  // The frame at that size, blue first, multiplied by the matte beside the clip when `withMatte`. Nothing when the clip
  // cannot be opened or the frame cannot be decoded. Raises when the thread gives no answer within a few seconds of the
  // call, and from then on at once until it has answered.
  std::optional<imagekit::Image> Grab(const std::string& path, bool withMatte, int frame, imagekit::Size size);
  // Lends a grab's memory to the next one.
  void GiveBack(imagekit::Image frame);

  struct Exchange;

 private:
  std::shared_ptr<Exchange> m_exchange;
  UniqueHandle m_thread;
  // Set while no caller has the turn. Two callers at once take turns, and the wait for the turn counts towards the
  // few seconds that a grab is given, so that no call waits longer.
  CEvent m_turn{CEvent::Mode::kAutoReset};
};
