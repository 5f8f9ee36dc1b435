#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

#include "vthandles.h"

namespace {
bool IsOpen(int fd) { return fd >= 0 && fcntl(fd, F_GETFD) != -1; }
}  // namespace

TEST(Handles, DescriptorClosesOnceAndMovesItsOwnership) {
  int raw;
  {
    TVtFd a(open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(a);
    raw = a.Get();
    TVtFd b(std::move(a));
    EXPECT_FALSE(a);  // the moved-from owner is empty
    EXPECT_EQ(b.Get(), raw);
    TVtFd c;
    c = std::move(b);
    EXPECT_TRUE(IsOpen(raw));
  }
  EXPECT_FALSE(IsOpen(raw));

  TVtFd d(open("/dev/null", O_RDONLY | O_CLOEXEC));
  raw = d.Get();
  EXPECT_EQ(d.Close(), 0);
  EXPECT_FALSE(d);
  EXPECT_FALSE(IsOpen(raw));
  EXPECT_EQ(d.Close(), 0);  // closing an empty owner is a no-op

  TVtFd e(open("/dev/null", O_RDONLY | O_CLOEXEC));
  raw = e.Release();
  EXPECT_FALSE(e);
  EXPECT_TRUE(IsOpen(raw));
  close(raw);
}

TEST(Handles, CloseReportsTheError) {
  // A descriptor number nobody holds: close fails with EBADF, and the owner
  // forgets it rather than trying again.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[1]);
  TVtFd gone(fds[0]);
  close(fds[0]);
  EXPECT_EQ(gone.Close(), EBADF);
  EXPECT_FALSE(gone);
}
