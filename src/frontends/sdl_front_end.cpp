#include "frontends/sdl_front_end.h"

#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "frontends/display.h"
#include "frontends/signal_wakeup.h"
#include "frontends/special_keys.h"
#include "frontends/window_size.h"
#include "services/clock.h"
#include "services/fatal.h"
#include "services/line_editor.h"
#include "services/practice_mode.h"
#include "services/sjis.h"
#include "services/utf8_decoder.h"

namespace mixdesk {

namespace {

constexpr int kDefaultScale = 2;
constexpr long kBlinkPhaseMillis = 500;
constexpr int kBeepRate = 22050;
constexpr int kBeepHertz = 2000;
constexpr int kBeepMillis = 100;

// The signals to end on (EndSignals catches them), which wake the window's wait.
constexpr int kEndSignals[3] = {SIGTERM, SIGHUP, SIGINT};

std::string keyForKeyDown(SDL_Keycode key, Uint16 modifiers) {
  if ((modifiers & KMOD_CTRL) != 0 && key == SDLK_c) return "\x03";
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "\r";
    case SDLK_BACKSPACE:
      return "\b";
    case SDLK_TAB:
      return "\t";
    case SDLK_ESCAPE:
      return "\x1b";
    case SDLK_UP:
      return std::string(kKeyUp);
    case SDLK_DOWN:
      return std::string(kKeyDown);
    case SDLK_LEFT:
      return std::string(kKeyLeft);
    case SDLK_RIGHT:
      return std::string(kKeyRight);
    case SDLK_HOME:
      return std::string(kKeyHome);
    case SDLK_END:
      return std::string(kKeyEnd);
    case SDLK_PAGEUP:
      return std::string(kKeyPageUp);
    case SDLK_PAGEDOWN:
      return std::string(kKeyPageDown);
    case SDLK_INSERT:
      return std::string(kKeyInsert);
    case SDLK_DELETE:
      return std::string(kKeyDelete);
    case SDLK_F12:
      return std::string(kKeyF12);
    default:
      break;
  }
  // F1..F10 follow each other both in SDL and in the key codes.
  if (key >= SDLK_F1 && key <= SDLK_F10) {
    std::string code(kKeyF1);
    code[1] = static_cast<char>(code[1] + (key - SDLK_F1));
    return code;
  }
  return {};
}

long millisCeil(long micros) {
  return (micros + 999) / 1000;
}

void sleepMicros(long micros) {
  timespec pause{micros / 1'000'000, (micros % 1'000'000) * 1000};
  nanosleep(&pause, nullptr);
}

// Stores one pixel of the surface's format, in the byte order SDL's own blitters use.
void storePixel(std::uint8_t* target, std::uint32_t value, int bytes) {
  switch (bytes) {
    case 4:
      std::memcpy(target, &value, 4);
      break;
    case 2: {
      auto half = static_cast<std::uint16_t>(value);
      std::memcpy(target, &half, 2);
      break;
    }
    case 3:
      for (int i = 0; i < 3; ++i) {
        int shift = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 8 * i : 8 * (2 - i);
        target[i] = static_cast<std::uint8_t>(value >> shift);
      }
      break;
    default:
      *target = static_cast<std::uint8_t>(value);
      break;
  }
}

// The first index whose source pixel (index * sourceSize / targetSize) is at or past
// the given source pixel.
int firstTargetOf(int source, int targetSize, int sourceSize) {
  return (source * targetSize + sourceSize - 1) / sourceSize;
}

// Starts SDL's video; the program's own handlers decide what SIGINT and SIGTERM do. The
// window's surface stays SDL's own memory shared with the X server (no framebuffer
// through OpenGL), so no GL library is ever loaded.
bool startVideo() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  return SDL_Init(SDL_INIT_VIDEO) == 0;
}

// SDL falls back to drivers that draw nowhere ("offscreen", "dummy") when it finds no
// display; they count only when SDL_VIDEODRIVER asks for them by name (as tests do).
bool showsOnADisplay() {
  const std::string driver = SDL_GetCurrentVideoDriver();
  if (driver != "offscreen" && driver != "dummy") return true;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return asked != nullptr && driver == asked;
}

std::runtime_error sdlError(const char* what) {
  return std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

}  // namespace

SdlFrontEnd::~SdlFrontEnd() {
  closeWindow();
}

