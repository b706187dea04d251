/*
 * Turns the typed options into a chart file in two stages. planOf first checks the options against
 * each other and the output's extension, throwing UsageError before anything is read. runChart
 * then loads the chart, settles the file name, renders the format and writes it, and may open the
 * result. A failure in the second stage gives a different exit status from a wrong option.
 * wordsAskForDrawing is a separate, earlier look at the raw words and shares just formatOf with
 * the rest.
 */
#include "commands/chart_run.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "chart/chart_drawing.h"
#include "chart/chart_file.h"
#include "chart/chart_source.h"
#include "chart/chart_text.h"
#include "chart/chart_workbook.h"
#include "cli/i18n.h"
#include "cli/message_format.h"

extern char** environ;

namespace mixdesk {
namespace {

constexpr const char* kName = "chart";
constexpr int kMinSide = 16;
constexpr int kMaxSide = 8192;

enum class Format { Pdf, Png, Svg, Text, Csv, Xlsx };

// What the options ask for, checked.
struct ChartPlan {
  // The default -1 is the last seat change, as parseNumber also returns for empty text.
  int number = -1;
  Format format = Format::Pdf;
  std::vector<View> views;
  int width = 1920, height = 1080;
  Paper paper = Paper::A4;
};

// A type of its own lets runChart tell a wrong command line, status 2 with a hint to the help,
// from a failure while working, status 1.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Accepts whole numbers other than 0 from -100000 to 100000, a range that also makes the cast to
// int lossless. The count of characters used must cover the whole text: "3x" uses 1 of 2 and is
// refused.
int parseNumber(const std::string& text) {
  if (text.empty()) return -1;
  std::size_t used = 0;
  long value = 0;
  try {
    value = std::stol(text, &used);
  } catch (const std::exception&) {
    // Text that is no number or overflows a long lands here. Zero characters used cannot match the
    // size of a text that is not empty, so the check below refuses it.
    used = 0;
  }
  if (used != text.size() || value == 0 || value < -100000 || value > 100000) {
    throw UsageError(formatMessage(
        tr("the seat change '%s' is not a number: 1 is the first, -1 the last"), text.c_str()));
  }
  return static_cast<int>(value);
}

// Judges by the last extension in any letter case: "chart.PNG" is a PNG, while "chart" has no
// extension and gives nullopt.
std::optional<Format> formatOf(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // The unsigned char matters, since std::tolower is undefined for the negative values a plain
  // char may hold in UTF-8 text.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".pdf") return Format::Pdf;
  if (extension == ".png") return Format::Png;
  if (extension == ".svg") return Format::Svg;
  if (extension == ".txt") return Format::Text;
  if (extension == ".csv") return Format::Csv;
  if (extension == ".xlsx") return Format::Xlsx;
  return std::nullopt;
}

ChartPlan planOf(const ChartOptions& options) {
  ChartPlan plan;
  plan.number = parseNumber(options.number);
  if (!options.output.empty()) {
    const std::optional<Format> format = formatOf(options.output);
    if (!format) {
      throw UsageError(formatMessage(
          tr("cannot tell the format of '%s': name it .pdf, .png, .svg, .txt, .csv or .xlsx"),
          options.output.c_str()));
    }
    plan.format = *format;
  }
  // Without --output the format is still the default PDF here, so the checks below treat the line
  // as one for a PDF.
  const bool picture = plan.format == Format::Png || plan.format == Format::Svg;
  // An empty view is handled first, so that a CSV without --view passes; any view given for a CSV
  // is refused before its value is looked at. The first "both" branch excludes pictures, which
  // leaves the second one to explain the refusal.
  if (options.view.empty()) {
    plan.views = picture ? std::vector{View::Student} : std::vector{View::Student, View::Teacher};
  } else if (plan.format == Format::Csv) {
    throw UsageError(tr("--view does not apply to a .csv file, which lists the students"));
  } else if (options.view == "student") {
    plan.views = {View::Student};
  } else if (options.view == "teacher") {
    plan.views = {View::Teacher};
  } else if (options.view == "both" && !picture) {
    plan.views = {View::Student, View::Teacher};
  } else if (options.view == "both") {
    throw UsageError(tr("a picture holds one view: give --view student or --view teacher"));
  } else {
    throw UsageError(formatMessage(tr("unknown view '%s': give student, teacher or both"),
                                   options.view.c_str()));
  }
  if (!options.size.empty()) {
    if (!picture) throw UsageError(tr("--size applies to .png and .svg files only"));
    int width = 0, height = 0;
    char end = 0;
    // The extra %c catches anything after the height: "800x600" converts 2 items and passes,
    // "800x600px" converts 3 and "800" just 1, so both are refused.
    if (std::sscanf(options.size.c_str(), "%dx%d%c", &width, &height, &end) != 2 ||
        width < kMinSide || height < kMinSide || width > kMaxSide || height > kMaxSide) {
      throw UsageError(
          formatMessage(tr("the size '%s' is not WIDTHxHEIGHT in pixels, %d to %d each"),
                        options.size.c_str(), kMinSide, kMaxSide));
    }
    plan.width = width;
    plan.height = height;
  }
  if (!options.paper.empty()) {
    // Checked against the format already settled: `--paper a3` passes with no output named, but
    // not with chart.png.
    if (plan.format != Format::Pdf) throw UsageError(tr("--paper applies to .pdf files only"));
    std::string paper = options.paper;
    std::transform(paper.begin(), paper.end(), paper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (paper == "a4") {
      plan.paper = Paper::A4;
    } else if (paper == "b4") {
      plan.paper = Paper::B4;
    } else if (paper == "a3") {
      plan.paper = Paper::A3;
    } else {
      throw UsageError(
          formatMessage(tr("unknown paper '%s': give a4, b4 or a3"), options.paper.c_str()));
    }
  }
  return plan;
}

// "座席表-YYYYMMDD-HHMMSS.pdf", named after the seat change's date and time: their digits
// only, so that a journal edited by hand cannot name a file elsewhere.
std::string defaultName(const Chart& chart) {
  // Drops everything but 0 to 9, slashes and dots included, so "09:05:30" becomes "090530".
  auto digits = [](const std::string& text) {
    std::string kept;
    for (char c : text) {
      if (c >= '0' && c <= '9') kept += c;
    }
    return kept;
  };
  return "座席表-" + digits(chart.date) + "-" + digits(chart.time) + ".pdf";
}

// The text formats and the workbook return from the switch, and the three drawn ones leave it to
// share one drawChart call. A CSV takes neither views nor readings, and a text file takes no
// readings.
std::string render(const Chart& chart, const ChartPlan& plan, bool readings) {
  switch (plan.format) {
    case Format::Text:
      return chartAsText(chart, plan.views);
    case Format::Csv:
      return chartAsCsv(chart);
    case Format::Xlsx:
      return chartAsWorkbook(chart, plan.views, readings);
    case Format::Pdf:
    case Format::Png:
    case Format::Svg:
      break;
  }
  const DrawnFormat format = plan.format == Format::Pdf   ? DrawnFormat::Pdf
                             : plan.format == Format::Png ? DrawnFormat::Png
                                                          : DrawnFormat::Svg;
  return drawChart(chart,
                   DrawRequest{format, plan.views, plan.width, plan.height, plan.paper, readings});
}

// The class folder's name: the class, as the launcher named it.
std::string folderName() {
  // With the error_code form, a current folder that cannot be told gives an empty class name
  // instead of an exception that would stop the chart.
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  return error ? std::string() : here.filename().string();
}

// Runs xdg-open on the file and waits for it.
bool openInViewer(const std::string& path) {
  std::error_code ignored;
  // An absolute path starts with a slash, so a file named "-x.pdf" is not taken for an option by
  // xdg-open.
  std::string absolute = std::filesystem::absolute(path, ignored).string();
  std::string program = "xdg-open";
  char* argv[] = {program.data(), absolute.data(), nullptr};
  pid_t child = 0;
  // posix_spawnp returns the error number itself, so strerror is given that value and not errno.
  const int spawned = posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ);
  if (spawned != 0) {
    printCommandError(kName, formatMessage(tr("cannot run xdg-open: %s"), std::strerror(spawned)));
    return false;
  }
  int status = 0;
  // A signal can interrupt the wait before the child has ended; the wait is then repeated.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal has no exit status, so it counts as a failure just as a nonzero
  // status does.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    printCommandError(kName, formatMessage(tr("xdg-open could not open %s"), path.c_str()));
    return false;
  }
  return true;
}

}  // namespace

