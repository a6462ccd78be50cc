#include "db/LinkNames.h"

#include "db/DatabaseMethods.h"
#include "db/RootsMagicDatabase.h"
#include "format/ReadableCodes.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

using DatabaseMethods::quoteIdentifier;

namespace {

// The records of each kind rm_link() takes, and the number its name ends with.
struct KindTable {
  const char* kind;
  const char* noun;   // in messages
  const char* table;  // a version 7 tree keeps its tasks in ResearchTable
  const char* key;
  const char* shownNumber;  // the column whose number ends the shown name; null when it ends with none of its own
};
constexpr KindTable kKinds[] = {
    {"person", "person", "PersonTable", "PersonID", "PersonID"},
    {"name", "name", "NameTable", "NameID", "OwnerID"},
    {"family", "family", "FamilyTable", "FamilyID", "FamilyID"},
    {"event", "event", "EventTable", "EventID", nullptr},
    {"source", "source", "SourceTable", "SourceID", "SourceID"},
    {"citation", "citation", "CitationTable", "CitationID", "CitationID"},
    {"place", "place", "PlaceTable", "PlaceID", nullptr},
    {"fact", "fact type", "FactTypeTable", "FactTypeID", nullptr},
    {"media", "media item", "MultimediaTable", "MediaID", "MediaID"},
    {"role", "role", "RoleTable", "RoleID", nullptr},
    {"task", "task", "TaskTable", "TaskID", "TaskID"},
    {"address", "address", "AddressTable", "AddressID", "AddressID"},
    {"template", "source template", "SourceTemplateTable", "TemplateID", nullptr},
    {"tag", "tag", "TagTable", "TagID", "TagID"},
};

const KindTable* kindNamed(const QString& kind) {
  for (const KindTable& k : kKinds)
    if (kind == QLatin1String(k.kind)) return &k;
  return nullptr;
}

// A name shows its person's number; an event its owner's.
bool showsOwnNumber(const KindTable& kind) { return kind.shownNumber && std::strcmp(kind.shownNumber, kind.key) == 0; }

bool digitsOnly(QStringView text) {
  if (text.isEmpty() || text.size() > 18) return false;
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// "(missing 12)", as a link to no record shows; "(99 4)" for an owner of a type without a kind.
bool parenthesisedNumber(const QString& text, const QString& word, qint64* number) {
  const QString start = QLatin1Char('(') + word + QLatin1Char(' ');
  if (!text.startsWith(start) || !text.endsWith(QLatin1Char(')'))) return false;
  const QStringView digits = QStringView(text).mid(start.size(), text.size() - start.size() - 1);
  if (!digitsOnly(digits)) return false;
  *number = digits.toLongLong();
  return true;
}

// "Windsor, George_VI [1]" and "[1]": the name before the number, and the number.
bool endsWithNumber(const QString& text, QString* name, qint64* number) {
  if (!text.endsWith(QLatin1Char(']'))) return false;
  const qsizetype open = text.lastIndexOf(QLatin1Char('['));
  if (open < 0) return false;
  const QStringView digits = QStringView(text).mid(open + 1, text.size() - open - 2);
  if (!digitsOnly(digits)) return false;
  if (open > 0 && text[open - 1] != QLatin1Char(' ')) return false;
  *number = digits.toLongLong();
  *name = text.left(open).trimmed();
  return true;
}

// Case and accents left out, and the hyphen and apostrophe that the word
// order passes over: the first level as near as Qt gets, for a connection
// whose module has no rmnocase_primary.
QByteArray foldedKey(const QString& text) {
  QString folded;
  const QString decomposed = text.normalized(QString::NormalizationForm_D);
  folded.reserve(decomposed.size());
  for (const QChar c : decomposed) {
    if (c.category() == QChar::Mark_NonSpacing || c == QLatin1Char('-') || c == QLatin1Char('\'')) continue;
    folded += c;
  }
  return folded.toCaseFolded().toUtf8();
}

bool lessKey(const char* a, quint32 aSize, const char* b, quint32 bSize) {
  const int order = std::memcmp(a, b, std::min(aSize, bSize));
  return order < 0 || (order == 0 && aSize < bSize);
}

LinkMatch found(qint64 id) {
  LinkMatch match;
  match.outcome = LinkMatch::Outcome::Found;
  match.id = id;
  return match;
}

LinkMatch failed(const QString& message) {
  LinkMatch match;
  match.message = message;
  return match;
}

// "Windsor, George_VI [1] (born 14 December 1895)", "[12] Birth of Windsor, George_VI [1] (14 December 1895)".
QString listed(const LinkCandidate& candidate) {
  QString line = candidate.exact;
  if (!candidate.exact.contains(candidate.shown)) line += QLatin1Char(' ') + candidate.shown;
  if (!candidate.details.isEmpty()) line += QStringLiteral(" (") + candidate.details + QLatin1Char(')');
  return line;
}

QString listOf(const std::vector<LinkCandidate>& candidates) {
  QStringList lines;
  for (const LinkCandidate& candidate : candidates) lines << listed(candidate);
  return lines.join(QStringLiteral("; "));
}

}  // namespace

LinkNames::LinkNames(RootsMagicDatabase& database) : db(database) {}

LinkNames::~LinkNames() = default;

bool LinkNames::stampChanged() {
  Statement stamp = db.prepare(QStringLiteral("SELECT total_changes(), data_version FROM pragma_data_version"));
  if (!stamp.next()) return true;
  const qint64 changes = stamp.int64(0);
  const qint64 version = stamp.int64(1);
  const bool changed = (changes != stampChanges && !ownWritesKeepNames) || version != stampVersion;
  stampChanges = changes;
  stampVersion = version;
  return changed;
}

QByteArray LinkNames::keyOf(const QString& text) {
  if (primaryFunction == 1) {
    Statement key = db.prepare(QStringLiteral("SELECT rmnocase_primary(?1)"), {text});
    if (key.next()) return key.bytes(0);
  }
  return foldedKey(text);
}

LinkNames::Index* LinkNames::indexOf(const QString& kind, QString* error) {
  if (stampChanged()) indexes.clear();
  if (primaryFunction < 0) primaryFunction = db.prepare(QStringLiteral("SELECT rmnocase_primary('')")).failed() ? 0 : 1;
  auto known = indexes.find(kind);
  if (known == indexes.end()) {
    known = indexes.emplace(kind, Index()).first;
    readIndex(kind, &known->second);
  }
  if (!known->second.ok) {
    *error = known->second.error;
    indexes.erase(known);
    return nullptr;
  }
  return &known->second;
}

namespace {
QString tableOf(RootsMagicDatabase& db, const KindTable& kind) {
  const QString table = QLatin1String(kind.table);
  if (table == QLatin1String("TaskTable") && db.prepare(QStringLiteral("SELECT 1 FROM TaskTable LIMIT 0")).failed())
    return QStringLiteral("ResearchTable");
  return table;
}
}  // namespace

void LinkNames::readIndex(const QString& kind, Index* index) {
  const KindTable* k = kindNamed(kind);
  const QString key = quoteIdentifier(QLatin1String(k->key));
  const QString number = k->shownNumber ? quoteIdentifier(QLatin1String(k->shownNumber)) : QStringLiteral("NULL");
  // Each name as readable values show it, less the number it ends with; a
  // person without a name has none (NULL) and is left out.
  const QString name = QStringLiteral("rm_link_name('%1', %2)").arg(kind, key);
  const QString sql =
      QStringLiteral("SELECT %1, %2, %3 FROM %4")
          .arg(key, number, primaryFunction == 1 ? QStringLiteral("rmnocase_primary(") + name + QLatin1Char(')') : name,
               quoteIdentifier(tableOf(db, *k)));
  Statement rows = db.prepare(sql);
  while (rows.next()) {
    if (rows.isNull(2)) continue;
    Entry entry;
    entry.id = rows.int64(0);
    entry.owner = rows.isNull(1) ? entry.id : rows.int64(1);
    const QByteArray keyBytes = primaryFunction == 1 ? rows.bytes(2) : foldedKey(rows.text(2));
    entry.offset = quint32(index->keys.size());
    entry.size = quint32(keyBytes.size());
    index->keys += keyBytes;
    index->entries.push_back(entry);
  }
  if (rows.failed()) {
    index->error = rows.errorMessage();
    return;
  }
  const char* keys = index->keys.constData();
  std::sort(index->entries.begin(), index->entries.end(), [keys](const Entry& a, const Entry& b) {
    if (lessKey(keys + a.offset, a.size, keys + b.offset, b.size)) return true;
    if (lessKey(keys + b.offset, b.size, keys + a.offset, a.size)) return false;
    return a.id < b.id;
  });
  index->entries.shrink_to_fit();
  index->keys.squeeze();
  index->ok = true;
}

LinkNames::Range LinkNames::equalRange(const Index& index, const QByteArray& key) const {
  const char* keys = index.keys.constData();
  const auto size = quint32(key.size());
  const auto below = [&](const Entry& e, const QByteArray&) {
    return lessKey(keys + e.offset, e.size, key.constData(), size);
  };
  const auto above = [&](const QByteArray&, const Entry& e) {
    return lessKey(key.constData(), size, keys + e.offset, e.size);
  };
  const auto begin = std::lower_bound(index.entries.begin(), index.entries.end(), key, below);
  return {begin, std::upper_bound(begin, index.entries.end(), key, above)};
}

LinkNames::Range LinkNames::prefixRange(const Index& index, const QByteArray& key) const {
  const char* keys = index.keys.constData();
  const auto size = quint32(key.size());
  const auto below = [&](const Entry& e, const QByteArray&) {
    return lessKey(keys + e.offset, e.size, key.constData(), size);
  };
  const auto begin = std::lower_bound(index.entries.begin(), index.entries.end(), key, below);
  auto end = begin;
  while (end != index.entries.end() && end->size >= size && std::memcmp(keys + end->offset, key.constData(), size) == 0)
    ++end;
  return {begin, end};
}

bool LinkNames::exists(const QString& kind, qint64 id) {
  const KindTable* k = kindNamed(kind);
  Statement row = db.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?1")
                                 .arg(quoteIdentifier(tableOf(db, *k)), quoteIdentifier(QLatin1String(k->key))),
                             {id});
  return row.next();
}