void SdlFrontEnd::setUp(ScreenModel& model) {
  if (!sdlStarted_ && !startVideo()) throw sdlError("cannot open a window");
  sdlStarted_ = true;
  openWindow();
  if (SDL_GetWindowSurface(window_) == nullptr) {
    // A video driver without surfaces of its own (Wayland's) draws them through
    // OpenGL: only there is it let in.
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw sdlError("cannot open a window");
    openWindow();
    if (SDL_GetWindowSurface(window_) == nullptr) throw sdlError("cannot draw in the window");
  }
  installSignalHandlers();
  SDL_StartTextInput();
  layoutNeeded_ = true;
  shown_.invalidate();
  render(model);
}

std::string windowTitleFor(std::string_view folder) {
  while (folder.size() > 1 && folder.ends_with('/')) folder.remove_suffix(1);
  const std::size_t slash = folder.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? folder : folder.substr(slash + 1);
  // The folder's name as the file system holds it; one that is not UTF-8 would show
  // broken in the title, so the program's name stands alone then.
  bool valid = true;
  for (std::size_t pos = 0; pos < name.size() && valid;) {
    const Utf8Char decoded = decodeUtf8(name.substr(pos));
    valid = decoded.status == Utf8Char::Status::Complete && decoded.codePoint >= 0x20 &&
            decoded.codePoint != 0x7F;
    pos += decoded.length;
  }
  if (name.empty() || name == "." || !valid) return "mixdesk";
  return std::string(name) + " \xE2\x80\x94 mixdesk";  // " — ", UTF-8 as SDL takes it
}

void SdlFrontEnd::close(const ScreenModel& model) {
  if (!model.closeAsks() || closeAsked_ || window_ == nullptr) throw Terminated(SIGTERM);
  closeAsked_ = true;
  // 「席替えの途中です。終わりにしますか？（もう一度閉じると終わります）」 in UTF-8.
  SDL_SetWindowTitle(
      window_,
      "\xE5\xB8\xAD\xE6\x9B\xBF\xE3\x81\x88\xE3\x81\xAE\xE9\x80\x94\xE4\xB8\xAD\xE3\x81"
      "\xA7\xE3\x81\x99\xE3\x80\x82\xE7\xB5\x82\xE3\x82\x8F\xE3\x82\x8A\xE3\x81\xAB\xE3"
      "\x81\x97\xE3\x81\xBE\xE3\x81\x99\xE3\x81\x8B\xEF\xBC\x9F\xEF\xBC\x88\xE3\x82\x82"
      "\xE3\x81\x86\xE4\xB8\x80\xE5\xBA\xA6\xE9\x96\x89\xE3\x81\x98\xE3\x82\x8B\xE3\x81"
      "\xA8\xE7\xB5\x82\xE3\x82\x8F\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x99\xEF\xBC\x89");
  beep();
}

void SdlFrontEnd::withdrawCloseQuestion() {
  if (!closeAsked_) return;
  closeAsked_ = false;
  shown_.invalidate();
  std::string folder;
  if (char* here = getcwd(nullptr, 0); here != nullptr) {
    folder = here;
    std::free(here);
  }
  SDL_SetWindowTitle(window_, windowTitleFor(folder).c_str());
}

std::string SdlFrontEnd::title() const {
  return window_ == nullptr ? std::string() : std::string(SDL_GetWindowTitle(window_));
}

void SdlFrontEnd::openWindow() {
  std::string folder;
  if (char* here = getcwd(nullptr, 0); here != nullptr) {
    folder = here;
    std::free(here);
  }
  // One click on the close box is one close: without this SDL follows the window's
  // close event with a quit event of its own, which would answer the question at once.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A practice says so in the title instead of the folder, a temporary copy's.
  const std::string title = practiceRun()
                                ? std::string(kPracticeWordsUtf8) + " \xE2\x80\x94 mixdesk"
                                : windowTitleFor(folder);
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kGraphicsWidth * kDefaultScale, kGraphicsHeight * kDefaultScale,
                             SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) throw sdlError("cannot open the window");
  SDL_SetWindowMinimumSize(window_, kGraphicsWidth, kGraphicsHeight);
}

void SdlFrontEnd::restore(const ScreenModel&) {
  closeWindow();
}

// EndSignals holds the signals back outside the waits; while the window waits for
// events, the wake-up's thread takes them and ends the wait.
void SdlFrontEnd::installSignalHandlers() {
  endSignals_.install();
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : kEndSignals) sigaddset(&signals, signal);
  signalWakeup_.start(signals);
}

void SdlFrontEnd::restoreSignalHandlers() {
  signalWakeup_.stop();
  endSignals_.restore();
}

