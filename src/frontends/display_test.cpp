#include "frontends/display.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace mixdesk {
namespace {

// Sets or clears an environment variable while it lives, then puts back what was there.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Display, EitherVariableNamesADisplayAnEmptyOneDoesNot) {
  struct Case {
    const char* display;
    const char* wayland;
    bool expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, false}, {":0", nullptr, true}, {nullptr, "wayland-0", true},
      {"", "", false},  // set but empty, as `DISPLAY= mixdesk` leaves it
      {"", "wayland-0", true},
  };
  for (const Case& c : cases) {
    ScopedVariable display("DISPLAY", c.display);
    ScopedVariable wayland("WAYLAND_DISPLAY", c.wayland);
    EXPECT_EQ(hasDisplay(), c.expected)
        << (c.display ? c.display : "(unset)") << " / " << (c.wayland ? c.wayland : "(unset)");
  }
}

}  // namespace
}  // namespace mixdesk
