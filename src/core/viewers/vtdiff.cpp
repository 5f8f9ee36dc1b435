#include "vtdiff.h"

#include <algorithm>
#include <climits>
#include <functional>

using namespace vtdiff;

namespace {

// Hands a vector's memory back at once (clearing keeps it).
template <class T>
void Release(std::vector<T>& AVector) {
  std::vector<T>().swap(AVector);
}

enum TOp : uint8_t { opEqual, opInsert, opDelete };
struct TStep {
  TOp Op;
  int32_t L, R;  // 0-based indices; -1 where the step has no line
};

// The exact walk over lines [0, n) and [0, m) of the two id sequences, in file order.
void ExactSteps(const int32_t* a, int32_t n, const int32_t* b, int32_t m, std::vector<TStep>& out) {
  // take[(i-1)*m + (j-1)]: L[i][j-1] >= L[i-1][j], the walk's tie rule.
  std::vector<uint64_t> take((size_t(n) * size_t(m) + 63) / 64, 0);
  std::vector<int32_t> prev(size_t(m) + 1, 0), cur(size_t(m) + 1, 0);
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t ai = a[i - 1];
    const size_t row = size_t(i - 1) * size_t(m);
    for (int32_t j = 1; j <= m; ++j) {
      const int32_t up = prev[size_t(j)], left = cur[size_t(j) - 1];
      if (left >= up) take[(row + size_t(j) - 1) >> 6] |= uint64_t(1) << ((row + size_t(j) - 1) & 63);
      cur[size_t(j)] = ai == b[j - 1] ? prev[size_t(j) - 1] + 1 : std::max(up, left);
    }
    std::swap(prev, cur);
  }
  const size_t first = out.size();
  int32_t i = n, j = m;
  while (i > 0 || j > 0) {
    if (i > 0 && j > 0 && a[i - 1] == b[j - 1]) {
      out.push_back({opEqual, i - 1, j - 1});
      --i;
      --j;
      continue;
    }
    const size_t bit = size_t(i - 1) * size_t(m) + size_t(j) - 1;
    if (j > 0 && (i == 0 || (take[bit >> 6] >> (bit & 63)) & 1)) {
      out.push_back({opInsert, -1, j - 1});
      --j;
    } else {
      out.push_back({opDelete, i - 1, -1});
      --i;
    }
  }
  std::reverse(out.begin() + std::ptrdiff_t(first), out.end());
}

// Divide and conquer on the middle snake of the edit graph, marking the lines
// that are not part of the common subsequence it finds.
class TMyers {
 public:
  TMyers(const int32_t* a, int32_t n, const int32_t* b, int32_t m, std::vector<bool>& delA, std::vector<bool>& insB)
      : A(a), B(b), N(n), M(m), DelA(delA), InsB(insB) {
    int64_t cost = 1;
    for (size_t d = size_t(n) + size_t(m) + 3; d != 0; d >>= 2) cost <<= 1;
    TooExpensive = int32_t(std::max<int64_t>(4096, cost));
    // A search gives up after TooExpensive rounds, each reaching one
    // diagonal further out: the diagonals around its two middles are all it
    // ever touches, however long the texts.
    Half = TooExpensive + 2;
    Fd.resize(size_t(2 * Half + 1));
    Bd.resize(size_t(2 * Half + 1));
  }
  void Run() {
    struct TBox {
      int32_t X0, X1, Y0, Y1;
    };
    std::vector<TBox> stack{{0, N, 0, M}};
    while (!stack.empty()) {
      TBox s = stack.back();
      stack.pop_back();
      while (s.X0 < s.X1 && s.Y0 < s.Y1 && A[size_t(s.X0)] == B[size_t(s.Y0)]) ++s.X0, ++s.Y0;
      while (s.X0 < s.X1 && s.Y0 < s.Y1 && A[size_t(s.X1) - 1] == B[size_t(s.Y1) - 1]) --s.X1, --s.Y1;
      if (s.X0 == s.X1 || s.Y0 == s.Y1) {
        MarkAll(s.X0, s.X1, s.Y0, s.Y1);
        continue;
      }
      int32_t xm, ym;
      Split(s.X0, s.X1, s.Y0, s.Y1, xm, ym);
      if ((xm == s.X0 && ym == s.Y0) || (xm == s.X1 && ym == s.Y1)) {
        MarkAll(s.X0, s.X1, s.Y0, s.Y1);  // no progress: give the box up as changed
        continue;
      }
      stack.push_back({xm, s.X1, ym, s.Y1});
      stack.push_back({s.X0, xm, s.Y0, ym});
    }
  }

