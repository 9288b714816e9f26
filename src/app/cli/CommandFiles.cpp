#include "CommandFiles.h"

#include "app/Accounts.h"
#include "app/InstallationConfig.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <sys/stat.h>

namespace orbika {

namespace {

bool statPath(const QString &path, struct stat &info)
{
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

bool sameNode(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

bool sameFile(const QString &first, const QString &second)
{
    struct stat a
    {
    }, b{};
    return statPath(first, a) && statPath(second, b) && sameNode(a, b);
}

QList<CommandInput> installationInputs(const QString &configPath)
{
    const QString config = configPath.isEmpty() ? findInstallationConfig() : configPath;
    if (config.isEmpty())
        return {};
    return {{config, "the installation configuration", "the configuration"},
            {accountsFilePath(config), "the accounts file", "the accounts"}};
}

QString outputOverInput(const QString &output, const char *outputNoun, const QList<CommandInput> &inputs, QIODevice *in)
{
    struct stat target
    {
    };
    if (!statPath(output, target))
        return {}; // a file that is not there yet is none of the inputs, which are read before anything is written
    const auto refusal = [&](const char *name, const char *content) {
        return QStringLiteral("%1 is %2: %3 would replace %4")
            .arg(QDir::toNativeSeparators(output), QLatin1String(name), QLatin1String(outputNoun),
                 QLatin1String(content));
    };
    for (const CommandInput &input : inputs) {
        struct stat source
        {
        };
        if (!input.path.isEmpty() && statPath(input.path, source) && sameNode(source, target))
            return refusal(input.name, input.content);
    }
    // A file that standard input is redirected from: the report of `estimate --chart case.txt < case.txt`.
    if (const auto *file = qobject_cast<QFileDevice *>(in); file && file->handle() >= 0) {
        struct stat source
        {
        };
        if (::fstat(file->handle(), &source) == 0 && S_ISREG(source.st_mode) && sameNode(source, target))
            return refusal("standard input", "the report");
    }
    return {};
}

} // namespace orbika
