/*
 * The two orders of RMNOCASE, as the genealogy program's own indexes store
 * them. Plain C over UTF-8 bytes: no SQLite here.
 */
#ifndef RMNOCASE_COMPARE_H
#define RMNOCASE_COMPARE_H

typedef enum {
  /* Hyphen and apostrophe are ignored, breaking only ties between texts that
   * are otherwise equal: the order of trees written by version 8 and later. */
  RMNOCASE_WORD = 0,
  /* Hyphen and apostrophe are ordinary characters that sort before space:
   * the order of trees written by version 7. */
  RMNOCASE_STRING = 1
} rmnocase_order;

/* Negative, zero or positive as a sorts before, with or after b. */
int rmnocase_compare_in(rmnocase_order order, const unsigned char *a, int na, const unsigned char *b, int nb);

const char *rmnocase_order_name(rmnocase_order order);

#endif
