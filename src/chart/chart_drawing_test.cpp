#include "chart/chart_drawing.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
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

DrawRequest pdfOf(std::vector<View> views) {
  DrawRequest request;
  request.views = std::move(views);
  return request;
}

// The names of the view's lines as the chart holds them, in the order of the view: those
// the A4 page sets on one line (pdftotext makes two words of a name on two lines).
std::vector<std::vector<std::string>> expectedNames(const Chart& chart, View view) {
  double width = 0, height = 0;
  paperSize(Paper::A4, width, height);
  std::map<int, bool> oneLine;
  for (const PlacedName& name : layoutPage(chart, view, width, height, pdfOf({view})).names) {
    oneLine[name.seat] = name.lines.size() == 1;
  }
  std::vector<std::vector<std::string>> lines;
  for (int line = 0; line < kSeatRows; ++line) {
    std::vector<std::string> names;
    for (int place = 0; place < kSeatColumns; ++place) {
      const int seat = seatAt(view, line, place);
      if (chart.seats[seat].kind == SeatKind::Taken && oneLine[seat]) {
        names.push_back(chart.seats[seat].fullName);
      }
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
    EXPECT_EQ(heading,
              (std::vector<std::string>{"座席表", viewName(view), "2025-04-08", "08:30:05"}));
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

// A name far longer than its desk is set whole on two lines, broken at a character
// boundary where it has no blank, both lines inside the desk, one below the other.
TEST(ChartDrawing, LongNameIsSetOnTwoLinesInsideItsDeskNeverCut) {
  WorkDirectory work;
  const Chart chart = chartFromRecord(testing::fixtureRecord());
  writeBytes("chart.pdf", drawChart(chart, pdfOf({View::Student})));
  const std::string boxes = output("pdftotext -bbox chart.pdf -");
  double width = 0, height = 0;
  paperSize(Paper::A4, width, height);
  const PageLayout page = layoutPage(chart, View::Student, width, height, pdfOf({View::Student}));
  const auto placed = std::find_if(page.names.begin(), page.names.end(),
                                   [](const PlacedName& name) { return name.seat == 25; });
  ASSERT_NE(placed, page.names.end());
  ASSERT_EQ(placed->lines, (std::vector<std::string>{"マクシミリアン", "・シュナイダー"}));
  // Seat 25 is the fifth desk from the left in the student view.
  const double cell = page.cellWidth;
  EXPECT_GE(placed->desk.x, page.grid.x + 4 * cell);
  EXPECT_LE(placed->desk.x + placed->desk.width, page.grid.x + 5 * cell);
  double lastY = 0;
  for (const std::string& line : placed->lines) {
    const std::size_t word = boxes.find(">" + line + "<");
    ASSERT_NE(word, std::string::npos) << boxes;
    const std::size_t tag = boxes.rfind("<word", word);
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    ASSERT_EQ(std::sscanf(boxes.c_str() + tag,
                          "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &xMin, &yMin,
                          &xMax, &yMax),
              4);
    EXPECT_GE(xMin, placed->desk.x);
    EXPECT_LE(xMax, placed->desk.x + placed->desk.width);
    EXPECT_GE(yMin, placed->desk.y);
    EXPECT_LE(yMax, placed->desk.y + placed->desk.height);
    EXPECT_GT(yMin, lastY);
    lastY = yMax - 0.5;
  }
}

// The chart measures names from their shaped glyphs instead of a layout's extents: the
// figures must be the layout's to the last bit, or the pages would move. Names the glyphs
// cannot answer for as a layout would (marks joining a letter, ligatures, right-to-left
// runs, tabs and joiners) go to the layout; the others must not.
TEST(ChartDrawing, NamesMeasuredFromTheirGlyphsGetTheLayoutsFigures) {
  struct Case {
    std::string name;
    bool byLayout;  // the shaped glyphs cannot stand for the layout
  };
  const std::vector<Case> cases = {
      {"青木　一郎", false},
      {"グエン　ヴァン　アン", false},
      {"長谷川　陽翔", false},
      {"髙橋　一輝", false},
      {"山﨑　花", false},
      {"武者小路実篤", false},
      {"ＡＢＣ　ｄｅｆ", false},
      {"Jean Dupont", false},
      {"O'Brien　太郎", false},
      {"マクシミリアン・シュナイダー", false},
      {"李", false},
      {"か\u3099とう　はなこ", true},  // か and a combining voiced mark: one cluster
      {"e\u0301cole　太郎", true},
      {"office ffi", false},      // the font has no ligature for them: one glyph each
      {"محمد علي", true},         // right to left
      {"กรุงเทพ", true},           // marks above and below
      {"山田\t太郎", true},       // a tab stops at the layout's tab stops
      {"佐藤\u200d花子", true},   // a joiner
      {"\U0001F600　笑", false},  // a font standing in for the chart's
  };
  std::vector<std::string> names;
  for (const Case& one : cases) names.push_back(one.name);
  const std::vector<NameMeasure> shaped = measureChartNames(names, NameMeasuring::Shaped);
  const std::vector<NameMeasure> laid = measureChartNames(names, NameMeasuring::Layout);
  ASSERT_EQ(shaped.size(), cases.size());
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].name);
    EXPECT_EQ(shaped[k].byLayout, cases[k].byLayout);
    EXPECT_TRUE(laid[k].byLayout);
    EXPECT_GT(shaped[k].width, 0);
    // Exact: the sizes of the page follow from these figures.
    EXPECT_EQ(shaped[k].width, laid[k].width);
    EXPECT_EQ(shaped[k].splits, laid[k].splits);
    EXPECT_EQ(shaped[k].first, laid[k].first);
    EXPECT_EQ(shaped[k].second, laid[k].second);
    EXPECT_EQ(shaped[k].firstWidth, laid[k].firstWidth);
    EXPECT_EQ(shaped[k].secondWidth, laid[k].secondWidth);
  }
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

// The stored picture is the student view of the fixture at 480x270, written by this test
// with MIXDESK_UPDATE_FIXTURES=1 (last at commit b822cf7) and looked at (at 2f6ce97: the
// desk at the top, the student view's rows and names in place); text rasterised by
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

namespace mixdesk {
namespace {

struct RoomCase {
  const char* name;
  int students, lines, firstPlace, places;
};
// The full room, a 6x5 room with the left column and the back rows closed, a small room.
const RoomCase kRooms[] = {{"40", 40, 8, 0, 7}, {"30", 30, 5, 1, 6}, {"12", 12, 3, 2, 4}};

struct PageCase {
  const char* name;
  DrawnFormat format;
  Paper paper;
  int width, height;
};
const PageCase kPages[] = {{"a4", DrawnFormat::Pdf, Paper::A4, 0, 0},
                           {"b4", DrawnFormat::Pdf, Paper::B4, 0, 0},
                           {"1920", DrawnFormat::Png, Paper::A4, 1920, 1080},
                           {"1280", DrawnFormat::Png, Paper::A4, 1280, 720}};

// Every name of a page has the page's one size, but for one that fits no other way
// (never below the least size); the room's cells fill at least 80 % of the height
// under the heading; a name too long for one line breaks at a blank.
TEST(ChartDrawing, NamesShareOneSizeAndTheRoomFillsThePage) {
  const char* pictures = std::getenv("MIXDESK_CHART_PICTURES");
  for (const RoomCase& room : kRooms) {
    const Chart chart = testing::roomChart(room.students, room.lines, room.firstPlace, room.places);
    for (const PageCase& paper : kPages) {
      SCOPED_TRACE(std::string(room.name) + " on " + paper.name);
      DrawRequest request;
      request.format = paper.format;
      request.paper = paper.paper;
      request.width = paper.width;
      request.height = paper.height;
      double width = paper.width, height = paper.height;
      if (paper.format == DrawnFormat::Pdf) paperSize(paper.paper, width, height);
      for (View view : {View::Student, View::Teacher}) {
        const PageLayout page = layoutPage(chart, view, width, height, request);
        ASSERT_EQ(page.names.size(), static_cast<std::size_t>(room.students));
        const double margin = 0.045 * height;
        EXPECT_GE(page.grid.height, 0.8 * (height - margin - page.headingBottom));
        EXPECT_GE(page.nameSize, page.minNameSize);
        for (const PlacedName& name : page.names) {
          if (name.shrunk) {
            EXPECT_LT(name.size, page.nameSize);
            EXPECT_GE(name.size, page.minNameSize);
          } else {
            EXPECT_DOUBLE_EQ(name.size, page.nameSize) << name.lines[0];
          }
          EXPECT_GE(name.desk.y, page.headingBottom);
          EXPECT_LE(name.desk.y + name.desk.height, height - margin + 1e-6);
          const std::string& full = chart.seats[name.seat].fullName;
          if (name.lines.size() == 2 && full.find("　") != std::string::npos) {
            EXPECT_EQ(name.lines[0] + "　" + name.lines[1], full);
          }
        }
      }
      if (pictures != nullptr) {
        const std::string base = std::string(pictures) + "/" + room.name + "-" + paper.name;
        writeBytes(base + (paper.format == DrawnFormat::Pdf ? ".pdf" : ".png"),
                   drawChart(chart, request));
      }
    }
  }
}

// The PDF sets the names at the sizes the layout gives: the one-line names of a page
// are one height in pdftotext's boxes, and the heading names the class and 座席表.
TEST(ChartDrawing, PdfSetsTheLayoutsSizesAndTheClassInTheHeading) {
  WorkDirectory work;
  const Chart chart = testing::roomChart(40, 8, 0, 7);
  DrawRequest request = pdfOf({View::Student, View::Teacher});
  writeBytes("chart.pdf", drawChart(chart, request));
  for (int page = 1; page <= 2; ++page) {
    const std::string text = output("pdftotext -layout -f " + std::to_string(page) + " -l " +
                                    std::to_string(page) + " chart.pdf -");
    const std::string heading = text.substr(0, text.find('\n'));
    EXPECT_NE(heading.find("2年1組"), std::string::npos) << heading;
    EXPECT_NE(heading.find("座席表"), std::string::npos) << heading;
  }
  double width = 0, height = 0;
  paperSize(Paper::A4, width, height);
  const PageLayout page = layoutPage(chart, View::Student, width, height, request);
  const std::string boxes = output("pdftotext -bbox -f 1 -l 1 chart.pdf -");
  std::map<std::string, double> heights;
  for (std::size_t at = boxes.find("<word"); at != std::string::npos;
       at = boxes.find("<word", at + 1)) {
    double yMin = 0, yMax = 0;
    char word[256] = {};
    if (std::sscanf(boxes.c_str() + at,
                    "<word xMin=\"%*f\" yMin=\"%lf\" xMax=\"%*f\" yMax=\"%lf\">%255[^<]", &yMin,
                    &yMax, word) == 3) {
      heights[word] = yMax - yMin;
    }
  }
  int compared = 0;
  double first = 0;
  for (const PlacedName& name : page.names) {
    if (name.shrunk) continue;
    for (const std::string& line : name.lines) {
      // pdftotext makes words of the parts between blanks.
      for (std::size_t begin = 0, end = 0; begin <= line.size(); begin = end + 3) {
        end = std::min(line.find("　", begin), line.size());
        const std::string part = line.substr(begin, end - begin);
        if (heights.count(part) == 0) continue;
        if (compared++ == 0) first = heights[part];
        EXPECT_NEAR(heights[part], first, 0.01) << part;
      }
    }
  }
  EXPECT_GE(compared, 10);
}

}  // namespace
}  // namespace mixdesk

namespace mixdesk {
namespace {

// The groups' outlines go round whole blocks of seats, empty seats of a group inside
// them: in a full room of groups of 2 x 2 seats (the seventh column groups of 2), with
// empty seats, each group's outline is the border of its block and no side of it runs
// between two seats of one block, in both views.
TEST(ChartDrawing, GroupOutlinesGoRoundEmptySeatsOfTheGroup) {
  Chart chart;
  const auto blockOf = [](int seat) { return (seat / 7) / 2 * 4 + (seat % 7) / 2 + 1; };
  for (int seat = 0; seat < kChartSeats; ++seat) {
    chart.seats[seat].kind = SeatKind::Taken;
    chart.seats[seat].group = blockOf(seat);
  }
  for (int seat : {9, 20, 50}) chart.seats[seat].kind = SeatKind::Empty;
  for (View view : {View::Student, View::Teacher}) {
    std::map<int, int> sides;
    for (const OutlineSide& side : groupOutlineSides(chart, view)) {
      const int seat = seatAt(view, side.line, side.place);
      ++sides[blockOf(seat)];
      int line = side.line, place = side.place;
      if (side.side == CellSide::Top) --line;
      if (side.side == CellSide::Bottom) ++line;
      if (side.side == CellSide::Left) --place;
      if (side.side == CellSide::Right) ++place;
      if (line < 0 || line >= kSeatRows || place < 0 || place >= kSeatColumns) continue;
      EXPECT_NE(blockOf(seatAt(view, line, place)), blockOf(seat))
          << "a side inside group " << blockOf(seat) << " at seat " << seat;
    }
    ASSERT_EQ(sides.size(), 16u);
    for (const auto& [group, count] : sides) {
      // Blocks of 2 x 2 seats have 8 sides, those of the seventh column (2 x 1) 6.
      EXPECT_EQ(count, group % 4 == 0 ? 6 : 8) << "group " << group;
    }
  }
}

}  // namespace
}  // namespace mixdesk
