// The file format is SQLite's (sqlite.org/fileformat.html): pages of a size
// given in the header; a WITHOUT ROWID table is an index b-tree whose leaf
// pages (type 10) and interior pages (type 2) hold records of the table's
// columns, key first.
#include "platform/store/PageScan.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <vector>

namespace at {
namespace {

constexpr size_t kHeaderSize = 100;
constexpr uint8_t kIndexInterior = 2;
constexpr uint8_t kIndexLeaf = 10;

class Bytes {
 public:
  Bytes(const std::string& s, size_t begin, size_t end) : s_(s), pos_(begin), end_(end) {}

  bool has(size_t n) const { return pos_ <= end_ && end_ - pos_ >= n; }
  size_t pos() const { return pos_; }
  void seek(size_t p) { pos_ = p; }

  std::optional<uint64_t> varint() {
    uint64_t v = 0;
    for (int i = 0; i < 9; ++i) {
      if (!has(1)) return std::nullopt;
      const auto b = static_cast<uint8_t>(s_[pos_++]);
      if (i == 8) return (v << 8) | b;
      v = (v << 7) | (b & 0x7f);
      if (!(b & 0x80)) return v;
    }
    return v;
  }
  std::optional<uint64_t> bigEndian(size_t n) {
    if (!has(n)) return std::nullopt;
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | static_cast<uint8_t>(s_[pos_++]);
    return v;
  }
  std::optional<std::string> take(size_t n) {
    if (!has(n)) return std::nullopt;
    std::string out = s_.substr(pos_, n);
    pos_ += n;
    return out;
  }

