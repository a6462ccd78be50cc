#include "userdata/Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
// A preferences file is a few hundred bytes; anything far larger is not ours.
constexpr qint64 kLargestSensibleFile = 1024 * 1024;

QByteArray jsonString(const QString& text) {
  // QJsonObject sorts its keys, so the object is written by hand; a one-element
  // array gives the string's JSON form with all escaping done by Qt.
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return array.mid(1, array.size() - 2);
}
}  // namespace

QString preferencesFolder() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (data.isEmpty()) return {};
  return QDir(data).filePath(QStringLiteral("Tarnwick"));
}

QString preferencesFileName() { return QStringLiteral("Tarnwick.json"); }

StoredPreferences parsePreferences(const QByteArray& json) {
  StoredPreferences values;
  const QJsonDocument document = QJsonDocument::fromJson(json);
  if (!document.isObject()) return values;
  const QJsonObject object = document.object();
  const QJsonValue path = object.value(QStringLiteral("UnifuzzPath"));
  if (path.isString()) values.unifuzzPath = path.toString();
  const QJsonValue splash = object.value(QStringLiteral("ShowSplash"));
  if (splash.isBool()) values.showSplash = splash.toBool();
  const QJsonValue readable = object.value(QStringLiteral("ReadableValues"));
  if (readable.isBool()) values.readableValues = readable.toBool();
  const QJsonObject folders = object.value(QStringLiteral("LastFolders")).toObject();
  for (auto it = folders.begin(); it != folders.end(); ++it)
    if (it.value().isString() && !it.value().toString().isEmpty())
      values.lastFolders.insert(it.key(), it.value().toString());
  const QJsonValue deep = object.value(QStringLiteral("DeepVerify"));
  if (deep.isBool()) values.deepVerify = deep.toBool();
  const QJsonValue style = object.value(QStringLiteral("DateStyle"));
  if (style.isString()) values.dateStyle = parseDateStyle(style.toString()).value_or(DateStyle());
  // A count of at least one; anything else keeps the default.
  const auto positive = [&](const char* key, int& value) {
    const QJsonValue given = object.value(QLatin1String(key));
    if (given.isDouble() && given.toDouble() >= 1 && given.toDouble() <= 1e9) value = int(given.toDouble());
  };
  positive("HistoryEntries", values.historyEntries);
  positive("HistoryMegabytes", values.historyMegabytes);
  const QJsonValue readableImport = object.value(QStringLiteral("ReadableImport"));
  if (readableImport.isBool()) values.readableImport = readableImport.toBool();
  return values;
}

StoredPreferences readPreferencesFile(const QString& filePath) {
  // A device or a pipe in the file's place would be read without end; the
  // size a file claims is not trusted either, so reading stops past the limit.
  QFile file(filePath);
  if (!QFileInfo(filePath).isFile() || !file.open(QIODevice::ReadOnly)) return {};
  const QByteArray text = file.read(kLargestSensibleFile + 1);
  if (text.size() > kLargestSensibleFile) return {};
  return parsePreferences(text);
}

QByteArray preferencesJson(const StoredPreferences& preferences) {
  QByteArray text = QByteArray("{\n    \"UnifuzzPath\": ") + jsonString(preferences.unifuzzPath) +
                    QByteArray(",\n    \"ShowSplash\": ") + (preferences.showSplash ? "true" : "false");
  if (!preferences.lastFolders.isEmpty()) {
    QByteArrayList folders;
    for (auto it = preferences.lastFolders.begin(); it != preferences.lastFolders.end(); ++it)
      folders << QByteArray("        ") + jsonString(it.key()) + QByteArray(": ") + jsonString(it.value());
    text += QByteArray(",\n    \"LastFolders\": {\n") + folders.join(",\n") + QByteArray("\n    }");
  }
  if (preferences.readableValues) text += QByteArray(",\n    \"ReadableValues\": true");
  if (preferences.deepVerify) text += QByteArray(",\n    \"DeepVerify\": true");
  if (preferences.dateStyle != DateStyle())
    text += QByteArray(",\n    \"DateStyle\": ") + jsonString(dateStyleText(preferences.dateStyle));
  const StoredPreferences defaults;
  if (preferences.historyEntries != defaults.historyEntries)
    text += QByteArray(",\n    \"HistoryEntries\": ") + QByteArray::number(preferences.historyEntries);
  if (preferences.historyMegabytes != defaults.historyMegabytes)
    text += QByteArray(",\n    \"HistoryMegabytes\": ") + QByteArray::number(preferences.historyMegabytes);
  if (preferences.readableImport) text += QByteArray(",\n    \"ReadableImport\": true");
  return text + QByteArray("\n}\n");
}

bool writePreferencesFile(const QString& folder, const StoredPreferences& preferences, QString* error) {
  if (!QDir().mkpath(folder)) {
    if (error) *error = QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(folder));
    return false;
  }
  QSaveFile file(QDir(folder).filePath(preferencesFileName()));
  const QByteArray text = preferencesJson(preferences);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}