LinkCandidate LinkNames::candidate(const QString& kind, qint64 id) {
  const KindTable* k = kindNamed(kind);
  LinkCandidate c;
  c.id = id;
  Statement shown = db.prepare(QStringLiteral("SELECT rm_link(?1, ?2)"), {kind, id});
  if (shown.next()) c.shown = shown.text(0);
  const QString number = QStringLiteral("[%1]").arg(id);
  if (kind == QLatin1String("event"))
    c.exact = number;
  else if (showsOwnNumber(*k) || !k->shownNumber)
    c.exact = c.shown.endsWith(number) ? c.shown : (c.shown.isEmpty() ? number : c.shown + QLatin1Char(' ') + number);
  else
    c.exact = c.shown;
  QStringList details;
  const auto add = [&](const char* label, const QString& value) {
    if (!value.isEmpty()) details << QLatin1String(label) + value;
  };
  if (kind == QLatin1String("person")) {
    Statement life = db.prepare(
        QStringLiteral("SELECT (SELECT rm_date(Date) FROM EventTable WHERE OwnerType = 0 AND OwnerID = ?1 AND "
                       "EventType = 1 ORDER BY IsPrimary DESC, EventID LIMIT 1), (SELECT rm_date(Date) FROM "
                       "EventTable WHERE OwnerType = 0 AND OwnerID = ?1 AND EventType = 2 ORDER BY IsPrimary DESC, "
                       "EventID LIMIT 1)"),
        {id});
    if (life.next()) {
      add("born ", life.text(0));
      add("died ", life.text(1));
    }
  } else if (kind == QLatin1String("family")) {
    Statement spouses =
        db.prepare(QStringLiteral("SELECT rm_link('person', FatherID), rm_link('person', MotherID) FROM FamilyTable "
                                  "WHERE FamilyID = ?1"),
                   {id});
    if (spouses.next()) {
      add("", spouses.text(0));
      add("", spouses.text(1));
    }
  } else if (kind == QLatin1String("event")) {
    Statement event = db.prepare(
        QStringLiteral("SELECT rm_date(Date), rm_link('place', PlaceID) FROM EventTable WHERE EventID = ?1"), {id});
    if (event.next()) {
      add("", event.text(0));
      add("", event.text(1));
    }
  } else if (kind == QLatin1String("name")) {
    Statement name =
        db.prepare(QStringLiteral("SELECT rm_code('nametype', NameType) FROM NameTable WHERE NameID = ?1"), {id});
    if (name.next()) add("", name.text(0));
  }
  c.details = details.join(QStringLiteral(", "));
  return c;
}

