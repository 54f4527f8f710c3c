#include "CMapView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLibraryInfo>
#include <QStackedLayout>
#include <QTimer>
#include <algorithm>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <cmath>

#include "InstallLayout.h"
#include "core/CBrevantDisplayDoc.h"
#include "decoding/CTrackManager.h"

CMapView::CMapView(CBrevantDisplayDoc* document, const QString& page, QWidget* parent)
    : QWidget(parent), m_document(document) {
  setObjectName(QStringLiteral("MapView"));
  setWindowTitle(tr("World Map"));
  auto* stack = new QStackedLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  m_failureLabel = new QLabel(this);
  m_failureLabel->setObjectName(QStringLiteral("MapFailure"));
  m_failureLabel->setAlignment(Qt::AlignCenter);
  m_failureLabel->setWordWrap(true);
  m_failureLabel->setMargin(20);
  m_failureLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  stack->addWidget(m_failureLabel);
  if (m_document) m_document->addView(this);

  if (const QString reason = engineUnavailableReason(); !reason.isEmpty()) {
    fail(reason);
    return;
  }
  const QString file = page.isEmpty() ? defaultPage() : page;
  m_web = new QWebEngineView(this);
  m_web->setObjectName(QStringLiteral("MapWeb"));
  m_web->setContextMenuPolicy(Qt::PreventContextMenu);  // right clicks are swallowed
  stack->addWidget(m_web);
  stack->setCurrentWidget(m_web);
  // The page reads its own folder only: no request leaves the machine.
  m_web->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  m_web->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
  connect(m_web->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) m_loadError = info.errorString();
  });
  connect(m_web, &QWebEngineView::loadFinished, this, [this](bool ok) {
    m_ready = ok;
    if (!ok) {
      m_error = QStringLiteral("JSCall Error:\nNULL pointer");
      fail(tr("The map page could not be loaded: %1")
               .arg(m_loadError.isEmpty() ? tr("the web engine gave no reason") : m_loadError));
      return;
    }
    if (!m_tileUrl.isEmpty()) m_web->page()->runJavaScript(tileLayerCall(m_tileUrl));
  });
  connect(m_web->page(), &QWebEnginePage::renderProcessTerminated, this,
          [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
            m_ready = false;
            const QString how = status == QWebEnginePage::CrashedTerminationStatus ? tr("it crashed")
                                : status == QWebEnginePage::KilledTerminationStatus
                                    ? tr("it was killed")
                                    : tr("exit code %1").arg(exitCode);
            fail(tr("The map's web engine process ended (%1). Close and open the world map to try again.")
                     .arg(how));
          });
  if (!QFileInfo::exists(file)) {
    fail(tr("The map page %1 is missing.").arg(QDir::toNativeSeparators(file)));
    return;
  }
  m_web->load(QUrl::fromLocalFile(file));
}

CMapView::~CMapView() {
  if (m_document) m_document->removeView(this);
}

QWebEnginePage* CMapView::page() const { return m_web ? m_web->page() : nullptr; }

void CMapView::fail(const QString& reason) {
  m_failure = reason;
  m_failureLabel->setText(tr("The world map cannot be shown.") + QStringLiteral("\n\n") + reason);
  static_cast<QStackedLayout*>(layout())->setCurrentWidget(m_failureLabel);
  // Said in the log too, where whoever looks after the machine reads it.
  qWarning("world map: %s", qPrintable(reason));
}

QString CMapView::engineUnavailableReason() {
  const QString name = QStringLiteral("QtWebEngineProcess");
  QStringList candidates;
  const QString fromEnvironment = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
  if (!fromEnvironment.isEmpty()) {
    candidates << fromEnvironment;  // the engine then looks nowhere else
  } else {
    candidates << QDir(QCoreApplication::applicationDirPath()).filePath(name)
               << QDir(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath)).filePath(name);
  }
  for (const QString& path : candidates) {
    const QFileInfo info(path);
    if (info.isFile() && info.isExecutable()) return {};
  }
  return tr("The web engine cannot start: its helper program was not found (looked for %1).")
      .arg(QDir::toNativeSeparators(candidates.join(QStringLiteral(", "))));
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
  if (!m_web) return true;
  m_web->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, !text.isEmpty());
  if (m_ready) m_web->page()->runJavaScript(tileLayerCall(text));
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
  if (hint != 1128 || !m_ready || !m_web || !m_document || !m_document->trackManager() || m_callPending) return;
  m_callPending = true;
  // At most one call per kMinCallIntervalMs: each call makes the web engine lay out and draw the
  // page again, and a fast receiver (or a replay at speed) would keep it drawing all the time and
  // growing the memory it keeps for frames. The call carries the latest position when it is made.
  const qint64 since = m_sinceCall.isValid() ? m_sinceCall.elapsed() : kMinCallIntervalMs;
  QTimer::singleShot(static_cast<int>(std::max<qint64>(0, kMinCallIntervalMs - since)), this, [this] {
    m_callPending = false;
    if (!m_ready) return;
    const PositionSolution& p = m_document->trackManager()->position();
    ++m_calls;
    m_sinceCall.start();
    m_web->page()->runJavaScript(positionCall(p.longitude, p.latitude));
  });
}
