// SPDX-License-Identifier: MIT
// The floors the benchmark measures the program against: what touching every byte once costs.
//
//   bench_floor scan FILE [nl]            reads FILE in 1 MiB blocks and finds every '<' with
//                                         memchr (the least a reader of ADI must do), or with
//                                         nl every line end (of a CSV file)
//   bench_floor copy OUT BYTES FILE ...   reads every FILE in 1 MiB blocks and writes BYTES bytes
//                                         to OUT: the bytes read, then zeros when more are asked
//                                         (the least a writer must do)
//   bench_floor expat FILE                hands FILE to expat in 1 MiB blocks, no handlers set
//                                         (the floor of the ADX reader, which keeps expat)
//
// Each prints what it found, so that no work can be left out: the count of '<', the bytes
// written, or the bytes parsed.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#ifdef LOGXFER_BENCH_EXPAT
#include <expat.h>
#endif

#include "bench_args.h"

namespace {

constexpr std::size_t block = 1 << 20;

[[noreturn]] void fail(const char* what, const char* path) {
  std::fprintf(stderr, "bench_floor: %s %s: %s\n", what, path, std::strerror(errno));
  std::exit(1);
}

int open_input(const char* path) {
  const int fd = open(path, O_RDONLY);
  if (fd < 0) fail("cannot open", path);
  return fd;
}

// Reads the whole of path, handing each block to take(data, count).
template <typename Take>
void read_blocks(const char* path, std::vector<char>& buffer, Take take) {
  const int fd = open_input(path);
  for (;;) {
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0) fail("cannot read", path);
    if (got == 0) break;
    take(buffer.data(), static_cast<std::size_t>(got));
  }
  close(fd);
}

int scan(const char* path, char mark) {
  std::vector<char> buffer(block);
  unsigned long long marks = 0;
  read_blocks(path, buffer, [&](const char* data, std::size_t n) {
    const char* end = data + n;
    for (const char* at = data; (at = static_cast<const char*>(std::memchr(at, mark, end - at)));
         ++at) {
      ++marks;
    }
  });
  std::printf("%llu\n", marks);
  return 0;
}

void write_all(int fd, const char* data, std::size_t n, const char* path) {
  while (n > 0) {
    const ssize_t put = write(fd, data, n);
    if (put < 0) fail("cannot write", path);
    data += put;
    n -= static_cast<std::size_t>(put);
  }
}

int copy(const char* out_path, unsigned long long bytes, char** inputs, int count) {
  const int out = open(out_path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) fail("cannot open", out_path);
  std::vector<char> buffer(block);
  unsigned long long left = bytes;
  for (int i = 0; i < count; ++i) {
    read_blocks(inputs[i], buffer, [&](const char* data, std::size_t n) {
      const std::size_t put = left < n ? static_cast<std::size_t>(left) : n;
      write_all(out, data, put, out_path);
      left -= put;
    });
  }
  std::memset(buffer.data(), 0, buffer.size());
  while (left > 0) {
    const std::size_t put = left < buffer.size() ? static_cast<std::size_t>(left) : buffer.size();
    write_all(out, buffer.data(), put, out_path);
    left -= put;
  }
  if (close(out) != 0) fail("cannot close", out_path);
  std::printf("%llu\n", bytes);
  return 0;
}

#ifdef LOGXFER_BENCH_EXPAT
int expat(const char* path) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  std::vector<char> buffer(block);
  unsigned long long parsed = 0;
  read_blocks(path, buffer, [&](const char* data, std::size_t n) {
    if (XML_Parse(parser, data, static_cast<int>(n), 0) != XML_STATUS_OK) {
      std::fprintf(stderr, "bench_floor: %s: %s\n", path,
                   XML_ErrorString(XML_GetErrorCode(parser)));
      std::exit(1);
    }
    parsed += n;
  });
  if (XML_Parse(parser, nullptr, 0, 1) != XML_STATUS_OK) {
    std::fprintf(stderr, "bench_floor: %s: %s\n", path, XML_ErrorString(XML_GetErrorCode(parser)));
    return 1;
  }
  XML_ParserFree(parser);
  std::printf("%llu\n", parsed);
  return 0;
}
#endif

int usage() {
  std::fprintf(stderr,
               "usage: bench_floor scan FILE [nl] | copy OUT BYTES FILE ... | expat FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string_view what = argv[1];
  if (what == "scan" && argc == 3) return scan(argv[2], '<');
  if (what == "scan" && argc == 4 && std::string_view(argv[3]) == "nl") return scan(argv[2], '\n');
#ifdef LOGXFER_BENCH_EXPAT
  if (what == "expat" && argc == 3) return expat(argv[2]);
#endif
  unsigned long long bytes = 0;
  if (what == "copy" && argc >= 5 && logxfer::bench::parse_count(argv[3], bytes)) {
    return copy(argv[2], bytes, argv + 4, argc - 4);
  }
  return usage();
}
