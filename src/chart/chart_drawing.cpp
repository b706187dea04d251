#include "chart/chart_drawing.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

#include "cli/i18n.h"
#include "cli/message_format.h"

namespace mixdesk {
namespace {

// The papers, landscape, in points.
constexpr double kA4HeightPoints = 595.2756;

// The page's parts in shares of its height (margins, heading, desk box) and of a cell.
constexpr double kMargin = 0.045;
constexpr double kHeadingSize = 0.042;
constexpr double kHeadingGap = 0.6;  // below the heading, in heading sizes
constexpr double kDeskHeight = 0.075;
constexpr double kDeskTextSize = 0.5;  // the desk's text before it is fitted, in desk heights
constexpr double kDeskWidth = 1.3;     // in cell widths
constexpr double kDeskGap = 0.03;      // between the desk box and the seats
constexpr double kLineWidth = 0.0025;
constexpr double kCellGapX = 0.06;  // around a desk, in cell widths
constexpr double kCellGapY = 0.10;  // in cell heights
// A cell is at most this many times as wide as it is high, and never higher than wide:
// a small room does not stretch its desks into strips.
constexpr double kMaxCellAspect = 3.2;
constexpr double kPadding = 0.08;      // inside a desk, in desk heights
constexpr double kNumberSize = 0.2;    // in desk heights
constexpr double kReadingSize = 0.15;  // in desk heights
constexpr double kOneLineSize = 0.5;   // a name on one line at most, in desk heights
constexpr double kLineHeight = 1.18;   // in type sizes
// No name is set smaller than 9 points on paper (read at arm's length on A4), or the
// same share of a picture's height.
constexpr double kMinNamePoints = 9;
constexpr double kMeasureSize = 100;  // names are measured once at this size and scaled
// The mark of a student moved by hand after the draw.
constexpr const char* kMovedByHandMark = "手";

// Unhinted, unrounded metrics: a text measured at one size scales to any other.
void setUpContext(PangoContext* context) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context, FALSE);
  pango_context_set_language(context, pango_language_from_string("ja"));
}

// One line of text in the chart font, measured and shown at a baseline.
class TextLine {
 public:
  // On a cairo context to draw; without one, to measure only.
  TextLine(cairo_t* cr, const std::string& family) : cr_(cr), font_(pango_font_description_new()) {
    if (cr != nullptr) {
      layout_ = pango_cairo_create_layout(cr);
    } else {
      context_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
      layout_ = pango_layout_new(context_);
    }
    setUpContext(pango_layout_get_context(layout_));
    pango_layout_context_changed(layout_);
    pango_layout_set_single_paragraph_mode(layout_, TRUE);
    pango_font_description_set_family(font_, family.c_str());
  }
  ~TextLine() {
    pango_font_description_free(font_);
    g_object_unref(layout_);
    if (context_ != nullptr) g_object_unref(context_);
  }
  TextLine(const TextLine&) = delete;
  TextLine& operator=(const TextLine&) = delete;

