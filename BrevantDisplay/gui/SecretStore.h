#pragma once
// Secrets (caster and NTRIP passwords) in the system keychain through qtkeychain: the Secret
// Service or KWallet on Linux, the Credential Store on Windows, the Keychain on macOS. Nothing is
// ever written in clear text. Without a keychain service (a bare server, CI) each call fails
// within a few seconds with the reason, and the caller asks the operator per session instead.
#include <QString>

class SecretStore {
 public:
  static constexpr int kTimeoutMs = 5000;

  explicit SecretStore(QString service = QStringLiteral("Melvane"));

  bool read(const QString& key, QString* secret, QString* error = nullptr) const;
  bool write(const QString& key, const QString& secret, QString* error = nullptr) const;
  bool remove(const QString& key, QString* error = nullptr) const;

 private:
  QString m_service;
};
