/*
 * Builds the whole board page as one string, with its style inline and an empty data icon, so a
 * browser needs no further request to show it. Rows keep the caller's order and the rank they
 * carry; nothing is sorted or numbered here. Names and cats pass through html_escape, while
 * numbers and days are formatted from integers and go in as they are.
 */
#include "board_page.h"

#include <ctime>

namespace mcs {

// Works byte by byte, which leaves UTF-8 intact because its multi-byte characters contain no ASCII
// bytes. Escaping both quote marks makes the result fit quoted attributes too. Apply it once only:
// a second pass would turn &amp; into &amp;amp;.
std::string html_escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

// The day is counted in UTC, whatever the server's time zone: 86399 gives 1970-01-01 and 86400
// gives 1970-01-02. A time gmtime_r cannot convert leaves the cell empty.
std::string day_of(int64_t unix_s) {
  const std::time_t t = static_cast<std::time_t>(unix_s);
  std::tm tm{};
  if (!gmtime_r(&t, &tm)) return "";
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  return buf;
}

}  // namespace

std::string board_page_html(const std::vector<BoardPageRow>& rows) {
  std::string h =
      "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Meow Climb board</title>"
      "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\"><link rel=\"icon\" href=\"data:,\">"
      "<style>"
      "body{font:16px/1.4 system-ui,sans-serif;background:#2c3a8c;color:#fff;margin:2em auto;padding:0 1em;"
      "max-width:40em}h1{font-size:1.6em;line-height:1.2}"
      "table{border-collapse:collapse;width:100%;font-variant-numeric:tabular-nums}"
      "td,th{padding:.4em .6em;text-align:left}td.name,td.date,td.cat{white-space:nowrap}"
      "td.score,th.score{text-align:right}tr:nth-child(even){background:#4c63c4}a{color:#ffd34d}"
      "td a{display:inline-block;padding:.3em 0}"
      // A phone held upright: every column still fits its width.
      "@media (max-width:30em){body{margin:1em auto;font-size:14px}h1{font-size:1.3em}td,th{padding:.4em .25em}}"
      "</style></head><body>"
      "<h1>Meow Climb: the world board</h1><p>Every score here was replayed and reached.</p>";
  if (rows.empty()) return h + "<p id=\"empty\">No verified runs yet.</p></body></html>";
  h += "<table id=\"board\"><tr><th>#</th><th>Name</th><th class=\"score\">Score</th><th class=\"cat\">Cat</th>"
       "<th>Day</th><th></th></tr>";
  for (const BoardPageRow& r : rows) {
    h += "<tr><td>" + std::to_string(r.rank) + "</td><td class=\"name\">" + html_escape(r.name) +
         "</td><td class=\"score\">" + std::to_string(r.score) + "</td><td class=\"cat\">" + html_escape(r.cat) +
         "</td><td class=\"date\">" + day_of(r.submitted_at) + "</td><td><a href=\"/watch/" + std::to_string(r.run) +
         "\">watch</a></td></tr>";
  }
  return h + "</table></body></html>";
}

}  // namespace mcs