  // The same text at the same size again (after fit found that it fits) keeps the line
  // as it is laid out: setting it anew would lay it out again.
  void set(const std::string& text, double size) {
    if (text == text_ && size == size_) return;
    text_ = text;
    size_ = size;
    pango_font_description_set_absolute_size(font_, size * PANGO_SCALE);
    pango_layout_set_font_description(layout_, font_);
    pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));
  }

  double width() const {
    PangoRectangle logical;
    pango_layout_get_extents(layout_, nullptr, &logical);
    return static_cast<double>(logical.width) / PANGO_SCALE;
  }

  // Where the character at a byte of the text set begins, from the line's left.
  double xAt(int index) const {
    PangoRectangle position;
    pango_layout_index_to_pos(layout_, index, &position);
    return static_cast<double>(position.x) / PANGO_SCALE;
  }

  // The largest size up to `size` at which the text fits the width: shrunk, never cut.
  double fit(const std::string& text, double size, double maxWidth) {
    set(text, size);
    const double natural = width();
    if (natural <= maxWidth || natural <= 0) return size;
    return size * maxWidth / natural;
  }

  // Starts finding the fonts for the sizes the line will be set in. Pango sorts the
  // fonts of each size on threads of its own and waits for them when the size is first
  // set: asked for together, the sorts overlap instead of following one another.
  void prepareSizes(const std::vector<double>& sizes) {
    PangoContext* context = pango_layout_get_context(layout_);
    PangoFontDescription* font = pango_font_description_copy(font_);
    for (double size : sizes) {
      pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
      PangoFontset* fontset =
          pango_context_load_fontset(context, font, pango_context_get_language(context));
      if (fontset != nullptr) g_object_unref(fontset);
    }
    pango_font_description_free(font);
  }

  void show(double x, double baseline) {
    cairo_move_to(cr_, x,
                  baseline - static_cast<double>(pango_layout_get_baseline(layout_)) / PANGO_SCALE);
    pango_cairo_show_layout(cr_, layout_);
  }

 private:
  cairo_t* cr_;
  PangoContext* context_ = nullptr;
  PangoLayout* layout_ = nullptr;
  PangoFontDescription* font_;
  std::string text_;
  double size_ = -1;  // none set yet
};

// One line of text in a context's font, itemized and shaped as a layout of the line would
// shape it: its width and where its characters begin, from the glyphs' advances alone. A
// layout's extents would load every glyph at the size measured, which no page draws.
// The figures are those of a layout only for a line whose runs go left to right and
// whose every character begins a glyph cluster and a cursor position, without control
// or format characters (tabs, joiners, marks): `exact` tells.
class ShapedLine {
 public:
  ShapedLine(PangoContext* context, PangoAttrList* attributes, const std::string& text)
      : text_(text) {
    const int length = static_cast<int>(text.size());
    const int characters = static_cast<int>(g_utf8_strlen(text.data(), length));
    std::vector<PangoLogAttr> logAttributes(static_cast<std::size_t>(characters) + 1);
    pango_get_log_attrs(text.data(), length, -1, pango_context_get_language(context),
                        logAttributes.data(), characters + 1);
    exact_ = std::all_of(logAttributes.begin(), logAttributes.end() - 1,
                         [](const PangoLogAttr& a) { return a.is_cursor_position; });
    for (const char* at = text.data(); at < text.data() + length; at = g_utf8_next_char(at)) {
      switch (g_unichar_type(g_utf8_get_char(at))) {
        case G_UNICODE_CONTROL:
        case G_UNICODE_FORMAT:
        case G_UNICODE_UNASSIGNED:
        case G_UNICODE_SURROGATE:
        case G_UNICODE_LINE_SEPARATOR:
        case G_UNICODE_PARAGRAPH_SEPARATOR:
          exact_ = false;
          break;
        default:
          break;
      }
    }
    GList* items = pango_itemize(context, text.data(), 0, length, attributes, nullptr);
    int characterAt = 0;
    for (GList* link = items; link != nullptr; link = link->next) {
      auto* item = static_cast<PangoItem*>(link->data);
      PangoGlyphString* glyphs = pango_glyph_string_new();
      pango_shape_item(item, text.data(), length, logAttributes.data() + characterAt, glyphs,
                       PANGO_SHAPE_NONE);
      runs_.push_back({item, glyphs, width_});
      width_ += pango_glyph_string_get_width(glyphs);
      characterAt += item->num_chars;
      if (item->analysis.level % 2 != 0 || !clustersOneByOne(item, glyphs)) exact_ = false;
    }
    g_list_free(items);
  }
  ~ShapedLine() {
    for (const Run& run : runs_) {
      pango_glyph_string_free(run.glyphs);
      pango_item_free(run.item);
    }
  }
  ShapedLine(const ShapedLine&) = delete;
  ShapedLine& operator=(const ShapedLine&) = delete;

  bool exact() const { return exact_; }
  double width() const { return static_cast<double>(width_) / PANGO_SCALE; }