void SdlFrontEnd::closeWindow() {
  restoreSignalHandlers();
  if (!sdlStarted_) return;
  SDL_StopTextInput();
  if (audioDevice_ != 0) SDL_CloseAudioDevice(audioDevice_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  audioDevice_ = 0;
  window_ = nullptr;
  sdlStarted_ = false;
  SDL_Quit();
}

void SdlFrontEnd::render(ScreenModel& model) {
  if (window_ == nullptr) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  bool blinkShown = !hasBlinkingParts(model) || (SDL_GetTicks64() / kBlinkPhaseMillis) % 2 == 0;
  // The part of the surface the window shows: all of it, unless a full-screen request
  // was not granted.
  if (layoutNeeded_ || resendNeeded_ || surface->w != surfaceWidth_ ||
      surface->h != surfaceHeight_) {
    shownWidth_ = surface->w;
    shownHeight_ = surface->h;
    int width = 0, height = 0;
    if (realWindowSize(window_, width, height) && width > 0 && height > 0) {
      shownWidth_ = std::min(shownWidth_, width);
      shownHeight_ = std::min(shownHeight_, height);
    }
  }
  bool relaid = layoutNeeded_ || surface->w != surfaceWidth_ || surface->h != surfaceHeight_ ||
                surface->format->format != surfaceFormat_ || shownWidth_ != layWidth_ ||
                shownHeight_ != layHeight_;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  if (relaid) lay(surface);
  // While a close asks, the question shows over row 24: the picture is drawn whole from
  // a copy with it (the model's own changes are drawn whole again once it is gone).
  // A question left when the seat change no longer asks (its report is written) goes.
  if (closeAsked_ && !model.closeAsks()) withdrawCloseQuestion();
  std::optional<ScreenModel> asking;
  if (closeAsked_) {
    asking = withCloseQuestion(model);
    shown_.invalidate();
  }
  std::vector<FrameRect> rects = shown_.update(asking ? *asking : model, blinkShown, composition_);
  lastSent_.clear();
  for (const FrameRect& rect : rects) lastSent_.push_back(drawScaled(surface, rect));
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (relaid || model.cursorRow() != textInputRow_ || model.cursorColumn() != textInputColumn_)
    placeTextInput(model);
  if (relaid || resendNeeded_) {
    SDL_UpdateWindowSurface(window_);
    lastSent_ = {Area{0, 0, surface->w, surface->h}};
  } else if (!lastSent_.empty()) {
    std::vector<SDL_Rect> areas;
    for (const Area& area : lastSent_) areas.push_back({area.x, area.y, area.width, area.height});
    SDL_UpdateWindowSurfaceRects(window_, areas.data(), static_cast<int>(areas.size()));
  } else {
    return;
  }
  resendNeeded_ = false;
  ++framesDrawn_;
}

void SdlFrontEnd::lay(SDL_Surface* surface) {
  surfaceWidth_ = surface->w;
  surfaceHeight_ = surface->h;
  surfaceFormat_ = surface->format->format;
  layWidth_ = shownWidth_;
  layHeight_ = shownHeight_;
  place_ = placeFrame(layWidth_, layHeight_);
  for (int colour = 0; colour < 8; ++colour) {
    Rgb rgb = paletteColour(colour);
    colours_[colour] = SDL_MapRGB(surface->format, rgb.red, rgb.green, rgb.blue);
  }
  sourceColumn_.resize(place_.width);
  for (int x = 0; x < place_.width; ++x) sourceColumn_[x] = x * kGraphicsWidth / place_.width;
  sourceRow_.resize(place_.height);
  for (int y = 0; y < place_.height; ++y) sourceRow_[y] = y * kGraphicsHeight / place_.height;
  SDL_FillRect(surface, nullptr, colours_[0]);
  shown_.invalidate();
  layoutNeeded_ = false;
}

// Each pixel of the picture's place shows the picture's pixel its position falls on
// (nearest neighbour): at a whole scale every pixel becomes a square of pixels.
SdlFrontEnd::Area SdlFrontEnd::drawScaled(SDL_Surface* surface, const FrameRect& rect) {
  int left = firstTargetOf(rect.x, place_.width, kGraphicsWidth);
  int right = firstTargetOf(rect.x + rect.width, place_.width, kGraphicsWidth);
  int top = firstTargetOf(rect.y, place_.height, kGraphicsHeight);
  int bottom = firstTargetOf(rect.y + rect.height, place_.height, kGraphicsHeight);
  const Frame& frame = shown_.frame();
  const int bytes = surface->format->BytesPerPixel;
  const std::size_t lineBytes = static_cast<std::size_t>(right - left) * bytes;
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = top; y < bottom; ++y) {
    std::uint8_t* line = pixels + static_cast<std::ptrdiff_t>(place_.y + y) * surface->pitch +
                         static_cast<std::ptrdiff_t>(place_.x + left) * bytes;
    if (y > top && sourceRow_[y] == sourceRow_[y - 1]) {
      std::memcpy(line, line - surface->pitch, lineBytes);
      continue;
    }
    const std::uint8_t* source = &frame[sourceRow_[y] * kGraphicsWidth];
    if (bytes == 4) {
      auto* target = reinterpret_cast<std::uint32_t*>(line);
      for (int x = left; x < right; ++x) *target++ = colours_[source[sourceColumn_[x]]];
    } else {
      for (int x = left; x < right; ++x, line += bytes)
        storePixel(line, colours_[source[sourceColumn_[x]]], bytes);
    }
  }
  return Area{place_.x + left, place_.y + top, right - left, bottom - top};
}

