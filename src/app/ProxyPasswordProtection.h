#pragma once

#include <QString>
#include <QStringView>

namespace orbika {

// Keeps the proxy password of the settings file unreadable to anyone but the user who saved it: the password is
// sealed with XSalsa20-Poly1305 (libsodium's secretbox) under a random key in a file only that user may read.
// The sealed form is one line of ASCII: ProtectedPrefix followed by base64(nonce || ciphertext).
class ProxyPasswordProtection
{
public:
    static constexpr QStringView ProtectedPrefix = u"orbika-secretbox-v1:";
    static constexpr QStringView KeyFileName = u"proxy.key";
    static constexpr int KeyBytes = 32;

    struct Result
    {
        bool ok = false;
        QString text; // the sealed line, or the password recovered from one
        QString error; // why it failed, fit for the user; never holds the password nor the sealed line
    };

    // keyFolder holds the key file; it is created with the first key.
    explicit ProxyPasswordProtection(QString keyFolder);

    // The program's configuration folder (userConfigFolder()), where the window and the command line keep the key.
    static QString defaultKeyFolder();
    static bool isProtected(QStringView line);

    QString keyFilePath() const;

    // Seals a password; makes the key the first time one is needed. An empty password stays empty.
    Result protect(const QString &password) const;
    // Recovers a password sealed by protect(); a line without the prefix is a plain password and comes back as
    // it is. Never creates a key: without one, nothing sealed can be opened anyway.
    Result unprotect(const QString &line) const;

private:
    QString m_keyFolder;
};

} // namespace orbika
