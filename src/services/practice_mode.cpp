/*
 * Keeps one flag for the whole process, false until it is set.
 */
#include "services/practice_mode.h"

namespace mixdesk {
namespace {

bool practice = false;

}  // namespace

bool practiceRun() {
  return practice;
}

void setPracticeRun(bool value) {
  practice = value;
}

}  // namespace mixdesk
