// The floor of the journal's commands: what reading one record or every line of a
// journal costs at the least. "last FILE" reads the file's last line from its end and
// prints its length; "scan FILE" reads every line once and prints how many there are.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int fd = open(argv[2], O_RDONLY);
  if (fd < 0) return 1;
  char buffer[1 << 16];
  if (std::strcmp(argv[1], "last") == 0) {
    off_t end = lseek(fd, 0, SEEK_END);
    std::string line;
    bool skippedEnd = false;
    while (end > 0) {
      const off_t from = end > static_cast<off_t>(sizeof buffer) ? end - sizeof buffer : 0;
      const ssize_t got = pread(fd, buffer, end - from, from);
      if (got <= 0) return 1;
      ssize_t i = got;
      if (!skippedEnd && buffer[i - 1] == '\n') --i;
      skippedEnd = true;
      const void* newline = memrchr(buffer, '\n', i);
      const ssize_t start = newline ? static_cast<const char*>(newline) - buffer + 1 : 0;
      line.insert(0, buffer + start, i - start);
      if (newline) break;
      end = from;
    }
    std::printf("%zu\n", line.size());
  } else {
    long lines = 0;
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) {
      for (const char* at = buffer;
           (at = static_cast<const char*>(std::memchr(at, '\n', buffer + got - at))); ++at) {
        ++lines;
      }
    }
    std::printf("%ld\n", lines);
  }
  close(fd);
  return 0;
}
