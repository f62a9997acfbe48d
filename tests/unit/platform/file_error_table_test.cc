// Which run-time error each refusal of the operating system becomes, by the
// operation refused and the rule the file was opened by.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "errors/run_error.h"
#include "platform/files.h"

namespace tarnweld {
namespace {

struct RefusalCase {
  FileOp op;
  int err;
  // The error for a file opened by each rule: read and created when
  // missing (the scenery file), read-write and created when missing (the
  // planner file), written and created or emptied (the listing).
  int read_creating;
  int read_write_creating;
  int write_emptying;
};

std::string describe(const RefusalCase& c) {
  const char* ops[] = {"open", "read", "write", "close"};
  return std::string(ops[static_cast<int>(c.op)]) + " refused with " + std::strerror(c.err) +
         " (errno " + std::to_string(c.err) + ")";
}

void expect_numbers(const RefusalCase& c) {
  SCOPED_TRACE(describe(c));
  EXPECT_EQ(file_error_number(c.op, OpenRule::kReadCreating, c.err), c.read_creating);
  EXPECT_EQ(file_error_number(c.op, OpenRule::kReadWriteCreating, c.err), c.read_write_creating);
  EXPECT_EQ(file_error_number(c.op, OpenRule::kWriteEmptying, c.err), c.write_emptying);
}

// A transfer's number, the same for every rule, is also the one for a file
// opened by none (the standard output).
void expect_transfer_number(const RefusalCase& c) {
  expect_numbers(c);
  EXPECT_EQ(transfer_error_number(c.op, c.err), c.write_emptying) << describe(c);
}

TEST(FileErrorNumber, RefusedOpening) {
  const RefusalCase cases[] = {
      // A directory of the path is missing, or a file stands where one should be.
      {FileOp::kOpen, ENOENT, 76, 76, 76},
      {FileOp::kOpen, ENOTDIR, 76, 76, 76},
      // Access refused: a directory of that name, no right to it.
      {FileOp::kOpen, EISDIR, 75, 75, 75},
      {FileOp::kOpen, EACCES, 75, 75, 75},
      {FileOp::kOpen, EPERM, 75, 75, 75},
      // The file is in use: a sharing violation.
      {FileOp::kOpen, ETXTBSY, 70, 70, 70},
      // A write-protected disk refuses the files opened for writing; for one
      // opened for reading only, it means a missing file that cannot be created.
      {FileOp::kOpen, EROFS, 75, 70, 70},
      // No room in the directory for a new entry.
      {FileOp::kOpen, ENOSPC, 67, 67, 67},
      {FileOp::kOpen, EDQUOT, 67, 67, 67},
      // A name the platform cannot take.
      {FileOp::kOpen, ENAMETOOLONG, 64, 64, 64},
      {FileOp::kOpen, EILSEQ, 64, 64, 64},
      {FileOp::kOpen, EINVAL, 64, 64, 64},
      // No free file handle: "any other refusal", which the write-emptying
      // rule (the listing's) reports as too many files.
      {FileOp::kOpen, EMFILE, 75, 75, 67},
      {FileOp::kOpen, ENFILE, 75, 75, 67},
      // No room for the file's buffer.
      {FileOp::kOpen, ENOMEM, 7, 7, 7},
      // A hardware error.
      {FileOp::kOpen, EIO, 57, 57, 57},
  };
  for (const RefusalCase& c : cases) expect_numbers(c);
}

TEST(FileErrorNumber, UnlistedRefusalOfAnOpening) {
  // Any other refusal: 75, and by the write-emptying rule (the listing's) 67.
  for (const int err : {ELOOP, EBUSY, EAGAIN, EFAULT, EOVERFLOW, 0}) {
    expect_numbers({FileOp::kOpen, err, 75, 75, 67});
  }
}

TEST(FileErrorNumber, RefusedTransfer) {
  const RefusalCase cases[] = {
      // Fewer bytes written than asked: a full disk, a quota or a file-size
      // limit reached.
      {FileOp::kWrite, ENOSPC, 61, 61, 61},
      {FileOp::kWrite, EDQUOT, 61, 61, 61},
      {FileOp::kWrite, EFBIG, 61, 61, 61},
      // Some file systems report the failed write only when the file closes.
      {FileOp::kClose, ENOSPC, 61, 61, 61},
      {FileOp::kClose, EDQUOT, 61, 61, 61},
      // A hardware error.
      {FileOp::kRead, EIO, 57, 57, 57},
      {FileOp::kWrite, EIO, 57, 57, 57},
      {FileOp::kClose, EIO, 57, 57, 57},
  };
  for (const RefusalCase& c : cases) expect_transfer_number(c);
}

TEST(FileErrorNumber, UnlistedRefusalOfATransfer) {
  // Any other refusal of a read, write or close: 75, whatever the rule.
  for (const FileOp op : {FileOp::kRead, FileOp::kWrite, FileOp::kClose}) {
    for (const int err : {EBADF, EAGAIN, EINVAL, EACCES, ENOENT, EMFILE, 0}) {
      expect_transfer_number({op, err, 75, 75, 75});
    }
  }
  // A full disk is a write's refusal, not a read's.
  expect_transfer_number({FileOp::kRead, ENOSPC, 75, 75, 75});
  expect_transfer_number({FileOp::kRead, EFBIG, 75, 75, 75});
}

}  // namespace
}  // namespace tarnweld
