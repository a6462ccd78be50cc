/*
 * RMNOCASE: the collation that RootsMagic declares on its name-like columns.
 *
 * SQLite does not know it, so every connection to a RootsMagic file loads this
 * module (entry point sqlite3_extension_init) before touching those columns.
 * The order must match the one stored in the files' indexes, or
 * PRAGMA integrity_check reports rows missing from them:
 *   - letter case and character width are ignored;
 *   - accents only break ties between texts that are otherwise equal;
 *   - "string sort" punctuation: apostrophe and hyphen sort before space,
 *     space before the other punctuation and symbols, those before digits,
 *     digits before letters.
 *
 * Texts are compared as sequences of primary weights first; only when those
 * are equal is the sequence of accent (secondary) weights compared.
 */
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <string.h>

enum {
  CLASS_QUOTE_HYPHEN = 0,
  CLASS_SPACE = 1,
  CLASS_SYMBOL = 2,
  CLASS_DIGIT = 3,
  CLASS_LETTER = 4
};

#define WEIGHT(cls, value) (((unsigned long)(cls) << 24) | (unsigned long)(value))

/* Base letters of U+00C0..U+017F, one character each; '*' marks a symbol,
 * '2' a letter that expands to two letters (handled in expand_pair). */
static const char latin_base[] =
    /* C0 */ "AAAAAA2CEEEEIIIIDNOOOOO*OUUUUY22"
    /* E0 */ "aaaaaa2ceeeeiiiidnooooo*ouuuuy2y"
    /* 100 */ "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGg"
    /* 120 */ "GgGgHhHhIiIiIiIiIi22JjKkkLlLlLlL"
    /* 140 */ "lLlNnNnNnnNnOoOoOo22RrRrRrSsSsSs"
    /* 160 */ "SsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

static int expand_pair(unsigned long cp, char out[2]) {
  switch (cp) {
  case 0xC6: case 0xE6: out[0] = 'a'; out[1] = 'e'; return 1;   /* Æ æ */
  case 0xDE: case 0xFE: out[0] = 't'; out[1] = 'h'; return 1;   /* Þ þ */
  case 0xDF: out[0] = 's'; out[1] = 's'; return 1;              /* ß */
  case 0x132: case 0x133: out[0] = 'i'; out[1] = 'j'; return 1; /* Ĳ ĳ */
  case 0x152: case 0x153: out[0] = 'o'; out[1] = 'e'; return 1; /* Œ œ */
  default: return 0;
  }
}

/* Reads one UTF-8 code point; malformed bytes are taken one at a time as
 * code points U+DC80..U+DCFF so that every input has a defined order. */
static unsigned long next_code_point(const unsigned char *s, int n, int *pos) {
  unsigned char b = s[*pos];
  int len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  unsigned long cp;
  int i;
  if (len == 0 || *pos + len > n) {
    (*pos)++;
    return 0xDC00 + b;
  }
  cp = len == 1 ? b : len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
  for (i = 1; i < len; i++) {
    unsigned char c = s[*pos + i];
    if ((c & 0xC0) != 0x80) {
      (*pos)++;
      return 0xDC00 + b;
    }
    cp = (cp << 6) | (c & 0x3Fu);
  }
  *pos += len;
  return cp;
}

static unsigned long fold_case(unsigned long cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 32;
  if (cp >= 0x391 && cp <= 0x3A9) return cp + 32;  /* Greek capitals */
  if (cp >= 0x410 && cp <= 0x42F) return cp + 32;  /* Cyrillic capitals */
  if (cp >= 0x400 && cp <= 0x40F) return cp + 80;
  return cp;
}

static int is_space(unsigned long cp) {
  return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r' || cp == 0xA0 || cp == 0x3000;
}

