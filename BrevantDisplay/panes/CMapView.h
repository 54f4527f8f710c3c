#pragma once
// View kind 21 "World Map": the page map.view/index.html beside the program in a web view. After
// every receiver-state update (hint 1128), once the page has loaded, the page's
// updateFeaturePosition(longitude, latitude) is called with both as "%.6lf" texts, once per routed
// block with the latest position (a receiver at full rate would queue hundreds of calls a second),
// and at most one call per kMinCallIntervalMs.
//
// The map may fail without taking the program along: when the web engine cannot start here (its
// helper process is missing, which would end the whole program the moment an engine is made), no
// engine is made; when the page is missing or does not load, or the engine's process ends, the
// view says why in place of the map and the rest of the program goes on.
#include <QElapsedTimer>
#include <QWidget>

#include "IDocumentView.h"

class CBrevantDisplayDoc;
class QLabel;
class QWebEnginePage;
class QWebEngineView;

class CMapView : public QWidget, public IDocumentView {
  Q_OBJECT

 public:
  static constexpr int kViewKind = 21;
  static constexpr qint64 kMinCallIntervalMs = 200;
  // page: the page to load (default: map.view/index.html in the program's folder).
  explicit CMapView(CBrevantDisplayDoc* document, const QString& page = QString(), QWidget* parent = nullptr);
  ~CMapView() override;

  static QString defaultPage();
  // Why no web engine can start in this process (empty when one can): the helper process it
  // launches for every page is looked for where the engine looks (QTWEBENGINEPROCESS_PATH, the
  // program's folder, Qt's helper folder).
  static QString engineUnavailableReason();
  // An online tile layer under the outlines (see AppSettings::kMapTileUrl): only an http or https URL
  // is taken, and only then may the page reach the network. Empty: offline, as by default.
  // Returns false (and changes nothing) for any other text.
  bool setTileUrl(const QString& url);
  // The script call that sets the layer, the URL quoted as a script string.
  static QString tileLayerCall(const QString& url);
  void onUpdate(int hint, CMyObject* object) override;
  bool pageReady() const { return m_ready; }
  // Script calls made so far (none before the page has loaded).
  int scriptCalls() const { return m_calls; }
  // The script call for a position: "updateFeaturePosition('121.500000','31.250000')".
  static QString positionCall(double longitude, double latitude);
  // The last script error ("JSCall Error:\n" and the reason); the view shows none.
  QString lastError() const { return m_error; }

  // The web view and its page; nullptr when the engine could not start.
  QWebEngineView* webView() const { return m_web; }
  QWebEnginePage* page() const;
  // Why the map is not shown (empty while it works), and the label that says so in its place.
  QString failure() const { return m_failure; }
  QLabel* failureLabel() const { return m_failureLabel; }

 private:
  void fail(const QString& reason);

  CBrevantDisplayDoc* m_document;
  QWebEngineView* m_web = nullptr;
  QLabel* m_failureLabel;
  QString m_failure;
  QString m_loadError;
  bool m_ready = false;
  bool m_callPending = false;
  int m_calls = 0;
  QElapsedTimer m_sinceCall;
  QString m_error;
  QString m_tileUrl;
};
