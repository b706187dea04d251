// The chart drawn with cairo and pango in a Japanese font found through fontconfig: a
// PDF of landscape pages (A4, B4 or A3), one per view, or one view as a PNG or an SVG
// picture. The room's open seats fill the page; every name of a page has one size.
#pragma once

#include <string>
#include <vector>

#include "chart/chart_model.h"

namespace mixdesk {

enum class DrawnFormat { Pdf, Png, Svg };

enum class Paper { A4, B4, A3 };  // landscape; B4 is the Japanese (JIS) B4

struct DrawRequest {
  DrawnFormat format = DrawnFormat::Pdf;
  std::vector<View> views{View::Student, View::Teacher};  // pages; PNG and SVG draw the first
  int width = 1920;                                       // PNG and SVG, in pixels
  int height = 1080;
  Paper paper = Paper::A4;  // PDF
  bool readings = true;     // the readings above the names, when the chart has any
};

// A page's width and height in points, landscape.
void paperSize(Paper paper, double& width, double& height);

struct Box {
  double x, y, width, height;
};

// A student's name as a page sets it.
struct PlacedName {
  int seat = 0;
  Box desk{};
  double size = 0;                 // the type size
  std::vector<std::string> lines;  // one, or two: family and given name
  bool shrunk = false;             // smaller than the page's size: it fits no other way
};

// Where things stand on one page of the given size (points for a PDF, pixels for a
// picture).
struct PageLayout {
  double headingBottom = 0;  // the space under the heading starts here
  Box grid{};                // the cells of the room's open rows and columns
  Box teacherDesk{};
  double cellWidth = 0, cellHeight = 0;
  double nameSize = 0;     // the one size of the page's names
  double minNameSize = 0;  // no name is set smaller
  std::vector<PlacedName> names;
  int firstLine = 0, firstPlace = 0;  // the view's line and place of the grid's first cell
};

PageLayout layoutPage(const Chart& chart, View view, double width, double height,
                      const DrawRequest& request);

// A name measured for the chart in its font at size 1: on one line, and split on two
// lines where it splits best (at a blank, else nearest the middle).
struct NameMeasure {
  double width = 0;
  bool splits = false;
  std::string first, second;
  double firstWidth = 0, secondWidth = 0;
  bool byLayout = false;  // measured with a pango layout
};

// The chart measures a name from its shaped glyphs where those give what a layout of the
// name gives, else (marks, ligatures, right-to-left runs, control characters) with the
// layout; `Layout` measures every name with one.
enum class NameMeasuring { Shaped, Layout };
std::vector<NameMeasure> measureChartNames(const std::vector<std::string>& names,
                                           NameMeasuring way);

// The bytes of the file; a ChartError when no Japanese font is installed or cairo fails.
std::string drawChart(const Chart& chart, const DrawRequest& request);

// The sides of the cells the groups' outlines run along, in the view's lines and places:
// every side of an open seat of a group (taken or empty) whose neighbour there is not an
// open seat of the same group, so that a group's desks standing together, an empty one
// among them too, share one outline.
enum class CellSide { Top, Bottom, Left, Right };
struct OutlineSide {
  int line = 0;
  int place = 0;
  CellSide side = CellSide::Top;
};
std::vector<OutlineSide> groupOutlineSides(const Chart& chart, View view);

// Starts reading the font configuration (on pango's own thread), for a chart that is
// drawn after other work.
void prepareChartFonts();

// The family of the chart font: IPAex Gothic, else Noto Sans CJK JP, as fontconfig
// finds them; a ChartError naming the package to install when neither is there.
std::string chartFontFamily();

}  // namespace mixdesk