/* Called for code points outside ASCII letters and U+00C0..U+017F. */
static int is_letter(unsigned long cp) {
  if (cp >= 'a' && cp <= 'z') return 1;
  if (cp < 0x80) return 0;
  if (cp < 0xC0) return cp == 0xAA || cp == 0xB5 || cp == 0xBA;
  if (cp >= 0x2000 && cp <= 0x2BFF) return 0; /* punctuation, arrows, symbols */
  if (cp >= 0x3000 && cp <= 0x303F) return 0; /* CJK punctuation */
  if (cp >= 0xDC80 && cp <= 0xDCFF) return 0; /* malformed bytes */
  if (cp >= 0xFE30 && cp <= 0xFE4F) return 0;
  return 1;
}

/* A cursor over one text that yields (primary, secondary) weights. */
typedef struct {
  const unsigned char *s;
  int n;
  int pos;
  char pending;             /* second letter of an expansion, or 0 */
  unsigned long pending_secondary;
} Cursor;

static int cursor_next(Cursor *c, unsigned long *primary, unsigned long *secondary) {
  unsigned long cp;
  if (c->pending) {
    *primary = WEIGHT(CLASS_LETTER, (unsigned char)c->pending);
    *secondary = c->pending_secondary;
    c->pending = 0;
    return 1;
  }
  if (c->pos >= c->n) return 0;
  cp = next_code_point(c->s, c->n, &c->pos);
  if (cp >= 0xFF01 && cp <= 0xFF5E) cp -= 0xFEE0; /* full-width forms */
  *secondary = 0;
  if (cp >= 0xC0 && cp <= 0x17F) {
    char base = latin_base[cp - 0xC0];
    char pair[2];
    if (base == '2' && expand_pair(cp, pair)) {
      *primary = WEIGHT(CLASS_LETTER, (unsigned char)pair[0]);
      *secondary = cp;
      c->pending = pair[1];
      c->pending_secondary = cp;
      return 1;
    }
    if (base != '*') {
      *primary = WEIGHT(CLASS_LETTER, fold_case((unsigned char)base));
      *secondary = cp;
      return 1;
    }
    *primary = WEIGHT(CLASS_SYMBOL, cp);
    return 1;
  }
  if (cp == '\'') { *primary = WEIGHT(CLASS_QUOTE_HYPHEN, 0); return 1; }
  if (cp == '-') { *primary = WEIGHT(CLASS_QUOTE_HYPHEN, 1); return 1; }
  if (is_space(cp)) { *primary = WEIGHT(CLASS_SPACE, 0); return 1; }
  if (cp >= '0' && cp <= '9') { *primary = WEIGHT(CLASS_DIGIT, cp - '0'); return 1; }
  cp = fold_case(cp);
  if (is_letter(cp)) { *primary = WEIGHT(CLASS_LETTER, cp); return 1; }
  *primary = WEIGHT(CLASS_SYMBOL, cp);
  return 1;
}

static int compare_pass(const unsigned char *a, int na, const unsigned char *b, int nb, int use_secondary) {
  Cursor ca, cb;
  memset(&ca, 0, sizeof ca);
  memset(&cb, 0, sizeof cb);
  ca.s = a; ca.n = na;
  cb.s = b; cb.n = nb;
  for (;;) {
    unsigned long pa = 0, sa = 0, pb = 0, sb = 0;
    int more_a = cursor_next(&ca, &pa, &sa);
    int more_b = cursor_next(&cb, &pb, &sb);
    unsigned long wa, wb;
    if (!more_a || !more_b) return more_a - more_b;
    wa = use_secondary ? sa : pa;
    wb = use_secondary ? sb : pb;
    if (wa != wb) return wa < wb ? -1 : 1;
  }
}

static int rmnocase_compare(void *unused, int na, const void *a, int nb, const void *b) {
  int r;
  (void)unused;
  r = compare_pass((const unsigned char *)a, na, (const unsigned char *)b, nb, 0);
  if (r != 0) return r;
  return compare_pass((const unsigned char *)a, na, (const unsigned char *)b, nb, 1);
}

#ifdef _WIN32
__declspec(dllexport)
#endif
int sqlite3_extension_init(sqlite3 *db, char **error, const sqlite3_api_routines *api) {
  (void)error;
  SQLITE_EXTENSION_INIT2(api);
  return sqlite3_create_collation_v2(db, "RMNOCASE", SQLITE_UTF8, NULL, rmnocase_compare, NULL);
}
