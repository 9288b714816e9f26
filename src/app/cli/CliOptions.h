#pragma once

#include "app/cli/CliCommand.h"
#include "base/Languages.h"

namespace orbika {

// The options that several commands take, declared once: their spelling, their value and its checks.
namespace cliOptions {

CliOption key(); // --key KEY
CliOption keyFile(); // --key-file FILE
CliOption config(); // --config FILE, the installation's orbika.ini
// --key, --key-file and --config, shown as one choice: where the scrambler key comes from.
QList<CliOption> keySources();
CliOption settings(); // --settings FILE, a settaggi.nfo file
CliOption lang(); // --lang en|it: a value of the table of languages
CliOption chart(); // --chart FILE.png

// The language --lang chose; without it the tool's default, English (CliDefaultLanguage).
Language language(const CliArguments &args);

} // namespace cliOptions

} // namespace orbika
