#include "windows/tools/NoteMatchesModel.h"

namespace {
constexpr int kColumns = 3;
}

int NoteMatchesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows.size()); }

int NoteMatchesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant NoteMatchesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || size_t(index.row()) >= rows.size()) return {};
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  const NotesSearch::NoteMatch& row = rows[size_t(index.row())];
  switch (index.column()) {
  case 0:
    return row.personId;
  case 1:
    return row.note;
  default:
    return QString();
  }
}

QVariant NoteMatchesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns) return {};
  if (!searched) return QString();
  static const char* const headings[kColumns] = {"PersonId", "Note", "Match"};
  return QString::fromLatin1(headings[section]);
}

void NoteMatchesModel::showMatches(std::vector<NotesSearch::NoteMatch> matches) {
  beginResetModel();
  rows = std::move(matches);
  searched = true;
  endResetModel();
  Q_EMIT headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}
