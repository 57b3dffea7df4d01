// load_costs FILE...: for each group of files, the greatest charge that a whole load and a thumbnail's load held at
// once, and the longest each took, with vipsthumbnail's peak resident memory for the same files where it reads them.
// A file's group is its name up to the last '-', as in "tiff-deflate-1m.tif", so that one coding's files of several
// sizes make one row. The native build is sanitized: its times are several times those of the module's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "imagekit/budget.h"
#include "media/imaging/image_ex.h"

namespace {

struct Cost {
  uint64_t bytes = 0;
  double seconds = 0;
  int refused = 0;

  void Add(const Cost& other) {
    bytes = std::max(bytes, other.bytes);
    seconds = std::max(seconds, other.seconds);
    refused += other.refused;
  }
};

struct Row {
  int files = 0;
  uint64_t largestFile = 0;
  Cost whole, reduced;
  std::optional<uint64_t> peerBytes;  // vipsthumbnail's peak, when it read every file
  bool peerFailed = false;
};

template <class Load>
Cost Measure(Load load) {
  const imagekit::LoadBudget measure(SIZE_MAX);
  const auto start = std::chrono::steady_clock::now();
  const bool ok = load();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {measure.Peak(), seconds, ok ? 0 : 1};
}

// Its peak resident memory, read from GNU time.
std::optional<uint64_t> PeerPeak(const std::string& path) {
  const std::string command = "/usr/bin/time -f '%x %M' vipsthumbnail '" + path +
                              "' -s 100x75 -o /tmp/load_costs_thumbnail.png 2>&1 >/dev/null | tail -n 1";
  FILE* const pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  int status = -1;
  unsigned long long kilobytes = 0;
  const int read = std::fscanf(pipe, "%d %llu", &status, &kilobytes);
  pclose(pipe);
  if (read != 2 || status != 0) return std::nullopt;
  return kilobytes << 10;
}

std::string GroupOf(const std::string& path) {
  const std::string name = path.substr(path.find_last_of('/') + 1);
  return name.substr(0, name.find_last_of('-'));
}

double MiB(uint64_t bytes) { return bytes / 1048576.0; }

}  // namespace

int main(int count, char** arguments) {
  std::map<std::string, Row> rows;
  for (int i = 1; i < count; ++i) {
    std::ifstream in(arguments[i], std::ios::binary);
    const Bytes file{std::istreambuf_iterator<char>(in), {}};
    Row& row = rows[GroupOf(arguments[i])];
    ++row.files;
    row.largestFile = std::max<uint64_t>(row.largestFile, file.size());
    CISImageEx image;
    row.whole.Add(Measure([&] { return image.LoadMemory(file) == imagekit::kOk; }));
    row.reduced.Add(Measure([&] {
      return image.LoadReduced(file, {100, 75}) == imagekit::kOk && image.ResizeToFit({100, 75}) == imagekit::kOk;
    }));
    if (const std::optional<uint64_t> peer = PeerPeak(arguments[i]))
      row.peerBytes = std::max(row.peerBytes.value_or(0), *peer);
    else
      row.peerFailed = true;
  }
  std::printf("%-28s %5s %9s | %10s %8s %7s | %10s %8s %7s | %12s\n", "Coding", "Files", "Largest", "Whole MiB",
              "Seconds", "Refused", "Thumb MiB", "Seconds", "Refused", "vips MiB");
  for (const auto& [group, row] : rows) {
    char peer[32] = "-";
    if (row.peerBytes && !row.peerFailed) std::snprintf(peer, sizeof peer, "%.1f", MiB(*row.peerBytes));
    std::printf("%-28s %5d %8.0fK | %10.1f %8.3f %7d | %10.1f %8.3f %7d | %12s\n", group.c_str(), row.files,
                row.largestFile / 1024.0, MiB(row.whole.bytes), row.whole.seconds, row.whole.refused,
                MiB(row.reduced.bytes), row.reduced.seconds, row.reduced.refused, peer);
  }
  return 0;
}
