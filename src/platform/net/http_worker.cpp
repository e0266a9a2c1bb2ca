/*
 * Sends HTTP requests from a background thread and collects the results. A request goes from send
 * into queued_, run takes it out and performs it with the mutex released, and the answer waits in
 * answers_ for take_answers. The mutex guards both containers and the stop flag; answers carry the
 * id of their request.
 */
#include "platform/net/http_worker.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

namespace mc {

namespace {

// The texts and numbers of a JSON object answer, each under its path ("entries.0.name");
// nothing for anything else. What comes from outside is parsed without exceptions, without
// trusting its shape, and only so deep and so wide.
constexpr int kMaxDepth = 4;
constexpr size_t kMaxFields = 2000;

// Walks depth first: {"a":[1,{"b":true}]} gives "a.0" = 1 and "a.1.b" = 1. A null leaves no field.
void flatten(const nlohmann::json& j, const std::string& path, int depth, ValueMap& out) {
  if (out.size() >= kMaxFields) return;
  if (j.is_string()) out.set(path, j.get<std::string>());
  else if (j.is_number()) out.set(path, j.get<double>());
  else if (j.is_boolean()) out.set(path, j.get<bool>() ? 1.0 : 0.0);
  // The root is depth 0, so a value at depth 4 such as "a.b.c.d" is kept, but a container there is
  // not opened.
  if (depth >= kMaxDepth) return;
  const std::string prefix = path.empty() ? "" : path + ".";
  if (j.is_object()) {
    for (const auto& [key, value] : j.items()) flatten(value, prefix + key, depth + 1, out);
  } else if (j.is_array()) {
    for (size_t i = 0; i < j.size(); ++i) flatten(j[i], prefix + std::to_string(i), depth + 1, out);
  }
}

ValueMap top_fields(const std::string& body) {
  ValueMap out;
  // The false turns exceptions off: a malformed body yields a discarded value, which is no object,
  // so the result stays empty.
  const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_object()) flatten(j, "", 0, out);
  return out;
}

}  // namespace

HttpWorker::HttpWorker(std::string base) : base_(std::move(base)) {
  while (!base_.empty() && base_.back() == '/') base_.pop_back();
  // Started only after the base is trimmed, since run reads it at once.
  thread_ = std::thread([this] { run(); });
}

HttpWorker::~HttpWorker() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so the worker cannot miss it between testing its condition and falling
    // asleep.
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void HttpWorker::send(HttpRequest r) {
  {
    std::lock_guard lock(mutex_);
    queued_.push_back(std::move(r));
  }
  wake_.notify_all();
}

std::vector<HttpAnswer> HttpWorker::take_answers() {
  std::lock_guard lock(mutex_);
  return std::exchange(answers_, {});
}

void HttpWorker::run() {
  httplib::Client http(base_);
  http.set_connection_timeout(kConnectTimeoutS, 0);
  http.set_read_timeout(kReadTimeoutS, 0);
  http.set_write_timeout(kWriteTimeoutS, 0);
  http.set_keep_alive(true);
  for (;;) {
    HttpRequest r;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
      if (stopping_) return;  // what is still queued is the caller's to send again
      r = std::move(queued_.front());
      queued_.pop_front();
    }
    httplib::Headers headers(r.headers.begin(), r.headers.end());
    httplib::Result res = r.method == "POST"
                              ? http.Post(r.path, headers, r.body, r.content_type)
                              : http.Get(r.path, headers);
    HttpAnswer a;
    a.id = r.id;
    // Without a response the answer keeps its default status and body but is still queued, so the
    // caller hears about the failed request.
    if (res) {
      a.status = res->status;
      a.body = res->body;
      a.fields = top_fields(a.body);
    }
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(a));
  }
}

}  // namespace mc
