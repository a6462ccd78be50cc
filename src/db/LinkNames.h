#pragma once
// Text typed into a link column read back into the key it names: the inverse
// of the names readable values show (rm_link, rm_owner).
//
// Exact forms come first: nothing for no link (0); "[12]" for record 12; a
// name followed by its record's number, as readable values show persons,
// families, sources and others ("Windsor, George_VI [1]") and as the
// candidates below show the rest ("Boston [12]"), for that record; "(missing 12)"
// for the link to nothing it shows. An event shows its owner's number, not its
// own, so only "[12]" names an event exactly.
//
// Otherwise the name as shown is matched at the first level of the tree's
// RMNOCASE order (case and accents do not count, as in find), and is taken only
// when one record has it, or when of several that have it one shows it exactly
// as typed ("St. Mary's" beside "St. Marys", which the first level holds
// equal). An ambiguous or unknown name is refused, never
// guessed, with candidates that tell the records apart (a person's birth and
// death, an event's date and place) and the text that names each exactly.
//
//   LinkNames names(db);
//   const LinkMatch match = names.resolve(QStringLiteral("person"), typed);
//   if (match.outcome == LinkMatch::Outcome::Found) store(match.id); else show(match.message);
//   names.complete(QStringLiteral("person"), QStringLiteral("Wind"), 10);  // for a completer
//
// The names of a kind are read once, in one query, and again after the tree
// changed (by this connection or another program): resolving many links in a
// row costs a lookup each.

#include <QByteArray>
#include <QString>
#include <map>
#include <vector>

class RootsMagicDatabase;

struct LinkCandidate {
  qint64 id = 0;
  QString shown;    // as readable values show the link: "Windsor, George_VI [1]"
  QString details;  // what tells it from others of its name: "born 14 December 1895, died 6 February 1952"
  QString exact;    // the text that names this record and no other: "Windsor, George_VI [1]", "Boston [12]"
};

struct LinkMatch {
  enum class Outcome {
    Found,      // id is the record (0: no link)
    Unknown,    // no record has the name or number; candidates are names that begin alike
    Ambiguous,  // several records have the name: candidates are they
    Failed      // the tree could not be read, or the kind is not one rm_link() takes
  };
  Outcome outcome = Outcome::Failed;
  qint64 id = 0;
  std::vector<LinkCandidate> candidates;
  QString message;  // why it was refused, candidates included; empty when found
};

class LinkNames {
public:
  explicit LinkNames(RootsMagicDatabase& db);
  ~LinkNames();
  LinkNames(const LinkNames&) = delete;
  LinkNames& operator=(const LinkNames&) = delete;

  // kind: one of the kinds rm_link() takes ("person", "place", ...).
  LinkMatch resolve(const QString& kind, const QString& typed);
  // An OwnerID, whose kind its row's OwnerType gives; an owner type without
  // one takes the forms rm_owner() shows for it ("(99 4)") and "[4]".
  LinkMatch resolveOwner(qint64 ownerType, const QString& typed);
  // Up to `limit` records whose name begins with the prefix at the first
  // level, in the order of that level.
  std::vector<LinkCandidate> complete(const QString& kind, const QString& prefix, int limit);

  // An import writing many records on this connection reads the names once,
  // as the tree was when it began, instead of after each of its own records;
  // another program's change is still seen.
  void keepNamesThroughOwnWrites() { ownWritesKeepNames = true; }

  // Most candidates a refusal lists.
  static constexpr int kMostCandidates = 10;
  // Most records of one name at the first level that are searched for the one
  // shown exactly as typed.
  static constexpr size_t kMostExactChecks = 1000;

private:
  struct Entry {
    quint32 offset = 0;  // of the first-level key in keys
    quint32 size = 0;
    qint64 id = 0;
    qint64 owner = 0;  // the number the shown name ends with (a name's person), else the id
  };
  struct Index {
    QByteArray keys;
    std::vector<Entry> entries;  // by key
    bool ok = false;
    QString error;
  };
  struct Range {
    std::vector<Entry>::const_iterator begin, end;
  };

  Index* indexOf(const QString& kind, QString* error);
  void readIndex(const QString& kind, Index* index);
  bool stampChanged();
  QByteArray keyOf(const QString& text);
  Range equalRange(const Index& index, const QByteArray& key) const;
  Range prefixRange(const Index& index, const QByteArray& key) const;
  bool exists(const QString& kind, qint64 id);
  LinkCandidate candidate(const QString& kind, qint64 id);
  std::vector<LinkCandidate> candidates(const QString& kind, Range range, int limit);
  std::vector<LinkCandidate> alike(const QString& kind, const Index& index, QString text);
  QString shownName(const QString& kind, const Entry& entry);
  LinkMatch byName(const QString& kind, const QString& name, const Index& index, qint64 owner);

  RootsMagicDatabase& db;
  std::map<QString, Index> indexes;
  qint64 stampChanges = -1;
  qint64 stampVersion = -1;
  bool ownWritesKeepNames = false;
  int primaryFunction = -1;  // 1: the module's rmnocase_primary is there; 0: not; -1: not asked yet
};
