// The benchmark baseline: a minimal ncursesw program that draws the title screen's two
// lines on an 80x25 terminal and ends on a key.
#include <ncurses.h>

#include <clocale>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  curs_set(0);
  mvaddstr(9, 29, "ならべ丸 Ver.1.1");
  mvaddstr(19, 29, "PUSH SPACE KEY!!");
  refresh();
  getch();
  endwin();
  return 0;
}