  // Where the character at a byte of the line begins, from the line's left.
  double xAt(int index) const {
    for (const Run& run : runs_) {
      if (index < run.item->offset || index >= run.item->offset + run.item->length) continue;
      int x = 0;
      pango_glyph_string_index_to_x(run.glyphs, text_.data() + run.item->offset, run.item->length,
                                    &run.item->analysis, index - run.item->offset, FALSE, &x);
      return static_cast<double>(run.x + x) / PANGO_SCALE;
    }
    return width();
  }

 private:
  // Whether every character of the item begins a cluster of the glyphs.
  bool clustersOneByOne(const PangoItem* item, const PangoGlyphString* glyphs) const {
    std::vector<bool> begins(static_cast<std::size_t>(item->length), false);
    for (int k = 0; k < glyphs->num_glyphs; ++k) {
      const int cluster = glyphs->log_clusters[k];
      if (cluster >= 0 && cluster < item->length) begins[static_cast<std::size_t>(cluster)] = true;
    }
    const char* start = text_.data() + item->offset;
    for (const char* at = start; at < start + item->length; at = g_utf8_next_char(at)) {
      if (!begins[static_cast<std::size_t>(at - start)]) return false;
    }
    return true;
  }

  struct Run {
    PangoItem* item;
    PangoGlyphString* glyphs;
    int x;  // the run's left, in pango units
  };
  std::string text_;
  std::vector<Run> runs_;
  int width_ = 0;
  bool exact_ = true;
};

bool isBlankAt(const std::string& text, std::size_t at, std::size_t& length) {
  if (text.compare(at, 1, " ") == 0) {
    length = 1;
  } else if (text.compare(at, 3, "　") == 0) {
    length = 3;
  } else {
    return false;
  }
  return true;
}

// Measures the name set on one line at kMeasureSize: the break goes at the blank (family
// name, given name) that balances the lines best, else at the character boundary nearest
// the middle.
template <typename Line>
NameMeasure measureLine(const Line& text, const std::string& name) {
  NameMeasure measure;
  measure.width = text.width() / kMeasureSize;
  double best = measure.width;
  bool atBlank = false;
  for (std::size_t at = 0; at < name.size();) {
    std::size_t blank = 0;
    const bool isBlank = isBlankAt(name, at, blank);
    const std::size_t next =
        isBlank ? at + blank
                : static_cast<std::size_t>(g_utf8_next_char(name.data() + at) - name.data());
    if (at > 0 && (isBlank || !atBlank) && next < name.size()) {
      const double left = text.xAt(static_cast<int>(at)) / kMeasureSize;
      const std::size_t rest = isBlank ? next : at;
      const double right = measure.width - text.xAt(static_cast<int>(rest)) / kMeasureSize;
      const double longer = std::max(left, right);
      // A blank wins over any character boundary.
      if ((isBlank && !atBlank) || longer < best) {
        best = longer;
        measure.splits = true;
        measure.first = name.substr(0, at);
        measure.second = name.substr(rest);
        measure.firstWidth = left;
        measure.secondWidth = right;
        atBlank = atBlank || isBlank;
      }
    }
    at = next;
  }
  return measure;
}

using Measures = std::map<std::string, NameMeasure>;

const std::string& nameOf(const ChartSeat& seat) {
  return seat.fullName.empty() ? seat.displayName : seat.fullName;
}

// Measures names from their shaped glyphs where that gives a layout's figures, else
// with a layout.
class NameMeter {
 public:
  explicit NameMeter(const std::string& family)
      : family_(family),
        context_(pango_font_map_create_context(pango_cairo_font_map_get_default())),
        font_(pango_font_description_new()),
        attributes_(pango_attr_list_new()) {
    setUpContext(context_);
    pango_font_description_set_family(font_, family.c_str());
    pango_font_description_set_absolute_size(font_, kMeasureSize * PANGO_SCALE);
    pango_context_set_font_description(context_, font_);
  }
  ~NameMeter() {
    pango_attr_list_unref(attributes_);
    pango_font_description_free(font_);
    g_object_unref(context_);
  }
  NameMeter(const NameMeter&) = delete;
  NameMeter& operator=(const NameMeter&) = delete;

