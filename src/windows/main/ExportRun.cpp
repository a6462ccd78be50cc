#include "windows/main/ExportRun.h"

#include "app/App.h"
#include "windows/common/LongWork.h"

namespace {
std::optional<QString>& rootForTesting() {
  static std::optional<QString> root;
  return root;
}

std::optional<ExportFiles::ExportPlaces>& placesForTesting() {
  static std::optional<ExportFiles::ExportPlaces> places;
  return places;
}
}  // namespace

QString exportRoot() {
  if (rootForTesting()) return *rootForTesting();
  return ExportFiles::chooseExportRoot(placesForTesting() ? *placesForTesting() : ExportFiles::runningProgramPlaces());
}

void setExportRootForTesting(std::optional<QString> root) { rootForTesting() = std::move(root); }

void setExportPlacesForTesting(std::optional<ExportFiles::ExportPlaces> places) {
  placesForTesting() = std::move(places);
}

bool exportTableChosen(const QString& table) {
  if (!table.isEmpty()) return true;
  app().dialogs().message(QStringLiteral("No table is chosen. Click a table in the list of tables, then export it."));
  return false;
}

void runExport(QWidget* parent, const QString& table,
               const std::function<ExportOutcome(const ProgressCallback& progress)>& exportTable) {
  ExportOutcome done;
  {
    // Closed before the first message, so no progress dialog lingers behind it.
    LongWork work(parent, QStringLiteral("Exporting ") + table + QStringLiteral("..."), 0, true);
    done = exportTable(work.callback());
  }
  for (const QString& text : done.messages) app().dialogs().message(text);
}
