/*
 * RMNOCASE: the collation that RootsMagic declares on its name-like columns.
 *
 * SQLite does not know it, so every connection to a RootsMagic file loads this
 * module (entry point sqlite3_extension_init) before touching those columns.
 * The order must match the one stored in the file's indexes, or
 * PRAGMA integrity_check reports rows missing from them and every name
 * written lands where the genealogy program will not look for it. Trees come
 * in two orders (see rmnocase_compare.c); each connection takes the one its
 * file was built in (see rmnocase_detect.c), decided once when the module is
 * loaded.
 *
 * SQL:
 *   rmnocase_order()          'word' or 'string': the order this connection uses
 *   rmnocase_order('string')  uses that order from now on, and returns it; for
 *                             rebuilding a file's indexes deliberately, never
 *                             needed to read or write a tree
 */
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "rmnocase_compare.h"
#include "rmnocase_detect.h"

#include <stddef.h>

typedef struct {
  rmnocase_order order;
} Connection;

static int rmnocase_collate(void *state, int na, const void *a, int nb, const void *b) {
  const Connection *connection = (const Connection *)state;
  return rmnocase_compare_in(connection->order, (const unsigned char *)a, na, (const unsigned char *)b, nb);
}

static void rmnocase_order_function(sqlite3_context *context, int argc, sqlite3_value **argv) {
  Connection *connection = (Connection *)sqlite3_user_data(context);
  if (argc == 1) {
    const char *name = (const char *)sqlite3_value_text(argv[0]);
    if (name && sqlite3_stricmp(name, "word") == 0) {
      connection->order = RMNOCASE_WORD;
    } else if (name && sqlite3_stricmp(name, "string") == 0) {
      connection->order = RMNOCASE_STRING;
    } else {
      sqlite3_result_error(context, "rmnocase_order: the order is 'word' or 'string'", -1);
      return;
    }
  }
  sqlite3_result_text(context, rmnocase_order_name(connection->order), -1, SQLITE_STATIC);
}

#ifdef _WIN32
__declspec(dllexport)
#endif
int sqlite3_extension_init(sqlite3 *db, char **error, const sqlite3_api_routines *api) {
  Connection *connection;
  int rc;
  (void)error;
  SQLITE_EXTENSION_INIT2(api);
  connection = (Connection *)sqlite3_malloc(sizeof *connection);
  if (!connection) return SQLITE_NOMEM;
  connection->order = RMNOCASE_WORD;
  /* The collation owns the state; a second load replaces both it and the
   * function, so neither outlives the state it points to. */
  rc = sqlite3_create_collation_v2(db, "RMNOCASE", SQLITE_UTF8, connection, rmnocase_collate, sqlite3_free);
  if (rc != SQLITE_OK) {
    sqlite3_free(connection);
    return rc;
  }
  rc = sqlite3_create_function_v2(db, "rmnocase_order", 0, SQLITE_UTF8, connection, rmnocase_order_function, NULL,
                                  NULL, NULL);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function_v2(db, "rmnocase_order", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, connection,
                                    rmnocase_order_function, NULL, NULL, NULL);
  if (rc != SQLITE_OK) return rc;
  connection->order = rmnocase_detect_order(db);
  return SQLITE_OK;
}
