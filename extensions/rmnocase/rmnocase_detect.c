/*
 * The order is read from the file, never imposed on it: an index scanned in
 * its stored order gives its entries as they were sorted when written, and
 * the order under which consecutive entries never go backwards is the one
 * the file was built with.
 *
 * idxSourceTemplateName comes first: every real tree holds some 400 built-in
 * source template names in it, many with hyphens, and where they tell the
 * orders apart they decide. Otherwise every other RMNOCASE index is read (a
 * bounded number of entries in all) and they decide together. Pairs that both
 * orders put the same way say nothing; a pair that one order puts backwards
 * counts against it. Indexes that fit neither order leave the generation's.
 */
#include "rmnocase_detect.h"

SQLITE_EXTENSION_INIT3

#include <string.h>

enum {
  ROWS_PER_INDEX = 5000, /* bound the time taken on a large tree */
  ROWS_IN_ALL = 20000
};

/* The generation's order: word order for the version 8 layout (it has
 * CitationLinkTable) and for a file with no tree in it yet, string order for
 * the version 7 layout. */
static rmnocase_order generation_order(sqlite3 *db) {
  sqlite3_stmt *st = NULL;
  int has_citation_links = 0, has_tree = 0;
  if (sqlite3_prepare_v2(db,
                         "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name IN "
                         "('CitationLinkTable', 'NameTable', 'PersonTable', 'ConfigTable')",
                         -1, &st, NULL) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      const char *name = (const char *)sqlite3_column_text(st, 0);
      has_tree = 1;
      if (name && strcmp(name, "CitationLinkTable") == 0) has_citation_links = 1;
    }
  }
  sqlite3_finalize(st);
  return has_tree && !has_citation_links ? RMNOCASE_STRING : RMNOCASE_WORD;
}

/* The first key column of an index when it is a plain ascending column in
 * RMNOCASE; NULL otherwise. The result is freed with sqlite3_free. */
static char *first_rmnocase_column(sqlite3 *db, const char *index) {
  sqlite3_stmt *st = NULL;
  char *column = NULL;
  if (sqlite3_prepare_v2(db, "SELECT name, coll, desc FROM pragma_index_xinfo(?1, 'main') WHERE key ORDER BY seqno LIMIT 1",
                         -1, &st, NULL) != SQLITE_OK)
    return NULL;
  sqlite3_bind_text(st, 1, index, -1, SQLITE_STATIC);
  if (sqlite3_step(st) == SQLITE_ROW) {
    const char *name = (const char *)sqlite3_column_text(st, 0);
    const char *collation = (const char *)sqlite3_column_text(st, 1);
    if (name && collation && sqlite3_stricmp(collation, "RMNOCASE") == 0 && sqlite3_column_int(st, 2) == 0)
      column = sqlite3_mprintf("%s", name);
  }
  sqlite3_finalize(st);
  return column;
}

typedef struct {
  int word_only;   /* pairs in order under word order alone */
  int string_only; /* pairs in order under string order alone */
} Votes;

/* Reads up to *budget entries of one index in its stored order and counts
 * the pairs that tell the orders apart. Returns 0 when the index could not
 * be read in its stored order (nothing counted then). */
static int count_votes(sqlite3 *db, const char *table, const char *index, const char *column, int *budget,
                       Votes *votes) {
  int limit = *budget < ROWS_PER_INDEX ? *budget : ROWS_PER_INDEX;
  char *sql = sqlite3_mprintf("SELECT \"%w\" FROM main.\"%w\" INDEXED BY \"%w\" ORDER BY \"%w\" COLLATE RMNOCASE LIMIT %d",
                              column, table, index, column, limit);
  sqlite3_stmt *st = NULL;
  char *previous = NULL;
  int previous_length = 0;
  int rc, read_in_stored_order;
  Votes found = {0, 0};
  if (!sql) return 0;
  rc = sqlite3_prepare_v2(db, sql, -1, &st, NULL);
  sqlite3_free(sql);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(st);
    return 0;
  }
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const unsigned char *text;
    int length;
    (*budget)--;
    if (sqlite3_column_type(st, 0) != SQLITE_TEXT) continue;
    text = sqlite3_column_text(st, 0);
    length = sqlite3_column_bytes(st, 0);
    if (previous) {
      const unsigned char *before = (const unsigned char *)previous;
      int word = rmnocase_compare_in(RMNOCASE_WORD, before, previous_length, text, length);
      int string = rmnocase_compare_in(RMNOCASE_STRING, before, previous_length, text, length);
      if (word <= 0 && string > 0) found.word_only++;
      if (string <= 0 && word > 0) found.string_only++;
    }
    sqlite3_free(previous);
    previous = sqlite3_malloc(length > 0 ? length : 1);
    if (!previous) break;
    memcpy(previous, text, (size_t)length);
    previous_length = length;
  }
  /* A sort step would have put the rows in the order registered now, which
   * proves nothing: only a plain scan of the index counts. */
  read_in_stored_order = rc == SQLITE_DONE && sqlite3_stmt_status(st, SQLITE_STMTSTATUS_SORT, 0) == 0;
  sqlite3_free(previous);
  sqlite3_finalize(st);
  if (!read_in_stored_order) return 0;
  votes->word_only += found.word_only;
  votes->string_only += found.string_only;
  return 1;
}

/* Sets *order when the votes name exactly one order; indexes that fit
 * neither, or no pair that tells, leave it as it was. */
static void judge(const Votes *votes, rmnocase_order *order) {
  if (votes->word_only > 0 && votes->string_only == 0) *order = RMNOCASE_WORD;
  if (votes->string_only > 0 && votes->word_only == 0) *order = RMNOCASE_STRING;
}

rmnocase_order rmnocase_detect_order(sqlite3 *db) {
  rmnocase_order order = generation_order(db);
  sqlite3_stmt *st = NULL;
  int budget = ROWS_IN_ALL;
  Votes votes = {0, 0};
  if (sqlite3_prepare_v2(db,
                         "SELECT name, tbl_name, name = 'idxSourceTemplateName' FROM main.sqlite_master "
                         "WHERE type = 'index' AND sql IS NOT NULL ORDER BY name <> 'idxSourceTemplateName', rowid",
                         -1, &st, NULL) != SQLITE_OK) {
    sqlite3_finalize(st);
    return order;
  }
  while (budget > 0 && sqlite3_step(st) == SQLITE_ROW) {
    const char *index = (const char *)sqlite3_column_text(st, 0);
    const char *table = (const char *)sqlite3_column_text(st, 1);
    int is_template_index = sqlite3_column_int(st, 2);
    char *column;
    int counted;
    if (!index || !table) continue;
    column = first_rmnocase_column(db, index);
    if (!column) continue;
    counted = count_votes(db, table, index, column, &budget, &votes);
    sqlite3_free(column);
    /* The program's own built-in names settle it alone; otherwise every
     * index read has its say. */
    if (counted && is_template_index && (votes.word_only > 0 || votes.string_only > 0)) break;
  }
  sqlite3_finalize(st);
  judge(&votes, &order);
  return order;
}
