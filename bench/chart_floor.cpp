// The floor of the PDF chart: a bare cairo and pango program drawing what the chart of
// a class draws, on two A4 landscape pages: the heading, the desk, and for each student
// a box with the attendance number and the name (measured once, to centre it).
//   chart_floor NAMES-FILE OUTPUT.pdf     (one name a line, 7 desks a row)
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::vector<std::string> names;
  std::ifstream in(argv[1]);
  for (std::string line; std::getline(in, line);) names.push_back(line);
  const double width = 841.89, height = 595.28, margin = 27;
  cairo_surface_t* surface = cairo_pdf_surface_create(argv[2], width, height);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("IPAexGothic");
  auto text = [&](const std::string& s, double size, double x, double y, bool centre, double w) {
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, s.c_str(), -1);
    double left = x;
    if (centre) {
      PangoRectangle logical;
      pango_layout_get_extents(layout, nullptr, &logical);
      left = x + (w - static_cast<double>(logical.width) / PANGO_SCALE) / 2;
    }
    cairo_move_to(cr, left, y);
    pango_cairo_show_layout(cr, layout);
  };
  const double cellWidth = (width - 2 * margin) / 7, cellHeight = (height - 140) / 8;
  for (int page = 0; page < 2; ++page) {
    text(page == 0 ? "2年1組　座席表　生徒用" : "2年1組　座席表　教師用", 25, margin, margin, false,
         0);
    text("2025-04-08  08:30:05", 25, width - 300, margin, false, 0);
    cairo_rectangle(cr, width / 2 - 70, 70, 140, 44);
    text("教　卓", 20, width / 2 - 70, 80, true, 140);
    for (std::size_t k = 0; k < names.size(); ++k) {
      const double x = margin + static_cast<double>(k % 7) * cellWidth;
      const double y = 125 + static_cast<double>(k / 7) * cellHeight;
      cairo_rectangle(cr, x + 3, y + 3, cellWidth - 6, cellHeight - 6);
      text(std::to_string(k + 1), 9, x + 6, y + 5, false, 0);
      text(names[k], 13, x, y + cellHeight / 2 - 6, true, cellWidth);
    }
    cairo_stroke(cr);
    cairo_show_page(cr);
  }
  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return 0;
}
