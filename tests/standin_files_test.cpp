// The files the desktop's stand-ins keep beside the saves (game_services.txt,
// notifications.txt, store_sandbox.txt, store_sandbox_purchases.txt): read only as regular
// files of a bounded size (a FIFO, a link to /dev/zero, a huge file or a folder in their place
// neither hangs nor fills the memory, and is left as it is), what they hold range-checked, and
// written whole by a rename, only by the instance that holds the save folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/game_services_local.h"
#include "platform/notification_file.h"
#include "platform/outside_text.h"
#include "platform/store_sandbox.h"
#include "test_support.h"

namespace mc {
namespace {

namespace fs = std::filesystem;

bool logged(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

// A headless game for its world and log, with each stand-in on the game's save folder.
struct Standins {
  testing::Session t;
  World& w = t.s.world();
  fs::path dir = t.dir.path();
  SandboxStore store{w, t.s.app().network, dir};
  NotificationFile notifications{w, dir};
  DesktopGameServices game_services{w.log, dir};
};

TEST(StandinFiles, SomethingOtherThanASmallRegularFileIsLeftAloneUnread) {
  struct File {
    const char* name;
    std::function<void(Standins&)> read;
  };
  const File files[] = {
      {SandboxStore::kSettingsFile, [](Standins& s) { s.store.load_settings(); }},
      {SandboxStore::kPurchasesFile, [](Standins& s) { s.store.restore(); }},
      {NotificationFile::kFile, [](Standins& s) { s.notifications.load(); }},
      {DesktopGameServices::kFile, [](Standins& s) { s.game_services.load(); }},
  };
  struct Thing {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* why;
  };
  const Thing things[] = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "not a regular file"},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "not a regular file"},
      {"5 MiB", [](const fs::path& p) { std::ofstream(p) << std::string(5 << 20, '9'); }, "larger than"},
  };
  for (const File& f : files) {
    for (const Thing& th : things) {
      SCOPED_TRACE(std::string(f.name) + " as " + th.what);
      Standins s;
      const fs::path p = s.dir / f.name;
      th.make(p);
      const auto type_before = fs::symlink_status(p).type();
      s.w.log.take();
      f.read(s);  // returns at once: no wait on the FIFO, no read of /dev/zero
      EXPECT_TRUE(logged(s.w.log.take(), std::string(f.name) + " not read (" + th.why));
      EXPECT_EQ(fs::symlink_status(p).type(), type_before) << "left as it was";
    }
  }
  // The store plays on its defaults all the same.
  Standins s;
  fs::create_symlink("/dev/zero", s.dir / SandboxStore::kSettingsFile);
  s.store.load_settings();
  s.store.activate({"vok.cat.2"});
  EXPECT_EQ(s.store.price("vok.cat.2"), "$0.99");
}

TEST(StandinFiles, WhatTheFilesHoldIsRangeChecked) {
  Standins s;
  std::ofstream(s.dir / DesktopGameServices::kFile)
      << "signed_in 1\nscore big 9223372036854775808\nscore far 1e300\nscore below -5\nscore good 42\n"
      << "achievement much 1e300\nachievement fine 50\nplayer " << std::string(10000, 'p') << "\n";
  s.game_services.load();
  EXPECT_EQ(s.game_services.best("big"), 0);
  EXPECT_EQ(s.game_services.best("far"), 0);
  EXPECT_EQ(s.game_services.best("below"), 0);
  EXPECT_EQ(s.game_services.best("good"), 42);
  EXPECT_EQ(s.game_services.achievement("much"), 0);
  EXPECT_EQ(s.game_services.achievement("fine"), 50);
  EXPECT_EQ(s.game_services.player().size(), kMaxOutsideTextBytes);
  s.game_services.post_score("good", 43);  // written back: only what was in range
  const std::string written = testing::file_bytes(s.dir / DesktopGameServices::kFile);
  EXPECT_EQ(written.find("big"), std::string::npos) << written;
  EXPECT_NE(written.find("score good 43"), std::string::npos) << written;

  // A price of a thousand letters is cut before anything keeps it; a remembered purchase
  // that names no product is skipped.
  std::ofstream(s.dir / SandboxStore::kSettingsFile) << "price * " << std::string(1000, 'x') << "\n";
  std::ofstream(s.dir / SandboxStore::kPurchasesFile) << "vok.cat.9\n" << std::string(1000, 'v') << "\nnot a product\n";
  s.w.log.take();
  s.store.load_settings();
  s.store.activate({"vok.cat.2", "vok.cat.9"});
  EXPECT_EQ(s.store.price("vok.cat.2"), std::string(kMaxOutsideTextBytes, 'x'));
  EXPECT_TRUE(logged(s.w.log.take(), "bytes long; cut to 64"));
  s.store.restore();
  ASSERT_EQ(s.store.purchases().size(), 1u);
  EXPECT_EQ(std::get<std::string>(*s.store.purchases().begin()->second.find("product")), "vok.cat.9");
}

TEST(StandinFiles, WrittenWholeByARenameAndOnlyByTheFoldersOwner) {
  Standins s;
  bool owner = true;
  const std::function<bool()> may_write = [&] { return owner; };
  s.store.set_may_write(may_write);
  s.notifications.set_may_write(may_write);
  s.game_services.set_may_write(may_write);
  s.store.load_settings();
  s.game_services.load();
  s.game_services.sign_in();
  for (int i = 0; i < DesktopGameServices::kSignInDelayFrames; ++i) s.game_services.tick();
  s.game_services.post_score("board", 12);
  s.notifications.schedule(s.w.clock.now() + 3600, "Meow Meow!", "soon", "tag");
  for (const char* name : {SandboxStore::kSettingsFile, NotificationFile::kFile, DesktopGameServices::kFile})
    EXPECT_TRUE(fs::is_regular_file(s.dir / name)) << name;
  for (const auto& e : fs::directory_iterator(s.dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path() << " left behind";

  // Another instance holds the folder: nothing of this one reaches the files.
  owner = false;
  const std::string scores = testing::file_bytes(s.dir / DesktopGameServices::kFile);
  const std::string pending = testing::file_bytes(s.dir / NotificationFile::kFile);
  s.game_services.post_score("board", 99);
  s.notifications.schedule(s.w.clock.now() + 7200, "Meow Meow!", "later", "other");
  fs::remove(s.dir / SandboxStore::kSettingsFile);
  s.store.load_settings();
  EXPECT_EQ(testing::file_bytes(s.dir / DesktopGameServices::kFile), scores);
  EXPECT_EQ(testing::file_bytes(s.dir / NotificationFile::kFile), pending);
  EXPECT_FALSE(fs::exists(s.dir / SandboxStore::kSettingsFile));
}

}  // namespace
}  // namespace mc
