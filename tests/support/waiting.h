#pragma once

#include <chrono>
#include <functional>

// Dispatches this thread's messages until the condition holds. The limit is there to end a failing test, and is far
// longer than a busy machine needs.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition,
                             std::chrono::seconds limit = std::chrono::seconds(60));
