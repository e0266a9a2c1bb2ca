// The desktop's HTTP client: one worker thread that sends the queued requests in turn with
// cpp-httplib's client and keeps their answers until they are taken. Every call is bounded
// (a few seconds to connect, to read and to write), so a service that hangs costs the worker
// time, never the frame loop.
#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/http_client.h"

namespace mc {

class HttpWorker : public HttpClient {
 public:
  // `base`: "http://host:port" (a trailing slash is ignored).
  explicit HttpWorker(std::string base);
  ~HttpWorker() override;
  HttpWorker(const HttpWorker&) = delete;
  HttpWorker& operator=(const HttpWorker&) = delete;

  void send(HttpRequest r) override;
  std::vector<HttpAnswer> take_answers() override;

  static constexpr int kConnectTimeoutS = 3, kReadTimeoutS = 10, kWriteTimeoutS = 10;

 private:
  void run();
  std::string base_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<HttpRequest> queued_;
  std::vector<HttpAnswer> answers_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace mc
