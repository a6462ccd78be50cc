/*
 * Common to both orders:
 *   - letter case and character width are ignored;
 *   - accents only break ties between texts that are otherwise equal;
 *   - space sorts before the other punctuation and symbols, those before
 *     digits, digits before letters.
 * String order: apostrophe and hyphen sort before space (apostrophe first).
 * Word order: apostrophe and hyphen are left out of the first two levels.
 * Only between texts that are equal there do they decide, at a third level:
 * a text without them before one with them ("coop" < "co'op" < "co-op"),
 * an earlier one before a later one, then apostrophe before hyphen.
 *
 * Word order also leaves out the look-alikes that pasted names carry, each
 * ranked after its plain twin at the third level: the typographic apostrophe
 * U+2019 (so "O’Brien" sorts with "O'Brien"), the hyphens U+2010 and U+2011,
 * and the soft hyphen U+00AD. String order keeps them as ordinary symbols, as
 * it always has, so trees indexed in that order stay consistent.
 *
 * Texts are compared as sequences of primary weights first; only when those
 * are equal is the sequence of accent (secondary) weights compared, and in
 * word order then the left-out characters.
 */
#include "rmnocase_compare.h"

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

/* The third-level rank of a character that word order leaves out of the
 * first two levels; 0 for every other character. */
static int word_tie_rank(unsigned long cp) {
  switch (cp) {
  case '\'': return 1;
  case 0x2019: return 2; /* right single quotation mark, the typographic apostrophe */
  case '-': return 3;
  case 0x2010: return 4; /* hyphen */
  case 0x2011: return 5; /* non-breaking hyphen */
  case 0xAD: return 6;   /* soft hyphen */
  default: return 0;
  }
}

/* A cursor over one text that yields (primary, secondary) weights. */
typedef struct {
  const unsigned char *s;
  int n;
  int pos;
  rmnocase_order order;
  char pending;             /* second letter of an expansion, or 0 */
  unsigned long pending_secondary;
} Cursor;

static void cursor_start(Cursor *c, rmnocase_order order, const unsigned char *s, int n) {
  memset(c, 0, sizeof *c);
  c->s = s;
  c->n = n;
  c->order = order;
}

/* The weights of one code point that is not left out. */
static void weigh(Cursor *c, unsigned long cp, unsigned long *primary, unsigned long *secondary) {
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
      return;
    }
    if (base != '*') {
      *primary = WEIGHT(CLASS_LETTER, fold_case((unsigned char)base));
      *secondary = cp;
      return;
    }
    *primary = WEIGHT(CLASS_SYMBOL, cp);
    return;
  }
  if (cp == '\'') { *primary = WEIGHT(CLASS_QUOTE_HYPHEN, 0); return; }
  if (cp == '-') { *primary = WEIGHT(CLASS_QUOTE_HYPHEN, 1); return; }
  if (is_space(cp)) { *primary = WEIGHT(CLASS_SPACE, 0); return; }
  if (cp >= '0' && cp <= '9') { *primary = WEIGHT(CLASS_DIGIT, cp - '0'); return; }
  cp = fold_case(cp);
  if (is_letter(cp)) { *primary = WEIGHT(CLASS_LETTER, cp); return; }
  *primary = WEIGHT(CLASS_SYMBOL, cp);
}

static int cursor_next(Cursor *c, unsigned long *primary, unsigned long *secondary) {
  unsigned long cp;
  if (c->pending) {
    *primary = WEIGHT(CLASS_LETTER, (unsigned char)c->pending);
    *secondary = c->pending_secondary;
    c->pending = 0;
    return 1;
  }
  do {
    if (c->pos >= c->n) return 0;
    cp = next_code_point(c->s, c->n, &c->pos);
  } while (c->order == RMNOCASE_WORD && word_tie_rank(cp) != 0);
  weigh(c, cp, primary, secondary);
  return 1;
}

static int compare_pass(rmnocase_order order, const unsigned char *a, int na, const unsigned char *b, int nb,
                        int use_secondary) {
  Cursor ca, cb;
  cursor_start(&ca, order, a, na);
  cursor_start(&cb, order, b, nb);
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

/* The next left-out character of a text from *pos on: its rank, and in
 * *place the number of other code points before it. 0 when there is none. */
static int next_left_out(const unsigned char *s, int n, int *pos, int *place) {
  while (*pos < n) {
    int rank = word_tie_rank(next_code_point(s, n, pos));
    if (rank != 0) return rank;
    (*place)++;
  }
  return 0;
}

static int compare_left_out(const unsigned char *a, int na, const unsigned char *b, int nb) {
  int pos_a = 0, pos_b = 0, place_a = 0, place_b = 0;
  for (;;) {
    int rank_a = next_left_out(a, na, &pos_a, &place_a);
    int rank_b = next_left_out(b, nb, &pos_b, &place_b);
    if (rank_a == 0 || rank_b == 0) return (rank_a != 0) - (rank_b != 0);
    if (place_a != place_b) return place_a < place_b ? -1 : 1;
    if (rank_a != rank_b) return rank_a < rank_b ? -1 : 1;
  }
}

int rmnocase_compare_in(rmnocase_order order, const unsigned char *a, int na, const unsigned char *b, int nb) {
  int r = compare_pass(order, a, na, b, nb, 0);
  if (r != 0) return r;
  r = compare_pass(order, a, na, b, nb, 1);
  if (r != 0 || order != RMNOCASE_WORD) return r;
  return compare_left_out(a, na, b, nb);
}

const char *rmnocase_order_name(rmnocase_order order) {
  return order == RMNOCASE_STRING ? "string" : "word";
}
