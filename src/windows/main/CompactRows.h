#pragma once
// Rows of text cells kept as UTF-8 bytes, compactly enough for a million
// records: rows are packed one after the other into blocks of about a
// megabyte, each cell as its length (a variable-length integer) followed by
// its bytes. A row costs its text plus about one byte per cell and eight per
// row, and no allocation of its own. Changing a row moves only the bytes of
// its own block.
//
//   CompactRows rows(3);
//   std::string_view cells[] = {"1", "Smith", ""};
//   rows.appendRow(cells, 3);
//   rows.cell(0, 1);  // "Smith"

#include <cstddef>
#include <string_view>
#include <vector>

class CompactRows {
public:
  explicit CompactRows(int columns = 0) : columns(columns < 0 ? 0 : columns) {}

  int columnCount() const { return columns; }
  int rowCount() const { return rows; }

  // The cell's bytes; valid until the rows change. Empty outside the rows.
  std::string_view cell(int row, int column) const;

  // Cells beyond the column count are dropped, missing ones are empty.
  void appendRow(const std::string_view* cells, int count);
  void replaceRow(int row, const std::string_view* cells, int count);
  void removeRows(int first, int count);
  void clear();

  // Bytes held for the cells, the lengths and the row starts.
  std::size_t heldBytes() const;

  static constexpr std::size_t kBlockBytes = std::size_t(1) << 20;

private:
  struct Block {
    std::vector<char> bytes;
    std::vector<std::size_t> rowStart;  // into bytes, one per row
    int firstRow = 0;                   // index of its first row in the whole
    int rowCount() const { return int(rowStart.size()); }
    std::size_t rowEnd(int local) const;
  };

  std::size_t encodedSize(const std::string_view* cells, int count) const;
  void encode(const std::string_view* cells, int count, char* out) const;
  int blockOf(int row) const;
  void renumberFrom(std::size_t block);

  int columns = 0;
  int rows = 0;
  std::vector<Block> blocks;
};
