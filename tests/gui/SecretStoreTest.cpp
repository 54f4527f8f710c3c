// The keychain file: with a keychain service a secret written is read back and removed; without
// one (a bare machine, CI) every call fails in bounded time with a reason, and nothing crashes.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "gui/SecretStore.h"

TEST(SecretStore, KeepsASecretOrSaysWhyNot) {
  const SecretStore store(QStringLiteral("Melvane test"));
  const QString key = QStringLiteral("stream-caster/test-user");
  QElapsedTimer clock;
  clock.start();
  QString error;
  const bool written = store.write(key, QStringLiteral("p4ss word"), &error);
  QString secret;
  QString readError;
  const bool read = store.read(key, &secret, &readError);
  if (written) {
    ASSERT_TRUE(read) << readError.toStdString();
    EXPECT_EQ(secret, QStringLiteral("p4ss word"));
    EXPECT_TRUE(store.remove(key, &error)) << error.toStdString();
    EXPECT_FALSE(store.read(key, &secret, &readError));
  } else {
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(read);
    EXPECT_FALSE(readError.isEmpty());
    EXPECT_TRUE(secret.isEmpty());
  }
  EXPECT_LT(clock.elapsed(), 4 * SecretStore::kTimeoutMs);
}
