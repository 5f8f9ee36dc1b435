#include "vtdiff.h"

#include <algorithm>
#include <climits>
#include <functional>

using namespace vtdiff;

namespace {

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
  TMyers(const std::vector<int32_t>& a, const std::vector<int32_t>& b, std::vector<char>& delA, std::vector<char>& insB)
      : A(a), B(b), DelA(delA), InsB(insB) {
    const size_t diags = a.size() + b.size() + 3;
    Fd.resize(diags);
    Bd.resize(diags);
    Off = int32_t(b.size()) + 1;
    int64_t cost = 1;
    for (size_t d = diags; d != 0; d >>= 2) cost <<= 1;
    TooExpensive = int32_t(std::max<int64_t>(4096, cost));
  }
  void Run() {
    struct TBox {
      int32_t X0, X1, Y0, Y1;
    };
    std::vector<TBox> stack{{0, int32_t(A.size()), 0, int32_t(B.size())}};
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
  const std::vector<int32_t>& A;
  const std::vector<int32_t>& B;
  std::vector<char>& DelA;
  std::vector<char>& InsB;
  std::vector<int32_t> Fd, Bd;  // furthest x per diagonal x - y, forward and backward
  int32_t Off = 0;
  int32_t TooExpensive = 4096;

  int32_t& F(int32_t d) { return Fd[size_t(d + Off)]; }
  int32_t& Bk(int32_t d) { return Bd[size_t(d + Off)]; }

  void MarkAll(int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    for (int32_t x = x0; x < x1; ++x) DelA[size_t(x)] = 1;
    for (int32_t y = y0; y < y1; ++y) InsB[size_t(y)] = 1;
  }

  // A point (x, y) on an optimal path (or, past the cut-off, on a good one).
  void Split(int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t& xm, int32_t& ym) {
    const int32_t dmin = x0 - y1, dmax = x1 - y0;
    const int32_t fmid = x0 - y0, bmid = x1 - y1;
    const bool odd = ((fmid - bmid) & 1) != 0;
    int32_t fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
    F(fmid) = x0;
    Bk(bmid) = x1;
    for (int32_t c = 1;; ++c) {
      if (fmin > dmin) F(--fmin - 1) = -1;
      else ++fmin;
      if (fmax < dmax) F(++fmax + 1) = -1;
      else --fmax;
      for (int32_t d = fmax; d >= fmin; d -= 2) {
        const int32_t lo = F(d - 1), hi = F(d + 1);
        int32_t x = lo >= hi ? lo + 1 : hi, y = x - d;
        while (x < x1 && y < y1 && A[size_t(x)] == B[size_t(y)]) ++x, ++y;
        F(d) = x;
        if (odd && bmin <= d && d <= bmax && Bk(d) <= x) {
          xm = x;
          ym = y;
          return;
        }
      }
      if (bmin > dmin) Bk(--bmin - 1) = INT32_MAX;
      else ++bmin;
      if (bmax < dmax) Bk(++bmax + 1) = INT32_MAX;
      else --bmax;
      for (int32_t d = bmax; d >= bmin; d -= 2) {
        const int32_t lo = Bk(d - 1), hi = Bk(d + 1);
        int32_t x = lo < hi ? lo : hi - 1, y = x - d;
        while (x > x0 && y > y0 && A[size_t(x) - 1] == B[size_t(y) - 1]) --x, --y;
        Bk(d) = x;
        if (!odd && fmin <= d && d <= fmax && x <= F(d)) {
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
        int32_t x = std::min(F(d), x1), y = x - d;
        if (y > y1) x = y1 + d, y = y1;
        if (int64_t(x) + y > fbest) fbest = int64_t(x) + y, fx = x;
      }
      for (int32_t d = bmax; d >= bmin; d -= 2) {
        int32_t x = std::max(x0, Bk(d)), y = x - d;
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
void SearchSteps(const int32_t* a, int32_t n, const int32_t* b, int32_t m, int32_t ids, std::vector<TStep>& out) {
  std::vector<char> inA(size_t(ids), 0), inB(size_t(ids), 0);
  for (int32_t i = 0; i < n; ++i) inA[size_t(a[i])] = 1;
  for (int32_t j = 0; j < m; ++j) inB[size_t(b[j])] = 1;
  std::vector<char> delA(size_t(n), 0), insB(size_t(m), 0);
  std::vector<int32_t> ka, kb, mapA, mapB;
  for (int32_t i = 0; i < n; ++i) {
    if (inB[size_t(a[i])]) ka.push_back(a[i]), mapA.push_back(i);
    else delA[size_t(i)] = 1;
  }
  for (int32_t j = 0; j < m; ++j) {
    if (inA[size_t(b[j])]) kb.push_back(b[j]), mapB.push_back(j);
    else insB[size_t(j)] = 1;
  }
  std::vector<char> kdel(ka.size(), 0), kins(kb.size(), 0);
  TMyers search(ka, kb, kdel, kins);
  search.Run();
  for (size_t k = 0; k < ka.size(); ++k)
    if (kdel[k]) delA[size_t(mapA[k])] = 1;
  for (size_t k = 0; k < kb.size(); ++k)
    if (kins[k]) insB[size_t(mapB[k])] = 1;
  int32_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && delA[size_t(i)]) {
      out.push_back({opDelete, i++, -1});
    } else if (j < m && insB[size_t(j)]) {
      out.push_back({opInsert, -1, j++});
    } else {
      out.push_back({opEqual, i++, j++});
    }
  }
}

// Lines become small numbers (equal lines, equal numbers), so the searches
// compare integers. The open-addressing table keeps each slot's hash beside
// its number: a probe touches one 8-byte slot and reads a line's bytes only
// when the hashes agree.
int32_t NumberLines(const std::vector<std::string>& ALeft, const std::vector<std::string>& ARight,
                    std::vector<int32_t>& a, std::vector<int32_t>& b) {
  struct TSlot {
    uint32_t Hash;
    int32_t Id;  // -1 while free
  };
  size_t cap = 16;
  while (cap < 2 * (ALeft.size() + ARight.size())) cap <<= 1;
  std::vector<TSlot> slots(cap, TSlot{0, -1});
  std::vector<const std::string*> firstOf;  // a line of each number
  const std::hash<std::string_view> hash;
  auto idOf = [&](const std::string& s) {
    const size_t h = hash(s);
    const uint32_t tag = uint32_t(h >> 32) ^ uint32_t(h);
    size_t i = h & (cap - 1);
    while (slots[i].Id >= 0 && (slots[i].Hash != tag || *firstOf[size_t(slots[i].Id)] != s)) i = (i + 1) & (cap - 1);
    if (slots[i].Id < 0) {
      slots[i] = {tag, int32_t(firstOf.size())};
      firstOf.push_back(&s);
    }
    return slots[i].Id;
  };
  a.resize(ALeft.size());
  b.resize(ARight.size());
  for (size_t i = 0; i < a.size(); ++i) a[i] = idOf(ALeft[i]);
  for (size_t j = 0; j < b.size(); ++j) b[j] = idOf(ARight[j]);
  return int32_t(firstOf.size());
}

}  // namespace

bool VtDiffLines(const std::vector<std::string>& ALeft, const std::vector<std::string>& ARight,
                 TVtDiffEntryArray& AEntries, bool* AApprox) {
  AEntries.clear();
  if (AApprox) *AApprox = false;
  std::vector<int32_t> a, b;
  const int32_t idCount = NumberLines(ALeft, ARight, a, b);

  int32_t n = int32_t(a.size()), m = int32_t(b.size());
  const int32_t tail0n = n;
  while (n > 0 && m > 0 && a[size_t(n) - 1] == b[size_t(m) - 1]) --n, --m;
  const int32_t tail = tail0n - n;

  std::vector<TStep> steps;
  steps.reserve(size_t(n) + size_t(m) + size_t(tail));
  if (int64_t(n) * m <= VtDiffExactCells) {
    ExactSteps(a.data(), n, b.data(), m, steps);
  } else {
    SearchSteps(a.data(), n, b.data(), m, idCount, steps);
    if (AApprox) *AApprox = true;
  }
  for (int32_t k = 0; k < tail; ++k) steps.push_back({opEqual, n + k, m + k});

  AEntries.reserve(steps.size());
  for (size_t k = 0; k < steps.size(); ++k) {
    const TStep& s = steps[k];
    TVtDiffEntry e;
    if (s.Op == opDelete && k + 1 < steps.size() && steps[k + 1].Op == opInsert) {
      e.Kind = dkChange;
      e.LeftLine = s.L + 1;
      e.LeftText.View = ALeft[size_t(s.L)];
      e.RightLine = steps[k + 1].R + 1;
      e.RightText.View = ARight[size_t(steps[k + 1].R)];
      ++k;
    } else {
      e.Kind = s.Op == opEqual ? dkEqual : s.Op == opInsert ? dkInsert : dkDelete;
      if (s.L >= 0) e.LeftLine = s.L + 1, e.LeftText.View = ALeft[size_t(s.L)];
      if (s.R >= 0) e.RightLine = s.R + 1, e.RightText.View = ARight[size_t(s.R)];
    }
    AEntries.push_back(e);
  }
  return true;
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