 private:
  const int32_t* A;
  const int32_t* B;
  int32_t N, M;
  std::vector<bool>& DelA;
  std::vector<bool>& InsB;
  // Furthest x per diagonal x - y, forward and backward, each centred on
  // the middle diagonal of its end of the box.
  std::vector<int32_t> Fd, Bd;
  int32_t Half = 0;
  int32_t TooExpensive = 4096;

  void MarkAll(int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    for (int32_t x = x0; x < x1; ++x) DelA[size_t(x)] = true;
    for (int32_t y = y0; y < y1; ++y) InsB[size_t(y)] = true;
  }

  // A point (x, y) on an optimal path (or, past the cut-off, on a good one).
  void Split(int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t& xm, int32_t& ym) {
    const int32_t dmin = x0 - y1, dmax = x1 - y0;
    const int32_t fmid = x0 - y0, bmid = x1 - y1;
    const bool odd = ((fmid - bmid) & 1) != 0;
    // Locals, so that no store into the diagonals makes the compiler load
    // the members again.
    int32_t* const fdiag = Fd.data();
    int32_t* const bdiag = Bd.data();
    const int32_t fo = Half - fmid, bo = Half - bmid;
    auto fd = [fdiag, fo](int32_t d) -> int32_t& { return fdiag[d + fo]; };
    auto bd = [bdiag, bo](int32_t d) -> int32_t& { return bdiag[d + bo]; };
    const int32_t* const a = A;
    const int32_t* const b = B;
    int32_t fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
    fd(fmid) = x0;
    bd(bmid) = x1;
    for (int32_t c = 1;; ++c) {
      if (fmin > dmin) fd(--fmin - 1) = -1;
      else ++fmin;
      if (fmax < dmax) fd(++fmax + 1) = -1;
      else --fmax;
      for (int32_t d = fmax; d >= fmin; d -= 2) {
        const int32_t lo = fd(d - 1), hi = fd(d + 1);
        int32_t x = lo >= hi ? lo + 1 : hi, y = x - d;
        while (x < x1 && y < y1 && a[size_t(x)] == b[size_t(y)]) ++x, ++y;
        fd(d) = x;
        if (odd && bmin <= d && d <= bmax && bd(d) <= x) {
          xm = x;
          ym = y;
          return;
        }
      }
      if (bmin > dmin) bd(--bmin - 1) = INT32_MAX;
      else ++bmin;
      if (bmax < dmax) bd(++bmax + 1) = INT32_MAX;
      else --bmax;
      for (int32_t d = bmax; d >= bmin; d -= 2) {
        const int32_t lo = bd(d - 1), hi = bd(d + 1);
        int32_t x = lo < hi ? lo : hi - 1, y = x - d;
        while (x > x0 && y > y0 && a[size_t(x) - 1] == b[size_t(y) - 1]) --x, --y;
        bd(d) = x;
        if (!odd && fmin <= d && d <= fmax && x <= fd(d)) {
          xm = x;
          ym = y;
          return;
        }
      }
      if (c < TooExpensive) continue;
      // Too costly: take whichever end got furthest along its diagonal.
      int64_t fbest = -1, bbest = INT64_MAX;
      int32_t fx = x0, bx = x1;
      for (int32_t d = fmax; d >= fmin; d -= 2) {
        int32_t x = std::min(fd(d), x1), y = x - d;
        if (y > y1) x = y1 + d, y = y1;
        if (int64_t(x) + y > fbest) fbest = int64_t(x) + y, fx = x;
      }
      for (int32_t d = bmax; d >= bmin; d -= 2) {
        int32_t x = std::max(x0, bd(d)), y = x - d;
        if (y < y0) x = y0 + d, y = y0;
        if (int64_t(x) + y < bbest) bbest = int64_t(x) + y, bx = x;
      }
      if ((int64_t(x1) + y1) - bbest < fbest - (int64_t(x0) + y0)) {
        xm = fx;
        ym = int32_t(fbest - fx);
      } else {
        xm = bx;
        ym = int32_t(bbest - bx);
      }
      return;
    }
  }
};

