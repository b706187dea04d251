// The floor of a reveal: a bare ncursesw program that shows the title screen's two lines
// and, on every key typed after a "y", animates the drawing text as a reveal does (row
// 23, column 34, in the colours 0..7, four times over, one refresh a frame). Any other
// key is read and dropped; "E" on the title ends it.
#include <ncurses.h>

#include <clocale>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  curs_set(0);
  start_color();
  for (short code = 1; code < 8; ++code) init_pair(code, code, COLOR_BLACK);
  init_pair(8, COLOR_BLACK, COLOR_BLACK);
  mvaddstr(9, 29, "ならべ丸 Ver.1.1");
  mvaddstr(19, 29, "PUSH SPACE KEY!!");
  refresh();
  bool started = false;
  bool confirmed = false;
  for (int key; (key = getch()) != ERR;) {
    if (!started && key == 'E') break;
    if (!started) {
      started = true;
      erase();
      refresh();
      continue;
    }
    if (confirmed) {
      for (int pass = 0; pass < 4; ++pass) {
        for (short colour = 0; colour <= 7; ++colour) {
          attrset(COLOR_PAIR(colour == 0 ? 8 : colour));
          mvaddstr(22, 33, "抽選中です。");
          refresh();
        }
      }
    }
    confirmed = key == 'y';
    if (key == 'q') break;
  }
  endwin();
  return 0;
}