  NameMeasure measure(const std::string& name, NameMeasuring way) {
    if (way == NameMeasuring::Shaped) {
      const ShapedLine shaped(context_, attributes_, name);
      if (shaped.exact()) return measureLine(shaped, name);
    }
    if (!layout_) layout_ = std::make_unique<TextLine>(nullptr, family_);
    layout_->set(name, kMeasureSize);
    NameMeasure measure = measureLine(*layout_, name);
    measure.byLayout = true;
    return measure;
  }

 private:
  std::string family_;
  PangoContext* context_;
  PangoFontDescription* font_;
  PangoAttrList* attributes_;
  std::unique_ptr<TextLine> layout_;
};

Measures measureNames(const Chart& chart, const std::string& family) {
  NameMeter meter(family);
  Measures measures;
  for (const ChartSeat& seat : chart.seats) {
    if (seat.kind != SeatKind::Taken) continue;
    const std::string& name = nameOf(seat);
    if (measures.count(name) == 0) {
      measures.emplace(name, meter.measure(name, NameMeasuring::Shaped));
    }
  }
  return measures;
}

// The desk's zones from the top: the number and group, the reading, the name.
struct DeskZones {
  double pad = 0, numberSize = 0, readingSize = 0, nameTop = 0, nameHeight = 0;
};

DeskZones zonesOf(const Box& desk, bool numbered, bool readings) {
  DeskZones zones;
  zones.pad = kPadding * std::min(desk.height, desk.width / 2);
  zones.numberSize = std::min(kNumberSize * desk.height, 0.14 * desk.width);
  zones.readingSize = std::min(kReadingSize * desk.height, 0.12 * desk.width);
  double top = zones.pad + (numbered ? zones.numberSize * 1.05 : 0);
  if (readings) top += zones.readingSize * 1.15;
  zones.nameTop = top;
  zones.nameHeight = desk.height - top - zones.pad;
  return zones;
}

// The desk at a line and place of the view, inside its cell.
Box deskBox(const PageLayout& page, int line, int place) {
  return {page.grid.x + (place - page.firstPlace) * page.cellWidth + kCellGapX * page.cellWidth / 2,
          page.grid.y + (line - page.firstLine) * page.cellHeight + kCellGapY * page.cellHeight / 2,
          page.cellWidth * (1 - kCellGapX), page.cellHeight * (1 - kCellGapY)};
}