// The input method shows its composition over the cursor's cell.
void SdlFrontEnd::placeTextInput(const ScreenModel& model) {
  textInputRow_ = model.cursorRow();
  textInputColumn_ = model.cursorColumn();
  int windowWidth = 0;
  SDL_GetWindowSize(window_, &windowWidth, nullptr);
  double toWindow =
      surfaceWidth_ > 0 && windowWidth > 0 ? double(windowWidth) / surfaceWidth_ : 1.0;
  int column = std::clamp(textInputColumn_, 1, kTextColumns);
  int row = std::clamp(textInputRow_, 1, kTextRows);
  auto across = [&](int pixels) { return int(pixels * place_.width / kGraphicsWidth * toWindow); };
  auto down = [&](int pixels) { return int(pixels * place_.height / kGraphicsHeight * toWindow); };
  SDL_Rect rect{int(place_.x * toWindow) + across((column - 1) * kCellWidth),
                int(place_.y * toWindow) + down((row - 1) * kCellHeight), across(kCellWidth),
                down(kCellHeight)};
  SDL_SetTextInputRect(&rect);
}

void SdlFrontEnd::waitForKeys(ScreenModel& model, long timeoutMicros) {
  long long deadline = timeoutMicros < 0 ? -1 : monotonicMicros() + timeoutMicros;
  render(model);
  bool keyQueued = takeEvents(model);
  while (!keyQueued) {
    long wait = -1;
    if (deadline >= 0) {
      long long left = deadline - monotonicMicros();
      if (left <= 0) break;
      wait = static_cast<long>(std::min<long long>(left, LONG_MAX));
    }
    long blink = microsToNextBlink(model);
    if (blink >= 0 && (wait < 0 || blink < wait)) wait = blink;
    keyQueued = waitForEvent(model, wait);
    render(model);
  }
}

void SdlFrontEnd::idle(ScreenModel& model, long micros) {
  long long deadline = monotonicMicros() + micros;
  render(model);
  takeEvents(model);
  while (true) {
    long left = static_cast<long>(deadline - monotonicMicros());
    if (left <= 0) break;
    if (left < 1000) {
      sleepMicros(left);
      takeEvents(model);
      continue;
    }
    long wait = left / 1000 * 1000;
    long blink = microsToNextBlink(model);
    if (blink >= 0) wait = std::min(wait, blink);
    waitForEvent(model, wait);
    render(model);
  }
}

bool SdlFrontEnd::takeEvents(ScreenModel& model) {
  checkSignal();
  bool keyQueued = false;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) keyQueued = handleEvent(event, model) || keyQueued;
  return keyQueued;
}

bool SdlFrontEnd::waitForEvent(ScreenModel& model, long micros) {
  int millis =
      micros < 0 ? -1 : static_cast<int>(std::clamp(millisCeil(micros), 1L, long{INT_MAX}));
  SDL_Event event;
  bool keyQueued = false;
  if (SDL_WaitEventTimeout(&event, millis) != 0) keyQueued = handleEvent(event, model);
  return takeEvents(model) || keyQueued;
}

long SdlFrontEnd::microsToNextBlink(const ScreenModel& model) const {
  if (!hasBlinkingParts(model)) return -1;
  long millis = static_cast<long>(SDL_GetTicks64() % kBlinkPhaseMillis);
  return (kBlinkPhaseMillis - millis) * 1000;
}

// A signal held back in this thread (one it raised itself) comes in here.
void SdlFrontEnd::checkSignal() const {
  endSignals_.letPendingIn();
  EndSignals::throwIfRaised();
}

