// The chart drawn with cairo and pango in a Japanese font found through fontconfig: a
// PDF of A4 landscape pages, one per view, or one view as a PNG or an SVG picture.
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
std::string drawChart(const Chart& chart, const DrawRequest& request);

// The family of the chart font: IPAex Gothic, else Noto Sans CJK JP, as fontconfig
// finds them; a ChartError naming the package to install when neither is there.
std::string chartFontFamily();

}  // namespace mixdesk
