#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "vtbinhex.h"
#include "vtfilestream.h"
#include "vttesttree.h"
#include "vtuue.h"
#include "vtyenc.h"

namespace {

mode_t ModeOf(const std::string& p) {
  struct stat st {};
  lstat(p.c_str(), &st);
  return st.st_mode & 07777;
}

enum TDecoder { dUUE, dXXE, dYEnc, dBinHex };

struct DecoderCase {
  const char* Name;
  TDecoder Kind;
};

// Encodes `src` with the decoder's own encoder; returns the encoded file.
std::string Encode(const TVtTestTree& t, TDecoder k, const std::string& src) {
  std::string err, out = t.Path(k == dYEnc ? "enc" : "enc.txt");
  switch (k) {
    case dUUE: EXPECT_TRUE(VtEncodeFile(src, out, ekUUE, err)) << err; break;
    case dXXE: EXPECT_TRUE(VtEncodeFile(src, out, ekXXE, err)) << err; break;
    case dYEnc: {
      std::vector<std::string> parts;
      EXPECT_TRUE(VtYEncEncode(src, out, 0, err, parts)) << err;
      return parts.empty() ? "" : parts[0];
    }
    case dBinHex: {
      std::string text;
      EXPECT_TRUE(VtBinHexEncode(src, text, err)) << err;
      VtTestWriteFile(out, text);
      break;
    }
  }
  return out;
}

bool Decode(TDecoder k, const std::string& file, const std::string& dest, std::string& err,
            const TVtReplaceFunc& ask = {}) {
  switch (k) {
    case dUUE: return VtDecodeFile(file, dest, ekUUE, err, ask);
    case dXXE: return VtDecodeFile(file, dest, ekXXE, err, ask);
    case dYEnc: return VtYEncDecode(file, dest, err, ask);
    case dBinHex: return VtBinHexDecode(file, dest, err, ask);
  }
  return false;
}

class DecodeTargets : public ::testing::TestWithParam<DecoderCase> {};

}  // namespace

// The output name comes from the encoded data, so an existing file of that
// name belongs to the user: it is replaced only when the caller agrees, and a
// new file gets its mode from the data less the umask.
TEST_P(DecodeTargets, ExistingFilesAreReplacedOnlyWithConsent) {
  const TDecoder k = GetParam().Kind;
  TVtTestTree t({"in/.bashrc=evil", "home/.bashrc=mine@0600"});
  std::string enc = Encode(t, k, t.Path("in/.bashrc")), err;
  ASSERT_FALSE(enc.empty());
  std::string target = t.Path("home/.bashrc");

  EXPECT_FALSE(Decode(k, enc, t.Path("home"), err));
  EXPECT_EQ(err, "Ziel existiert bereits: " + target);
  std::vector<std::string> asked;
  EXPECT_FALSE(Decode(k, enc, t.Path("home"), err, [&](const std::string& p) {
    asked.push_back(p);
    return false;
  }));
  EXPECT_EQ(asked, std::vector<std::string>{target});
  EXPECT_EQ(VtTestReadFile(target), "mine");
  EXPECT_EQ(ModeOf(target), 0600u);

  EXPECT_TRUE(Decode(k, enc, t.Path("home"), err, [](const std::string&) { return true; })) << err;
  EXPECT_EQ(VtTestReadFile(target), "evil");

  ASSERT_EQ(unlink(target.c_str()), 0);
  mode_t old = umask(027);
  EXPECT_TRUE(Decode(k, enc, t.Path("home"), err)) << err;
  umask(old);
  EXPECT_EQ(ModeOf(target), 0640u);  // 644 in the data (666 where it has none), less the umask
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeTargets,
                         ::testing::Values(DecoderCase{"UUE", dUUE}, DecoderCase{"XXE", dXXE},
                                           DecoderCase{"YEnc", dYEnc}, DecoderCase{"BinHex", dBinHex}),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST(FileStream, CutOffOrUnbrokenTextFailsWithoutOutput) {
  TVtTestTree t({"data.bin#5000", "out/"});
  std::string err;
  for (TVtEncodeKind kind : {ekUUE, ekXXE}) {
    ASSERT_TRUE(VtEncodeFile(t.Path("data.bin"), t.Path("whole.txt"), kind, err)) << err;
    std::string text = VtTestReadFile(t.Path("whole.txt"));
    VtTestWriteFile(t.Path("cut.txt"), text.substr(0, text.size() / 2));
    EXPECT_FALSE(VtDecodeFile(t.Path("cut.txt"), t.Path("out"), kind, err));
    EXPECT_EQ(err, "Datei unvollstaendig: " + t.Path("cut.txt"));
    EXPECT_FALSE(VtTestExists(t.Path("out/data.bin")));
  }
  // A "line" of megabytes is no line of encoded text.
  VtTestWriteFile(t.Path("long.uue"), "begin 644 x\n" + std::string(3 << 20, 'M'));
  EXPECT_FALSE(VtDecodeFile(t.Path("long.uue"), t.Path("out"), ekUUE, err));
  EXPECT_EQ(err.rfind("Zeile zu lang", 0), 0u) << err;
  EXPECT_FALSE(VtTestExists(t.Path("out/x")));
}

TEST(FileStream, EveryEncoderMakesAMissingTargetFolder) {
  TVtTestTree t({"a.txt=hello"});
  std::string err;
  EXPECT_TRUE(VtEncodeFile(t.Path("a.txt"), t.Path("n1/deep/a.uue"), ekUUE, err)) << err;
  EXPECT_TRUE(VtEncodeFile(t.Path("a.txt"), t.Path("n2/a.xxe"), ekXXE, err)) << err;
  EXPECT_TRUE(VtEncodeFile(t.Path("a.txt"), t.Path("n3/a.b64"), ekMIME, err)) << err;
  EXPECT_TRUE(VtYEncEncode(t.Path("a.txt"), t.Path("n4"), 0, err)) << err;
  EXPECT_TRUE(VtTestExists(t.Path("n1/deep/a.uue")));
  EXPECT_TRUE(VtTestExists(t.Path("n2/a.xxe")));
  EXPECT_TRUE(VtTestExists(t.Path("n3/a.b64")));
  EXPECT_TRUE(VtTestExists(t.Path("n4/a.yenc")));
}

// A FIFO is never opened: a writer waiting for a reader stays blocked (an
// open, even a non-blocking one, would let it through). The alarm ends the
// test instead of hanging CI should the read ever block.
TEST(FileStream, ReaderNeverOpensAFifo) {
  TVtTestTree t;
  const std::string fifo = t.Path("x.png");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    const int fd = open(fifo.c_str(), O_WRONLY);
    _exit(fd >= 0 ? 0 : 1);
  }
  alarm(20);
  TVtFileReader in;
  std::string err;
  EXPECT_FALSE(in.Open(fifo, err));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  int status = 0;
  EXPECT_EQ(waitpid(writer, &status, WNOHANG), 0) << "the FIFO was opened";
  const int release = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  waitpid(writer, &status, 0);
  if (release >= 0) close(release);
  alarm(0);
}