PageLayout layoutWith(const Chart& chart, View view, double width, double height,
                      const DrawRequest& request, const Measures& measures) {
  PageLayout page;
  const double margin = kMargin * height;
  const double headingSize = kHeadingSize * height;
  page.headingBottom = margin + headingSize * (1 + kHeadingGap);
  const double deskHeight = kDeskHeight * height;
  const double deskSpace = deskHeight + kDeskGap * height;
  const auto [firstLine, lastLine, firstPlace, lastPlace] = roomBounds(chart, view);
  page.firstLine = firstLine;
  page.firstPlace = firstPlace;
  const int lines = lastLine - firstLine + 1, places = lastPlace - firstPlace + 1;
  const double spaceWidth = width - 2 * margin;
  const double spaceHeight = height - margin - page.headingBottom - deskSpace;
  page.cellWidth = spaceWidth / places;
  page.cellHeight = spaceHeight / lines;
  page.cellWidth = std::min(page.cellWidth, kMaxCellAspect * page.cellHeight);
  page.cellHeight = std::min(page.cellHeight, page.cellWidth);
  page.grid.width = page.cellWidth * places;
  page.grid.height = page.cellHeight * lines;
  page.grid.x = (width - page.grid.width) / 2;
  const double spaceTop = page.headingBottom + (view == View::Student ? deskSpace : 0);
  page.grid.y = spaceTop + (spaceHeight - page.grid.height) / 2;
  const double deskWidth = std::min(kDeskWidth * page.cellWidth, 0.3 * spaceWidth);
  page.teacherDesk = {(width - deskWidth) / 2,
                      view == View::Student ? page.grid.y - deskSpace
                                            : page.grid.y + page.grid.height + kDeskGap * height,
                      deskWidth, deskHeight};

  const bool numbered = chart.fromJournal || hasGroups(chart);
  const bool readings = request.readings && hasReadings(chart);
  const double points = request.format == DrawnFormat::Pdf ? 1.0 : height / kA4HeightPoints;
  page.minNameSize = kMinNamePoints * points;
  struct Fit {
    double one = 0, two = 0;  // the largest size on one line, on two
  };
  std::vector<Fit> fits;
  double oneCap = 0, twoCap = 0, maxWidth = 0;
  for (int line = firstLine; line <= lastLine; ++line) {
    for (int place = firstPlace; place <= lastPlace; ++place) {
      const int seat = seatAt(view, line, place);
      const ChartSeat& chartSeat = chart.seats[seat];
      if (chartSeat.kind != SeatKind::Taken) continue;
      PlacedName placed;
      placed.seat = seat;
      placed.desk = deskBox(page, line, place);
      const DeskZones zones = zonesOf(placed.desk, numbered, readings);
      oneCap = std::min(kOneLineSize * placed.desk.height, zones.nameHeight / kLineHeight);
      twoCap = zones.nameHeight / (2 * kLineHeight);
      maxWidth = placed.desk.width - 2 * zones.pad;
      const NameMeasure& measure = measures.at(nameOf(chartSeat));
      Fit fit;
      fit.one = measure.width > 0 ? std::min(oneCap, maxWidth / measure.width) : oneCap;
      if (measure.splits) {
        fit.two = std::min(twoCap, maxWidth / std::max(measure.firstWidth, measure.secondWidth));
      }
      fits.push_back(fit);
      page.names.push_back(std::move(placed));
    }
  }
  // The page's size: the largest at which every name fits on one line or two, but not
  // below what a name on two lines fills; a name that does not fit even then is shrunk
  // on its own.
  double size = oneCap;
  for (const Fit& fit : fits) size = std::min(size, std::max(fit.one, fit.two));
  size = std::max(size, std::max(twoCap, page.minNameSize));
  page.nameSize = size;
  for (std::size_t k = 0; k < page.names.size(); ++k) {
    PlacedName& placed = page.names[k];
    const NameMeasure& measure = measures.at(nameOf(chart.seats[placed.seat]));
    const Fit& fit = fits[k];
    const bool oneLine = fit.one >= size || fit.one >= fit.two;
    placed.size = std::min(size, oneLine ? fit.one : fit.two);
    placed.size = std::max(placed.size, page.minNameSize);
    placed.shrunk = placed.size < size;
    if (oneLine) {
      placed.lines = {nameOf(chart.seats[placed.seat])};
    } else {
      placed.lines = {measure.first, measure.second};
    }
  }
  return page;
}

void strokeBox(cairo_t* cr, const Box& box, double lineWidth) {
  cairo_set_line_width(cr, lineWidth);
  cairo_rectangle(cr, box.x, box.y, box.width, box.height);
  cairo_stroke(cr);
}

