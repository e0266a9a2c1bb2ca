// The editable sources in assets-src/: the palette, hand-drawn pixel grids and small
// key-value tables. Loading fails loudly (the generator stops with the file and line), so a
// typo in a source never turns into a silently wrong picture.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "image.h"

namespace ag {

// Named colours from assets-src/palette.txt ("name #rrggbb" or "name #rrggbbaa").
class Palette {
 public:
  void load(const std::string& path);
  Color operator()(const std::string& name) const;

 private:
  std::map<std::string, Color> colors_;
};

// Hand-drawn pictures from assets-src/grids/*.txt. A file holds "key C NAME" lines (the
// character C stands for the palette colour NAME, or "clear") and "grid NAME" blocks: the
// rows of one picture, all the same length, ended by a blank line.
class Grids {
 public:
  void load_dir(const std::string& dir, const Palette& pal);
  const Img& operator()(const std::string& name) const;
  bool has(const std::string& name) const { return grids_.count(name) > 0; }

 private:
  std::map<std::string, Img> grids_;
};

// Splits a line into blank-separated words.
std::vector<std::string> words(const std::string& line);
// The lines of a text file with comments ("#" at the start) and blank lines dropped.
std::vector<std::string> table_lines(const std::string& path);
// Reads a whole file; stops the generator if it cannot.
std::string read_text(const std::string& path);
[[noreturn]] void fail(const std::string& what);

// All files of a folder with the given extension, sorted by name.
std::vector<std::string> files_in(const std::string& dir, const std::string& ext);

}  // namespace ag