// Lines that occur nowhere in the other text can never pair up: they leave
// the search (which is exact) so that texts with few common lines stay cheap.
// The kept lines move to the front of a and b; afterwards delA and insB mark
// every line that is not part of the common subsequence (bits, not bytes: for
// millions of lines the difference counts).
void SearchFlags(int32_t* a, int32_t n, int32_t* b, int32_t m, int32_t ids, std::vector<bool>& delA,
                 std::vector<bool>& insB) {
  std::vector<uint8_t> seen(size_t(ids), 0);  // 1: in the left text, 2: in the right
  for (int32_t i = 0; i < n; ++i) seen[size_t(a[i])] |= 1;
  for (int32_t j = 0; j < m; ++j)
    if (b[j] >= 0) seen[size_t(b[j])] |= 2;
  delA.assign(size_t(n), false);
  insB.assign(size_t(m), false);
  auto keep = [&](int32_t* ids0, int32_t count, std::vector<bool>& gone) {
    int32_t k = 0;
    for (int32_t i = 0; i < count; ++i) {
      if (ids0[i] >= 0 && seen[size_t(ids0[i])] == 3) ids0[k++] = ids0[i];
      else gone[size_t(i)] = true;
    }
    return k;
  };
  const int32_t ka = keep(a, n, delA), kb = keep(b, m, insB);
  Release(seen);
  std::vector<bool> kdel(size_t(ka), false), kins(size_t(kb), false);
  TMyers(a, ka, b, kb, kdel, kins).Run();
  auto spread = [](const std::vector<bool>& kept, std::vector<bool>& gone) {
    size_t k = 0;
    for (size_t i = 0; i < gone.size(); ++i)
      if (!gone[i]) gone[i] = kept[k++];
  };
  spread(kdel, delA);
  spread(kins, insB);
}

// Lines become numbers (equal lines, equal numbers), so the searches compare
// integers. Only the left lines go into the table, whose slot is the number:
// a right line that equals none of them can pair with nothing and gets -1,
// as all such lines do (the searches only ever compare a left number with a
// right one). Each slot keeps the line's hash beside it, so a probe reads a
// line's bytes only when the hashes agree; the table is sized once for the
// left lines, at most four fifths full. Returns the number of slots.
template <class TLines>
int32_t NumberLines(const TLines& ALeft, const TLines& ARight, std::vector<int32_t>& a, std::vector<int32_t>& b) {
  struct TSlot {
    uint32_t Hash;
    uint32_t Line;  // left line + 1; 0 while free
  };
  const size_t cap = std::max<size_t>(16, ALeft.size() + ALeft.size() / 4);
  std::vector<TSlot> slots(cap, TSlot{0, 0});
  const std::hash<std::string_view> hash;
  // The slot of the line, or of the free place where it belongs.
  auto slotOf = [&](std::string_view s, uint32_t& tag) {
    const size_t h = hash(s);
    tag = uint32_t(h >> 32) ^ uint32_t(h);
    size_t i = size_t((uint64_t(tag) * cap) >> 32);  // the hash scaled onto the table
    while (slots[i].Line != 0 && (slots[i].Hash != tag || std::string_view(ALeft[slots[i].Line - 1]) != s))
      if (++i == cap) i = 0;
    return i;
  };
  a.resize(ALeft.size());
  b.resize(ARight.size());
  uint32_t tag = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const size_t k = slotOf(ALeft[i], tag);
    if (slots[k].Line == 0) slots[k] = {tag, uint32_t(i + 1)};
    a[i] = int32_t(k);
  }
  for (size_t j = 0; j < b.size(); ++j) {
    const size_t k = slotOf(ARight[j], tag);
    b[j] = slots[k].Line != 0 ? int32_t(k) : -1;
  }
  return int32_t(cap);
}

// Turns steps into entries, merging a deletion that is directly followed by
// an insertion into a change.
template <class TLines>
class TEntryOut {
 public:
  TEntryOut(const TLines& ALeft, const TLines& ARight, const std::function<void(const TVtDiffEntry&)>& AOut)
      : FLeft(ALeft), FRight(ARight), FOut(AOut) {}
  void Put(TOp AOp, int32_t AL, int32_t AR) {
    if (AOp == opInsert && FDeleted >= 0) {
      Emit(dkChange, FDeleted, AR);
      FDeleted = -1;
      return;
    }
    Flush();
    if (AOp == opDelete) FDeleted = AL;
    else Emit(AOp == opEqual ? dkEqual : dkInsert, AL, AR);
  }
  void Flush() {
    if (FDeleted >= 0) Emit(dkDelete, FDeleted, -1);
    FDeleted = -1;
  }

 private:
  const TLines& FLeft;
  const TLines& FRight;
  const std::function<void(const TVtDiffEntry&)>& FOut;
  int32_t FDeleted = -1;  // a deletion waiting for its insertion

