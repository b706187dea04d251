// mixdesk.html's program: the console program on the page's canvas, in the class folder
// the page names as the first argument (a folder of /classes, mounted from the browser's
// storage before the page calls main).
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/front_end_run.h"
#include "commands/page_tools.h"
#include "frontends/canvas_front_end.h"
#include "frontends/frame.h"
#include "roster/class_details.h"
#include "rules/seat_rules.h"
#include "services/class_folder.h"
#include "services/file_safety.h"

namespace {

// Tells the page how the program ended, after the last files are saved.
EM_JS(void, pageEnded, (int status), { Module.mixdeskEnded(status); });

}  // namespace

// Where the page puts the picture in an output of the given size: x, y, width, height.
extern "C" EMSCRIPTEN_KEEPALIVE void mixdesk_place_frame(int width, int height, int* placement) {
  const mixdesk::Placement place = mixdesk::placeFrame(width, height);
  placement[0] = place.x;
  placement[1] = place.y;
  placement[2] = place.width;
  placement[3] = place.height;
}

// ---- The companion commands in the page (tools/web/tools.js): one JSON request, one
// JSON answer, called while the console program is not running. The answer stays
// valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mixdesk_tools(const char* request) {
  static std::string answer;
  static bool japanese = false;
  if (!japanese) {
    // The page speaks to Japanese teachers: the commands' messages in Japanese, from
    // the catalogue inside the page, whatever language the browser names.
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    // emscripten starts with the file creation mask 0777: files the commands make would
    // be made unreadable (mode 0). The mask Linux users have instead.
    umask(022);
    japanese = true;
  }
  answer = mixdesk::pageToolsCall(request);
  return answer.c_str();
}
// ---- end of the companion commands in the page

// The class list's side: which files a class folder brought into the page may hold, and
// how long each may be, as the program reads them (-1: not a file of a class folder).
extern "C" EMSCRIPTEN_KEEPALIVE double mixdesk_class_file_bound(const char* name) {
  using namespace mixdesk;
  const std::string_view file = name;
  if (file == kRulesFileName) return static_cast<double>(kMaxRulesFileBytes);
  for (const char* known : {kLayoutFileName, kRosterFileName, kRosterBackupName, kReportFileName,
                            kJournalFileName, kDetailsFileName, kDetailsBackupName}) {
    if (file == known) return static_cast<double>(kMaxReadFileSize);
  }
  return -1;
}

int main(int argc, char** argv) {
  using namespace mixdesk;
  // emscripten's C library starts with a umask of 0777, which would make every new file
  // unreadable (the page's file system checks the bits); files get 0644 as on a desktop.
  umask(022);
  if (argc < 2 || chdir(argv[1]) != 0) {
    std::perror(argc < 2 ? "mixdesk: no class folder" : argv[1]);
    pageEnded(kExitFailure);
    return kExitFailure;
  }
  auto frontEnd = makeCanvasFrontEnd();
  const int status = runScreensOn(*frontEnd);
  pageEnded(status);
  return status;
}
