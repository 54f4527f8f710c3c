#include "links/CorrectionRateWatch.h"

#include <QCoreApplication>

void CorrectionRateWatch::setReconnectEnabled(bool enabled) {
  m_reconnectEnabled = enabled;
  m_ticks = 0;
}

void CorrectionRateWatch::addCorrectionBytes(std::size_t count) {
  m_bytes += count;
  m_ticks = 0;
}

void CorrectionRateWatch::showRate(const QString& text) {
  if (m_rateText) m_rateText(text);
}

void CorrectionRateWatch::tick() {
  if (m_sourceConnected && m_sourceConnected()) {
    showRate(QCoreApplication::translate("CorrectionRateWatch", "Diff %1 B/S").arg(static_cast<qulonglong>(m_bytes)));
    m_bytes = 0;
  } else {
    showRate(QCoreApplication::translate("CorrectionRateWatch", "Diff %1 B/S").arg(0));
  }
  if (!m_reconnectEnabled) return;
  if (++m_ticks < kReconnectTicks) return;
  m_ticks = 0;
  showRate(QStringLiteral("Reconnect ..."));
  if (m_reconnect) m_reconnect();
}
