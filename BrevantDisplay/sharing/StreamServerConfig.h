#pragma once
// The stream server's settings in the application's store: everything but the caster's password,
// which lives in the system keychain or only in memory for the session.
#include "AppSettings.h"
#include "StreamServerSettings.h"

class StreamServerConfig {
 public:
  static constexpr const char* kTcpEnabled = "StreamTcpEnabled";
  static constexpr const char* kTcpPort = "StreamTcpPort";
  static constexpr const char* kCasterEnabled = "StreamCasterEnabled";
  static constexpr const char* kCasterPort = "StreamCasterPort";
  static constexpr const char* kMount = "StreamMount";
  static constexpr const char* kUser = "StreamUser";
  static constexpr const char* kAllowList = "StreamAllowList";
  static constexpr const char* kClientBufferKiB = "StreamClientBufferKiB";
  static constexpr const char* kAllInterfaces = "StreamAllInterfaces";
  static constexpr const char* kRememberPassword = "StreamRememberPassword";

  explicit StreamServerConfig(AppSettings::Scope scope) : m_settings(std::move(scope)) {}

  // Missing or unusable values take the defaults of StreamServerSettings; the password stays empty.
  StreamServerSettings load() const;
  void save(const StreamServerSettings& settings);
  bool rememberPassword() const;
  void setRememberPassword(bool remember);
  // The keychain entry of the caster's password for a user.
  static QString secretKey(const QString& user);

 private:
  AppSettings m_settings;
};
