#include "chart/chart_drawing.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "cli/i18n.h"
#include "cli/message_format.h"

namespace mixdesk {
namespace {

// A4 landscape in points.
constexpr double kA4Width = 841.8898;
constexpr double kA4Height = 595.2756;

// The page's parts in shares of its height (margins, heading, desk box) and of a cell.
constexpr double kMargin = 0.045;
constexpr double kHeadingSize = 0.042;
constexpr double kHeadingGap = 0.6;  // below the heading, in heading sizes
constexpr double kDeskHeight = 0.075;
constexpr double kDeskWidth = 1.3;  // in cell widths
constexpr double kDeskGap = 0.03;   // between the desk box and the seats
constexpr double kLineWidth = 0.0025;
constexpr double kCellGapX = 0.06;  // around a desk, in cell widths
constexpr double kCellGapY = 0.10;  // in cell heights
constexpr double kNameSize = 0.44;  // in desk heights
constexpr double kNameBaseline = 0.75;
constexpr double kUnnumberedBaseline = 0.64;
constexpr double kNumberSize = 0.22;
constexpr double kPadding = 0.10;  // inside a desk, in desk heights
// The mark of a student moved by hand after the draw, and its note under the chart.
constexpr const char* kMovedByHandMark = "手";

struct Box {
  double x, y, width, height;
};

// One line of text in the chart font, measured and shown at a baseline.
class TextLine {
 public:
  TextLine(cairo_t* cr, const std::string& family)
      : cr_(cr), layout_(pango_cairo_create_layout(cr)), font_(pango_font_description_new()) {
    PangoContext* context = pango_layout_get_context(layout_);
    // Unhinted, unrounded metrics: a text shrunk to a width keeps to it at every scale.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    pango_context_set_language(context, pango_language_from_string("ja"));
    pango_layout_context_changed(layout_);
    pango_layout_set_single_paragraph_mode(layout_, TRUE);
    pango_font_description_set_family(font_, family.c_str());
  }
  ~TextLine() {
    pango_font_description_free(font_);
    g_object_unref(layout_);
  }
  TextLine(const TextLine&) = delete;
  TextLine& operator=(const TextLine&) = delete;

  void set(const std::string& text, double size) {
    pango_font_description_set_absolute_size(font_, size * PANGO_SCALE);
    pango_layout_set_font_description(layout_, font_);
    pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));
  }

  double width() const {
    PangoRectangle logical;
    pango_layout_get_extents(layout_, nullptr, &logical);
    return static_cast<double>(logical.width) / PANGO_SCALE;
  }

  // The largest size up to `size` at which the text fits the width: shrunk, never cut.
  double fit(const std::string& text, double size, double maxWidth) {
    set(text, size);
    const double natural = width();
    if (natural <= maxWidth || natural <= 0) return size;
    size *= maxWidth / natural;
    set(text, size);
    while (width() > maxWidth && size > 0.1) {
      size *= 0.98;
      set(text, size);
    }
    return size;
  }

  void show(double x, double baseline) {
    cairo_move_to(cr_, x,
                  baseline - static_cast<double>(pango_layout_get_baseline(layout_)) / PANGO_SCALE);
    pango_cairo_show_layout(cr_, layout_);
  }

 private:
  cairo_t* cr_;
  PangoLayout* layout_;
  PangoFontDescription* font_;
};

void strokeBox(cairo_t* cr, const Box& box, double lineWidth) {
  cairo_set_line_width(cr, lineWidth);
  cairo_rectangle(cr, box.x, box.y, box.width, box.height);
  cairo_stroke(cr);
}

// A student's desk: a solid box, the attendance number small in its corner and the
// name large, shrunk to the desk's width; an open seat nobody got: a dashed box.
void drawDesk(cairo_t* cr, TextLine& text, const ChartSeat& seat, const Box& desk, double lineWidth,
              bool numbered) {
  if (seat.kind != SeatKind::Taken) {
    const double dash = 4 * lineWidth;
    cairo_set_dash(cr, &dash, 1, 0);
    strokeBox(cr, desk, lineWidth * 0.7);
    cairo_set_dash(cr, nullptr, 0, 0);
    return;
  }
  strokeBox(cr, desk, lineWidth * 1.4);
  const double pad = kPadding * desk.height;
  if (seat.number > 0) {
    text.set(std::to_string(seat.number), kNumberSize * desk.height);
    text.show(desk.x + pad, desk.y + pad + 0.88 * kNumberSize * desk.height);
  }
  if (seat.movedByHand) {
    // Moved by hand after the draw: a small mark in the other top corner.
    text.set(kMovedByHandMark, kNumberSize * desk.height);
    text.show(desk.x + desk.width - pad - text.width(),
              desk.y + pad + 0.88 * kNumberSize * desk.height);
  }
  const std::string& name = seat.fullName.empty() ? seat.displayName : seat.fullName;
  const double maxWidth = desk.width - 2 * pad;
  text.set(name, text.fit(name, kNameSize * desk.height, maxWidth));
  // One baseline for every name of a row, below the number when there are numbers.
  const double baseline = numbered ? kNameBaseline : kUnnumberedBaseline;
  text.show(desk.x + (desk.width - text.width()) / 2, desk.y + baseline * desk.height);
}