bool SdlFrontEnd::handleEvent(const SDL_Event& event, ScreenModel& model) {
  if (signalWakeup_.eventType() != 0 && event.type == signalWakeup_.eventType()) {
    checkSignal();
    return false;
  }
  switch (event.type) {
    case SDL_QUIT:
      close(model);
      return false;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          close(model);
          return false;
        case SDL_WINDOWEVENT_EXPOSED:
          resendNeeded_ = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          layoutNeeded_ = true;
          break;
        default:
          break;
      }
      return false;
    case SDL_TEXTINPUT:
      withdrawCloseQuestion();
      composition_.clear();
      return handleText(event.text.text, model);
    case SDL_TEXTEDITING:
      setComposition(event.edit.text);
      return false;
    case SDL_KEYDOWN: {
      if (event.key.keysym.sym == SDLK_F11) {
        toggleFullScreen();
        return false;
      }
      std::string key = keyForKeyDown(event.key.keysym.sym, event.key.keysym.mod);
      if (key.empty()) return false;
      withdrawCloseQuestion();
      model.pushKey(std::move(key));
      return true;
    }
    default:
      return false;
  }
}

// Text committed by the keyboard or the input method: each character becomes one key
// in Shift-JIS; one without a Shift-JIS form is refused with a beep (and passed on to
// the line input as such, see kUnsavableKeyPrefix). A character cut
// between two events is joined up with its rest.
bool SdlFrontEnd::handleText(const char* text, ScreenModel& model) {
  pendingUtf8_ += text;
  bool keyQueued = false;
  std::size_t pos = 0;
  while (pos < pendingUtf8_.size()) {
    const Utf8Char decoded = decodeUtf8(std::string_view(pendingUtf8_).substr(pos));
    if (decoded.status == Utf8Char::Status::Incomplete) break;
    std::string sjis;
    if (decoded.status == Utf8Char::Status::Complete && codePointToSjis(decoded.codePoint, sjis) &&
        !sjis.empty()) {
      model.pushKey(std::move(sjis));
      keyQueued = true;
    } else {
      beep();
      // A character Shift-JIS cannot hold goes on to the line input, which names it.
      if (decoded.status == Utf8Char::Status::Complete && decoded.codePoint >= 0x80) {
        model.pushKey(std::string(kUnsavableKeyPrefix) + pendingUtf8_.substr(pos, decoded.length));
        keyQueued = true;
      }
    }
    pos += decoded.length;
  }
  pendingUtf8_.erase(0, pos);
  return keyQueued;
}

// The text the input method is composing, shown at the cursor until it is committed.
void SdlFrontEnd::setComposition(const char* utf8) {
  std::string text = utf8;
  composition_.clear();
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Char decoded = decodeUtf8(std::string_view(text).substr(pos));
    if (decoded.status == Utf8Char::Status::Incomplete) break;
    std::string sjis;
    if (decoded.status == Utf8Char::Status::Complete && codePointToSjis(decoded.codePoint, sjis)) {
      composition_ += sjis;
    }
    pos += decoded.length;
  }
}

void SdlFrontEnd::toggleFullScreen() {
  Uint32 flags = isFullScreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, flags);
  layoutNeeded_ = true;
}

bool SdlFrontEnd::isFullScreen() const {
  return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// A short tone like the PC-98's beeper; a window flash where there is no sound.
void SdlFrontEnd::beep() {
  ++beeps_;
  if (audioDevice_ == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec wanted{};
    wanted.freq = kBeepRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (audioDevice_ != 0) SDL_PauseAudioDevice(audioDevice_, 0);
  }
  if (audioDevice_ == 0) {
    if (window_ != nullptr) SDL_FlashWindow(window_, SDL_FLASH_BRIEFLY);
    return;
  }
  std::vector<Sint16> tone(kBeepRate * kBeepMillis / 1000);
  int halfPeriod = kBeepRate / kBeepHertz / 2;
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = (i / halfPeriod) % 2 == 0 ? 4000 : -4000;
  SDL_ClearQueuedAudio(audioDevice_);
  SDL_QueueAudio(audioDevice_, tone.data(), static_cast<Uint32>(tone.size() * sizeof(Sint16)));
}

std::unique_ptr<FrontEnd> makeSdlFrontEnd(std::string* why) {
  // The video started here stays up for setUp: starting it a second time right after
  // SDL_Quit does not always find the X display again.
  // Without a display to name, SDL's probing only prints complaints of its own.
  if (!hasDisplay() && !environmentSet("SDL_VIDEODRIVER")) {
    return nullptr;
  }
  if (!startVideo()) {
    // SDL's own words, such as the display it could not reach.
    if (why != nullptr) *why = SDL_GetError();
    return nullptr;
  }
  if (!showsOnADisplay()) {
    SDL_Quit();
    return nullptr;
  }
  return std::make_unique<SdlFrontEnd>(true);
}

}  // namespace mixdesk
