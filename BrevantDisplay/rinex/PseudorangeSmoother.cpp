#include "rinex/PseudorangeSmoother.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "gnss/GnssConstants.h"
#include "rinex/HeldEpochStore.h"

namespace {
constexpr std::size_t kLogLimit = 8u << 20;
}

// GLONASS uses its slot's frequency channel and Galileo band 2 is E5b: one wavelength for every
// system would let code-minus-carrier drift with the range and smear the smoothed code by metres.
double PseudorangeSmoother::wavelength(int satellite, int band) {
  constexpr double c = gnss::kSpeedOfLight;
  if (satellite >= 140) return band == 0 ? 0.19203948631027648 : 0.2483493695843067;
  if (satellite >= 38 && satellite <= 61) {
    static const int kChannel[24] = {1, -4, 5, 6, 1, -4, 5, 6, -2, -7, 0, -1, -2, -7, 0, -1, 4, -3, 3, 2, 4, -3, 3, 2};
    const int k = kChannel[satellite - 38];
    return band == 0 ? c / (1602.0e6 + k * 0.5625e6) : c / (1246.0e6 + k * 0.4375e6);
  }
  if (satellite >= 71 && satellite <= 106 && band == 1) return c / 1207.14e6;
  return band == 0 ? 0.1902936728 : 0.2442102134;
}

PseudorangeSmoother::PseudorangeSmoother(HeldEpochStore& store, int window)
    : m_store(store), m_window(window < 1 ? 1 : window) {
  m_store.discardSmoothing();
}

template <class... A>
void PseudorangeSmoother::log(int slot, const char* format, A... args) {
  // Once the limit is reached a line is only counted: formatting it would be wasted work, and with a
  // line per smoothed epoch a long file reaches the limit early.
  if (m_logBytes >= kLogLimit && m_logged[slot]) {
    ++m_leftOut[slot];
    return;
  }
  char line[160];
  std::snprintf(line, sizeof line, format, args...);
  const std::size_t n = std::strlen(line);
  if (m_logBytes + n > kLogLimit && m_logged[slot]) {
    ++m_leftOut[slot];
    return;
  }
  m_logged[slot] = true;
  m_logBytes += n;
  m_logs[slot] += line;
}

void PseudorangeSmoother::apply(int slot, int band, const Entry& e, double mean, Arc& arc) {
  const double value = mean + wavelength(slot, band) * e.phase;
  const bool changed = std::fabs(value - e.code) < 10.0;
  m_store.setSmoothedCode(static_cast<std::uint8_t>(slot), band, e.code, value, changed);
  if (!changed) {
    log(slot, " Error--- %5d ---- %16.3lf \r\n", static_cast<int>(e.epoch), value - e.code);
    arc.error = true;
  }
}

void PseudorangeSmoother::endArc(int slot, int band, Arc& arc) {
  if (arc.count > 0 && !arc.window.empty()) {
    const double mean = arc.sum / static_cast<double>(arc.window.size());
    log(slot, band == 0 ? " B1/L1,     %5d ---> %5d,   %16.3lf -------------\r\n"
                        : " B2/L2,     %5d ---> %5d,   %16.3lf -------------\r\n",
        static_cast<int>(arc.first), static_cast<int>(arc.window.back().epoch), mean);
    for (const Entry& e : arc.window) apply(slot, band, e, mean, arc);
    if (arc.error) log(slot, band == 0 ? "B1/L1 Smooth error!\r\n" : "B2/L2 Smooth error!\r\n");
  }
  arc.window.clear();
  arc.count = 0;
  arc.sum = 0.0;
  arc.havePrevious = false;
  arc.error = false;
}

void PseudorangeSmoother::addSignal(std::uint8_t id, int band, const ObsSignal& g) {
  const int slot = id;
  Arc& arc = m_arcs[slot * 2 + band];
  if (!m_logged[slot]) log(slot, "***************** %d ****************\r\n", slot);
  if (arc.seen && (g.lock < arc.lastLock || (band == 0 && g.slip != arc.lastSlip))) endArc(slot, band, arc);
  arc.seen = true;
  arc.lastLock = g.lock;
  arc.lastSlip = g.slip;
  if (static_cast<int>(arc.window.size()) >= m_window) {
    const double mean = arc.sum / static_cast<double>(arc.window.size());
    const Entry oldest = arc.window.front();
    // The window slides: its oldest epoch is smoothed now (epoch, values the arc has taken so far,
    // the mean code-minus-carrier it gets).
    log(slot, " Smooth:  %5d/%5d, %16.3lf \r\n", static_cast<int>(oldest.epoch), arc.count, mean);
    apply(slot, band, oldest, mean, arc);
    arc.sum -= oldest.d;
    arc.window.pop_front();
  }
  if (!HeldEpochStore::smoothable(band == 0 ? kSigL1 : kSigL2, g)) return;
  const double d = g.code - wavelength(slot, band) * g.phase;
  if (arc.havePrevious && std::fabs(d - arc.previous) > 10.0) {
    log(slot, "Warning! %5d / %5d, %16.3lf -------------\r\n", static_cast<int>(m_epoch), arc.count, d - arc.previous);
    endArc(slot, band, arc);
  }
  if (arc.count == 0) arc.first = m_epoch;
  ++arc.count;
  arc.sum += d;
  arc.previous = d;
  arc.havePrevious = true;
  arc.window.push_back({m_epoch, g.code, g.phase, d});
}

void PseudorangeSmoother::addEpoch(const ObsEpochRecord& e) {
  for (const ObsSatellite& s : e.sats)
    for (int signal : {kSigL1, kSigL2})
      if (!s.sig[signal].empty()) addSignal(s.id, HeldEpochStore::smoothingBand(signal), s.sig[signal]);
  ++m_epoch;
}

void PseudorangeSmoother::finish(const std::string& logPath) {
  for (std::size_t key = 0; key < m_arcs.size(); ++key)
    if (m_arcs[key].seen) endArc(static_cast<int>(key / 2), static_cast<int>(key % 2), m_arcs[key]);
  m_store.finishSmoothing();
  if (logPath.empty()) return;
  if (std::FILE* f = std::fopen(logPath.c_str(), "wb")) {
    for (std::size_t slot = 0; slot < m_logs.size(); ++slot) {
      if (!m_logged[slot]) continue;
      std::fwrite(m_logs[slot].data(), 1, m_logs[slot].size(), f);
      if (m_leftOut[slot]) std::fprintf(f, " ... %d more lines left out\r\n", m_leftOut[slot]);
    }
    std::fclose(f);
  }
}
