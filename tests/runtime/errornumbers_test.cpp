// Run-time error numbers from errno.
#include "runtime/ErrorNumbers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "tests/support/TempDir.h"

namespace {

using runtime::ErrorNumber;
using runtime::Io;

TEST(ErrorNumber, FollowsTheTable) {
  struct Case {
    int err;
    int read;
    int write;
  } cases[] = {
      {ENOENT, 2, 2},        {ENOTDIR, 3, 3},    {ENAMETOOLONG, 3, 3},  {ELOOP, 3, 3},
      {EMFILE, 4, 4},        {ENFILE, 4, 4},     {ENOMEM, 8, 8},        {EACCES, 5, 5},
      {EPERM, 5, 5},         {EISDIR, 5, 5},     {ETXTBSY, 5, 5},       {EBUSY, 5, 5},
      {ENOSPC, 101, 101},    {EDQUOT, 101, 101}, {EFBIG, 101, 101},     {EROFS, 150, 150},
      {ENXIO, 152, 152},     {ENODEV, 152, 152}, {ENOMEDIUM, 152, 152}, {ESTALE, 152, 152},
      {EIO, 161, 160},       {EINVAL, 162, 162}, {EXDEV, 162, 162},     {EAGAIN, 162, 162},
      {EOVERFLOW, 162, 162},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    EXPECT_EQ(ErrorNumber(c.err, Io::kRead), c.read);
    EXPECT_EQ(ErrorNumber(c.err, Io::kWrite), c.write);
  }
}

TEST(ErrorNumber, NotFoundIsPathNotFoundWhenADirectoryOfThePathIsMissing) {
  testsupport::TempDir dir;
  ASSERT_EQ(mkdir("present", 0755), 0);
  dir.Write("plain", "x");
  struct Case {
    const char* path;
    int number;
  } cases[] = {
      {"QELMar.DAT", 2},         {"present/QELMar.DAT", 2}, {"./QELMar.DAT", 2},
      {"missing/QELMar.DAT", 3}, {"present/missing/x", 3},  {"plain/QELMar.DAT", 3},
      {"/no-such-dir-qel/x", 3}, {"/x-not-there-qel", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ErrorNumber(ENOENT, Io::kRead, c.path), c.number);
  }
}

}  // namespace
