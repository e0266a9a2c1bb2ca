/*
 * Hands shares and web addresses to the page's JavaScript. The result of a share comes back
 * separately: page_answered turns it into a ShareOutcome and ends the share through finish,
 * whereas opening an address is answered by the call's own return value.
 */
#include "platform/web/web_services.h"

extern "C" {
void mc_js_share(const char* path, const char* text, const char* name);
int mc_js_open_url(const char* url);
}

namespace mc {

namespace {
constexpr int kAnsweredByDownload = 1;
}  // namespace

void WebShare::share_image(const std::string& path, const std::string& text) {
  LocalShare::share_image(path, text);  // the log line every share writes
  mc_js_share(path.c_str(), text.c_str(), kPictureName);
}

void WebShare::page_answered(bool completed, int how) {
  ShareOutcome outcome;
  outcome.completed = completed;
  // Any value other than 1 counts as the sheet, so the outcome has a named target either way.
  if (how == kAnsweredByDownload) {
    outcome.activity = kDownloadActivity;
    outcome.activity_name = kDownloadName;
  } else {
    outcome.activity = kSheetActivity;
    outcome.activity_name = kSheetName;
  }
  log().write(std::string("web: share ") + (completed ? "went through" : "was cancelled") + " (" +
              outcome.activity_name + ")");
  finish(outcome);
}

bool WebUrlLauncher::launch(const std::string& url, std::string& why) {
  if (mc_js_open_url(url.c_str())) return true;
  why = "the browser did not open a new tab";
  return false;
}

}  // namespace mc
