#pragma once

#include <QString>

namespace orbika {

// The private folder of one transfer, where its temporary files (the upload file, the download file) live: made
// with mode 0700 under transferFolderBase(), named "orbika-<pid>-XXXXXX", and removed with everything in it when
// the object goes. Two windows of one program folder, or two users of one computer, never see each other's files.
//
// While one exists, SIGTERM, SIGINT and SIGHUP (where they would end the program anyway) first remove every open
// transfer folder of the process, then end it as they would have. A process killed outright leaves its folder: the
// first transfer folder a later process makes removes this user's folders whose process is gone.
class TransferFolder
{
public:
    explicit TransferFolder(const QString &base);
    TransferFolder(); // under transferFolderBase()
    ~TransferFolder();
    TransferFolder(const TransferFolder &) = delete;
    TransferFolder &operator=(const TransferFolder &) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    // Empty when the folder could not be made.
    QString path() const { return m_path; }
    // Why the folder could not be made.
    QString errorString() const { return m_error; }

private:
    QString m_path;
    QString m_error;
    int m_slot = -1;
};

// Where transfer folders go: $XDG_RUNTIME_DIR when it is set to an absolute folder of this user's that only this
// user may enter, else the system's temporary folder. Never beside the program, which other users may share.
QString transferFolderBase();
QString transferFolderBase(const QString &runtimeFolder, const QString &temporaryFolder);

// Removes this user's transfer folders under `base` that belong to no running process; returns how many went.
int removeStaleTransferFolders(const QString &base);

// Removes every transfer folder this process holds open now, with what is in it; what the signals do, also fit for
// the end of the program. The folders' objects then remove nothing more.
void removeOpenTransferFolders();

} // namespace orbika
