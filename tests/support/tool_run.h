#pragma once
// Runs one of the built command-line tools to its end in a folder, as a scheduled job would, and
// keeps its exit code and what it printed.

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

struct ToolResult
{
    int exitCode = -1;
    QString output;
    QString errors;
};

inline ToolResult RunToolProgram(const QString& program, const QString& folder, const QStringList& arguments)
{
    QProcess tool;
    tool.setWorkingDirectory(folder);
    tool.start(program, arguments);
    EXPECT_TRUE(tool.waitForFinished(60000)) << tool.errorString().toStdString();
    return {tool.exitCode(), QString::fromLocal8Bit(tool.readAllStandardOutput()),
            QString::fromLocal8Bit(tool.readAllStandardError())};
}

// What a statement gave when run on an SQLite database file a tool worked on, from a connection of
// the test's own that is closed again at once.
struct SqliteResult
{
    bool ran = false;
    QVariant value; // the first value of the first row; invalid when there is none
};

inline SqliteResult RunOnSqliteFile(const QString& file, const QString& statement)
{
    SqliteResult result;
    {
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tool-check"));
        database.setDatabaseName(file);
        EXPECT_TRUE(database.open()) << file.toStdString();
        QSqlQuery query(database);
        result.ran = query.exec(statement);
        if (result.ran && query.next())
            result.value = query.value(0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tool-check"));
    return result;
}
