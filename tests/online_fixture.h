// Playing online against a service that answers only what the test tells it to: the
// requests the game services send, and one launch of them on a save folder.
#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/online_services.h"

namespace mc::testing {

// The service: it keeps every request and answers when and how the test says.
class ScriptedService : public HttpClient {
 public:
  void send(HttpRequest r) override { sent.push_back(std::move(r)); }
  std::vector<HttpAnswer> take_answers() override { return std::exchange(due_, {}); }

  // The requests sent with this method and path.
  std::vector<const HttpRequest*> sent_to(const std::string& method, const std::string& path) const {
    std::vector<const HttpRequest*> out;
    for (const HttpRequest& r : sent)
      if (r.method == method && r.path == path) out.push_back(&r);
    return out;
  }
  // Answers request `r` with `status` and these fields.
  void answer(const HttpRequest& r, int status, std::vector<std::pair<std::string, Value>> fields) {
    HttpAnswer a;
    a.id = r.id;
    a.status = status;
    for (auto& [k, v] : fields) a.fields.set(k, std::move(v));
    due_.push_back(std::move(a));
  }
  std::vector<HttpRequest> sent;

 private:
  std::vector<HttpAnswer> due_;
};

// The value of header `name` in the request ("" when absent).
inline std::string header_of(const HttpRequest& r, const std::string& name) {
  for (const auto& [k, v] : r.headers)
    if (k == name) return v;
  return "";
}

// One launch playing online with `server` on the save folder.
struct OnlineLaunch {
  OnlineLaunch(const std::filesystem::path& saves, const std::string& server)
      : unsent(saves, &log), online(http, server, saves, log, unsent, nullptr) {}
  // Ticks; a player asked for is made as `player` with `token`.
  void play(const std::string& player = "", const std::string& token = "") {
    online.tick();
    for (const HttpRequest* r : http.sent_to("POST", "/v1/players"))
      if (!player.empty()) http.answer(*r, 201, {{"player", player}, {"token", token}, {"name", "Tabby " + player}});
    online.tick();
  }
  DevLog log;
  ScriptedService http;
  UnsentRuns unsent;
  OnlineServices online;
};

}  // namespace mc::testing
