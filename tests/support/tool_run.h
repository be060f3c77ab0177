#pragma once
// Runs one of the built command-line tools to its end in a folder, as a scheduled job would, and
// keeps its exit code and what it printed.

#include <QProcess>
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
