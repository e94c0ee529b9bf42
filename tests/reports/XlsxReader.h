#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

// Reads a workbook back the way another program does (Python's openpyxl,
// read_xlsx.py beside this file): the first sheet as JSON, or null with the
// reader's complaint in `error`.
inline QJsonObject readXlsx(const QString& path, QString* error) {
    QProcess python;
    python.start(QStringLiteral(SENDAWAY_PYTHON3),
                 {QStringLiteral(SENDAWAY_READ_XLSX_SCRIPT), path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        *error = QString::fromUtf8(python.readAllStandardError()) + python.errorString();
        return {};
    }
    const QJsonArray sheets = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    return sheets.isEmpty() ? QJsonObject() : sheets.first().toObject();
}
