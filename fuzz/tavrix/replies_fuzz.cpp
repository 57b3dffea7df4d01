/*
 * Feeds the same bytes to each kind of reply twice, once as a single packet and once in small
 * pieces, and aborts if the results differ. A reading stops at the first complete result, at a
 * refused reply or at the end of the bytes.
 */
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

#include "stores/tavrix/replies.h"

namespace {

// A refused reply and one still incomplete at the end both give an empty result, and so compare
// equal.
template <class Reply, class Result>
auto Read(ByteSpan bytes, size_t pieceSize, Result resultOf) {
  Reply reply;
  std::optional<std::decay_t<std::invoke_result_t<Result, Reply&>>> result;
  try {
    for (ByteReader stream(bytes); !result && stream.Remaining() > 0;) {
      ByteReader packet(stream.Take(std::min(pieceSize, stream.Remaining())));
      if (reply.Feed(packet)) result = std::invoke(resultOf, reply);
    }
  } catch (const BadReply&) {
  }
  return result;
}

// How the bytes are cut into packets makes no difference.
template <class Reply, class Result>
void Check(ByteSpan bytes, Result resultOf) {
  // The input's length picks pieces of 1 to 7 bytes: 20 bytes are cut into 7, 7 and 6.
  if (Read<Reply>(bytes, bytes.size(), resultOf) != Read<Reply>(bytes, 1 + bytes.size() % 7, resultOf)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteSpan bytes(data, size);
  Check<ListReply>(bytes, &ListReply::Records);
  Check<RecordReply>(bytes, &RecordReply::Record);
  Check<ResolutionReply>(bytes, &ResolutionReply::Size);
  Check<ImageReply>(bytes, &ImageReply::TakeImage);
  Check<UploadReply>(bytes, [](UploadReply&) { return true; });
  return 0;
}
