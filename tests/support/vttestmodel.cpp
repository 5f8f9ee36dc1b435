/*
 * Walks a panel model and returns the first broken rule as text, or lists its names. Marks and the
 * parent entry are checked first, then the order, then the cursor.
 */
#include "vttestmodel.h"

#include "vtfiles.h"

namespace {
std::string At(int32_t i, const TVtFileEntry& e) { return " at " + std::to_string(i) + " (\"" + e.Name + "\")"; }
}  // namespace

std::string VtTestCheckModel(const TVtFilePanelModel& m) {
  const int32_t n = m.Count();
  int32_t marked = 0;
  for (int32_t i = 0; i < n; ++i) {
    const TVtFileEntry& e = *m.Entries()[size_t(i)];
    if (e.IsParent && i > 0) return "parent entry" + At(i, e);
    if (e.IsParent && e.Marked) return "parent entry marked";
    if (e.Marked && !e.IsParent) ++marked;
  }
  if (marked != m.SelectedCount())
    return "marked count " + std::to_string(m.SelectedCount()) + " but " + std::to_string(marked) + " entries marked";
  if (m.SortMode() != smUnsorted) {
    for (int32_t i = 1; i < n; ++i) {
      const TVtFileEntry& a = *m.Entries()[size_t(i - 1)];
      const TVtFileEntry& b = *m.Entries()[size_t(i)];
      // The parent entry stands outside the sort rule, so the pair it starts is not compared.
      if (a.IsParent) continue;
      if (!a.IsDir && b.IsDir) return "folder after a file" + At(i, b);
      if (a.IsDir != b.IsDir) continue;
      // Comparing neighbours is enough to prove the order, and equal entries (c == 0) may stand
      // either way round.
      const int32_t c = a.IsDir && !m.SortDirsByName ? m.CompareDirsByName(a, b) : m.CompareEntries(a, b);
      if (c > 0) return "out of order" + At(i, b) + " after \"" + a.Name + "\"";
    }
  }
  const int32_t cur = m.Cursor();
  // With 3 entries the cursor may be 0 to 2.
  if (n == 0 ? (cur != 0 && cur != -1) : (cur < 0 || cur >= n))
    return "cursor " + std::to_string(cur) + " outside 0.." + std::to_string(n - 1);
  return "";
}

std::vector<std::string> VtTestNames(const TVtFilePanelModel& m) {
  std::vector<std::string> r;
  for (const auto& e : m.Entries()) r.push_back(e->Name);
  return r;
}
