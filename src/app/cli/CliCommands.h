#pragma once

#include "app/cli/CliCommand.h"

#include <memory>

namespace orbika {

struct CliPainting;

// The commands orbika-cli runs itself, one file each. The server commands are the transfers module's
// (CliTransfers.h); `help` is runCli's, as it shows them all.
std::unique_ptr<CliCommand> makeEstimateCommand(const CliPainting &painting);
std::unique_ptr<CliCommand> makeHashPasswordCommand();
std::unique_ptr<CliCommand> makeMakeDemoConfigCommand();
// scramble, or unscramble with `reverse`.
std::unique_ptr<CliCommand> makeScrambleCommand(bool reverse);
std::unique_ptr<CliCommand> makeExportCsvCommand();
std::unique_ptr<CliCommand> makeConvertCommand();
std::unique_ptr<CliCommand> makeImportCsvCommand();
std::unique_ptr<CliCommand> makeCohortCommand(const CliPainting &painting);
std::unique_ptr<CliCommand> makeSummaryCommand(const CliPainting &painting);

} // namespace orbika