bool wordsAskForDrawing(int argc, char** argv) {
  std::string output;
  for (int i = 0; i < argc; ++i) {
    const std::string_view word(argv[i]);
    if (word == "--") break;
    // Help wins over a file named before it: `-o chart.pdf -h` answers false.
    if (word == "-h" || word == "--help") return false;
    if ((word == "-o" || word == "--output") && i + 1 < argc) {
      // Stepping over the value keeps it from being examined as an option itself. A final -o with
      // no value matches none of the branches and leaves the output as it was.
      output = argv[++i];
    } else if (word.rfind("--output=", 0) == 0) {
      output = word.substr(9);
    } else if (word.rfind("-o", 0) == 0 && word.size() > 2 && word[2] != '-') {
      output = word.substr(2);
    }
  }
  if (output.empty()) return true;
  const std::optional<Format> format = formatOf(output);
  return format && (*format == Format::Pdf || *format == Format::Png || *format == Format::Svg);
}

int runChart(const ChartOptions& options) {
  ChartPlan plan;
  try {
    // Checked before fonts, journal or output file are touched, so a wrong line costs nothing and
    // changes nothing.
    plan = planOf(options);
  } catch (const UsageError& error) {
    printCommandError(kName, error.what());
    printHelpHint("mixdesk chart");
    return kCommandUsage;
  }
  std::string path = options.output;
  try {
    const bool drawn =
        plan.format == Format::Pdf || plan.format == Format::Png || plan.format == Format::Svg;
    // The text formats and the workbook skip the fonts, which they do not need.
    if (drawn) prepareChartFonts();
    Chart chart = loadChart(plan.number);
    chart.className = options.title.empty() ? folderName() : options.title;
    // The default name is made from the chart's date and time, so it cannot be known before
    // loadChart.
    if (path.empty()) path = defaultName(chart);
    // Looking before rendering spares the drawing when the file would be refused. The same force
    // option is also handed to writeWholeFile.
    if (!options.force && fileExists(path)) {
      throw ChartError(
          formatMessage(tr("%s exists already: give --force to replace it"), path.c_str()));
    }
    writeWholeFile(path, render(chart, plan, !options.noReading), options.force);
  } catch (const std::exception& error) {
    printCommandError(kName, error.what());
    return kCommandFailed;
  }
  // A name the program chose is printed so that the user can find the file; a name the user typed
  // is not repeated.
  if (options.output.empty()) std::printf("%s\n", path.c_str());
  // The file is already written at this point and stays, although a viewer that fails turns the
  // status into a failure.
  if (options.open && !openInViewer(path)) return kCommandFailed;
  return kCommandOk;
}

}  // namespace mixdesk
