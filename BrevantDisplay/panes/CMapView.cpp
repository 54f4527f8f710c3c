#include "CMapView.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <algorithm>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <cmath>

#include "InstallLayout.h"
#include "core/CBrevantDisplayDoc.h"
#include "decoding/CTrackManager.h"

CMapView::CMapView(CBrevantDisplayDoc* document, const QString& page, QWidget* parent)
    : QWebEngineView(parent), m_document(document) {
  setObjectName(QStringLiteral("MapView"));
  setWindowTitle(tr("World Map"));
  // The page reads its own folder only: no request leaves the machine.
  settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
  connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
    m_ready = ok;
    if (!ok) m_error = QStringLiteral("JSCall Error:\nNULL pointer");
    if (ok && !m_tileUrl.isEmpty()) this->page()->runJavaScript(tileLayerCall(m_tileUrl));
  });
  if (m_document) m_document->addView(this);
  load(QUrl::fromLocalFile(page.isEmpty() ? defaultPage() : page));
}

CMapView::~CMapView() {
  if (m_document) m_document->removeView(this);
}

QString CMapView::defaultPage() {
  // Installed, the page is shipped data (share/melvane); in the build tree it is beside the program.
  return QDir(InstallLayout(QCoreApplication::applicationDirPath()).dataDir()).filePath(QStringLiteral("map.view/index.html"));
}

bool CMapView::setTileUrl(const QString& url) {
  const QString text = url.trimmed();
  const QUrl parsed(text);  // tolerant: the {z}/{x}/{y} placeholders are no URL characters
  if (!text.isEmpty() && (!parsed.isValid() || parsed.host().isEmpty() ||
                          (parsed.scheme() != QLatin1String("http") && parsed.scheme() != QLatin1String("https"))))
    return false;
  m_tileUrl = text;
  settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, !text.isEmpty());
  if (m_ready) page()->runJavaScript(tileLayerCall(text));
  return true;
}

QString CMapView::tileLayerCall(const QString& url) {
  // A JSON string is a valid script string: quotes, backslashes and line ends come out escaped.
  const QByteArray quoted = QJsonDocument(QJsonArray{url}).toJson(QJsonDocument::Compact);
  return QStringLiteral("setTileLayer(%1)").arg(QString::fromUtf8(quoted.mid(1, quoted.size() - 2)));
}

QString CMapView::positionCall(double longitude, double latitude) {
  return QStringLiteral("updateFeaturePosition('%1','%2')")
      .arg(QString::asprintf("%.6lf", longitude), QString::asprintf("%.6lf", latitude));
}

void CMapView::onUpdate(int hint, CMyObject*) {
  if (hint != 1128 || !m_ready || !m_document || !m_document->trackManager() || m_callPending) return;
  m_callPending = true;
  // At most one call per kMinCallIntervalMs: each call makes the web engine lay out and draw the
  // page again, and a fast receiver (or a replay at speed) would keep it drawing all the time and
  // growing the memory it keeps for frames. The call carries the latest position when it is made.
  const qint64 since = m_sinceCall.isValid() ? m_sinceCall.elapsed() : kMinCallIntervalMs;
  QTimer::singleShot(static_cast<int>(std::max<qint64>(0, kMinCallIntervalMs - since)), this, [this] {
    m_callPending = false;
    const PositionSolution& p = m_document->trackManager()->position();
    ++m_calls;
    m_sinceCall.start();
    page()->runJavaScript(positionCall(p.longitude, p.latitude));
  });
}

void CMapView::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }  // right clicks are swallowed