std::vector<LinkCandidate> LinkNames::candidates(const QString& kind, Range range, int limit) {
  std::vector<LinkCandidate> list;
  for (auto entry = range.begin; entry != range.end && int(list.size()) < limit; ++entry)
    list.push_back(candidate(kind, entry->id));
  return list;
}

std::vector<LinkCandidate> LinkNames::alike(const QString& kind, const Index& index, QString text) {
  // The names that begin as the text does, or as less and less of it does.
  while (!text.isEmpty()) {
    const Range range = prefixRange(index, keyOf(text));
    if (range.begin != range.end) return candidates(kind, range, kMostCandidates);
    const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
    if (space < 0) break;
    text = text.left(space).trimmed();
  }
  return {};
}

QString LinkNames::shownName(const QString& kind, const Entry& entry) {
  Statement shown = db.prepare(QStringLiteral("SELECT rm_link_name(?1, ?2)"), {kind, entry.id});
  return shown.next() ? shown.text(0) : QString();
}

LinkMatch LinkNames::byName(const QString& kind, const QString& name, const Index& index, qint64 owner) {
  const Range range = equalRange(index, keyOf(name));
  std::vector<Entry> matching;
  for (auto entry = range.begin; entry != range.end; ++entry)
    if (owner < 0 || entry->owner == owner) matching.push_back(*entry);
  if (matching.size() == 1) return found(matching.front().id);
  // Of names the first level holds equal ("St. Mary's", "St. Marys"), the one
  // shown exactly as typed is meant.
  if (matching.size() > 1 && matching.size() <= kMostExactChecks) {
    std::vector<qint64> exact;
    for (const Entry& entry : matching)
      if (shownName(kind, entry) == name) exact.push_back(entry.id);
    if (exact.size() == 1) return found(exact.front());
  }
  const KindTable* k = kindNamed(kind);
  const QString shown = owner < 0 ? name : QStringLiteral("%1 [%2]").arg(name).arg(owner);
  LinkMatch match;
  if (matching.empty()) {
    match.outcome = LinkMatch::Outcome::Unknown;
    match.candidates = alike(kind, index, name);
    match.message = QStringLiteral("No %1 is named \"%2\".").arg(QLatin1String(k->noun), shown);
    if (!match.candidates.empty())
      match.message += QStringLiteral(" Names that begin alike: %1.").arg(listOf(match.candidates));
    return match;
  }
  match.outcome = LinkMatch::Outcome::Ambiguous;
  const Range all{matching.cbegin(), matching.cend()};
  match.candidates = candidates(kind, all, kMostCandidates);
  const size_t more = matching.size() - match.candidates.size();
  match.message = QStringLiteral("\"%1\" names %2 records: %3%4. Type the one meant as listed here.")
                      .arg(shown)
                      .arg(matching.size())
                      .arg(listOf(match.candidates), more > 0 ? QStringLiteral("; and %1 more").arg(more) : QString());
  return match;
}

