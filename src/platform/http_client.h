// An HTTP client that never makes its caller wait: requests are handed over and their
// answers collected later (the game asks between frames). The desktop's is a worker thread
// (platform/net/http_worker.h); the game's logic sees only this.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/valuemap.h"

namespace mc {

struct HttpRequest {
  uint64_t id = 0;  // the caller's number for it; its answer carries it back
  std::string method = "GET";
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string content_type = "application/json";
};

struct HttpAnswer {
  uint64_t id = 0;
  int status = 0;       // 0: no answer (the service could not be reached, or timed out)
  std::string body;     // the answer's bytes as they came
  // The texts and numbers of a JSON object answer by their paths: "run", "entries.0.name".
  ValueMap fields;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Queues the request; it is sent in the background.
  virtual void send(HttpRequest r) = 0;
  // The answers that came since the last call, in the order they came.
  virtual std::vector<HttpAnswer> take_answers() = 0;
};

}  // namespace mc
