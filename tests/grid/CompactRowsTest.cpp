// The compact row store against a plain table of strings, through many
// random changes that cross its block boundaries.

#include "windows/main/CompactRows.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>

namespace {
using Row = std::vector<std::string>;

struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  int below(int n) { return int(next() % std::uint64_t(n)); }
};

// Mostly short cells, some empty, now and then one long enough to need a
// multi-byte length or to outgrow a block.
std::string randomCell(Random& random) {
  const int kind = random.below(10000);
  if (kind == 0) return std::string(std::size_t(200000 + random.below(1200000)), char('a' + random.below(26)));
  if (kind < 100) return std::string(std::size_t(128 + random.below(20000)), 'L');
  if (kind < 1600) return {};
  return "c" + std::to_string(random.next() % 100000) + "\xC3\xA9";
}

Row randomRow(Random& random, int columns) {
  Row row;
  const int count = columns - 1 + random.below(3);  // sometimes one short, sometimes one too many
  for (int c = 0; c < count; ++c) row.push_back(randomCell(random));
  return row;
}

std::vector<std::string_view> views(const Row& row) { return {row.begin(), row.end()}; }

Row stored(const Row& given, int columns) {
  Row row(given.begin(), given.begin() + std::min<std::ptrdiff_t>(columns, std::ptrdiff_t(given.size())));
  row.resize(std::size_t(columns));
  return row;
}

void expectSame(const CompactRows& rows, const std::vector<Row>& expected, int step) {
  ASSERT_EQ(rows.rowCount(), int(expected.size())) << "after step " << step;
  for (int r = 0; r < rows.rowCount(); ++r)
    for (int c = 0; c < rows.columnCount(); ++c)
      ASSERT_EQ(rows.cell(r, c), expected[std::size_t(r)][std::size_t(c)])
          << "row " << r << " column " << c << " after step " << step;
}
}  // namespace

TEST(CompactRows, MatchesAPlainTableThroughRandomChanges) {
  const int columns = 5;
  CompactRows rows(columns);
  std::vector<Row> expected;
  Random random{0x9E3779B97F4A7C15ull};
  for (int i = 0; i < 20000; ++i) {
    const Row row = randomRow(random, columns);
    rows.appendRow(views(row).data(), int(row.size()));
    expected.push_back(stored(row, columns));
  }
  ASSERT_NO_FATAL_FAILURE(expectSame(rows, expected, 0));

  for (int step = 1; step <= 300; ++step) {
    const int action = random.below(4);
    if (action == 0) {
      const Row row = randomRow(random, columns);
      rows.appendRow(views(row).data(), int(row.size()));
      expected.push_back(stored(row, columns));
    } else if (action == 1 && !expected.empty()) {
      const int at = random.below(int(expected.size()));
      const Row row = randomRow(random, columns);
      rows.replaceRow(at, views(row).data(), int(row.size()));
      expected[std::size_t(at)] = stored(row, columns);
    } else if (action == 2 && !expected.empty()) {
      const int at = random.below(int(expected.size()));
      const int count = 1 + random.below(random.below(10) == 0 ? 6000 : 3);
      const int removed = std::min(count, int(expected.size()) - at);
      rows.removeRows(at, count);
      expected.erase(expected.begin() + at, expected.begin() + at + removed);
    } else if (!expected.empty()) {
      // A row rewritten from its own cells, as an edit of one cell does.
      const int at = random.below(int(expected.size()));
      std::vector<std::string_view> own;
      for (int c = 0; c < columns; ++c) own.push_back(rows.cell(at, c));
      std::swap(own[0], own[columns - 1]);
      std::swap(expected[std::size_t(at)][0], expected[std::size_t(at)][std::size_t(columns - 1)]);
      rows.replaceRow(at, own.data(), columns);
    }
    if (step % 50 == 0) {
      ASSERT_NO_FATAL_FAILURE(expectSame(rows, expected, step));
    }
  }
  ASSERT_NO_FATAL_FAILURE(expectSame(rows, expected, 301));

  rows.removeRows(0, rows.rowCount());
  EXPECT_EQ(rows.rowCount(), 0);
  const Row last{"only"};
  rows.appendRow(views(last).data(), 1);
  EXPECT_EQ(rows.cell(0, 0), "only");
  EXPECT_EQ(rows.cell(0, 4), "");
  EXPECT_EQ(rows.cell(1, 0), "");  // outside
}

TEST(CompactRows, HoldsLittleMoreThanTheTextItself) {
  const int columns = 17;
  CompactRows rows(columns);
  std::size_t text = 0;
  const int count = 100000;
  for (int r = 0; r < count; ++r) {
    Row row;
    for (int c = 0; c < columns; ++c) row.push_back(c % 3 == 0 ? std::string() : std::to_string(r * 31 + c));
    for (const std::string& cell : row) text += cell.size();
    rows.appendRow(views(row).data(), columns);
  }
  // One length byte per cell, one row start per row, and the unused end of the last block.
  const std::size_t bookkeeping = std::size_t(count) * (columns + 2 * sizeof(std::size_t));
  EXPECT_LE(rows.heldBytes(), text + bookkeeping + CompactRows::kBlockBytes);
}
