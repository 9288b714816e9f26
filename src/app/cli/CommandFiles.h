#pragma once

#include <QList>
#include <QString>

class QIODevice;

namespace orbika {

// A file a command reads. An output written over it would replace it: the database with a chart, the settings or
// the installation's configuration with a picture or an export.
struct CommandInput
{
    QString path;
    const char *name; // what it is, in the refusal: "the settings file"
    const char *content; // what an output would replace: "the settings"
};

// Whether two names are one existing file, by a link or another path too.
bool sameFile(const QString &first, const QString &second);

// The installation's files that a command reads or that Orbika would read: the configuration (`configPath`, or
// where Orbika looks for it when empty) and the accounts file beside it. None when there is no installation.
QList<CommandInput> installationInputs(const QString &configPath);

// Why `output` must not be written: it is one of `inputs` (by its path, a link or a hard link), or the file that
// `in` reads (standard input redirected from a file). One line naming the output, what it is and what `outputNoun`
// ("the chart") would replace; empty when it is none of them.
QString outputOverInput(const QString &output, const char *outputNoun, const QList<CommandInput> &inputs,
                        QIODevice *in = nullptr);

} // namespace orbika