LinkMatch LinkNames::resolve(const QString& kind, const QString& typed) {
  const KindTable* k = kindNamed(kind);
  if (!k) return failed(QStringLiteral("Links to \"%1\" records cannot be read from names.").arg(kind));
  const QString text = typed.trimmed();
  if (text.isEmpty()) return found(0);
  qint64 number = 0;
  if (parenthesisedNumber(text, QStringLiteral("missing"), &number)) return found(number);
  QString name;
  const bool numbered = endsWithNumber(text, &name, &number);
  if (numbered && showsOwnNumber(*k) && exists(kind, number)) return found(number);
  QString error;
  const Index* index = indexOf(kind, &error);
  if (!index) return failed(QStringLiteral("The %1 names cannot be read: %2").arg(QLatin1String(k->noun), error));
  if (numbered && kind == QLatin1String("name")) return byName(kind, name, *index, number);
  if (numbered && showsOwnNumber(*k)) {
    LinkMatch match;
    match.outcome = LinkMatch::Outcome::Unknown;
    if (!name.isEmpty()) match.candidates = alike(kind, *index, name);
    match.message = QStringLiteral("There is no %1 [%2].").arg(QLatin1String(k->noun)).arg(number);
    if (!match.candidates.empty())
      match.message += QStringLiteral(" Names that begin alike: %1.").arg(listOf(match.candidates));
    return match;
  }
  // A name that shows no number of its own: the whole text first, as a place
  // may be called "Church [2]"; then the number the candidates add to it.
  LinkMatch match = byName(kind, text, *index, -1);
  if (match.outcome == LinkMatch::Outcome::Found || !numbered) return match;
  if ((kind != QLatin1String("event") || name.isEmpty()) && exists(kind, number)) return found(number);
  return match;
}

LinkMatch LinkNames::resolveOwner(qint64 ownerType, const QString& typed) {
  const QString kind = ownerKind(ownerType);
  if (!kind.isEmpty()) return resolve(kind, typed);
  const QString text = typed.trimmed();
  if (text.isEmpty()) return found(0);
  qint64 number = 0;
  QString name;
  if (parenthesisedNumber(text, codeWord(CodeKind::OwnerType, ownerType), &number) ||
      (endsWithNumber(text, &name, &number) && name.isEmpty()))
    return found(number);
  return failed(
      QStringLiteral("An owner of type %1 has no name to match; give its number in brackets, as [4].").arg(ownerType));
}

std::vector<LinkCandidate> LinkNames::complete(const QString& kind, const QString& prefix, int limit) {
  if (!kindNamed(kind) || limit <= 0) return {};
  QString error;
  const Index* index = indexOf(kind, &error);
  if (!index) return {};
  return candidates(kind, prefixRange(*index, keyOf(prefix.trimmed())), limit);
}
