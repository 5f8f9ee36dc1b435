// TAR reader on gzip-compressed archives, against zlib: the member list must
// be the one the plain reader finds in the stream zlib decompresses, a
// damaged stream must be reported as damage, and the members before the
// damage must still be listed. Extraction stays inside its folder.
#include <zlib.h>

#include <string>

#include "vtfuzz.h"
#include "vttar.h"

namespace {

enum TStreamEnd { seWhole, seCut, seBroken };

// Decompresses like gzread: concatenated gzip members, anything else after
// a member ignored.
std::string Inflate(std::string_view in, TStreamEnd& end) {
  std::string out;
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) std::abort();
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = uInt(in.size());
  end = seCut;
  char buf[16384];
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    int r = inflate(&z, Z_NO_FLUSH);
    out.append(buf, sizeof buf - z.avail_out);
    if (out.size() > (size_t(64) << 20)) break;  // a bomb: the reader's business, not this check's
    if (r == Z_STREAM_END) {
      end = seWhole;
      if (z.avail_in >= 2 && z.next_in[0] == 0x1f && z.next_in[1] == 0x8b) {
        inflateReset(&z);
        end = seCut;
        continue;
      }
      break;
    }
    if (r == Z_BUF_ERROR && z.avail_in == 0) break;  // cut
    if (r != Z_OK) {
      end = seBroken;
      break;
    }
  }
  inflateEnd(&z);
  return out;
}

bool ExtractAll(const std::string& dest, void* ctx) { return static_cast<TVtTarReader*>(ctx)->ExtractAll(dest) >= 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VtFuzzFresh();
  const std::string_view bytes = VtFuzzBytes(data, size);
  if (bytes.size() < 2 || bytes[0] != '\x1f' || bytes[1] != '\x8b') return 0;
  TStreamEnd end;
  const std::string plainBytes = Inflate(bytes, end);
  if (plainBytes.size() > (size_t(64) << 20)) return 0;
  const std::string path = VtFuzzWrite("in.tar.gz", bytes);
  TVtTarReader gz;
  const bool opened = gz.Open(path);
  if (opened) VtFuzzCheckContained({"in.tar.gz"}, ExtractAll, &gz);

  // A decompressed stream that looks like gzip again would be read as gzip.
  if (plainBytes.size() >= 2 && plainBytes[0] == '\x1f' && plainBytes[1] == '\x8b') return 0;
  TVtTarReader plain;
  if (!plain.Open(VtFuzzWrite("plain.tar", plainBytes))) return 0;
  if (end == seWhole) {
    VtFuzzCheck(opened, "a whole .tar.gz does not open", plain.LastError(), gz.LastError());
    VtFuzzCheck(gz.Count() == plain.Count(), "the .tar.gz lists other members than its stream holds");
    for (int i = 0; i < gz.Count(); ++i)
      VtFuzzCheck(gz.Entry(i)->Name == plain.Entry(i)->Name, "the .tar.gz lists other members than its stream holds",
                  gz.Entry(i)->Name, plain.Entry(i)->Name);
    VtFuzzCheck(gz.Damaged() == plain.Damaged(), "the .tar.gz and its stream differ in damage", gz.LastError(),
                plain.LastError());
    return 0;
  }
  // The stream ends early or breaks: that is damage, unless the archive with
  // its end blocks was whole before it; and what came before it is listed
  // (for a cut stream every member complete in the prefix).
  VtFuzzCheck(!opened || gz.Damaged() || !plain.Damaged(), "a damaged .tar.gz reads as complete");
  if (end != seCut) return 0;
  int complete = 0;
  while (complete < plain.Count() && plain.Entry(complete)->RecordEnd <= int64_t(plainBytes.size())) ++complete;
  VtFuzzCheck(complete == 0 || (opened && gz.Count() >= complete),
              "a cut .tar.gz does not list the members before the cut",
              std::to_string(complete) + " complete, " + std::to_string(gz.Count()) + " listed", gz.LastError());
  return 0;
}