// One view on a page of the given size, in the page's units.
void drawView(cairo_t* cr, const Chart& chart, View view, double width, double height,
              const std::string& family) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  TextLine text(cr, family);
  const double margin = kMargin * height;
  const double lineWidth = std::max(1.0, kLineWidth * height);

  const double headingSize = kHeadingSize * height;
  const double headingBaseline = margin + 0.88 * headingSize;
  text.set(viewName(view), headingSize);
  text.show(margin, headingBaseline);
  text.set(chart.date + "  " + chart.time, headingSize);
  text.show(width - margin - text.width(), headingBaseline);

  const double top = margin + headingSize * (1 + kHeadingGap);
  const double deskHeight = kDeskHeight * height;
  const double deskSpace = deskHeight + kDeskGap * height;
  const Box grid{margin, view == View::Student ? top + deskSpace : top, width - 2 * margin,
                 height - margin - top - deskSpace};
  const double cellWidth = grid.width / kSeatColumns, cellHeight = grid.height / kSeatRows;

  const double deskWidth = kDeskWidth * cellWidth;
  const Box teacherDesk{(width - deskWidth) / 2,
                        view == View::Student ? top : height - margin - deskHeight, deskWidth,
                        deskHeight};
  strokeBox(cr, teacherDesk, 2 * lineWidth);
  const double deskTextSize = text.fit("教　卓", 0.5 * deskHeight, 0.8 * deskWidth);
  text.set("教　卓", deskTextSize);
  text.show(teacherDesk.x + (deskWidth - text.width()) / 2,
            teacherDesk.y + (deskHeight + 0.7 * deskTextSize) / 2);

  for (int line = 0; line < kSeatRows; ++line) {
    for (int place = 0; place < kSeatColumns; ++place) {
      const ChartSeat& seat = chart.seats[seatAt(view, line, place)];
      if (seat.kind == SeatKind::Closed) continue;
      const Box desk{grid.x + place * cellWidth + kCellGapX * cellWidth / 2,
                     grid.y + line * cellHeight + kCellGapY * cellHeight / 2,
                     cellWidth * (1 - kCellGapX), cellHeight * (1 - kCellGapY)};
      drawDesk(cr, text, seat, desk, lineWidth, chart.fromJournal);
    }
  }
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

void check(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS) {
    throw ChartError(
        formatMessage(tr("cannot draw the chart: %s"), cairo_status_to_string(status)));
  }
}

void drawOn(cairo_surface_t* surface, const Chart& chart, View view, double width, double height,
            const std::string& family, bool showPage) {
  cairo_t* cr = cairo_create(surface);
  drawView(cr, chart, view, width, height, family);
  if (showPage) cairo_show_page(cr);
  const cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  check(status);
}

std::string drawPdf(const Chart& chart, const DrawRequest& request, const std::string& family) {
  std::string bytes;
  Surface surface(cairo_pdf_surface_create_for_stream(appendBytes, &bytes, kA4Width, kA4Height));
  check(cairo_surface_status(surface.get()));
  const std::string title = "座席表 " + chart.date + " " + chart.time;
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "mixdesk");
  for (View view : request.views) {
    drawOn(surface.get(), chart, view, kA4Width, kA4Height, family, true);
  }
  cairo_surface_finish(surface.get());
  check(cairo_surface_status(surface.get()));
  return bytes;
}

std::string drawPng(const Chart& chart, const DrawRequest& request, const std::string& family) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, request.width, request.height));
  check(cairo_surface_status(surface.get()));
  drawOn(surface.get(), chart, request.views.front(), request.width, request.height, family, false);
  cairo_surface_flush(surface.get());
  std::string bytes;
  check(cairo_surface_write_to_png_stream(surface.get(), appendBytes, &bytes));
  return bytes;
}

std::string drawSvg(const Chart& chart, const DrawRequest& request, const std::string& family) {
  std::string bytes;
  Surface surface(
      cairo_svg_surface_create_for_stream(appendBytes, &bytes, request.width, request.height));
  check(cairo_surface_status(surface.get()));
  cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PX);
  drawOn(surface.get(), chart, request.views.front(), request.width, request.height, family, false);
  cairo_surface_finish(surface.get());
  check(cairo_surface_status(surface.get()));
  return bytes;
}

// Whether fontconfig has the family itself (not a stand-in for it).
bool hasFamily(const char* family) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  bool found = false;
  FcChar8* name = nullptr;
  for (int i = 0;
       match != nullptr && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (strcasecmp(reinterpret_cast<const char*>(name), family) == 0) found = true;
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return found;
}

// The font caches of pango, cairo and fontconfig, given back as the program ends, so
// that a leak checker sees only what is really lost.
void releaseFontCaches() {
  pango_cairo_font_map_set_default(nullptr);
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace

std::string chartFontFamily() {
  static const std::string family = [] {
    std::atexit(releaseFontCaches);
    for (const char* candidate : {"IPAexGothic", "Noto Sans CJK JP"}) {
      if (hasFamily(candidate)) return std::string(candidate);
    }
    return std::string();
  }();
  if (family.empty()) {
    throw ChartError(tr("no Japanese font for the chart: install fonts-ipaexfont-gothic"));
  }
  return family;
}

std::string drawChart(const Chart& chart, const DrawRequest& request) {
  const std::string family = chartFontFamily();
  switch (request.format) {
    case DrawnFormat::Pdf:
      return drawPdf(chart, request, family);
    case DrawnFormat::Png:
      return drawPng(chart, request, family);
    case DrawnFormat::Svg:
      return drawSvg(chart, request, family);
  }
  return {};
}

}  // namespace mixdesk
