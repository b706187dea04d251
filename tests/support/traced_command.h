// The real mixdesk run under ptrace from its start, for the tests that act at its system
// calls: a callback sees every system call stop (entry and exit) and may let the call
// go, make it fail with an error of the test's choosing, send the program a signal and
// let it run on untraced, or kill it. The program's standard error is kept; on request
// it runs in a pseudo-terminal of 80x25 whose cursor reports are answered, and its
// terminal modes before and after are kept.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stddef.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/work_directory.h"

namespace mixdesk::testing {

inline constexpr int kTracedSyscallStop = SIGTRAP | 0x80;
// Longer than any run takes, even on a loaded machine: only a hang reaches it.
inline constexpr unsigned kTracedHangSeconds = 60;

struct SyscallStop {
  pid_t pid = 0;
  bool entry = false;
  unsigned long long nr = 0;
  std::array<unsigned long long, 6> args{};
  long long returned = 0;  // at an exit stop
};

enum class StopAction {
  Go,      // the call goes on
  Fail,    // at an entry stop: the call is not made and returns -failWith
  Signal,  // the signal is sent, the program runs on untraced to its end
  Kill,    // SIGKILL
};

struct TraceRequest {
  std::vector<std::string> arguments;    // after the program name
  bool terminal = false;                 // a pseudo-terminal, else /dev/null for input and output
  std::vector<std::string> environment;  // NAME=VALUE set in the child
};

struct TracedEnd {
  int status = 0;     // as waitpid gives it
  bool hung = false;  // killed after kTracedHangSeconds
  std::string err;    // standard error (empty with a terminal: it goes there)
  std::string shown;  // what it wrote to the terminal
  termios before{};   // the terminal's modes before the run and after its end
  termios after{};
  // The shell's way to say how it ended: the exit status, or 128 + the signal.
  int shellStatus() const {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
  }
};

namespace traced_detail {
inline pid_t gTracee = 0;
inline bool gHung = false;
inline void killTracee(int) {
  gHung = true;
  if (gTracee > 0) kill(gTracee, SIGKILL);
}
}  // namespace traced_detail

// The text of a path a system call argument points to.
inline std::string tracedPath(pid_t pid, unsigned long long address) {
  std::string path;
  for (int word = 0; word < 512; ++word) {
    errno = 0;
    const long data = ptrace(PTRACE_PEEKDATA, pid, address + word * sizeof(long), nullptr);
    if (errno != 0) break;
    const char* bytes = reinterpret_cast<const char*>(&data);
    for (std::size_t i = 0; i < sizeof(long); ++i) {
      if (bytes[i] == '\0') return path;
      path += bytes[i];
    }
  }
  return path;
}

// What a descriptor of the traced program names ("" when it names nothing), and whether
// it was opened for writing.
inline std::string tracedDescriptor(pid_t pid, long long fd) {
  std::error_code error;
  const auto target = std::filesystem::read_symlink(
      "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error);
  return error ? std::string() : target.string();
}
inline bool tracedWritable(pid_t pid, long long fd) {
  const std::string info =
      readBytes("/proc/" + std::to_string(pid) + "/fdinfo/" + std::to_string(fd));
  const auto at = info.find("flags:");
  if (at == std::string::npos) return false;
  const long flags = std::strtol(info.c_str() + at + 6, nullptr, 8);
  return (flags & O_ACCMODE) != O_RDONLY;
}
// The whole path a path argument names, relative ones from the folder or the descriptor.
inline std::string tracedWholePath(pid_t pid, long long dirfd, const std::string& path) {
  if (path.starts_with("/")) return path;
  std::error_code error;
  const std::string base =
      dirfd == AT_FDCWD
          ? std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/cwd", error).string()
          : tracedDescriptor(pid, dirfd);
  return base + "/" + path;
}

// Runs the program; onStop is called at every system call stop after its start.
inline TracedEnd runTraced(const TraceRequest& request,
                           const std::function<StopAction(const SyscallStop&)>& onStop,
                           int failWith = 0, int signal = SIGTERM) {
  TracedEnd end;
  const std::filesystem::path errFile =
      std::filesystem::temp_directory_path() / ("mixdesk-traced-" + std::to_string(getpid()));
  int master = -1;
  int slave = -1;
  pid_t pid = 0;
  auto child = [&] {
    for (const std::string& setting : request.environment) {
      const auto equals = setting.find('=');
      setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    raise(SIGSTOP);
    std::vector<char*> argv{const_cast<char*>("mixdesk")};
    for (const std::string& argument : request.arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(MIXDESK_BINARY, argv.data());
    _exit(127);
  };
  if (request.terminal) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    char name[PATH_MAX];
    if (openpty(&master, &slave, name, nullptr, &size) != 0) return end;
    tcgetattr(slave, &end.before);
    pid = fork();
    if (pid == 0) {
      close(master);
      setsid();
      ioctl(slave, TIOCSCTTY, 0);
      dup2(slave, 0);
      dup2(slave, 1);
      dup2(slave, 2);
      close(slave);
      child();
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  } else {
    pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_RDWR);
      const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(null, 0);
      dup2(null, 1);
      dup2(err, 2);
      child();
    }
  }
  // The terminal's output read as it comes (the program would block on a full one), and
  // its cursor position queries answered.
  auto drain = [&] {
    if (master < 0) return;
    char buffer[4096];
    for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) {
      const std::size_t from = end.shown.size() > 3 ? end.shown.size() - 3 : 0;
      end.shown.append(buffer, static_cast<std::size_t>(got));
      for (std::size_t at = end.shown.find("\x1B[6n", from); at != std::string::npos;
           at = end.shown.find("\x1B[6n", at + 1)) {
        (void)!write(master, "\x1B[1;1R", 6);
      }
    }
  };
  // With a terminal, the program's stops and its output are waited for together: its
  // SIGCHLD comes through a descriptor.
  sigset_t childSignal;
  sigemptyset(&childSignal);
  sigaddset(&childSignal, SIGCHLD);
  sigset_t mask;
  sigprocmask(SIG_BLOCK, &childSignal, &mask);
  const int childEvents = signalfd(-1, &childSignal, SFD_NONBLOCK | SFD_CLOEXEC);
  auto waitForChild = [&](int& status) {
    for (;;) {
      const pid_t got = waitpid(pid, &status, master >= 0 ? WNOHANG : 0);
      if (got == pid || (got < 0 && errno != EINTR)) return;
      if (got < 0) continue;
      drain();
      pollfd events[2] = {{master, POLLIN, 0}, {childEvents, POLLIN, 0}};
      poll(events, 2, -1);
      signalfd_siginfo info;
      while (read(childEvents, &info, sizeof info) > 0) {
      }
    }
  };
  traced_detail::gTracee = pid;
  traced_detail::gHung = false;
  struct sigaction guard {};
  guard.sa_handler = traced_detail::killTracee;
  sigaction(SIGALRM, &guard, nullptr);
  alarm(kTracedHangSeconds);

  int status = 0;
  waitpid(pid, &status, 0);
  ptrace(PTRACE_SETOPTIONS, pid, nullptr,
         PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC);
  bool traced = true;
  bool failing = false;  // the entry stop of a call made to fail was seen
  int pending = 0;
  while (traced) {
    ptrace(PTRACE_SYSCALL, pid, nullptr, pending);
    pending = 0;
    waitForChild(status);
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    if (!WIFSTOPPED(status)) continue;
    if (WSTOPSIG(status) != kTracedSyscallStop) {
      if (status >> 16 == 0 && WSTOPSIG(status) != SIGSTOP) pending = WSTOPSIG(status);
      continue;
    }
    drain();
    __ptrace_syscall_info info{};
    ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info);
    SyscallStop stop;
    stop.pid = pid;
    stop.entry = info.op == PTRACE_SYSCALL_INFO_ENTRY;
    if (stop.entry) {
      stop.nr = info.entry.nr;
      for (int i = 0; i < 6; ++i) stop.args[i] = info.entry.args[i];
    } else if (info.op == PTRACE_SYSCALL_INFO_EXIT) {
      stop.returned = info.exit.rval;
    }
    if (!stop.entry && failing) {
      // The call that was not made returns the error.
      user_regs_struct regs{};
      ptrace(PTRACE_GETREGS, pid, nullptr, &regs);
      regs.rax = static_cast<unsigned long long>(-static_cast<long long>(failWith));
      ptrace(PTRACE_SETREGS, pid, nullptr, &regs);
      failing = false;
      stop.returned = -failWith;
    }
    switch (onStop(stop)) {
      case StopAction::Go:
        break;
      case StopAction::Fail:
        if (stop.entry) {
          user_regs_struct regs{};
          ptrace(PTRACE_GETREGS, pid, nullptr, &regs);
          regs.orig_rax = static_cast<unsigned long long>(-1);
          ptrace(PTRACE_SETREGS, pid, nullptr, &regs);
          failing = true;
        }
        break;
      case StopAction::Signal:
        kill(pid, signal);
        ptrace(PTRACE_DETACH, pid, nullptr, 0);
        traced = false;
        break;
      case StopAction::Kill:
        kill(pid, SIGKILL);
        traced = false;
        break;
    }
  }
  if (!traced) waitForChild(status);
  alarm(0);
  close(childEvents);
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  traced_detail::gTracee = 0;
  end.hung = traced_detail::gHung;
  end.status = status;
  if (master >= 0) {
    drain();
    tcgetattr(slave, &end.after);
    close(slave);
    close(master);
  } else {
    end.err = readBytes(errFile);
    std::filesystem::remove(errFile);
  }
  return end;
}

