// The web build's saves count as kept only once the copy to IndexedDB that carried them has
// ended well; these pin the bookkeeping that decides it.
#include <gtest/gtest.h>

#include "platform/durable_sync.h"

namespace {

TEST(DurableSync, AChangeIsDurableOnlyOnceTheCopyCarryingItEnded) {
  mc::DurableSync s;
  EXPECT_TRUE(s.durable());
  EXPECT_FALSE(s.should_start());
  s.changed();
  EXPECT_FALSE(s.durable());
  ASSERT_TRUE(s.should_start());
  s.started();
  EXPECT_FALSE(s.durable()) << "running is not yet durable";
  EXPECT_FALSE(s.should_start()) << "one copy at a time";
  s.finished(true);
  EXPECT_TRUE(s.durable());
  EXPECT_FALSE(s.should_start());
}

TEST(DurableSync, AChangeDuringACopyNeedsTheNextOne) {
  mc::DurableSync s;
  s.changed();
  s.started();
  s.changed();  // saved again while the first copy runs
  s.finished(true);
  EXPECT_FALSE(s.durable());
  ASSERT_TRUE(s.should_start());
  s.started();
  s.finished(true);
  EXPECT_TRUE(s.durable());
}

TEST(DurableSync, AFailedCopyWaitsForAChangeOrAFlush) {
  mc::DurableSync s;
  s.changed();
  s.started();
  s.finished(false);
  EXPECT_FALSE(s.durable());
  EXPECT_TRUE(s.failing());
  EXPECT_FALSE(s.should_start()) << "not again every frame for the same state";
  EXPECT_TRUE(s.should_start(true)) << "a flush tries again";
  // Nor never: a storage that failed (full, or closed under the game) is tried again a
  // little later, without waiting for the player's next save.
  for (int i = 1; i < mc::DurableSync::kRetryFrames; ++i) s.tick();
  EXPECT_FALSE(s.should_start());
  s.tick();
  EXPECT_TRUE(s.should_start());
  s.started();
  s.finished(false);
  EXPECT_FALSE(s.should_start()) << "the wait starts again with each try";
  s.changed();
  ASSERT_TRUE(s.should_start());
  s.started();
  s.finished(true);
  EXPECT_TRUE(s.durable());
  EXPECT_FALSE(s.failing());
}

}  // namespace
