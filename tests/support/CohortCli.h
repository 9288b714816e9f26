#pragma once

#include "app/cli/Cli.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace orbika::test {

// A run of orbika-cli's commands in the test's own process, its output kept as bytes (a JSON object, a picture).
struct CliRun
{
    int code;
    QByteArray out;
    QString err;
};

inline CliRun cli(const QStringList &args, const CliPainting &painting = {})
{
    QBuffer in;
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QBuffer err;
    err.open(QIODevice::WriteOnly);
    const int code = runCli(args, in, out, err, painting);
    return {code, out.data(), QString::fromUtf8(err.data())};
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace orbika::test
