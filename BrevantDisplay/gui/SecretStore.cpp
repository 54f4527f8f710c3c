#include "SecretStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

// Runs a keychain job to its end (or the time limit) on a local event loop.
bool run(QKeychain::Job* job, QString* error) {
  QEventLoop loop;
  bool finished = false;
  QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(SecretStore::kTimeoutMs, &loop, &QEventLoop::quit);
  job->setAutoDelete(true);
  job->start();
  if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!finished) {
    // Nobody waits any more: it deletes itself whenever it ends.
    QObject::disconnect(job, &QKeychain::Job::finished, nullptr, nullptr);
    if (error) *error = QStringLiteral("the keychain did not answer");
    return false;
  }
  if (job->error() != QKeychain::NoError) {
    if (error) *error = job->errorString();
    return false;
  }
  return true;
}

}  // namespace

SecretStore::SecretStore(QString service) : m_service(std::move(service)) {}

bool SecretStore::read(const QString& key, QString* secret, QString* error) const {
  auto* job = new QKeychain::ReadPasswordJob(m_service);
  job->setKey(key);
  QString text;
  QObject::connect(job, &QKeychain::Job::finished, job, [job, &text] { text = job->textData(); });
  if (!run(job, error)) return false;
  *secret = text;
  return true;
}

bool SecretStore::write(const QString& key, const QString& secret, QString* error) const {
  auto* job = new QKeychain::WritePasswordJob(m_service);
  job->setKey(key);
  job->setTextData(secret);
  return run(job, error);
}

bool SecretStore::remove(const QString& key, QString* error) const {
  auto* job = new QKeychain::DeletePasswordJob(m_service);
  job->setKey(key);
  return run(job, error);
}
