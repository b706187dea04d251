#include "chart/chart_drawing.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "support/chart_testing.h"
#include "support/work_directory.h"

namespace mixdesk {
namespace {

using testing::readBytes;
using testing::WorkDirectory;
using testing::writeBytes;

const std::string kFixtures = MIXDESK_SOURCE_DIR "/tests/fixtures/";

// What a command prints on its standard output.
std::string output(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  pclose(pipe);
  return text;
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> result;
  for (std::string word; in >> word;) result.push_back(word);
  return result;
}

// The full names of the chart as text lines show them: one list per text line that has
// any, left to right.
std::vector<std::vector<std::string>> namesByLine(const std::string& text, const Chart& chart) {
  std::map<std::string, bool> names;
  for (const ChartSeat& seat : chart.seats) {
    if (seat.kind == SeatKind::Taken) names[seat.fullName] = true;
  }
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> found;
    for (const std::string& word : words(line)) {
      if (names.count(word)) found.push_back(word);
    }
    if (!found.empty()) lines.push_back(found);
  }
  return lines;
}

// The names of the view's lines as the chart holds them, in the order of the view.
std::vector<std::vector<std::string>> expectedNames(const Chart& chart, View view) {
  std::vector<std::vector<std::string>> lines;
  for (int line = 0; line < kSeatRows; ++line) {
    std::vector<std::string> names;
    for (int place = 0; place < kSeatColumns; ++place) {
      const ChartSeat& seat = chart.seats[seatAt(view, line, place)];
      if (seat.kind == SeatKind::Taken) names.push_back(seat.fullName);
    }
    if (!names.empty()) lines.push_back(names);
  }
  return lines;
}

// The value of one field of pdfinfo's listing.
std::string pdfInfo(const std::string& info, const std::string& field) {
  const std::size_t at = info.find("\n" + field);
  if (at == std::string::npos) return "";
  const std::size_t begin = info.find_first_not_of(' ', at + 1 + field.size());
  return info.substr(begin, info.find('\n', begin) - begin);
}

DrawRequest pdfOf(std::vector<View> views) {
  DrawRequest request;
  request.views = std::move(views);
  return request;
}

TEST(ChartDrawing, PdfShowsTheFullNamesRowByRowInTheOrderOfEachView) {
  WorkDirectory work;
  const Chart chart = chartFromRecord(testing::fixtureRecord());
  writeBytes("chart.pdf", drawChart(chart, pdfOf({View::Student, View::Teacher})));
  const std::string info = output("pdfinfo chart.pdf");
  EXPECT_EQ(pdfInfo(info, "Pages:"), "2") << info;
  EXPECT_EQ(pdfInfo(info, "Page size:"), "841.89 x 595.276 pts (A4)") << info;
  const View views[] = {View::Student, View::Teacher};
  for (int page = 1; page <= 2; ++page) {
    const View view = views[page - 1];
    const std::string text = output("pdftotext -layout -f " + std::to_string(page) + " -l " +
                                    std::to_string(page) + " chart.pdf -");
    const std::vector<std::string> heading = words(text.substr(0, text.find('\n')));
    EXPECT_EQ(heading, (std::vector<std::string>{viewName(view), "2025-04-08", "08:30:05"}));
    EXPECT_EQ(namesByLine(text, chart), expectedNames(chart, view)) << text;
    // The desk stands above the seats in the student view and below them for the teacher.
    const std::size_t desk = text.find("卓"), firstName = text.find("青木一郎");
    EXPECT_EQ(desk < firstName, view == View::Student);
  }
  // One view alone.
  writeBytes("teacher.pdf", drawChart(chart, pdfOf({View::Teacher})));
  EXPECT_EQ(pdfInfo(output("pdfinfo teacher.pdf"), "Pages:"), "1");
  EXPECT_EQ(namesByLine(output("pdftotext -layout teacher.pdf -"), chart),
            expectedNames(chart, View::Teacher));
}

// cairo embeds a subset of the font for the Japanese glyphs (CID) and one for the Latin
// letters and digits; both are the one font IPAex Gothic.
TEST(ChartDrawing, PdfEmbedsOneJapaneseFont) {
  WorkDirectory work;
  writeBytes("chart.pdf",
             drawChart(chartFromRecord(testing::fixtureRecord()), pdfOf({View::Student})));
  std::istringstream listing(output("pdffonts chart.pdf"));
  std::string line;
  std::getline(listing, line);
  std::getline(listing, line);
  std::map<std::string, int> fonts;
  bool japanese = false;
  while (std::getline(listing, line)) {
    const std::vector<std::string> fields = words(line);
    ASSERT_GE(fields.size(), 7u) << line;
    const std::string& name = fields[0];
    ++fonts[name.substr(name.find('+') + 1)];
    EXPECT_EQ(fields[fields.size() - 5], "yes") << "not embedded: " << line;
    if (line.find("CID TrueType") != std::string::npos) japanese = true;
  }
  EXPECT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts.begin()->first, "IPAexGothic");
  EXPECT_TRUE(japanese);
}

