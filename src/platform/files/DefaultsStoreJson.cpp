#include "files/DefaultsStoreJson.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

namespace mosk {

DefaultsStoreJson::DefaultsStoreJson(QString filePath, QObject* parent)
    : DefaultsStore(parent), m_filePath(std::move(filePath)) {
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(kWriteDelayMs);
    connect(&m_writeTimer, &QTimer::timeout, this, &DefaultsStoreJson::flush);
    load();
}

DefaultsStoreJson::~DefaultsStoreJson() { flush(); }

QString DefaultsStoreJson::standardFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Mosk/defaults.json");
}

void DefaultsStoreJson::load() {
    QFile file(m_filePath);
    if (!file.exists()) {
        return;
    }
    // A file that cannot be opened (permissions, not a file) is kept aside like a broken one:
    // writing the defaults over it would lose what it holds.
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        file.close();
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        if (error.error == QJsonParseError::NoError && document.isObject()) {
            m_values = document.object();
            return;
        }
    }
    const QFileInfo info(m_filePath);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = QStringLiteral("%1-%2.%3").arg(info.completeBaseName(), stamp, info.suffix());
    for (int attempt = 2; QFileInfo::exists(info.dir().filePath(name)); ++attempt) {
        name = QStringLiteral("%1-%2-%3.%4").arg(info.completeBaseName(), stamp).arg(attempt).arg(info.suffix());
    }
    if (QFile::rename(m_filePath, info.dir().filePath(name))) {
        m_recoveredFileName = name;
    } else {
        // It could not be moved aside: never write over it; changes stay in memory.
        m_recoveredFileName = info.fileName();
        m_writesBlocked = true;
    }
}

void DefaultsStoreJson::setValue(const QString& key, const QJsonValue& value) {
    if (value.isUndefined() || value.isNull()) {
        if (!m_values.contains(key)) {
            return;
        }
        m_values.remove(key);
    } else {
        m_values.insert(key, value);
    }
    m_dirty = true;
    if (!m_writeTimer.isActive()) {
        m_writeTimer.start();
    }
}

void DefaultsStoreJson::flush() {
    m_writeTimer.stop();
    if (!m_dirty) {
        return;
    }
    if (m_writesBlocked) {
        m_lastWriteFailed = true;
        return;
    }
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    m_lastWriteFailed = !(file.open(QIODevice::WriteOnly) &&
                          file.write(QJsonDocument(m_values).toJson(QJsonDocument::Indented)) >= 0 && file.commit());
    // A failed write (full disk, missing folder) stays pending for the next flush.
    m_dirty = m_lastWriteFailed;
}

}  // namespace mosk
