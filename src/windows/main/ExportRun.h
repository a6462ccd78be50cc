#pragma once
// What the delimited and XML export buttons share: where exports go, and one
// export run with a progress dialog that can cancel it, followed by the
// outcome's messages in order.
//
//   runExport(this, CurrentTable, [&](const ProgressCallback& progress) {
//     return exportXml(*app().rsqlDB, CurrentTable, asChosenField, asSortField, exportRoot(), progress);
//   });

#include "db/Progress.h"
#include "textfiles/ExportFiles.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The folder "ExportedData" beside the application when that can be written,
// else "Tarnwick/ExportedData" in the user's documents folder.
QString exportRoot();
// Tests put the exports elsewhere (a folder of their own, one that cannot be
// written); std::nullopt restores the folder beside the application.
void setExportRootForTesting(std::optional<QString> root);
// Tests choose among other places than the running program's; std::nullopt
// restores them.
void setExportPlacesForTesting(std::optional<ExportFiles::ExportPlaces> places);

// True when a table is chosen; otherwise says so, since the buttons are
// always enabled and would seem to do nothing.
bool exportTableChosen(const QString& table);

void runExport(QWidget* parent, const QString& table,
               const std::function<ExportOutcome(const ProgressCallback& progress)>& exportTable);
