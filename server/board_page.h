// The board page the service serves at "/": the top runs with board name, score, cat and
// date, each with a link to watch it. Plain HTML made here, every text from the store
// escaped.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mcs {

struct BoardPageRow {
  int64_t rank = 0, score = 0, run = 0, submitted_at = 0;  // submitted_at: Unix seconds
  std::string name, cat;
};

std::string board_page_html(const std::vector<BoardPageRow>& rows);
std::string html_escape(const std::string& s);

}  // namespace mcs