// A student's desk: a solid box, the attendance number small in its top left corner,
// the group at its top right, the reading small above the name, and the name large,
// on one line or two; an open seat nobody got: a dashed box.
void drawName(cairo_t* cr, TextLine& text, const ChartSeat& seat, const PlacedName& placed,
              const Measures& measures, double lineWidth, bool numbered, bool readings) {
  const Box& desk = placed.desk;
  strokeBox(cr, desk, lineWidth * 1.4);
  const DeskZones zones = zonesOf(desk, numbered, readings);
  const double numberBaseline = desk.y + zones.pad + 0.88 * zones.numberSize;
  if (seat.number > 0) {
    text.set(std::to_string(seat.number), zones.numberSize);
    text.show(desk.x + zones.pad, numberBaseline);
  }
  // The top right corner: the group, then to its left the mark of a hand move.
  double cornerRight = desk.x + desk.width - zones.pad;
  if (seat.group > 0) {
    const std::string group = std::to_string(seat.group) + "班";
    text.set(group, zones.numberSize);
    text.show(cornerRight - text.width(), numberBaseline);
    cornerRight -= text.width() + zones.pad;
  }
  if (seat.movedByHand) {
    text.set(kMovedByHandMark, zones.numberSize);
    text.show(cornerRight - text.width(), numberBaseline);
  }
  const double maxWidth = desk.width - 2 * zones.pad;
  if (readings && !seat.reading.empty()) {
    text.set(seat.reading, text.fit(seat.reading, zones.readingSize, maxWidth));
    text.show(desk.x + (desk.width - text.width()) / 2,
              desk.y + zones.nameTop - 0.15 * zones.readingSize - 0.12 * zones.readingSize);
  }
  // The lines as one block in the middle of the name's zone: names of one size on one
  // line share a row's baseline.
  const NameMeasure& measure = measures.at(nameOf(seat));
  const double lineHeight = kLineHeight * placed.size;
  const double block = lineHeight * static_cast<double>(placed.lines.size());
  double baseline = desk.y + zones.nameTop + (zones.nameHeight - block) / 2 + 0.5 * lineHeight +
                    0.38 * placed.size;
  for (std::size_t k = 0; k < placed.lines.size(); ++k) {
    const double unitWidth = placed.lines.size() == 1 ? measure.width
                             : k == 0                 ? measure.firstWidth
                                                      : measure.secondWidth;
    text.set(placed.lines[k], placed.size);
    text.show(desk.x + (desk.width - unitWidth * placed.size) / 2, baseline);
    baseline += lineHeight;
  }
}

// A group's outline along the sides groupOutlineSides gives, on the cells' edges: two
// groups side by side share one line.
void drawGroupOutlines(cairo_t* cr, const Chart& chart, View view, const PageLayout& page,
                       double lineWidth) {
  cairo_set_line_width(cr, 2.5 * lineWidth);
  for (const OutlineSide& side : groupOutlineSides(chart, view)) {
    const Box desk = deskBox(page, side.line, side.place);
    const double left = desk.x - (kCellGapX * page.cellWidth / 2);
    const double top = desk.y - (kCellGapY * page.cellHeight / 2);
    const double right = left + page.cellWidth;
    const double bottom = top + page.cellHeight;
    switch (side.side) {
      case CellSide::Top:
        cairo_move_to(cr, left, top);
        cairo_line_to(cr, right, top);
        break;
      case CellSide::Bottom:
        cairo_move_to(cr, left, bottom);
        cairo_line_to(cr, right, bottom);
        break;
      case CellSide::Left:
        cairo_move_to(cr, left, top);
        cairo_line_to(cr, left, bottom);
        break;
      case CellSide::Right:
        cairo_move_to(cr, right, top);
        cairo_line_to(cr, right, bottom);
        break;
    }
  }
  cairo_stroke(cr);
}