// The system calls that may wait for the keyboard without end (the key waits).
inline bool waitsForAKey(const SyscallStop& stop) {
  return stop.entry && ((stop.nr == SYS_ppoll && stop.args[2] == 0) ||
                        (stop.nr == SYS_poll && static_cast<int>(stop.args[2]) < 0));
}

// The files of a folder by name, with their bytes.
using Files = std::map<std::string, std::string>;

inline Files filesIn(const std::filesystem::path& folder) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[entry.path().filename().string()] =
        entry.is_regular_file() ? readBytes(entry.path()) : std::string("(not a file)");
  }
  return files;
}

inline void putFiles(const Files& files) {
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::filesystem::remove_all(entry.path());
  }
  for (const auto& [name, bytes] : files) writeBytes(name, bytes);
}

// The file as it was, as the whole run left it, or the old one (or none) with a whole
// append of the same size as the whole run's: a report or a journal line holds the date
// and time of its run.
inline bool oldOrWhole(const std::string& now, const std::string* old, const std::string* whole) {
  if (old != nullptr && now == *old) return true;
  if (whole == nullptr) return false;
  if (now == *whole) return true;
  const std::string before = old != nullptr ? *old : std::string();
  return !now.empty() && now.size() == whole->size() && now.starts_with(before) &&
         now.back() == whole->back();
}

}  // namespace mixdesk::testing