// A name far longer than its desk is drawn whole, shrunk to the desk's width.
TEST(ChartDrawing, LongNameIsShrunkToItsDeskNeverCut) {
  WorkDirectory work;
  const Chart chart = chartFromRecord(testing::fixtureRecord());
  writeBytes("chart.pdf", drawChart(chart, pdfOf({View::Student})));
  const std::string boxes = output("pdftotext -bbox chart.pdf -");
  const std::string name = "マクシミリアン・シュナイダー";
  const std::size_t word = boxes.find(">" + name + "<");
  ASSERT_NE(word, std::string::npos) << boxes;
  const std::size_t tag = boxes.rfind("<word", word);
  double xMin = 0, xMax = 0;
  ASSERT_EQ(std::sscanf(boxes.c_str() + tag, "<word xMin=\"%lf\" yMin=\"%*f\" xMax=\"%lf\"", &xMin,
                        &xMax),
            2);
  // Seat 25 is the fifth desk from the left in the student view.
  const double margin = 0.045 * 595.2756, cell = (841.8898 - 2 * margin) / kSeatColumns;
  EXPECT_GE(xMin, margin + 4 * cell);
  EXPECT_LE(xMax, margin + 5 * cell);
}

// The pixels of a PNG, 0xRRGGBB each.
std::vector<std::uint32_t> pixels(const std::string& path, int& width, int& height) {
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  std::vector<std::uint32_t> result;
  width = cairo_image_surface_get_width(image);
  height = cairo_image_surface_get_height(image);
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
      for (int x = 0; x < width; ++x) result.push_back(row[x] & 0xFFFFFF);
    }
  }
  cairo_surface_destroy(image);
  return result;
}

// The stored picture is the student view of the fixture at 480x270; text rasterised by
// another FreeType may differ at the edges of the glyphs, hence the tolerance.
TEST(ChartDrawing, PngLooksLikeTheStoredPicture) {
  WorkDirectory work;
  DrawRequest request;
  request.format = DrawnFormat::Png;
  request.views = {View::Student};
  request.width = 480;
  request.height = 270;
  const std::string stored = kFixtures + "chart_student_480x270.png";
  const std::string png = drawChart(chartFromRecord(testing::fixtureRecord()), request);
  if (std::getenv("MIXDESK_UPDATE_FIXTURES") != nullptr) writeBytes(stored, png);
  writeBytes("chart.png", png);
  int width = 0, height = 0, storedWidth = 0, storedHeight = 0;
  const std::vector<std::uint32_t> drawn = pixels("chart.png", width, height);
  const std::vector<std::uint32_t> expected = pixels(stored, storedWidth, storedHeight);
  ASSERT_EQ(width, 480);
  ASSERT_EQ(height, 270);
  ASSERT_EQ(drawn.size(), expected.size());
  int differing = 0;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    int largest = 0;
    for (int shift : {0, 8, 16}) {
      largest = std::max(largest, std::abs(static_cast<int>((drawn[i] >> shift) & 0xFF) -
                                           static_cast<int>((expected[i] >> shift) & 0xFF)));
    }
    if (largest > 64) ++differing;
  }
  EXPECT_LE(differing, static_cast<int>(drawn.size() / 200)) << "pixels differing: " << differing;
}

TEST(ChartDrawing, SvgHasTheSizeAsked) {
  DrawRequest request;
  request.format = DrawnFormat::Svg;
  request.views = {View::Teacher};
  request.width = 1280;
  request.height = 720;
  const std::string svg = drawChart(chartFromRecord(testing::fixtureRecord()), request);
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("width=\"1280px\" height=\"720px\""), std::string::npos) << svg.substr(0, 300);
}

}  // namespace
}  // namespace mixdesk
