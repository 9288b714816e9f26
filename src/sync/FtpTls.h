#pragma once

namespace orbika {

// How the FTP control and data connections are protected.
enum class FtpTls {
    Off, // plain FTP
    Try, // TLS when the server offers it
    Require // TLS or no transfer
};

} // namespace orbika
