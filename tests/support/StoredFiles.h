#pragma once
// What the program left on disk, read without the program's own stores: the settings file as
// sections of keys, the tree file's items and a record table's column, for tests that check the
// files after the windows are gone.
#include <sqlite3.h>

#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include "lists/TreeFile.h"
#include "platform/TextCodec.h"

using StoredSections = QMap<QString, QMap<QString, QString>>;

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sections of a settings file (GBK, CR LF), texts in UTF-8. Lines not ended by CR LF are noted
// under the section "(bad line ends)".
inline StoredSections readSettingsFile(const QString& path) {
    StoredSections sections;
    const QByteArray bytes = fileBytes(path);
    const QString text =
        QString::fromStdString(gbkToUtf8(std::string_view(bytes.constData(), bytes.size())));
    QString section;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (const QString& line : lines) {
        if (line.contains('\n') || line.contains('\r')) sections["(bad line ends)"][line] = line;
        if (line.startsWith('[') && line.endsWith(']')) {
            section = line.mid(1, line.size() - 2);
            sections[section];
        } else if (const qsizetype equals = line.indexOf('='); equals > 0) {
            sections[section][line.left(equals)] = line.mid(equals + 1);
        }
    }
    return sections;
}

// The tree file's items, each text indented by two blanks a level below the first.
inline QStringList readTreeFileOutline(const QString& path) {
    const QByteArray bytes = fileBytes(path);
    QStringList lines;
    for (const FlatTreeItem& item :
         readTreeItems(std::string_view(bytes.constData(), bytes.size())))
        lines << QString(2 * (item.depth - 1), ' ') +
                     QString::fromStdString(gbkToUtf8(item.item.text));
    return lines;
}

// The texts of one stored column of a record table's records that are not removed, in the order
// they were added; empty when the table cannot be read.
inline QStringList readStoredColumn(const QString& tablePath, int column) {
    QStringList values;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(tablePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        const QByteArray sql = "SELECT c" + QByteArray::number(column) +
                               " FROM records WHERE deleted = 0 ORDER BY bookmark";
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                values << QString::fromStdString(gbkToUtf8(
                    std::string_view(text ? text : "", sqlite3_column_bytes(statement, 0))));
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return values;
}
