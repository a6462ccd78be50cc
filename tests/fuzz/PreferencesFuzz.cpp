// Fuzzes the preferences parser. Any bytes must parse without a crash, and
// what was parsed, written again, must parse to the same values. The input
// read as text also serves as a module path: written and parsed again, it
// must come back unchanged with either splash setting.

#include "userdata/Preferences.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "mismatch: %s\n", what);
    std::abort();
  }
}

bool same(const StoredPreferences& a, const StoredPreferences& b) {
  return a.unifuzzPath == b.unifuzzPath && a.showSplash == b.showSplash && a.readableValues == b.readableValues &&
         a.deepVerify == b.deepVerify && a.dateStyle == b.dateStyle &&
         a.historyEntries == b.historyEntries && a.historyMegabytes == b.historyMegabytes;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  const StoredPreferences parsed = parsePreferences(input);
  check(same(parsePreferences(preferencesJson(parsed)), parsed), "parsed values written and read again");

  StoredPreferences path;
  path.unifuzzPath = QString::fromUtf8(input);
  path.showSplash = size % 2 == 0;
  path.readableValues = size % 3 == 0;
  check(same(parsePreferences(preferencesJson(path)), path), "a path written and read again");
  return 0;
}
