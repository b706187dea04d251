#include "frontends/canvas_front_end.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontends/frame.h"
#include "frontends/page_keys.h"
#include "services/screen_model.h"
#include "services/utf8_decoder.h"

namespace mixdesk {

namespace {

constexpr long kBlinkPhaseMillis = 500;
constexpr int kWidth = 640;
constexpr int kHeight = 400;

// The page's side (the shell, tools/web/shell.html, keeps the queue and the canvas):
// JavaScript, which clang-format would take for C++.
// clang-format off
// The picture (RGBA), of which rows first..last changed since the last one put.
EM_JS(void, pagePutFrame, (const std::uint8_t* rgba, int width, int height, int first, int last), {
  Module.mixdeskPutFrame(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, first,
                         last);
});
EM_JS(void, pageSetRows, (const char* rows),
      { Module.mixdeskRows = UTF8ToString(rows).split("\n"); });
// Where the cursor is (row and column from 1): the page's text field for the input
// method sits over that cell, so that its composition and candidates show at the prompt.
EM_JS(void, pageSetCursor, (int row, int column), { Module.mixdeskSetCursor(row, column); });
// The next key event queued as "C<key>" (Ctrl held), "-<key>", or "T<text>" (text the
// page's text field was given, the input method's commits among it), or null when none is.
EM_JS(char*, pageTakeKey, (), {
  const key = Module.mixdeskTakeKey();
  if (key === null) return 0;
  const length = lengthBytesUTF8(key) + 1;
  const text = _malloc(length);
  stringToUTF8(key, text, length);
  return text;
});
// Waits until a key is queued (when wakeOnKey) or the time is up (millis < 0: no limit).
EM_ASYNC_JS(void, pageWait, (int millis, int wakeOnKey), {
  await new Promise(resolve => {
    if (wakeOnKey && Module.mixdeskHasKey()) return resolve();
    if (wakeOnKey) Module.mixdeskWake = resolve;
    if (millis >= 0) setTimeout(resolve, millis);
  });
  Module.mixdeskWake = null;
});
// Writes what changed in the class folder to the browser's storage.
EM_JS(void, pageSaveFolder, (), { Module.mixdeskSaveFolder(); });
EM_JS(void, pageBeep, (), { Module.mixdeskBeep(); });
// clang-format on

// Whether a key name is one character (not a name such as "Shift" or "F11").
bool isOneCharacter(std::string_view name) {
  const Utf8Char decoded = decodeUtf8(name);
  return decoded.status == Utf8Char::Status::Complete && decoded.length == name.size();
}

class CanvasFrontEnd : public FrontEnd {
 public:
  void setUp(ScreenModel& model) override { render(model); }
  void restore(const ScreenModel& model) override { show(model); }
  void render(ScreenModel& model) override { show(model); }
  void waitForKeys(ScreenModel& model, long timeoutMicros) override {
    pageSaveFolder();
    wait(model, timeoutMicros, true);
  }
  bool waitsUntilKey() const override { return true; }
  void idle(ScreenModel& model, long micros) override { wait(model, micros, false); }
  void beep() override { pageBeep(); }

 private:
  static double nowMillis() { return emscripten_get_now(); }

  static bool blinkShown(const ScreenModel& model) {
    return !hasBlinkingParts(model) ||
           static_cast<long long>(nowMillis() / kBlinkPhaseMillis) % 2 == 0;
  }

  // Puts the picture on the canvas and the text rows in the test hook, when changed.
  void show(const ScreenModel& model) {
    Frame frame = renderFrame(model, blinkShown(model));
    if (frame != shown_) {
      // Only the picture rows that changed go to the canvas (a blink changes a few).
      int first = 0;
      int last = kHeight - 1;
      if (shown_.size() == frame.size()) {
        const auto rowDiffers = [&](int y) {
          return !std::equal(frame.begin() + y * kWidth, frame.begin() + (y + 1) * kWidth,
                             shown_.begin() + y * kWidth);
        };
        while (!rowDiffers(first)) ++first;  // some row differs: frame != shown_
        while (!rowDiffers(last)) --last;
      }
      rgba_.resize(frame.size() * 4);
      for (std::size_t i = std::size_t(first) * kWidth; i < std::size_t(last + 1) * kWidth; ++i) {
        const Rgb colour = paletteColour(frame[i]);
        rgba_[4 * i] = colour.red;
        rgba_[4 * i + 1] = colour.green;
        rgba_[4 * i + 2] = colour.blue;
        rgba_[4 * i + 3] = 255;
      }
      pagePutFrame(rgba_.data(), kWidth, kHeight, first, last);
      shown_ = std::move(frame);
    }
    std::string rows = model.dumpText();  // UTF-8
    if (rows != rows_) {
      pageSetRows(rows.c_str());
      rows_ = std::move(rows);
    }
    if (model.cursorRow() != cursorRow_ || model.cursorColumn() != cursorColumn_) {
      cursorRow_ = model.cursorRow();
      cursorColumn_ = model.cursorColumn();
      pageSetCursor(cursorRow_, cursorColumn_);
    }
  }

  // Takes every queued key into the model; true when one gave a key.
  bool takeKeys(ScreenModel& model) {
    bool queued = false;
    while (char* event = pageTakeKey()) {
      std::string text = event;
      std::free(event);
      if (text.empty()) continue;
      if (text[0] == 'T') {
        bool refused = false;
        for (std::string& key : keysForPageText(std::string_view(text).substr(1), refused)) {
          model.pushKey(std::move(key));
          queued = true;
        }
        if (refused) beep();
        continue;
      }
      const bool control = text[0] == 'C';
      const std::string_view name = std::string_view(text).substr(1);
      std::string key = keyForPageKey(name, control);
      if (!key.empty()) {
        model.pushKey(std::move(key));
        queued = true;
      } else if (!control && isOneCharacter(name)) {
        beep();  // a character without a Shift-JIS form, refused as the window does
      }
    }
    return queued;
  }

  // Waits up to micros (kUntilKey: no limit), redrawing at each blink phase.
  void wait(ScreenModel& model, long micros, bool wakeOnKey) {
    const double end = micros < 0 ? -1 : nowMillis() + micros / 1000.0;
    for (;;) {
      if (takeKeys(model) && wakeOnKey) return;
      show(model);
      const double now = nowMillis();
      if (end >= 0 && now >= end) return;
      long millis = end < 0 ? -1 : static_cast<long>(end - now + 0.999);
      if (hasBlinkingParts(model)) {
        const long toBlink = kBlinkPhaseMillis - static_cast<long long>(now) % kBlinkPhaseMillis;
        if (millis < 0 || toBlink < millis) millis = toBlink;
      }
      pageWait(static_cast<int>(millis), wakeOnKey ? 1 : 0);
    }
  }

  Frame shown_;
  std::vector<std::uint8_t> rgba_;
  std::string rows_;
  int cursorRow_ = -1;
  int cursorColumn_ = -1;
};

}  // namespace

std::unique_ptr<FrontEnd> makeCanvasFrontEnd() {
  return std::make_unique<CanvasFrontEnd>();
}

}  // namespace mixdesk
