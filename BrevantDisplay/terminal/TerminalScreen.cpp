/*
 * Keeps the terminal view's content apart from the widget. addChunk writes the raw bytes to the
 * save file, renders them in the current mode, and either appends the text or, on a page marker,
 * replaces it. takeUpdate hands the widget either a full replacement or only the new text, then
 * resets both.
 */
#include "TerminalScreen.h"

#include "TerminalTextRenderer.h"

void TerminalScreen::addChunk(const QByteArray& bytes) {
  if (bytes.isEmpty() || bytes.size() > kMaxChunk) return;
  if (m_save.isOpen()) {
    const qint64 n = m_save.write(bytes);
    if (n > 0) m_savedBytes += n;
    // A short or failed write sets saveFailed, which stays set until the next startSaving that
    // succeeds.
    if (n != bytes.size()) m_saveFailed = true;
  }
  const QString text = m_mode == Hex ? TerminalTextRenderer::hex(bytes) : TerminalTextRenderer::ascii(bytes);
  // The limit is checked before the new text is added, so the text can exceed kMaxText by one
  // chunk before it is emptied.
  if (m_text.size() > kMaxText) clear();
  // A receiver's page marker (tab, tab, CR, LF) starts a new screen: what follows its next
  // character, trimmed, replaces the whole text.
  const qsizetype marker = text.indexOf(QLatin1String("\t\t\r\n"));
  if (marker >= 0) {
    QString rest = text.mid(marker + 5);
    qsizetype b = 0, e = rest.size();
    const auto blank = [](QChar c) {
      return c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char(' ');
    };
    while (b < e && blank(rest[b])) ++b;
    while (e > b && blank(rest[e - 1])) --e;
    m_text = rest.mid(b, e - b);
    m_replace = true;
    m_appended.clear();
    return;
  }
  m_text += text;
  // While a replacement is pending, takeUpdate sends the whole m_text, so no appended text needs
  // collecting.
  if (!m_replace) m_appended += text;
}

void TerminalScreen::clear() {
  m_text.clear();
  m_appended.clear();
  m_replace = true;
}

TerminalScreen::Update TerminalScreen::takeUpdate() {
  Update u;
  u.replace = m_replace;
  u.text = m_replace ? m_text : m_appended;
  m_replace = false;
  m_appended.clear();
  return u;
}

bool TerminalScreen::startSaving(const QString& path, QString* error) {
  // Any file being saved is closed first; the counters are reset only once the new file has
  // opened.
  stopSaving();
  m_save.setFileName(path);
  if (!m_save.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    if (error) *error = m_save.errorString();
    return false;
  }
  m_savedBytes = 0;
  m_saveFailed = false;
  return true;
}

void TerminalScreen::stopSaving() {
  if (m_save.isOpen()) m_save.close();
}
