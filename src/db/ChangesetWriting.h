#pragma once
// What the files of db/ that work with changesets share, and nothing else
// includes: SQLite's session declarations, the connection's handle, and the
// writing of a changeset's bytes in SQLite's format.

#include "db/ChangeSession.h"
#include "db/RootsMagicDatabase.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

// The session extension's declarations are compiled in only on request.
#ifndef SQLITE_ENABLE_SESSION
#define SQLITE_ENABLE_SESSION 1
#endif
#ifndef SQLITE_ENABLE_PREUPDATE_HOOK
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#endif
#include <sqlite3.h>

struct ChangeSessionAccess {
  static sqlite3* handle(RootsMagicDatabase& db) { return db.db; }
};

namespace Changesets {
// Pieces of about the size SQLite streams a changeset in.
constexpr qsizetype kPieceBytes = 64 * 1024;

// The bytes of a changeset being written, handed on in pieces.
class ChangesetWriter {
public:
  explicit ChangesetWriter(const ChangesetSink& target) : sink(target) { bytes.resize(kPieceBytes + 1024); }

  void byte(char value) {
    room(1);
    bytes[used++] = value;
  }
  void raw(const void* data, qsizetype size) {
    room(size);
    std::memcpy(bytes.data() + used, data, size_t(size));
    used += size;
  }
  // SQLite's variable-length integer, as the changeset format writes lengths.
  void varint(quint64 value) {
    char out[9];
    int n = 0;
    if (value > 0x00ffffffffffffffULL) {
      out[8] = char(value & 0xff);
      value >>= 8;
      for (int i = 7; i >= 0; --i) {
        out[i] = char((value & 0x7f) | 0x80);
        value >>= 7;
      }
      raw(out, 9);
      return;
    }
    char reversed[9];
    do {
      reversed[n++] = char((value & 0x7f) | 0x80);
      value >>= 7;
    } while (value != 0);
    reversed[0] &= 0x7f;
    for (int i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
    raw(out, n);
  }
  void bigEndian(quint64 value) {
    room(8);
    for (int i = 7; i >= 0; --i) {
      bytes[used + i] = char(value & 0xff);
      value >>= 8;
    }
    used += 8;
  }
  // A table's header: its column count, which columns are its key, its name.
  void table(const QByteArray& key, const QByteArray& name) {
    byte('T');
    varint(quint64(key.size()));
    raw(key.constData(), key.size());
    raw(name.constData(), name.size());
    byte('\0');
  }
  // One value of a record: the column's value in the statement's row, as it is stored.
  void value(sqlite3_stmt* row, int column) {
    const int type = sqlite3_column_type(row, column);
    byte(char(type));
    if (type == SQLITE_INTEGER) {
      bigEndian(quint64(sqlite3_column_int64(row, column)));
    } else if (type == SQLITE_FLOAT) {
      const double real = sqlite3_column_double(row, column);
      quint64 bits = 0;
      std::memcpy(&bits, &real, 8);
      bigEndian(bits);
    } else if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
      const void* data = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(row, column))
                                             : sqlite3_column_blob(row, column);
      const int size = sqlite3_column_bytes(row, column);
      varint(quint64(size));
      if (size > 0) raw(data, size);
    }
  }
  // A value the record leaves out (a column an update leaves alone).
  void noValue() { byte('\0'); }
  // Hands on what is written once a piece is full; false when the sink refused.
  bool pieceDone() { return used < kPieceBytes || handOn(); }
  bool handOn() {
    if (used == 0) return true;
    const bool ok = sink(bytes.constData(), int(used));
    used = 0;
    return ok;
  }

private:
  void room(qsizetype size) {
    if (used + size > bytes.size()) bytes.resize(std::max(bytes.size() * 2, used + size));
  }
  const ChangesetSink& sink;
  QByteArray bytes;
  qsizetype used = 0;
};
}  // namespace Changesets
