/*
 * Copies the class folder into a new temporary folder and makes that the current directory, so
 * that relative file names lead to the copy. The constructor keeps a descriptor of the original
 * folder, copies the regular files it can open, moves into the copy and gives its layout file
 * another run counter. leave() goes back and deletes the copy. The current directory belongs to
 * the whole process, so the move affects every thread.
 */
#include "practice_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>

#include "flow/program_state.h"
#include "layout/layout_file.h"
#include "services/fatal.h"
#include "services/write_all.h"

namespace mixdesk {
namespace {

constexpr const char* kLayoutName = "MIXDESK.CFG";
constexpr unsigned kLastCounter = 32766;

[[noreturn]] void fail(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// Copies one regular file of the folder `from` (a descriptor) to `to`/name.
void copyFile(int from, const std::string& name, const std::string& to) {
  // O_NONBLOCK keeps a FIFO from holding up the open until a writer comes; the fstat check then
  // skips it. A symbolic link is followed, so the copy gets the contents and not the link.
  const int in = openat(from, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return;  // unreadable: the program would not read it either
  struct stat info;
  if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(in);
    return;
  }
  const std::string target = to + "/" + name;
  const int out =
      open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 0777);
  if (out < 0) {
    close(in);
    fail(target);
  }
  char buffer[65536];
  ssize_t got;
  while ((got = read(in, buffer, sizeof buffer)) > 0) {
    if (!writeAll(out, std::string_view(buffer, static_cast<std::size_t>(got)))) {
      close(in);
      close(out);
      fail(target);
    }
  }
  close(in);
  // Some file systems report a failed write only at close, and read gives -1 on an error: either
  // means an incomplete copy.
  if (close(out) != 0 || got < 0) fail(target);
}

unsigned systemRandom() {
  static std::random_device device;
  return device();
}

}  // namespace

float practiceCounter(float folderCounter, const std::function<unsigned()>& random) {
  if (folderCounter == 0) return 0;
  for (;;) {
    // With a folder counter of 12, remainders 11 and 12 give 12 and 13, too near, and are drawn
    // again; 13 gives 14 and is taken. The loop ends only if random varies.
    const float counter = static_cast<float>(1 + random() % kLastCounter);
    if (std::fabs(counter - folderCounter) > 1) return counter;
  }
}

PracticeFolder::PracticeFolder(const std::function<unsigned()>& random) {
  back_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (back_ < 0) fail(".");
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/mixdesk-practice-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    // close may change errno, which fail reads.
    const int error = errno;
    close(back_);
    back_ = -1;
    errno = error;
    fail(pattern);
  }
  path_ = pattern;
  try {
    const int folder = dup(back_);
    DIR* entries = folder < 0 ? nullptr : fdopendir(folder);
    if (entries == nullptr) fail(".");
    std::unique_ptr<DIR, int (*)(DIR*)> closer(entries, closedir);
    while (const dirent* entry = readdir(entries)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      copyFile(back_, name, path_);
    }
    if (chdir(path_.c_str()) != 0) fail(path_);
    // The copy's layout file gets the practice counter; a layout file the program
    // cannot read is left as it is, for the program to refuse as always.
    struct stat info;
    if (lstat(kLayoutName, &info) == 0) {
      try {
        auto state = std::make_unique<ProgramState>();
        readLayoutFile(*state);
        writeLayoutFile(practiceCounter(state->runCounter, random ? random : systemRandom),
                        state->layoutMap);
      } catch (const FatalError&) {
      }
    }
  } catch (...) {
    // A constructor that throws gets no destructor call, so the copy is removed here.
    leave();
    throw;
  }
}

PracticeFolder::~PracticeFolder() {
  leave();
}

void PracticeFolder::leave() noexcept {
  if (back_ >= 0) {
    [[maybe_unused]] const int ignored = fchdir(back_);
    close(back_);
    // Keeps a second call from using the closed descriptor.
    back_ = -1;
  }
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace mixdesk
