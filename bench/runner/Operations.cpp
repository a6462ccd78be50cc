#include "Operations.h"

const std::vector<Operation>& operations() {
  static const std::vector<Operation> all = {
      {"grid_fill", gridFill, gridFillBaseline, Goals{1.5, 0, true}},
      {"grid_fill_readable", gridFillReadable, nullptr, Goals{1.5, 0, false}, "grid_fill", nullptr,
       "Tarnwick's own grid_fill: the same rows, stored values"},
      {"grid_find", gridFind, gridFindBaseline, Goals{1.5, 0, true}},
      {"grid_sort", gridSort, gridSortBaseline, Goals{1.5, 0, true}},
      {"export_tab", exportTab, exportTabBaseline, Goals{1.3, 0, true}, nullptr, exportTabCheck},
      {"export_xml", exportXml, nullptr, Goals{3.0, 150, false}, "export_tab"},
      {"import_tilde", importTilde, importTildeBaseline, Goals{1.5}, nullptr, importTildeCheck},
      {"import_tilde_history", importTildeWithHistory, nullptr, Goals{1.2}, "import_tilde"},
      {"import_readable", importReadable, nullptr, Goals{1.5}, "import_tilde", importReadableCheck},
      {"verify", verify, verifyBaseline, Goals{1.2}},
      {"verify_deep", verifyDeep, verifyDeepBaseline, Goals{1.5}},
      {"safety_copy", safetyCopy, safetyCopyBaseline, Goals{1.5}, nullptr, nullptr,
       "cp of the tree's file, the tree in the page cache"},
      {"first_change_wait", firstChangeWait, nullptr, Goals{0, 0, false, 0.2}, nullptr, nullptr,
       "the same change to a tree opened without safety copies", firstChangeWithoutCopies},
      {"module_load", moduleLoad, nullptr, Goals{0, 0, false, 0.05}, nullptr, nullptr,
       "loading the module into an empty connection (in memory)", moduleLoadEmpty},
      {"collate_sort", collateSort, collateSortBaseline, Goals{2.0}},
      {"parse_dates", parseDates, nullptr, Goals{1.5}, nullptr, nullptr,
       "showing the same million stored dates in the same formats, in the same process", renderDates},
      {"diff_copy", diffCopy, diffCopyBaseline, Goals{1.5}},
      {"delete_all_history", deleteAllHistory, deleteAllBaseline, Goals{2.0}},
      {"delete_all_plain", deleteAllPlain, deleteAllBaseline, Goals{0}},
      {"delete_all_undo", deleteAllUndo, deleteAllBaseline, Goals{2.0}},
      {"undo_last_edit", undoLastEdit, nullptr, Goals{0, 0, false, 0.1}, nullptr, nullptr, "doing nothing at all",
       nothingAtAll},
  };
  return all;
}
