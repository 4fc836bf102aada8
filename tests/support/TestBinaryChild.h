#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <initializer_list>
#include <utility>

// The environment of this test binary started again as a child that runs
// one case: the parent's, offscreen, with `extra` set, and without gtest's
// sharding, repeat and report variables, so the child runs its case whatever
// shard the parent runs and writes no report over the parent's.
inline QProcessEnvironment TestBinaryChildEnvironment(std::initializer_list<std::pair<QString, QString>> extra = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for(const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_REPEAT",
                            "GTEST_OUTPUT"})
    {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for(const auto& [name, value] : extra)
    {
        environment.insert(name, value);
    }
    return environment;
}

// Starts the child on `process`, running only the cases `filter` names.
inline void StartTestBinaryChild(QProcess& process, const QString& filter, const QProcessEnvironment& environment)
{
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
}
