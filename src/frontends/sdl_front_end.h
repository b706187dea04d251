// The window front end: an SDL2 window showing the console's 640x400 picture scaled by a
// whole factor, with the keyboard and the input method turned into the console's keys
// (Shift-JIS characters, Enter, Backspace, Ctrl-C, and two-byte codes for special keys).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontends/end_signals.h"
#include "frontends/frame.h"
#include "services/console.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace mixdesk {

class SdlFrontEnd : public FrontEnd {
 public:
  SdlFrontEnd() = default;
  // With videoStarted, SDL's video is already up and setUp only opens the window.
  explicit SdlFrontEnd(bool videoStarted) : sdlStarted_(videoStarted) {}
  SdlFrontEnd(const SdlFrontEnd&) = delete;
  SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;
  ~SdlFrontEnd() override;

  // Opens the window; throws std::runtime_error when SDL cannot show one.
  void setUp(ScreenModel& model) override;
  void restore(const ScreenModel& model) override;
  void render(ScreenModel& model) override;
  void waitForKeys(ScreenModel& model, long timeoutMicros) override;
  void idle(ScreenModel& model, long micros) override;
  void beep() override;

  int beeps() const { return beeps_; }
  // How many times the picture was drawn (the window redraws only on a change).
  int framesDrawn() const { return framesDrawn_; }
  // The input method's text being composed (Shift-JIS), shown at the cursor.
  const std::string& composition() const { return composition_; }
  bool isFullScreen() const;

 private:
  struct FrameKey {
    std::uint64_t version = 0;
    bool blinkShown = true;
    int cursorRow = 0, cursorColumn = 0;
    bool cursorVisible = false;
    bool operator==(const FrameKey&) const = default;
  };

  // Takes every waiting event; true when a key was queued.
  bool takeEvents(ScreenModel& model);
  // Waits up to the given time for an event and handles it; true when a key was queued.
  bool waitForEvent(ScreenModel& model, long micros);
  bool handleEvent(const SDL_Event& event, ScreenModel& model);
  bool handleText(const char* text, ScreenModel& model);
  long microsToNextBlink(const ScreenModel& model) const;
  void drawFrame(const ScreenModel& model, bool blinkShown);
  void placeTextInput(const ScreenModel& model);
  void setComposition(const char* utf8);
  void toggleFullScreen();
  void checkSignal() const;
  void closeWindow();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::uint32_t audioDevice_ = 0;
  std::vector<std::uint32_t> pixels_;
  std::string pendingUtf8_;  // the start of a character whose rest comes in the next event
  std::string composition_;  // Shift-JIS
  FrameKey shown_;
  bool redrawNeeded_ = true;
  EndSignals endSignals_;
  bool sdlStarted_ = false;
  int beeps_ = 0;
  int framesDrawn_ = 0;
};

// The window front end, or null when SDL cannot reach a display.
std::unique_ptr<FrontEnd> makeSdlFrontEnd();

}  // namespace mixdesk
