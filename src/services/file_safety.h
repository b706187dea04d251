// Safe handling of the class folder's files in hostile hands: only regular files are
// read or written, symbolic links are followed only when the running user or root owns
// them, a rewritten file keeps its owner and permission bits, stale temporary files are
// removed, and one run at a time holds a class folder.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace mixdesk {

// The largest layout or roster file read: a real one is a few kilobytes.
constexpr std::int64_t kMaxReadFileSize = 16 * 1024 * 1024;

// The folder part of a path ("." for a bare name) and the name after the last slash.
std::string directoryOf(const std::string& path);
std::string baseNameOf(const std::string& path);

// What the rules refuse a file for, for the callers that say it themselves instead of
// stopping the program.
enum class FileRefusal { None, NotRegular, ForeignLink, TooLarge };

// As followTrustedLinks, but a link the rules refuse is given back in `refusal` (the
// path returned is then empty) instead of stopping the program.
std::string followTrustedLinksOrRefuse(const std::string& name, FileRefusal& refusal);

// As openRegularFile, but a file the rules refuse is given back in `refusal` (-1
// returned, errno 0) instead of stopping the program.
int openRegularFileOrRefuse(const std::string& path, int flags, struct stat& info,
                            FileRefusal& refusal, mode_t createMode = 0);

// Follows symbolic links from `name` to the file itself (which may not exist yet: a
// dangling link names the file to create). A link is followed only when the running
// user or root owns it, as the kernel does in sticky folders; another's link stops the
// program with error 75 naming `name`.
std::string followTrustedLinks(const std::string& name);

// Opens the file at `path` (no link followed) without ever blocking and checks with
// fstat that it is a regular file; anything else (device, FIFO, socket, directory) stops
// the program with error 75 naming `name`, before a byte is read or written. Gives the
// descriptor (blocking again) and fills `info`; -1 with errno set when the open failed.
int openRegularFile(const std::string& path, int flags, const std::string& name, struct stat& info,
                    mode_t createMode = 0);

// The report's line "ファイル NAME は" + what (Shift-JIS; a UTF-8 name is converted).
std::string fileLine(const std::string& name, const char* what);
// Stops the program with error 75 and a line naming the file and what is wrong with it.
[[noreturn]] void refuseFile(const std::string& name, const char* reason);
// The reasons refuseFile is given.
extern const char* const kNotRegularReason;
extern const char* const kForeignLinkReason;
extern const char* const kTooLargeReason;

// Gives a replacement file the permission bits of the file it replaces (never set-ID or
// sticky bits) and, when running as root, its owner and group. False with errno set when
// the bits cannot be set; a failing change of owner is let pass (file systems without
// owners).
bool keepOwnerAndMode(int fd, const struct stat& old);

// Gives a new file (the first of its name, built beside `target`) its permission bits
// and, when root makes it in a folder another user owns, that user and the folder's
// group, so that the folder's owner can go on using it. False with errno set when the
// bits cannot be set.
bool giveNewFile(int fd, const std::string& target, mode_t mode);

// The name pattern of the temporary file beside `target`: ".NAME.XXXXXX".
std::string temporaryPatternFor(const std::string& target);
// Creates a temporary file beside `target`, locked so that nobody takes it for stale;
// -1 with errno set on failure.
int createTemporaryBeside(const std::string& target, std::string& temporaryName);
// Removes the temporary files of `target` that a killed run left: names of the pattern,
// regular files owned by the running user, not locked by a run still writing. Never fails.
void removeStaleTemporaries(const std::string& target);

// Renames `from` to `to` unless `to` exists (renameat2's RENAME_NOREPLACE): 0, or -1
// with errno set (EEXIST when it does; EINVAL or ENOSYS on a file system without it).
// The browser's file system has no such rename and one program alone: there it checks,
// then renames.
int renameWithoutReplacing(const char* from, const char* to);

// The name of the file in a class folder that a run locks; it holds nothing and is no
// class file: the run that holds it removes it when it lets go (a killed run leaves it,
// and the next run takes it as it is).
inline constexpr const char* kFolderLockName = ".mixdesk.lock";

// The exclusive lock of a class folder for one run: held until the object goes or the
// process ends in any way (the kernel frees it, a crash included). The lock is on a file
// of the folder that only its owner can open (the running user's; a run as root uses
// the folder owner's and gives a new one to that owner), so no other user can hold it.
class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock();
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool held() const { return fd_ >= 0; }
  // Removes the lock file, when it is still the one locked, and lets go.
  void release();

  enum class Result { Locked, Busy, Failed };
  // Takes the lock of the folder without waiting: Busy when another run holds it,
  // Failed (errno set) when the lock file cannot be made, opened or locked, or is not a
  // regular file of a trusted owner (EPERM then).
  Result lock(const std::string& folder);

 private:
  Result lockOnce(const std::string& folder);
  Result lockIn(int dir);
  int fd_ = -1;     // the lock file
  int dirFd_ = -1;  // the folder it is in (O_PATH)
};

}  // namespace mixdesk
