/*
 * Sends HTTP requests through the page's JavaScript and collects the answers that come back
 * through the two exported C functions. send opens an entry under a 32-bit id; fields fill it, and
 * the final answer moves it to a finished list that take_answers empties. The callbacks are static
 * and reach the object through one global pointer, so the client built last receives them.
 */
#include "platform/web/web_http.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

extern "C" {
void mc_js_http_send(unsigned id, const char* method, const char* url, const char* headers, const char* body,
                     size_t body_size, const char* content_type);
char* mc_js_online_server();
}

namespace mc {

namespace {

WebHttp* g_client = nullptr;  // the page has one; its answers come back through it
// A request's id as the page carries it (a 32-bit number).
constexpr uint64_t kIdMask = 0xffffffffu;

}  // namespace

WebHttp::WebHttp(std::string base) : base_(std::move(base)) {
  while (!base_.empty() && base_.back() == '/') base_.pop_back();
  g_client = this;
}

WebHttp::~WebHttp() {
  // A newer client may have registered since; its pointer must outlive this one.
  if (g_client == this) g_client = nullptr;
}

void WebHttp::send(HttpRequest r) {
  // Only the low 32 bits travel, so id 0x100000002 goes out as 2. The entry keeps the full id for
  // the answer.
  const unsigned id = unsigned(r.id & kIdMask);
  std::string headers;
  for (const auto& [name, value] : r.headers) headers += name + ":" + value + "\n";
  // Opened before the page is called, because field and answered drop an id that has no entry.
  HttpAnswer& open = open_[id];
  open.id = r.id;
  // These pointers hold only during the call: the request and the joined strings are gone once
  // send returns.
  mc_js_http_send(id, r.method.c_str(), (base_ + r.path).c_str(), headers.c_str(), r.body.data(), r.body.size(),
                  r.content_type.c_str());
}

std::vector<HttpAnswer> WebHttp::take_answers() { return std::exchange(answers_, {}); }

void WebHttp::field(unsigned id, const char* key, bool is_number, double number, const char* text) {
  if (!g_client || !key) return;
  const auto open = g_client->open_.find(id);
  if (open == g_client->open_.end()) return;
  if (is_number) open->second.fields.set(key, number);
  else open->second.fields.set(key, std::string(text ? text : ""));
}

void WebHttp::answered(unsigned id, int status, const uint8_t* body, size_t size) {
  if (!g_client) return;
  const auto open = g_client->open_.find(id);
  if (open == g_client->open_.end()) return;
  // Moved out before the erase destroys the entry. A second answer for the same id then finds
  // nothing and is dropped.
  HttpAnswer a = std::move(open->second);
  g_client->open_.erase(open);
  a.status = status;
  if (body && size > 0) a.body.assign(reinterpret_cast<const char*>(body), size);
  g_client->answers_.push_back(std::move(a));
}

std::string web_online_server() {
  char* v = mc_js_online_server();
  if (!v) return {};
  std::string out(v);
  // The string from the page is heap memory owned by this function, freed once copied.
  std::free(v);
  return out;
}

}  // namespace mc

extern "C" {

EMSCRIPTEN_KEEPALIVE void mc_web_http_field(unsigned id, const char* key, int is_number, double number,
                                             const char* text) {
  mc::WebHttp::field(id, key, is_number != 0, number, text);
}

EMSCRIPTEN_KEEPALIVE void mc_web_http_answer(unsigned id, int status, const uint8_t* body, int size) {
  // A negative size becomes 0 here; converted directly to size_t it would turn into a huge length.
  mc::WebHttp::answered(id, status, body, size > 0 ? size_t(size) : 0);
}

}  // extern "C"