  void Emit(TVtDiffKind AKind, int32_t AL, int32_t AR) {
    TVtDiffEntry e;
    e.Kind = AKind;
    if (AL >= 0) e.LeftLine = AL + 1, e.LeftText.View = FLeft[size_t(AL)];
    if (AR >= 0) e.RightLine = AR + 1, e.RightText.View = FRight[size_t(AR)];
    FOut(e);
  }
};

template <class TLines>
void DiffWalk(const TLines& ALeft, const TLines& ARight, const std::function<void(const TVtDiffEntry&)>& AOut,
              bool* AApprox) {
  if (AApprox) *AApprox = false;
  std::vector<int32_t> a, b;
  const int32_t idCount = NumberLines(ALeft, ARight, a, b);

  int32_t n = int32_t(a.size()), m = int32_t(b.size());
  const int32_t tail0n = n;
  while (n > 0 && m > 0 && a[size_t(n) - 1] == b[size_t(m) - 1]) --n, --m;
  const int32_t tail = tail0n - n;

  TEntryOut<TLines> out(ALeft, ARight, AOut);
  if (int64_t(n) * m <= VtDiffExactCells) {
    std::vector<TStep> steps;
    ExactSteps(a.data(), n, b.data(), m, steps);
    Release(a);
    Release(b);
    for (const TStep& s : steps) out.Put(s.Op, s.L, s.R);
  } else {
    std::vector<bool> delA, insB;
    SearchFlags(a.data(), n, b.data(), m, idCount, delA, insB);
    Release(a);
    Release(b);
    if (AApprox) *AApprox = true;
    int32_t i = 0, j = 0;
    while (i < n || j < m) {
      if (i < n && delA[size_t(i)]) out.Put(opDelete, i++, -1);
      else if (j < m && insB[size_t(j)]) out.Put(opInsert, -1, j++);
      else out.Put(opEqual, i++, j++);
    }
  }
  for (int32_t k = 0; k < tail; ++k) out.Put(opEqual, n + k, m + k);
  out.Flush();
}

}  // namespace

bool VtDiffLines(const std::vector<std::string>& ALeft, const std::vector<std::string>& ARight,
                 TVtDiffEntryArray& AEntries, bool* AApprox) {
  AEntries.clear();
  DiffWalk(
      ALeft, ARight, [&AEntries](const TVtDiffEntry& e) { AEntries.push_back(e); }, AApprox);
  return true;
}

void VtDiffWalk(const TVtTextLines& ALeft, const TVtTextLines& ARight,
                const std::function<void(const TVtDiffEntry&)>& AOut, bool* AApprox) {
  DiffWalk(ALeft, ARight, AOut, AApprox);
}

bool TVtTextLines::Assign(std::string AText) {
  FText.clear();
  FStarts.clear();
  if (AText.size() >= UINT32_MAX) return false;
  FText = std::move(AText);
  const std::string_view text = FText;
  FStarts.reserve(size_t(std::count(text.begin(), text.end(), '\n')) + 2);
  const bool anyCr = text.find('\r') != std::string_view::npos;
  size_t start = 0;
  while (start < text.size()) {
    FStarts.push_back(uint32_t(start));
    size_t end = anyCr ? text.find_first_of("\r\n", start) : text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    start = end + 1;
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++start;
  }
  // A last line without an end reaches one past the text, as if it had one.
  if (!FStarts.empty()) FStarts.push_back(uint32_t(std::max(start, text.size())));
  return true;
}

std::string_view TVtTextLines::operator[](size_t AIndex) const {
  const size_t start = FStarts[AIndex];
  size_t end = size_t(FStarts[AIndex + 1]) - 1;  // the line's end mark, or one past a last line without one
  if (end > start && FText[end] == '\n' && FText[end - 1] == '\r') --end;
  return std::string_view(FText).substr(start, end - start);
}

void VtSplitLines(std::string_view AText, std::vector<std::string>& ALines) {
  ALines.clear();
  ALines.reserve(size_t(std::count(AText.begin(), AText.end(), '\n')) + 1);
  const bool anyCr = AText.find('\r') != std::string_view::npos;
  size_t start = 0;
  while (start < AText.size()) {
    size_t end = anyCr ? AText.find_first_of("\r\n", start) : AText.find('\n', start);
    if (end == std::string_view::npos) end = AText.size();
    ALines.emplace_back(AText.substr(start, end - start));
    start = end + 1;
    if (end + 1 < AText.size() && AText[end] == '\r' && AText[end + 1] == '\n') ++start;
  }
}
