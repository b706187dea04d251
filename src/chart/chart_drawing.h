// The chart drawn with cairo and pango in a Japanese font found through fontconfig: a
// PDF of A4 landscape pages, one per view, or one view as a PNG or an SVG picture. The
// drawing lives in the program mixdesk-chart (and the tests); the terminal program,
// which links neither cairo nor pango, has no drawer and starts mixdesk-chart instead.
#pragma once

#include <string>
#include <vector>

#include "chart/chart_model.h"

namespace mixdesk {

enum class DrawnFormat { Pdf, Png, Svg };

struct DrawRequest {
  DrawnFormat format = DrawnFormat::Pdf;
  std::vector<View> views{View::Student, View::Teacher};  // pages; PNG and SVG draw the first
  int width = 1920;                                       // PNG and SVG, in pixels
  int height = 1080;
};

// The bytes of the file; a ChartError when no Japanese font is installed or cairo fails.
using ChartDrawer = std::string (*)(const Chart& chart, const DrawRequest& request);

// The drawer of this program, or null when it was built without one.
ChartDrawer linkedChartDrawer();
// Called once by the drawing module as the program starts.
void provideChartDrawer(ChartDrawer drawer);

// The drawing itself (only in programs that link the drawing module).
std::string drawChart(const Chart& chart, const DrawRequest& request);

// The family of the chart font: IPAex Gothic, else Noto Sans CJK JP, as fontconfig
// finds them; a ChartError naming the package to install when neither is there.
std::string chartFontFamily();

}  // namespace mixdesk
