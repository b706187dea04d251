// Known answers: the key codes are the console's own (frontends/special_keys.h); the Shift-
// JIS bytes CP932's; the close question is the window's own text (frontends/frame.cpp).
#include "frontends/sdl_front_end.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontends/special_keys.h"
#include "services/line_editor.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

// SDL's dummy video and audio drivers: no display or sound card is needed.
void useDummyDrivers() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// The signal an end of the program thrown by the front end in `run` stands for; 0 when
// `run` returns.
template <typename Run>
int endingSignal(Run run) {
  try {
    run();
  } catch (const Terminated& terminated) {
    return terminated.signal();
  }
  return 0;
}

// The window front end on SDL's dummy video driver, and keys are pushed into SDL's own
// event queue as the keyboard and the input method would.
class SdlFrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useDummyDrivers();
    frontEnd.setUp(model);
  }
  void TearDown() override { frontEnd.restore(model); }

  void pushText(const std::string& utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, utf8.c_str(), sizeof event.text.text - 1);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  void pushKey(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  // The window's close button.
  void pushClose() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  // The signal the next wait for keys ends the program with (0 when it goes on).
  int waitEndsWith(long micros = 0) {
    return endingSignal([&] { frontEnd.waitForKeys(model, micros); });
  }
  std::vector<std::string> takeKeys() {
    frontEnd.waitForKeys(model, 0);
    std::vector<std::string> keys;
    while (model.hasKey()) keys.push_back(model.takeKey());
    return keys;
  }

  ScreenModel model;
  SdlFrontEnd frontEnd;
};

std::string sjis(const char8_t* utf8) {
  std::string bytes;
  EXPECT_TRUE(utf8ToSjis(reinterpret_cast<const char*>(utf8), bytes));
  return bytes;
}

TEST_F(SdlFrontEndTest, JapaneseTextBecomesOneShiftJisKeyPerCharacter) {
  pushText(reinterpret_cast<const char*>(u8"なら"));
  pushText(reinterpret_cast<const char*>(u8"べ丸ｱ1"));
  EXPECT_EQ(takeKeys(), (std::vector<std::string>{sjis(u8"な"), sjis(u8"ら"), sjis(u8"べ"),
                                                  sjis(u8"丸"), "\xB1", "1"}));
  EXPECT_EQ(frontEnd.beeps(), 0);
}

TEST_F(SdlFrontEndTest, CharacterSplitBetweenTwoCommitsIsJoinedUp) {
  std::string kanji = reinterpret_cast<const char*>(u8"丸");  // three bytes
  pushText("a" + kanji.substr(0, 2));
  pushText(kanji.substr(2) + "b");
  EXPECT_EQ(takeKeys(), (std::vector<std::string>{"a", sjis(u8"丸"), "b"}));
}

TEST_F(SdlFrontEndTest, CompositionShowsUntilTheInputMethodCommits) {
  SDL_Event event{};
  event.type = SDL_TEXTEDITING;
  std::strncpy(event.edit.text, reinterpret_cast<const char*>(u8"なら"),
               sizeof event.edit.text - 1);
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  EXPECT_TRUE(takeKeys().empty());
  EXPECT_EQ(frontEnd.composition(), sjis(u8"なら"));
  pushText(reinterpret_cast<const char*>(u8"奈良"));
  EXPECT_EQ(takeKeys(), (std::vector<std::string>{sjis(u8"奈"), sjis(u8"良")}));
  EXPECT_EQ(frontEnd.composition(), "");
}

// Refused with a beep, and passed on as such, so that a line input can name it.
TEST_F(SdlFrontEndTest, CharacterWithoutShiftJisIsRefusedWithABeep) {
  pushText(reinterpret_cast<const char*>(u8"a\U0001F600b€"));
  const std::string prefix(kUnsavableKeyPrefix);
  EXPECT_EQ(takeKeys(), (std::vector<std::string>{"a", prefix + "\xF0\x9F\x98\x80", "b",
                                                  prefix + "\xE2\x82\xAC"}));
  EXPECT_EQ(frontEnd.beeps(), 2);
}