// One view on a page of the given size, in the page's units.
void drawView(cairo_t* cr, const Chart& chart, View view, double width, double height,
              const std::string& family, const DrawRequest& request, const Measures& measures) {
  const PageLayout page = layoutWith(chart, view, width, height, request, measures);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  TextLine text(cr, family);
  const double margin = kMargin * height;
  const double lineWidth = std::max(1.0, kLineWidth * height);
  const bool numbered = chart.fromJournal || hasGroups(chart);
  const bool readings = request.readings && hasReadings(chart);
  const double headingSize = kHeadingSize * height;
  // The sizes of the page, first as each is set: the heading, the desk's text before it
  // is fitted, the desks' numbers and readings, and the names.
  std::vector<double> sizes{headingSize, kDeskTextSize * page.teacherDesk.height};
  if (!page.names.empty()) {
    const DeskZones zones = zonesOf(page.names.front().desk, numbered, readings);
    sizes.push_back(zones.numberSize);
    if (readings) sizes.push_back(zones.readingSize);
  }
  for (const PlacedName& placed : page.names) {
    if (std::find(sizes.begin(), sizes.end(), placed.size) == sizes.end()) {
      sizes.push_back(placed.size);
    }
  }
  text.prepareSizes(sizes);

  // The heading: the class and 座席表 with the view at the left, the date at the right.
  const double headingBaseline = margin + 0.88 * headingSize;
  const std::string when = chart.date + "  " + chart.time;
  text.set(when, headingSize);
  const double whenWidth = text.width();
  text.show(width - margin - whenWidth, headingBaseline);
  const std::string title = chartTitle(chart) + "　" + viewName(view);
  text.set(title, text.fit(title, headingSize, width - 2 * margin - whenWidth - 2 * headingSize));
  text.show(margin, headingBaseline);

  const Box& desk = page.teacherDesk;
  strokeBox(cr, desk, 2 * lineWidth);
  const double deskTextSize = text.fit("教　卓", kDeskTextSize * desk.height, 0.8 * desk.width);
  text.set("教　卓", deskTextSize);
  text.show(desk.x + (desk.width - text.width()) / 2,
            desk.y + (desk.height + 0.7 * deskTextSize) / 2);

  // The open seats nobody got: dashed boxes.
  const double dash = 4 * lineWidth;
  cairo_set_dash(cr, &dash, 1, 0);
  cairo_set_line_width(cr, lineWidth * 0.7);
  for (int line = 0; line < kSeatRows; ++line) {
    for (int place = 0; place < kSeatColumns; ++place) {
      if (chart.seats[seatAt(view, line, place)].kind != SeatKind::Empty) continue;
      const Box box = deskBox(page, line, place);
      cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    }
  }
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);

  for (const PlacedName& placed : page.names) {
    drawName(cr, text, chart.seats[placed.seat], placed, measures, lineWidth, numbered, readings);
  }
  // An empty seat of a group shows its group where a desk does.
  for (int line = 0; line < kSeatRows; ++line) {
    for (int place = 0; place < kSeatColumns; ++place) {
      const ChartSeat& seat = chart.seats[seatAt(view, line, place)];
      if (seat.kind != SeatKind::Empty || seat.group <= 0) continue;
      const Box box = deskBox(page, line, place);
      const DeskZones zones = zonesOf(box, numbered, readings);
      text.set(std::to_string(seat.group) + "班", zones.numberSize);
      text.show(box.x + box.width - zones.pad - text.width(),
                box.y + zones.pad + 0.88 * zones.numberSize);
    }
  }
  if (hasGroups(chart)) drawGroupOutlines(cr, chart, view, page, lineWidth);
}

}  // namespace

std::vector<OutlineSide> groupOutlineSides(const Chart& chart, View view) {
  auto groupAt = [&](int line, int place) {
    if (line < 0 || line >= kSeatRows || place < 0 || place >= kSeatColumns) return 0;
    const ChartSeat& seat = chart.seats[seatAt(view, line, place)];
    return seat.kind == SeatKind::Closed ? 0 : seat.group;
  };
  std::vector<OutlineSide> sides;
  for (int line = 0; line < kSeatRows; ++line) {
    for (int place = 0; place < kSeatColumns; ++place) {
      const int group = groupAt(line, place);
      if (group <= 0) continue;
      if (groupAt(line - 1, place) != group) sides.push_back({line, place, CellSide::Top});
      if (groupAt(line + 1, place) != group) sides.push_back({line, place, CellSide::Bottom});
      if (groupAt(line, place - 1) != group) sides.push_back({line, place, CellSide::Left});
      if (groupAt(line, place + 1) != group) sides.push_back({line, place, CellSide::Right});
    }
  }
  return sides;
}

namespace {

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
            const std::string& family, const DrawRequest& request, const Measures& measures,
            bool showPage) {
  cairo_t* cr = cairo_create(surface);
  drawView(cr, chart, view, width, height, family, request, measures);
  if (showPage) cairo_show_page(cr);
  const cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  check(status);
}

// Each name is measured once for all the pages, while the fonts are found for the sizes
// each page sets first on the surface (the heading, the desk's text before it is fitted).
Measures measureFor(cairo_surface_t* surface, const Chart& chart, const std::string& family,
                    double height) {
  cairo_t* cr = cairo_create(surface);
  {
    TextLine text(cr, family);
    text.prepareSizes({kHeadingSize * height, kDeskTextSize * kDeskHeight * height});
  }
  cairo_destroy(cr);
  return measureNames(chart, family);
}

