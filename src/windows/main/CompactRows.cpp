#include "windows/main/CompactRows.h"

#include <algorithm>
#include <cstring>

namespace {
std::size_t lengthSize(std::size_t length) {
  std::size_t size = 1;
  while (length >= 0x80) {
    length >>= 7;
    ++size;
  }
  return size;
}

char* writeLength(std::size_t length, char* out) {
  while (length >= 0x80) {
    *out++ = char((length & 0x7F) | 0x80);
    length >>= 7;
  }
  *out++ = char(length);
  return out;
}

const char* readLength(const char* in, std::size_t* length) {
  std::size_t value = 0;
  int shift = 0;
  unsigned char byte = 0;
  do {
    byte = static_cast<unsigned char>(*in++);
    value |= std::size_t(byte & 0x7F) << shift;
    shift += 7;
  } while (byte & 0x80);
  *length = value;
  return in;
}

std::string_view cellOf(const std::string_view* cells, int count, int column) {
  return column < count ? cells[column] : std::string_view();
}
}  // namespace

std::size_t CompactRows::Block::rowEnd(int local) const {
  return local + 1 < rowCount() ? rowStart[std::size_t(local) + 1] : bytes.size();
}

std::size_t CompactRows::encodedSize(const std::string_view* cells, int count) const {
  std::size_t size = 0;
  for (int c = 0; c < columns; ++c) {
    const std::size_t length = cellOf(cells, count, c).size();
    size += lengthSize(length) + length;
  }
  return size;
}

void CompactRows::encode(const std::string_view* cells, int count, char* out) const {
  for (int c = 0; c < columns; ++c) {
    const std::string_view text = cellOf(cells, count, c);
    out = writeLength(text.size(), out);
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    out += text.size();
  }
}

int CompactRows::blockOf(int row) const {
  auto after = std::upper_bound(blocks.begin(), blocks.end(), row,
                                [](int value, const Block& block) { return value < block.firstRow; });
  return int(after - blocks.begin()) - 1;
}

void CompactRows::renumberFrom(std::size_t block) {
  for (std::size_t b = block; b < blocks.size(); ++b)
    blocks[b].firstRow = b == 0 ? 0 : blocks[b - 1].firstRow + blocks[b - 1].rowCount();
}

std::string_view CompactRows::cell(int row, int column) const {
  if (row < 0 || row >= rows || column < 0 || column >= columns) return {};
  const Block& block = blocks[std::size_t(blockOf(row))];
  const char* p = block.bytes.data() + block.rowStart[std::size_t(row - block.firstRow)];
  std::size_t length = 0;
  for (int c = 0; c < column; ++c) {
    p = readLength(p, &length);
    p += length;
  }
  p = readLength(p, &length);
  return std::string_view(p, length);
}

void CompactRows::appendRow(const std::string_view* cells, int count) {
  const std::size_t size = encodedSize(cells, count);
  if (blocks.empty() || (blocks.back().rowCount() > 0 && blocks.back().bytes.size() + size > kBlockBytes)) {
    Block block;
    block.firstRow = rows;
    // Reserved once, so a block is filled without being copied as it grows.
    block.bytes.reserve(std::max(kBlockBytes, size));
    blocks.push_back(std::move(block));
  }
  Block& block = blocks.back();
  const std::size_t start = block.bytes.size();
  block.rowStart.push_back(start);
  block.bytes.resize(start + size);
  encode(cells, count, block.bytes.data() + start);
  ++rows;
}

void CompactRows::replaceRow(int row, const std::string_view* cells, int count) {
  if (row < 0 || row >= rows) return;
  // Encoded aside first: the new cells may be views into this very row.
  std::vector<char> encoded(encodedSize(cells, count));
  encode(cells, count, encoded.data());

  Block& block = blocks[std::size_t(blockOf(row))];
  const int local = row - block.firstRow;
  const std::size_t start = block.rowStart[std::size_t(local)];
  const std::size_t oldSize = block.rowEnd(local) - start;
  auto at = block.bytes.begin() + std::ptrdiff_t(start);
  block.bytes.erase(at, at + std::ptrdiff_t(oldSize));
  block.bytes.insert(block.bytes.begin() + std::ptrdiff_t(start), encoded.begin(), encoded.end());
  for (std::size_t r = std::size_t(local) + 1; r < block.rowStart.size(); ++r)
    block.rowStart[r] = block.rowStart[r] - oldSize + encoded.size();
}

void CompactRows::removeRows(int first, int count) {
  if (first < 0 || count <= 0 || first >= rows) return;
  count = std::min(count, rows - first);
  const int last = first + count - 1;
  const std::size_t firstBlock = std::size_t(blockOf(first));
  const std::size_t lastBlock = std::size_t(blockOf(last));
  for (std::size_t b = firstBlock; b <= lastBlock; ++b) {
    Block& block = blocks[b];
    const int from = std::max(first, block.firstRow) - block.firstRow;
    const int to = std::min(last, block.firstRow + block.rowCount() - 1) - block.firstRow;
    const std::size_t byteFrom = block.rowStart[std::size_t(from)];
    const std::size_t removed = block.rowEnd(to) - byteFrom;
    block.bytes.erase(block.bytes.begin() + std::ptrdiff_t(byteFrom),
                      block.bytes.begin() + std::ptrdiff_t(byteFrom + removed));
    block.rowStart.erase(block.rowStart.begin() + from, block.rowStart.begin() + to + 1);
    for (std::size_t r = std::size_t(from); r < block.rowStart.size(); ++r) block.rowStart[r] -= removed;
  }
  const auto begin = blocks.begin() + std::ptrdiff_t(firstBlock);
  const auto end = blocks.begin() + std::ptrdiff_t(lastBlock) + 1;
  blocks.erase(std::remove_if(begin, end, [](const Block& block) { return block.rowCount() == 0; }), end);
  rows -= count;
  renumberFrom(firstBlock);
}

void CompactRows::clear() {
  std::vector<Block>().swap(blocks);
  rows = 0;
}

std::size_t CompactRows::heldBytes() const {
  std::size_t total = blocks.capacity() * sizeof(Block);
  for (const Block& block : blocks)
    total += block.bytes.capacity() + block.rowStart.capacity() * sizeof(std::size_t);
  return total;
}
