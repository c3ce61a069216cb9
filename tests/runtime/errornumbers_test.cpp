// Run-time error numbers from errno.
#include "runtime/ErrorNumbers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tests/support/TempDir.h"

namespace {

using runtime::ErrorNumber;
using runtime::Io;

// The expected numbers are kept apart by direction because EIO gives 161 for a read and 160 for a
// write; the other rows of the table have the same number twice.
struct ErrnoCase {
  int err;
  int read;
  int write;
};

class ErrorNumberOf : public ::testing::TestWithParam<ErrnoCase> {};

// No path is handed over here, so ENOENT stays 2. NotFound below covers the form with a path,
// where the same errno can become 3.
TEST_P(ErrorNumberOf, FollowsTheTable) {
  EXPECT_EQ(ErrorNumber(GetParam().err, Io::kRead), GetParam().read);
  EXPECT_EQ(ErrorNumber(GetParam().err, Io::kWrite), GetParam().write);
}

INSTANTIATE_TEST_SUITE_P(
    Errno, ErrorNumberOf,
    ::testing::Values(ErrnoCase{ENOENT, 2, 2}, ErrnoCase{ENOTDIR, 3, 3},
                      ErrnoCase{ENAMETOOLONG, 3, 3}, ErrnoCase{ELOOP, 3, 3},
                      ErrnoCase{EMFILE, 4, 4}, ErrnoCase{ENFILE, 4, 4}, ErrnoCase{ENOMEM, 8, 8},
                      ErrnoCase{EACCES, 5, 5}, ErrnoCase{EPERM, 5, 5}, ErrnoCase{EISDIR, 5, 5},
                      ErrnoCase{ETXTBSY, 5, 5}, ErrnoCase{EBUSY, 5, 5}, ErrnoCase{ENOSPC, 101, 101},
                      ErrnoCase{EDQUOT, 101, 101}, ErrnoCase{EFBIG, 101, 101},
                      ErrnoCase{EROFS, 150, 150}, ErrnoCase{ENXIO, 152, 152},
                      ErrnoCase{ENODEV, 152, 152}, ErrnoCase{ENOMEDIUM, 152, 152},
                      ErrnoCase{ESTALE, 152, 152}, ErrnoCase{EIO, 161, 160},
                      ErrnoCase{EINVAL, 162, 162}, ErrnoCase{EXDEV, 162, 162},
                      ErrnoCase{EAGAIN, 162, 162}, ErrnoCase{EOVERFLOW, 162, 162}),
    // The errno's own name: ENOENT, EROFS...
    [](const auto& info) { return std::string(strerrorname_np(info.param.err)); });

struct PathCase {
  const char* name;
  const char* path;
  int number;
};

class NotFound : public ::testing::TestWithParam<PathCase> {};

// The errno passed in is ENOENT for every case, so the choice between 2 and 3 can come only from
// looking at the path on disk. The relative paths are looked up in the temporary directory, which
// therefore has to exist before mkdir runs.
TEST_P(NotFound, IsPathNotFoundWhenADirectoryOfThePathIsMissing) {
  testsupport::TempDir dir;
  ASSERT_EQ(mkdir("present", 0755), 0);
  // A regular file, so that "plain/QELMar.DAT" has a first part that exists but is no directory;
  // that counts as a missing directory and gives 3.
  dir.Write("plain", "x");
  EXPECT_EQ(ErrorNumber(ENOENT, Io::kRead, GetParam().path), GetParam().number);
}

// Only the part before the last name decides: "present/missing/x" gives 3 because present/missing
// is absent, while "/x-not-there-qel" gives 2 because its directory is the root, which exists.
INSTANTIATE_TEST_SUITE_P(
    Paths, NotFound,
    ::testing::Values(PathCase{"FileHere", "QELMar.DAT", 2},
                      PathCase{"FileInAPresentDirectory", "present/QELMar.DAT", 2},
                      PathCase{"FileHereWithDot", "./QELMar.DAT", 2},
                      PathCase{"MissingDirectory", "missing/QELMar.DAT", 3},
                      PathCase{"MissingInnerDirectory", "present/missing/x", 3},
                      PathCase{"AFileForADirectory", "plain/QELMar.DAT", 3},
                      PathCase{"MissingAbsoluteDirectory", "/no-such-dir-qel/x", 3},
                      PathCase{"MissingAbsoluteFile", "/x-not-there-qel", 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