std::string drawPdf(const Chart& chart, const DrawRequest& request, const std::string& family) {
  double width = 0, height = 0;
  paperSize(request.paper, width, height);
  std::string bytes;
  Surface surface(cairo_pdf_surface_create_for_stream(appendBytes, &bytes, width, height));
  check(cairo_surface_status(surface.get()));
  const std::string title = chartTitle(chart) + " " + chart.date + " " + chart.time;
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "mixdesk");
  const Measures measures = measureFor(surface.get(), chart, family, height);
  for (View view : request.views) {
    drawOn(surface.get(), chart, view, width, height, family, request, measures, true);
  }
  cairo_surface_finish(surface.get());
  check(cairo_surface_status(surface.get()));
  return bytes;
}

std::string drawPng(const Chart& chart, const DrawRequest& request, const std::string& family) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, request.width, request.height));
  check(cairo_surface_status(surface.get()));
  const Measures measures = measureFor(surface.get(), chart, family, request.height);
  drawOn(surface.get(), chart, request.views.front(), request.width, request.height, family,
         request, measures, false);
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
  const Measures measures = measureFor(surface.get(), chart, family, request.height);
  drawOn(surface.get(), chart, request.views.front(), request.width, request.height, family,
         request, measures, false);
  cairo_surface_finish(surface.get());
  check(cairo_surface_status(surface.get()));
  return bytes;
}

#if defined(__SANITIZE_ADDRESS__)
// The font caches of pango, cairo and fontconfig, given back as the program ends, so
// that a leak checker sees only what is really lost. Only in a build a leak checker
// looks at: elsewhere the system takes them back with the process, sooner, and the
// giving back can fail an assertion of fontconfig (and end the program by SIGABRT after
// the chart is written) when pango's own thread still holds a font under load.
void releaseFontCaches() {
  // Pango reads the font configuration on a thread of its own: listing the families
  // waits for it, so that nothing is read while it is given back.
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
  g_free(families);
  pango_cairo_font_map_set_default(nullptr);
  // cairo's own caches stay: its static tables hold them (no leak), and giving them back
  // asserts when a font of pango's is still alive at the end, as one may be under load.
  FcFini();
}
#endif

// Pango's font map (its caches given back as the program ends in a leak-checked build).
PangoFontMap* chartFontMap() {
#if defined(__SANITIZE_ADDRESS__)
  static const bool registered = (std::atexit(releaseFontCaches), true);
  (void)registered;
#endif
  return pango_cairo_font_map_get_default();
}

// Whether the font configuration has the family itself (not a stand-in for it): asked of
// fontconfig for that family's fonts alone, once pango has read the configuration on a
// thread of its own as its font map was made (the program's other work meanwhile goes
// on). Listing pango's families would make an object of every family installed.
bool hasFamily(const char* family) {
  FcConfig* config = pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(chartFontMap()));
  FcPattern* pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, family, nullptr);
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(config, pattern, objects);
  const bool found = fonts != nullptr && fonts->nfont > 0;
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

}  // namespace

void prepareChartFonts() {
  chartFontMap();
}

std::string chartFontFamily() {
  static const std::string family = [] {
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

void paperSize(Paper paper, double& width, double& height) {
  constexpr double kPointsPerMillimetre = 72 / 25.4;
  const double sides[][2] = {{297, 210}, {364, 257}, {420, 297}};
  const auto index = static_cast<std::size_t>(paper);
  width = sides[index][0] * kPointsPerMillimetre;
  height = sides[index][1] * kPointsPerMillimetre;
}

std::vector<NameMeasure> measureChartNames(const std::vector<std::string>& names,
                                           NameMeasuring way) {
  NameMeter meter(chartFontFamily());
  std::vector<NameMeasure> measures;
  for (const std::string& name : names) measures.push_back(meter.measure(name, way));
  return measures;
}

PageLayout layoutPage(const Chart& chart, View view, double width, double height,
                      const DrawRequest& request) {
  return layoutWith(chart, view, width, height, request, measureNames(chart, chartFontFamily()));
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
