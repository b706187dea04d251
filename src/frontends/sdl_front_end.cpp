#include "frontends/sdl_front_end.h"

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <stdexcept>

#include "frontends/display.h"
#include "frontends/special_keys.h"
#include "services/clock.h"
#include "services/fatal.h"
#include "services/sjis.h"
#include "services/utf8_decoder.h"

namespace mixdesk {

namespace {

constexpr int kDefaultScale = 2;
constexpr long kBlinkPhaseMillis = 500;
// Waits are cut into slices this long so that a signal to end is noticed soon.
constexpr long kSignalCheckMicros = 100'000;
constexpr int kBeepRate = 22050;
constexpr int kBeepHertz = 2000;
constexpr int kBeepMillis = 100;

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

std::uint32_t argbOf(int colour) {
  Rgb rgb = paletteColour(colour);
  return 0xFF000000u | std::uint32_t{rgb.red} << 16 | std::uint32_t{rgb.green} << 8 | rgb.blue;
}

long millisCeil(long micros) {
  return (micros + 999) / 1000;
}

void sleepMicros(long micros) {
  timespec pause{micros / 1'000'000, (micros % 1'000'000) * 1000};
  nanosleep(&pause, nullptr);
}

// Starts SDL's video; the program's own handlers decide what SIGINT and SIGTERM do.
bool startVideo() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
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
  window_ = SDL_CreateWindow("mixdesk", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kGraphicsWidth * kDefaultScale, kGraphicsHeight * kDefaultScale,
                             SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) throw sdlError("cannot open the window");
  SDL_SetWindowMinimumSize(window_, kGraphicsWidth, kGraphicsHeight);
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) throw sdlError("cannot draw in the window");
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kGraphicsWidth, kGraphicsHeight);
  if (texture_ == nullptr) throw sdlError("cannot make the screen texture");
  pixels_.assign(kGraphicsWidth * kGraphicsHeight, argbOf(0));
  endSignals_.install();
  SDL_StartTextInput();
  redrawNeeded_ = true;
  render(model);
}

void SdlFrontEnd::restore(const ScreenModel&) {
  closeWindow();
}

void SdlFrontEnd::closeWindow() {
  endSignals_.restore();
  if (!sdlStarted_) return;
  SDL_StopTextInput();
  if (audioDevice_ != 0) SDL_CloseAudioDevice(audioDevice_);
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  audioDevice_ = 0;
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  sdlStarted_ = false;
  SDL_Quit();
}

void SdlFrontEnd::render(ScreenModel& model) {
  if (renderer_ == nullptr) return;
  bool blinkShown = (SDL_GetTicks64() / kBlinkPhaseMillis) % 2 == 0;
  FrameKey key{model.version(), blinkShown || !hasBlinkingParts(model), model.cursorRow(),
               model.cursorColumn(), model.cursorVisible()};
  if (key == shown_ && !redrawNeeded_) return;
  if (key.cursorRow != shown_.cursorRow || key.cursorColumn != shown_.cursorColumn ||
      redrawNeeded_) {
    placeTextInput(model);
  }
  shown_ = key;
  redrawNeeded_ = false;
  drawFrame(model, key.blinkShown);
}

void SdlFrontEnd::drawFrame(const ScreenModel& model, bool blinkShown) {
  Frame frame = composition_.empty()
                    ? renderFrame(model, blinkShown)
                    : renderFrame(withComposition(model, composition_), blinkShown);
  std::transform(frame.begin(), frame.end(), pixels_.begin(),
                 [](std::uint8_t colour) { return argbOf(colour); });
  SDL_UpdateTexture(texture_, nullptr, pixels_.data(), kGraphicsWidth * sizeof(std::uint32_t));
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  Placement place = placeFrame(width, height);
  SDL_Rect target{place.x, place.y, kGraphicsWidth * place.scale, kGraphicsHeight * place.scale};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
  ++framesDrawn_;
}

// The input method shows its composition over the cursor's cell.
void SdlFrontEnd::placeTextInput(const ScreenModel& model) {
  int width = 0, height = 0, windowWidth = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  SDL_GetWindowSize(window_, &windowWidth, nullptr);
  double toWindow = width > 0 && windowWidth > 0 ? double(windowWidth) / width : 1.0;
  Placement place = placeFrame(width, height);
  int column = std::clamp(model.cursorColumn(), 1, kTextColumns);
  int row = std::clamp(model.cursorRow(), 1, kTextRows);
  SDL_Rect rect{int((place.x + (column - 1) * kCellWidth * place.scale) * toWindow),
                int((place.y + (row - 1) * kCellHeight * place.scale) * toWindow),
                int(kCellWidth * place.scale * toWindow),
                int(kCellHeight * place.scale * toWindow)};
  SDL_SetTextInputRect(&rect);
}

void SdlFrontEnd::waitForKeys(ScreenModel& model, long timeoutMicros) {
  long long deadline = monotonicMicros() + timeoutMicros;
  render(model);
  bool keyQueued = takeEvents(model);
  while (!keyQueued) {
    long left = static_cast<long>(deadline - monotonicMicros());
    if (left <= 0) break;
    keyQueued = waitForEvent(model, std::min(left, microsToNextBlink(model)));
    render(model);
  }
  render(model);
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
    waitForEvent(model, std::min(left / 1000 * 1000, microsToNextBlink(model)));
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
  long slice = std::clamp(micros, 1000L, kSignalCheckMicros);
  SDL_Event event;
  bool keyQueued = false;
  if (SDL_WaitEventTimeout(&event, static_cast<int>(millisCeil(slice))) != 0)
    keyQueued = handleEvent(event, model);
  return takeEvents(model) || keyQueued;
}

long SdlFrontEnd::microsToNextBlink(const ScreenModel& model) const {
  if (!hasBlinkingParts(model)) return kSignalCheckMicros;
  long millis = static_cast<long>(SDL_GetTicks64() % kBlinkPhaseMillis);
  return (kBlinkPhaseMillis - millis) * 1000;
}

// SDL's waits take no signal mask: the signals held back since the last check come in
// here, at most one slice of the wait late.
void SdlFrontEnd::checkSignal() const {
  endSignals_.letPendingIn();
  EndSignals::throwIfRaised();
}

bool SdlFrontEnd::handleEvent(const SDL_Event& event, ScreenModel& model) {
  switch (event.type) {
    case SDL_QUIT:
      throw Terminated(SIGTERM);
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw Terminated(SIGTERM);
      redrawNeeded_ = true;
      return false;
    case SDL_TEXTINPUT:
      composition_.clear();
      redrawNeeded_ = true;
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
      model.pushKey(std::move(key));
      return true;
    }
    default:
      return false;
  }
}

// Text committed by the keyboard or the input method: each character becomes one key
// in Shift-JIS; one without a Shift-JIS form is refused with a beep. A character cut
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
  redrawNeeded_ = true;
}

void SdlFrontEnd::toggleFullScreen() {
  Uint32 flags = isFullScreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, flags);
  redrawNeeded_ = true;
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

std::unique_ptr<FrontEnd> makeSdlFrontEnd() {
  // The video started here stays up for setUp: starting it a second time right after
  // SDL_Quit does not always find the X display again.
  // Without a display to name, SDL's probing only prints complaints of its own.
  if (!hasDisplay() && !environmentSet("SDL_VIDEODRIVER")) {
    return nullptr;
  }
  if (!startVideo()) return nullptr;
  if (!showsOnADisplay()) {
    SDL_Quit();
    return nullptr;
  }
  return std::make_unique<SdlFrontEnd>(true);
}

}  // namespace mixdesk