TEST_F(SdlFrontEndTest, EditingAndSpecialKeysHaveTheirCodes) {
  struct Case {
    SDL_Keycode key;
    Uint16 modifiers;
    std::string expected;
  };
  const Case cases[] = {
      {SDLK_RETURN, KMOD_NONE, "\r"},
      {SDLK_KP_ENTER, KMOD_NONE, "\r"},
      {SDLK_BACKSPACE, KMOD_NONE, "\b"},
      {SDLK_c, KMOD_LCTRL, "\x03"},
      {SDLK_F1, KMOD_NONE, std::string(kKeyF1)},  // "\0;" as the terminal gives it
      {SDLK_F5, KMOD_NONE, std::string(kKeyF5)},
      {SDLK_F10, KMOD_NONE, std::string(kKeyF10)},
      {SDLK_F12, KMOD_NONE, std::string(kKeyF12)},
      {SDLK_UP, KMOD_NONE, std::string(kKeyUp)},
      {SDLK_DOWN, KMOD_NONE, std::string(kKeyDown)},
      {SDLK_LEFT, KMOD_NONE, std::string(kKeyLeft)},
      {SDLK_RIGHT, KMOD_NONE, std::string(kKeyRight)},
      {SDLK_HOME, KMOD_NONE, std::string(kKeyHome)},
      {SDLK_DELETE, KMOD_NONE, std::string(kKeyDelete)},
  };
  for (const Case& c : cases) {
    pushKey(c.key, c.modifiers);
    EXPECT_EQ(takeKeys(), std::vector<std::string>{c.expected}) << SDL_GetKeyName(c.key);
  }
}

TEST_F(SdlFrontEndTest, KeysThatTypeTextGiveNoKeyOfTheirOwn) {
  pushKey(SDLK_a);  // its character comes as text input
  pushKey(SDLK_c);  // without Ctrl
  pushKey(SDLK_LSHIFT, KMOD_LSHIFT);
  EXPECT_TRUE(takeKeys().empty());
}

TEST_F(SdlFrontEndTest, WaitReturnsAsSoonAsAKeyArrives) {
  pushText("o");
  frontEnd.waitForKeys(model, 600'000'000);  // ten minutes, were no key there
  ASSERT_TRUE(model.hasKey());
  EXPECT_EQ(model.takeKey(), "o");
}

TEST_F(SdlFrontEndTest, KeysTypedDuringAPauseStayQueued) {
  pushText("12");
  pushKey(SDLK_RETURN);
  frontEnd.idle(model, 2000);
  EXPECT_EQ(model.queuedKeys(), 3u);
}

TEST(WindowTitle, NamesTheClassFolderBeforeTheProgram) {
  struct Case {
    const char* folder;
    const char* title;  // UTF-8
  };
  const Case cases[] = {
      {"/home/t/mixdesk/2\xE5\xB9\xB4"
       "1\xE7\xB5\x84",  // 2年1組
       "2\xE5\xB9\xB4"
       "1\xE7\xB5\x84 \xE2\x80\x94 mixdesk"},
      {"/home/t/mixdesk/3-2/", "3-2 \xE2\x80\x94 mixdesk"},  // a slash at the end
      {"/", "mixdesk"},
      {"", "mixdesk"},
      {"/home/t/\x82\xA0", "mixdesk"},   // not UTF-8: would show broken
      {"/home/t/a\x1B[2Jb", "mixdesk"},  // a control character
  };
  for (const Case& c : cases) EXPECT_EQ(windowTitleFor(c.folder), c.title) << c.folder;
}

TEST(WindowTitle, TheWindowOpenedInAClassFolderIsTitledWithItsName) {
  useDummyDrivers();
  testing::WorkDirectory directory;
  const std::string name =
      "2\xE5\xB9\xB4"
      "1\xE7\xB5\x84";  // 2年1組
  ASSERT_EQ(mkdir(name.c_str(), 0700), 0);
  ASSERT_EQ(chdir(name.c_str()), 0);
  ScreenModel model;
  SdlFrontEnd window;
  window.setUp(model);
  EXPECT_EQ(window.title(), name + " \xE2\x80\x94 mixdesk");
  window.restore(model);
  ASSERT_EQ(chdir(".."), 0);
}

TEST_F(SdlFrontEndTest, ClosingTheWindowEndsTheProgramAsSigterm) {
  pushClose();
  EXPECT_EQ(waitEndsWith(1000), SIGTERM);
}

