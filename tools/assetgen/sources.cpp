/*
 * Reads the text sources and turns them into colours and pictures that are looked up by name. Text
 * passes through read_text and split_lines; the palette then takes the filtered lines of
 * table_lines, while the grids take the raw lines because a blank one ends a picture. The palette
 * has to be loaded before the grids, as key lines are resolved to colours while they are read. Bad
 * lines and unknown names end the process through fail, so callers have no error value to check.
 */
#include "sources.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ag {

// Never returns, which lets a function such as wave_from end with this call instead of a return
// value.
void fail(const std::string& what) {
  std::fprintf(stderr, "assetgen: %s\n", what.c_str());
  std::exit(1);
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream ss(line);
  std::string w;
  while (ss >> w) out.push_back(w);
  return out;
}

// Drops every '\r', so Windows line ends read the same as Unix ones. Empty lines are kept, but a
// newline at the very end adds no extra line.
static std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      out.push_back(cur);
      cur.clear();
    } else if (c != '\r') {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::vector<std::string> table_lines(const std::string& path) {
  std::vector<std::string> out;
  for (const std::string& l : split_lines(read_text(path))) {
    // Only a '#' in the first column starts a comment; an indented one is data.
    if (l.empty() || l[0] == '#') continue;
    if (l.find_first_not_of(" \t") == std::string::npos) continue;
    out.push_back(l);
  }
  return out;
}

std::vector<std::string> files_in(const std::string& dir, const std::string& ext) {
  std::vector<std::string> out;
  std::error_code ec;
  // With the error code argument, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ext) out.push_back(e.path().string());
  // Directory order is unspecified, so sorting keeps the load order the same on every machine.
  std::sort(out.begin(), out.end());
  return out;
}

static int hexval(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void Palette::load(const std::string& path) {
  for (const std::string& l : table_lines(path)) {
    const auto w = words(l);
    if (w.size() < 2 || w[1][0] != '#' || (w[1].size() != 7 && w[1].size() != 9))
      fail(path + ": bad colour line: " + l);
    // Alpha starts at 255, so a six-digit colour is opaque.
    int v[4] = {0, 0, 0, 255};
    const size_t parts = (w[1].size() - 1) / 2;
    for (size_t i = 0; i < parts; ++i) {
      const int hi = hexval(w[1][1 + 2 * i]), lo = hexval(w[1][2 + 2 * i]);
      if (hi < 0 || lo < 0) fail(path + ": bad hex in: " + l);
      // Two digits make one byte: "80" gives 8 * 16 + 0 = 128.
      v[i] = hi * 16 + lo;
    }
    colors_[w[0]] = Color{uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), uint8_t(v[3])};
  }
}

Color Palette::operator()(const std::string& name) const {
  auto it = colors_.find(name);
  if (it == colors_.end()) fail("palette has no colour '" + name + "'");
  return it->second;
}

void Grids::load_dir(const std::string& dir, const Palette& pal) {
  for (const std::string& path : files_in(dir, ".txt")) {
    // Keys start afresh for each file, with '.' already clear, while grid names must be unique
    // across the whole folder.
    std::map<char, Color> keys{{'.', kClear}};
    std::string name;
    std::vector<std::string> rows;
    int lineno = 0;
    // Checks and stores the open grid, then closes it. With none open it does nothing, so several
    // blank lines in a row are fine.
    auto finish = [&]() {
      if (name.empty()) return;
      if (rows.empty()) fail(path + ": grid " + name + " has no rows");
      Img img(int(rows[0].size()), int(rows.size()));
      for (size_t y = 0; y < rows.size(); ++y) {
        // The first row sets the width. Rows are stored untrimmed, so a trailing space counts
        // towards the length.
        if (rows[y].size() != rows[0].size())
          fail(path + ": grid " + name + " row " + std::to_string(y) + " has another length");
        for (size_t x = 0; x < rows[y].size(); ++x) {
          auto k = keys.find(rows[y][x]);
          if (k == keys.end())
            fail(path + ": grid " + name + " uses undefined key '" + rows[y][x] + "'");
          img.set(int(x), int(y), k->second);
        }
      }
      if (grids_.count(name)) fail(path + ": grid " + name + " defined twice");
      grids_[name] = img;
      name.clear();
      rows.clear();
    };
    for (const std::string& l : split_lines(read_text(path))) {
      ++lineno;
      // Inside a grid a leading '#' is a pixel, so comments count only between grids.
      if (!l.empty() && l[0] == '#' && name.empty()) continue;
      if (l.find_first_not_of(" \t") == std::string::npos) {
        finish();
        continue;
      }
      if (name.empty()) {
        const auto w = words(l);
        if (w[0] == "key" && w.size() == 3 && w[1].size() == 1) {
          // Redefining a key affects only the grids after it, since each picture is coloured when
          // it closes.
          keys[w[1][0]] = w[2] == "clear" ? kClear : pal(w[2]);
        } else if (w[0] == "grid" && w.size() == 2) {
          name = w[1];
        } else {
          fail(path + ":" + std::to_string(lineno) + ": expected 'key C COLOUR' or 'grid NAME'");
        }
      } else {
        rows.push_back(l);
      }
    }
    // Stores a last grid that ends with the file rather than a blank line.
    finish();
  }
}

// The reference stays valid as long as this object lives: a map does not move its entries, and
// stored grids are never replaced.
const Img& Grids::operator()(const std::string& name) const {
  auto it = grids_.find(name);
  if (it == grids_.end()) fail("no grid named '" + name + "' in assets-src/grids");
  return it->second;
}

}  // namespace ag
