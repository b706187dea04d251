// The window front end: an SDL2 window showing the console's 640x400 picture, scaled on
// the CPU into the window's own surface (no OpenGL), redrawing and sending only what
// changed, with the keyboard and the input method turned into the console's keys
// (Shift-JIS characters, Enter, Backspace, Ctrl-C, and two-byte codes for special keys).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontends/end_signals.h"
#include "frontends/frame.h"
#include "frontends/shown_frame.h"
#include "frontends/signal_wakeup.h"
#include "services/console.h"

struct SDL_Window;
struct SDL_Surface;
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
  // The window wakes for the blink by itself, and a signal to end wakes it.
  bool waitsUntilKey() const override { return true; }

  int beeps() const { return beeps_; }
  // The window's title, "" before it is open.
  std::string title() const;
  // How many times something was sent to the window (only on a change).
  int framesDrawn() const { return framesDrawn_; }
  // The parts of the window's surface the last update sent, in its pixels.
  struct Area {
    int x, y, width, height;
    bool operator==(const Area&) const = default;
  };
  const std::vector<Area>& lastSent() const { return lastSent_; }
  // Where the picture lies in the window's surface.
  Placement placement() const { return place_; }
  // The input method's text being composed (Shift-JIS), shown at the cursor.
  const std::string& composition() const { return composition_; }
  bool isFullScreen() const;

 private:
  // Takes every waiting event; true when a key was queued.
  bool takeEvents(ScreenModel& model);
  // Waits up to the given time (for ever when negative) for an event and handles it
  // and every other waiting one; true when a key was queued.
  bool waitForEvent(ScreenModel& model, long micros);
  bool handleEvent(const SDL_Event& event, ScreenModel& model);
  // A close of the window: ends the program (Terminated), or during a seat change asks
  // first in the window's title, ending only when the window is closed again.
  void close(const ScreenModel& model);
  // The question is taken back when the teacher goes on typing.
  void withdrawCloseQuestion();
  bool handleText(const char* text, ScreenModel& model);
  // Microseconds to the next blink phase, or -1 when nothing blinks.
  long microsToNextBlink(const ScreenModel& model) const;
  // Lays the picture out anew in a surface of another size or pixel format, or in
  // another part of it.
  void lay(SDL_Surface* surface);
  // Scales a part of the picture into the surface; returns the surface's area drawn.
  Area drawScaled(SDL_Surface* surface, const FrameRect& rect);
  void placeTextInput(const ScreenModel& model);
  void setComposition(const char* utf8);
  void openWindow();
  void toggleFullScreen();
  void checkSignal() const;
  void installSignalHandlers();
  void restoreSignalHandlers();
  void closeWindow();

  SDL_Window* window_ = nullptr;
  std::uint32_t audioDevice_ = 0;
  ShownFrame shown_;
  // The layout in the surface: its size and format, the picture's place, the surface
  // pixel of each colour, and for each column and row of the picture's place the
  // picture's pixel shown there.
  int surfaceWidth_ = 0, surfaceHeight_ = 0;
  int shownWidth_ = 0, shownHeight_ = 0;  // the part of the surface the window shows
  int layWidth_ = 0, layHeight_ = 0;      // the part the picture was laid out in
  std::uint32_t surfaceFormat_ = 0;
  Placement place_{0, 0, 0, 0};
  std::array<std::uint32_t, 8> colours_{};
  std::vector<int> sourceColumn_, sourceRow_;
  bool layoutNeeded_ = true;  // a new size or full-screen state
  bool resendNeeded_ = true;  // the window lost its contents (exposed)
  int textInputRow_ = 0, textInputColumn_ = 0;
  std::vector<Area> lastSent_;
  std::string pendingUtf8_;  // the start of a character whose rest comes in the next event
  std::string composition_;  // Shift-JIS
  EndSignals endSignals_;
  SignalWakeup signalWakeup_;
  bool sdlStarted_ = false;
  bool closeAsked_ = false;
  int beeps_ = 0;
  int framesDrawn_ = 0;
};

// The window's title for a class folder: the folder's own name before the program's,
// "2年1組 — mixdesk" for /home/t/mixdesk/2年1組; the program's alone when the path names
// no folder of its own (the root, empty).
std::string windowTitleFor(std::string_view folder);

// The window front end, or null when SDL cannot reach a display. When SDL cannot start
// its video at all, its words are put in `why` (when given); when it starts only on a
// driver that draws nowhere, `why` is left as it is.
std::unique_ptr<FrontEnd> makeSdlFrontEnd(std::string* why = nullptr);

}  // namespace mixdesk