// During a seat change the first close asks in the title; a key takes the question back;
// a close after the question ends the program. Outside a seat change a close ends at once.
TEST_F(SdlFrontEndTest, ClosingDuringASeatChangeAsksFirst) {
  const std::string title = frontEnd.title();
  model.setCloseAsks(true);
  pushClose();
  EXPECT_EQ(waitEndsWith(), 0);
  EXPECT_NE(frontEnd.title().find("\xE7\xB5\x82\xE3\x82\x8F\xE3\x82\x8A\xE3\x81\xAB\xE3\x81\x97"
                                  "\xE3\x81\xBE\xE3\x81\x99\xE3\x81\x8B"),  // 終わりにしますか
            std::string::npos)
      << frontEnd.title();
  EXPECT_EQ(frontEnd.beeps(), 1);
  // The question shows in the picture too (a full screen has no title bar): the next
  // draw sends the picture with it, and the one after the question is taken back sends
  // the screen without it.
  int frames = frontEnd.framesDrawn();
  frontEnd.render(model);
  EXPECT_EQ(frontEnd.framesDrawn(), frames + 1);
  pushText("a");
  EXPECT_EQ(takeKeys(), std::vector<std::string>{"a"});
  EXPECT_EQ(frontEnd.title(), title) << "going on takes the question back";
  frames = frontEnd.framesDrawn();
  frontEnd.render(model);
  EXPECT_EQ(frontEnd.framesDrawn(), frames + 1);
  frontEnd.render(model);
  EXPECT_EQ(frontEnd.framesDrawn(), frames + 1) << "nothing more to draw";
  pushClose();
  EXPECT_EQ(waitEndsWith(), 0) << "asked again";
  pushClose();
  EXPECT_EQ(waitEndsWith(), SIGTERM) << "the second close";
}

// A question still up when the seat change stops asking (the report is written) goes
// with the next draw, and a close after that ends at once.
TEST_F(SdlFrontEndTest, TheCloseQuestionGoesWhenTheSeatChangeNoLongerAsks) {
  const std::string title = frontEnd.title();
  model.setCloseAsks(true);
  pushClose();
  EXPECT_EQ(waitEndsWith(), 0);
  EXPECT_NE(frontEnd.title(), title);
  model.setCloseAsks(false);
  frontEnd.render(model);
  EXPECT_EQ(frontEnd.title(), title);
  pushClose();
  EXPECT_EQ(waitEndsWith(), SIGTERM);
}

TEST_F(SdlFrontEndTest, SignalToEndStopsTheWait) {
  std::raise(SIGHUP);
  EXPECT_EQ(endingSignal([&] { frontEnd.idle(model, 1000); }), SIGHUP);
}

TEST_F(SdlFrontEndTest, RedrawsOnlyWhenTheScreenChanges) {
  frontEnd.waitForKeys(model, 0);  // the window's first events ask for a redraw
  int before = frontEnd.framesDrawn();
  frontEnd.render(model);
  frontEnd.waitForKeys(model, 0);
  EXPECT_EQ(frontEnd.framesDrawn(), before);
  model.print("A");
  frontEnd.render(model);
  EXPECT_EQ(frontEnd.framesDrawn(), before + 1);
  frontEnd.render(model);
  EXPECT_EQ(frontEnd.framesDrawn(), before + 1);
}

TEST_F(SdlFrontEndTest, SignalWakesAWaitWithoutDeadline) {
  // Nothing blinks and no key comes: only the signal can end the wait.
  SDL_Thread* sender = SDL_CreateThread(
      [](void*) {
        SDL_Delay(50);
        kill(getpid(), SIGTERM);
        return 0;
      },
      "sender", nullptr);
  EXPECT_EQ(waitEndsWith(kUntilKey), SIGTERM);
  SDL_WaitThread(sender, nullptr);
}

TEST_F(SdlFrontEndTest, ChangeOfOneRowSendsOnlyItsBand) {
  frontEnd.waitForKeys(model, 0);
  ASSERT_EQ(frontEnd.placement(), (Placement{0, 0, 1280, 800}));  // the window opens at 2x
  model.locate(5, 10);
  model.print("A");
  frontEnd.render(model);
  using Area = SdlFrontEnd::Area;
  EXPECT_EQ(frontEnd.lastSent(), std::vector<Area>{(Area{0, 4 * 32, 1280, 32})});
}

TEST_F(SdlFrontEndTest, F11TogglesFullScreen) {
  bool before = frontEnd.isFullScreen();
  pushKey(SDLK_F11);
  EXPECT_TRUE(takeKeys().empty());
  EXPECT_NE(frontEnd.isFullScreen(), before);
  pushKey(SDLK_F11);
  takeKeys();
  EXPECT_EQ(frontEnd.isFullScreen(), before);
}

}  // namespace
}  // namespace mixdesk
