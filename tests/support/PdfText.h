#pragma once

// A PDF read back as its reader gets it, with poppler-utils: its text in the order it is drawn (pdftotext -raw), every
// run of blanks and line breaks made one blank, and its first page as a picture (pdftoppm).

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orbika::testsupport {

inline QString pdfFileText(const QString &path)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    EXPECT_TRUE(reader.waitForFinished(20000)) << "pdftotext (poppler-utils) did not run";
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    return QString::fromUtf8(reader.readAllStandardOutput())
        .replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

inline QString pdfText(const QByteArray &pdf)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("read.pdf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    return pdfFileText(path);
}

// The first page at 60 dots an inch; the PNG stays in `folder` for a look.
inline QImage renderPdf(const QString &path, const QString &folder)
{
    QProcess renderer;
    const QString prefix = folder + QStringLiteral("/page");
    renderer.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-singlefile"),
                    path, prefix});
    EXPECT_TRUE(renderer.waitForFinished(20000)) << "pdftoppm (poppler-utils) did not run";
    EXPECT_EQ(renderer.exitCode(), 0) << renderer.readAllStandardError().toStdString();
    return QImage(prefix + QStringLiteral(".png"));
}

} // namespace orbika::testsupport