 private:
  const std::string& s_;
  size_t pos_;
  size_t end_;
};

uint64_t readBig(const std::string& s, size_t at, size_t n) {
  Bytes b(s, at, s.size());
  return b.bigEndian(n).value_or(0);
}

// One column of a record: an integer, a real, a text, or something else.
struct Column {
  enum class Kind { Null, Int, Real, Text, Other } kind = Kind::Other;
  int64_t i = 0;
  double r = 0;
  std::string text;
};

std::optional<Column> readColumn(Bytes& body, uint64_t serial) {
  Column c;
  if (serial == 0) {
    c.kind = Column::Kind::Null;
    return c;
  }
  if (serial >= 1 && serial <= 6) {
    static constexpr size_t sizes[] = {0, 1, 2, 3, 4, 6, 8};
    const size_t n = sizes[serial];
    auto raw = body.bigEndian(n);
    if (!raw) return std::nullopt;
    const unsigned shift = static_cast<unsigned>(64 - 8 * n);
    c.kind = Column::Kind::Int;
    c.i = static_cast<int64_t>(*raw << shift) >> shift;  // sign-extend
    return c;
  }
  if (serial == 7) {
    auto raw = body.bigEndian(8);
    if (!raw) return std::nullopt;
    c.kind = Column::Kind::Real;
    std::memcpy(&c.r, &*raw, sizeof c.r);
    return c;
  }
  if (serial == 8 || serial == 9) {
    c.kind = Column::Kind::Int;
    c.i = serial == 8 ? 0 : 1;
    return c;
  }
  if (serial >= 13 && serial % 2 == 1) {
    auto text = body.take(static_cast<size_t>((serial - 13) / 2));
    if (!text) return std::nullopt;
    c.kind = Column::Kind::Text;
    c.text = std::move(*text);
    return c;
  }
  return std::nullopt;  // blobs and reserved types: not ours
}

// A settings row from one record, when it has the table's shape.
void readRecord(const std::string& bytes, size_t begin, size_t end, SettingRows& rows) {
  Bytes rec(bytes, begin, end);
  auto headerSize = rec.varint();
  if (!headerSize || *headerSize > end - begin) return;
  const size_t headerEnd = begin + static_cast<size_t>(*headerSize);
  std::vector<uint64_t> serials;
  while (rec.pos() < headerEnd && serials.size() < 4) {
    auto s = rec.varint();
    if (!s) return;
    serials.push_back(*s);
  }
  if (serials.size() != 3 || rec.pos() != headerEnd) return;
  Bytes body(bytes, headerEnd, end);
  Column cols[3];
  for (size_t i = 0; i < 3; ++i) {
    auto c = readColumn(body, serials[i]);
    if (!c) return;
    cols[i] = std::move(*c);
  }
  if (cols[0].kind != Column::Kind::Text || cols[1].kind != Column::Kind::Text) return;
  const std::string& type = cols[1].text;
  const Column& v = cols[2];
  std::optional<SettingValue> value;
  if (type == "int" && v.kind == Column::Kind::Int && v.i >= INT32_MIN && v.i <= INT32_MAX)
    value = static_cast<int>(v.i);
  else if (type == "float" && v.kind == Column::Kind::Null)
    value = std::nanf("");
  else if (type == "float" && v.kind == Column::Kind::Real &&
           !(std::isfinite(v.r) && std::fabs(v.r) > std::numeric_limits<float>::max()))
    value = static_cast<float>(v.r);
  else if (type == "float" && v.kind == Column::Kind::Int)  // SQLite may store a whole real as an integer
    value = static_cast<float>(v.i);
  else if (type == "string" && v.kind == Column::Kind::Text)
    value = v.text;
  if (value) rows.emplace(cols[0].text, std::move(*value));
}

// Pages on the free list hold stale rows; they are skipped.
std::set<uint64_t> freePages(const std::string& bytes, size_t pageSize, uint64_t pageCount) {
  std::set<uint64_t> free;
  uint64_t trunk = readBig(bytes, 32, 4);
  for (uint64_t guard = 0; trunk != 0 && trunk <= pageCount && guard < pageCount; ++guard) {
    if (!free.insert(trunk).second) break;
    const size_t at = static_cast<size_t>(trunk - 1) * pageSize;
    const uint64_t count = readBig(bytes, at + 4, 4);
    for (uint64_t i = 0; i < count && 8 + 4 * (i + 1) <= pageSize; ++i)
      free.insert(readBig(bytes, at + 8 + static_cast<size_t>(4 * i), 4));
    trunk = readBig(bytes, at, 4);
  }
  return free;
}

size_t pageSizeOf(const std::string& bytes) {
  uint64_t size = readBig(bytes, 16, 2);
  if (size == 1) size = 65536;
  // A damaged header: the size the game's files are made with.
  if (size < 512 || size > 65536 || (size & (size - 1)) != 0) size = 4096;
  return static_cast<size_t>(size);
}

}  // namespace

bool isCutShort(const std::string& bytes) {
  if (bytes.size() < kHeaderSize) return true;
  const size_t pageSize = pageSizeOf(bytes);
  return bytes.size() % pageSize != 0 || bytes.size() / pageSize < readBig(bytes, 28, 4);
}

SettingRows scanLeafPages(const std::string& bytes) {
  SettingRows rows;
  const size_t pageSize = pageSizeOf(bytes);
  const uint64_t pageCount = bytes.size() / pageSize;
  const std::set<uint64_t> free = freePages(bytes, pageSize, pageCount);
  // Rows with payloads larger than this spill into overflow pages, which are
  // not followed: the game's values are far smaller.
  const size_t maxLocal = (pageSize - 12) * 64 / 255 - 23;
  for (uint64_t page = 1; page <= pageCount; ++page) {
    if (free.contains(page)) continue;
    const size_t start = static_cast<size_t>(page - 1) * pageSize;
    const size_t header = start + (page == 1 ? kHeaderSize : 0);
    const size_t end = start + pageSize;
    // Interior pages of an index b-tree hold whole rows too, after each
    // child pointer.
    const auto type = static_cast<uint8_t>(bytes[header]);
    if (type != kIndexLeaf && type != kIndexInterior) continue;
    const size_t pageHeader = type == kIndexLeaf ? 8 : 12;
    const size_t childPointer = type == kIndexLeaf ? 0 : 4;
    const uint64_t cells = readBig(bytes, header + 3, 2);
    for (uint64_t c = 0; c < cells; ++c) {
      const size_t pointerAt = header + pageHeader + static_cast<size_t>(2 * c);
      if (pointerAt + 2 > end) break;
      const size_t cell = start + static_cast<size_t>(readBig(bytes, pointerAt, 2));
      if (cell < header + pageHeader || cell + childPointer >= end) continue;
      Bytes b(bytes, cell + childPointer, end);
      auto payload = b.varint();
      if (!payload || *payload > maxLocal || !b.has(static_cast<size_t>(*payload))) continue;
      readRecord(bytes, b.pos(), b.pos() + static_cast<size_t>(*payload), rows);
    }
  }
  return rows;
}

}  // namespace at
