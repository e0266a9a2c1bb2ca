// The device services a browser has: its share sheet (the Web Share API, files included,
// where the browser has it; else the picture is downloaded) and opening an address in a new
// tab. The store, the ads, the notifications (in-game messages) and the game services are
// the desktop's stand-ins, drawn over the frame image as there.
#pragma once
#include <string>

#include "platform/services_local.h"

namespace mc {

class WebShare : public LocalShare {
 public:
  // What the share reports as its target: the browser's sheet names none; a browser without
  // one downloads the picture, and the notice says just that (not "Save to Pictures", which
  // is not what happened: the file is in the browser's downloads).
  static constexpr int kSheetActivity = -1;
  static constexpr const char* kSheetName = "Web Share";
  static constexpr int kDownloadActivity = -2;
  static constexpr const char* kDownloadName = "a download: meowclimb.png is in your downloads";
  // The file name the picture is shared or downloaded under.
  static constexpr const char* kPictureName = "meowclimb.png";

  explicit WebShare(DevLog& log) : LocalShare(log) {}
  void share_image(const std::string& path, const std::string& text) override;
  // The page's answer: whether the share went through, and how (0 sheet, 1 download).
  void page_answered(bool completed, int how);
};

class WebUrlLauncher : public UrlLauncher {
 public:
  bool launch(const std::string& url, std::string& why) override;
};

}  // namespace mc
