#include "commands/chart_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mixdesk {
namespace {

// The chart program starts reading the fonts before it reads its line when the words
// after `chart` ask for a drawing: a wrong answer costs the fonts' time for nothing, or
// leaves them to be read later, so each way of naming the file must be told right.
TEST(ChartRun, WordsAskForADrawingWhenTheFileIsAPictureOrAPdfOrNotNamed) {
  struct Case {
    std::vector<std::string> words;
    bool drawing;
  };
  const std::vector<Case> cases = {
      {{}, true},
      {{"--force"}, true},
      {{"-1", "--view", "teacher"}, true},
      {{"-o", "chart.pdf"}, true},
      {{"--output", "座席表.PNG"}, true},
      {{"--output=chart.svg"}, true},
      {{"-ochart.pdf"}, true},
      {{"-o", "chart.txt"}, false},
      {{"-o", "chart.csv", "--force"}, false},
      {{"--output=chart.xlsx"}, false},
      {{"-ochart.txt"}, false},
      {{"-o", "chart.pdf", "-o", "chart.txt"}, false},  // the last one counts
      {{"-o", "chart.txt", "--output", "chart.png"}, true},
      {{"-o", "chart"}, false},  // no format: the line is refused
      {{"--help"}, false},
      {{"-o", "chart.pdf", "-h"}, false},
      {{"--title", "-o", "-o", "a.txt"}, false},
      {{"--", "-o", "chart.txt"}, true},  // after --, a seat change's number
      {{"-o"}, true},                     // the line is refused: nothing named yet
  };
  for (const Case& one : cases) {
    std::vector<std::string> words = one.words;
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::string line;
    for (const std::string& word : one.words) line += word + " ";
    EXPECT_EQ(wordsAskForDrawing(static_cast<int>(one.words.size()), argv.data()), one.drawing)
        << line;
  }
}

}  // namespace
}  // namespace mixdesk
