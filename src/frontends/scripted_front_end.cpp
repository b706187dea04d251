/*
 * Plays a prepared list of keys into the screen model, one per wait, and records set-up, restore
 * and pauses instead of performing them.
 */
#include "frontends/scripted_front_end.h"

#include "services/sjis.h"

namespace mixdesk {

void ScriptedFrontEnd::type(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = sjisCharLength(text, pos);
    script_.emplace_back(text.substr(pos, length));
    pos += length;
  }
}

void ScriptedFrontEnd::key(std::string key) {
  script_.push_back(std::move(key));
}

void ScriptedFrontEnd::setUp(ScreenModel&) {
  setUp_ = true;
}

void ScriptedFrontEnd::restore(const ScreenModel&) {
  restored_ = true;
}

void ScriptedFrontEnd::render(ScreenModel& model) {
  model.markSeen();
}

// The timeout is ignored: even a timed wait takes a key at once, or throws when script and model
// are both empty.
void ScriptedFrontEnd::waitForKeys(ScreenModel& model, long) {
  if (next_ < script_.size()) {
    model.pushKey(script_[next_++]);
  } else if (!model.hasKey()) {
    throw ScriptEnded();
  }
}

void ScriptedFrontEnd::idle(ScreenModel&, long micros) {
  pauses_.push_back(micros);
}

}  // namespace mixdesk
