#pragma once
// A person's UniqueID as the genealogy program writes it: the 32 upper-case
// hexadecimal digits of a random UUID and 4 more of its check, the sum of
// the 16 bytes and the sum of the bytes weighted 16, 15, ... 1, each modulo
// 256. Every UniqueID in the real trees carries this check.

#include <QByteArray>
#include <QString>

namespace UniqueId {
QString make();
// The 4 check digits of 16 bytes.
QString checkOf(const QByteArray& bytes);
// The UniqueID with the check its 32 digits give; any other text (not 36
// characters, not hexadecimal) comes back as it is.
QString withCheck(const QString& uniqueId);
}  // namespace UniqueId
