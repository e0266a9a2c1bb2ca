// Glyph sheets from the font sources: each glyph is a small ink bitmap, coloured with a
// two-tone fill, outlined and given a drop shadow, in the frame order of the layout line.
#include <set>

#include "recipes.h"

namespace ag {

namespace {

std::vector<std::string> utf8_chars(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

struct Glyph {
  int x = 0, y = 0;
  bool explicit_at = false;
  std::string picture;  // a grid drawn as it is, instead of ink
  bool blank = false;
  int plate_from = -1, plate_to = -1;  // this glyph's own stretch of the font's plate
  std::vector<std::string> rows;
};

struct Style {
  Color top, bottom;
  int split = 0;
};

struct FontSource {
  std::vector<std::string> names;  // the sheet, then any "also" sheets
  std::vector<Style> styles;       // one per sheet
  int cw = 0, ch = 0, ax = 0, ay = 0;
  bool outline = false;
  bool outline_diagonal = false;  // the rim closes round the corners too
  Color outline_c;
  bool shadow = false;
  Color shadow_c;
  int shadow_dy = 0;
  // A plate behind the ink: a band of the cell's full height (rim on its top and bottom
  // rows), over the columns each glyph advances, so that glyphs laid side by side join
  // into one badge.
  bool plate = false;
  Color plate_fill, plate_rim;
  int plate_from = 0, plate_to = 0;
  std::vector<std::string> layout;
  std::map<std::string, Glyph> glyphs;
};

FontSource parse_font(const std::string& path, const Palette& pal) {
  FontSource f;
  Glyph* cur = nullptr;
  const std::string text = read_text(path);
  size_t start = 0;
  int lineno = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(start, end - start);
    start = end + 1;
    ++lineno;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    const std::string where = path + ":" + std::to_string(lineno);
    if (l.empty() || (l[0] == '#' && cur == nullptr)) {
      cur = l.empty() ? nullptr : cur;
      continue;
    }
    if (cur && (l[0] == '.' || l[0] == '#')) {
      cur->rows.push_back(l);
      continue;
    }
    cur = nullptr;
    const auto w = words(l);
    const std::string& k = w[0];
    auto need = [&](size_t n) {
      if (w.size() < n) fail(where + ": too few values for " + k);
    };
    if (k == "font" || k == "also") {
      need(2);
      f.names.push_back(w[1]);
    } else if (k == "cell") {
      need(3);
      f.cw = std::stoi(w[1]);
      f.ch = std::stoi(w[2]);
    } else if (k == "at") {
      need(3);
      f.ax = std::stoi(w[1]);
      f.ay = std::stoi(w[2]);
    } else if (k == "fill" || k == "fill_also") {
      need(4);
      f.styles.push_back({pal(w[1]), pal(w[2]), std::stoi(w[3])});
    } else if (k == "outline") {
      need(2);
      f.outline = w[1] != "none";
      if (f.outline) f.outline_c = pal(w[1]);
      f.outline_diagonal = w.size() > 2 && w[2] == "diagonal";
    } else if (k == "shadow") {
      need(3);
      f.shadow = w[1] != "none";
      if (f.shadow) f.shadow_c = pal(w[1]);
      f.shadow_dy = std::stoi(w[2]);
    } else if (k == "plate") {
      need(5);
      f.plate = true;
      f.plate_fill = pal(w[1]);
      f.plate_rim = pal(w[2]);
      f.plate_from = std::stoi(w[3]);
      f.plate_to = std::stoi(w[4]);
    } else if (k == "layout") {
      f.layout = utf8_chars(l.substr(7));
    } else if (k == "digits_from") {
      need(2);
      const std::string dir = path.substr(0, path.find_last_of('/') + 1);
      FontSource other = parse_font(dir + w[1], pal);
      for (const char* d : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"})
        f.glyphs[d] = other.glyphs.at(d);
    } else if (k == "glyph") {
      need(2);
      const std::string key = w[1] == "space" ? " " : w[1];
      Glyph& g = f.glyphs[key];
      g = Glyph{};
      for (size_t i = 2; i < w.size(); ++i) {
        if (w[i] == "at" && i + 2 < w.size()) {
          g.x = std::stoi(w[i + 1]);
          g.y = std::stoi(w[i + 2]);
          g.explicit_at = true;
          i += 2;
        } else if (w[i] == "picture" && i + 1 < w.size()) {
          g.picture = w[++i];
        } else if (w[i] == "blank") {
          g.blank = true;
        } else if (w[i] == "plate" && i + 2 < w.size()) {
          g.plate_from = std::stoi(w[i + 1]);
          g.plate_to = std::stoi(w[i + 2]);
          i += 2;
        } else {
          fail(where + ": unknown glyph option " + w[i]);
        }
      }
      cur = &g;
    } else {
      fail(where + ": unknown font directive " + k);
    }
  }
  if (f.names.empty() || f.cw <= 0 || f.layout.empty() || f.styles.size() != f.names.size())
    fail(path + ": a font needs font/cell/layout and one fill per sheet");
  return f;
}

Img render_glyph(const FontSource& f, const Glyph& g, const Style& st, const Ctx& ctx) {
  Img cell(f.cw, f.ch);
  const int gx = g.explicit_at ? g.x : f.ax, gy = g.explicit_at ? g.y : f.ay;
  if (!g.picture.empty()) {  // a picture brings its own piece of any plate
    cell.draw(ctx.grid(g.picture), gx, gy);
    return cell;
  }
  if (f.plate) {  // under blanks too, so that a word gap stays inside the badge
    const int from = g.plate_from >= 0 ? g.plate_from : f.plate_from;
    const int to = g.plate_to >= 0 ? g.plate_to : f.plate_to;
    cell.rect(from, 0, to - from, f.ch, f.plate_rim);
    cell.rect(from, 1, to - from, f.ch - 2, f.plate_fill);
  }
  if (g.blank || g.rows.empty()) return cell;
  Img ink(f.cw, f.ch);
  for (size_t r = 0; r < g.rows.size(); ++r)
    for (size_t c = 0; c < g.rows[r].size(); ++c)
      if (g.rows[r][c] == '#') {
        const int y = gy + int(r);
        ink.set(gx + int(c), y, y - f.ay < st.split ? st.top : st.bottom);
      }
  if (f.outline) ink.outline(f.outline_c, f.outline_diagonal);
  if (f.shadow) {
    Img sh = ink;
    sh.recolor(f.shadow_c);
    cell.draw(sh, 0, f.shadow_dy);
  }
  cell.draw(ink, 0, 0);
  return cell;
}

}  // namespace

void make_fonts(Ctx& ctx) {
  ctx.out.set_section("fonts");
  for (const std::string& path : files_in(ctx.src + "/fonts", ".txt")) {
    const FontSource f = parse_font(path, ctx.pal);
    for (size_t s = 0; s < f.names.size(); ++s) {
      std::vector<Img> frames;
      for (const std::string& ch : f.layout) {
        auto it = f.glyphs.find(ch);
        if (it == f.glyphs.end()) fail(path + ": no glyph for '" + ch + "'");
        frames.push_back(render_glyph(f, it->second, f.styles[s], ctx));
      }
      // Every glyph but the blanks (space, the indent "/") must be its own picture.
      for (size_t i = 0; i < frames.size(); ++i) {
        const Glyph& gi = f.glyphs.at(f.layout[i]);
        const bool blank_i = gi.blank || (gi.rows.empty() && gi.picture.empty());
        for (size_t j = 0; j < i; ++j)
          if (!blank_i && frames[i].px == frames[j].px)
            fail(path + ": glyphs '" + f.layout[i] + "' and '" + f.layout[j] + "' look the same");
      }
      ctx.out.sprite(f.names[s], std::move(frames), 0, 0);
    }
  }
}

}  // namespace ag
