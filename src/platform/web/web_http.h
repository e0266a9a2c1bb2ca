// The browser's HTTP client for playing online: each request goes out through the page's
// fetch (web_library.js) and its answer comes back between animation frames, so the game
// never waits on the network. JSON answers reach the game as fields by path, flattened by the
// page as the desktop's client flattens them (depth and count bounded).
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/http_client.h"

namespace mc {

class WebHttp : public HttpClient {
 public:
  // `base`: the service's address ("http://127.0.0.1:8470"), no trailing slash.
  explicit WebHttp(std::string base);
  ~WebHttp() override;
  void send(HttpRequest r) override;
  std::vector<HttpAnswer> take_answers() override;

  // From the page (web_library.js): one field of request `id`'s JSON answer, then the answer.
  static void field(unsigned id, const char* key, bool is_number, double number, const char* text);
  static void answered(unsigned id, int status, const uint8_t* body, size_t size);

 private:
  std::string base_;
  std::map<uint64_t, HttpAnswer> open_;  // sent, not yet answered
  std::vector<HttpAnswer> answers_;
};

// The service the page plays online with, "" for none: the page's setting (the
// <meta name="meowclimb-server"> a site carries, e.g. the one the service stamps into the page
// it serves; ?server=off turns it off), as an absolute address without a trailing slash.
std::string web_online_server();

}  // namespace mc
