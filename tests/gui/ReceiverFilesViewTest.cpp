// The receiver file list (view kind 19) and its dialogs, and the local file view (kind 13), in the
// real main window offscreen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <cmath>

#include "../core/FrameHelpers.h"
#include "CMainFrame.h"
#include "GuiTestSupport.h"
#include "core/CBrevantDisplayDoc.h"
#include "gnss/LittleEndian.h"
#include "links/IReceiverLink.h"
#include "memory/CDataView.h"
#include "memory/CDeleteFileNameDlg.h"
#include "memory/CDownloadManager.h"
#include "memory/CFileDownloadDlg.h"
#include "memory/CFileMapDlg.h"
#include "memory/CStationInfoDlg.h"
#include "memory/RawFileBanner.h"
#include "rinex/CFileView.h"

namespace {

// Start time of the file in use. The deleted entry starts 60 later, and head sets each entry's end
// to its start plus 3600.
constexpr std::uint32_t kId = 1481097600u;  // 2026-12-12 08:00:00

// Builds one 24-byte directory entry. '#' opens it, and byte 1 is '*' for a deleted file and 0xFF
// otherwise. Start and end follow as little-endian 32-bit values, then the page count, up to eight
// bytes of station name, the 1523 that the list shows as height 1.523, and 'A'.
QByteArray head(std::uint32_t id, std::uint16_t pages, const char* station, bool deleted) {
  QByteArray e(24, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(e.data());
  p[0] = '#';
  p[1] = deleted ? '*' : 0xFF;
  gnss::le::put32(p + 2, id);
  gnss::le::put32(p + 6, id + 3600);
  gnss::le::put16(p + 10, pages);
  // A name of eight or more characters fills the field with no terminator. Shorter names keep the
  // zeros of the zeroed array after them.
  std::memcpy(p + 12, station, std::min<std::size_t>(8, std::strlen(station)));
  gnss::le::put16(p + 20, 1523);
  p[22] = 'A';
  return e;
}

// Takes the URLs the view asks the desktop to open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  // QDesktopServices calls the handler by slot name, so open must stay a slot. That needs Q_OBJECT
  // and the moc include at the end of the file.
  void open(const QUrl& url) { urls << url; }
};

// Accepts every write and reports connected, which is enough for the view to treat a TCP link as
// present.
class Connected : public IReceiverLink {
 public:
  bool write(const std::uint8_t*, std::size_t) override { return true; }
  bool isConnected() const override { return true; }
};

class ReceiverFilesView : public ::testing::Test {
 protected:
  // Settings are cleared before the frame is built, so each test starts from the same stored
  // state.
  void SetUp() override {
    clearSettings();
    frame = std::make_unique<CMainFrame>(&prompt);
    frame->setWorkFolder(work.path());
    frame->newDocument();
    // Directory: a file in use, a deleted one, and blocks around them.
    QByteArray dir = head(kId, 0xFFFF, "SIM1", false) + head(kId + 60, 100, "OLD1", true);
    dir.append(QByteArray(3, '\xFF'));
    route(dir);
    view = qobject_cast<CDataView*>(frame->openViewKind(CDataView::kViewKind));
    ASSERT_NE(view, nullptr);
  }
  // Splits the directory into 55-byte parts, each sent as its own FM frame. The loop ends on the
  // first part shorter than 55. So 51 bytes give one frame, while a length that is an exact
  // multiple of 55 ends with an extra empty frame.
  void route(const QByteArray& directory) {
    QByteArray bytes;
    for (qsizetype at = 0;; at += 55) {
      const QByteArray part = directory.mid(at, 55);
      bytes += testframes::frame("FM", 0x10, part);
      if (part.size() < 55) break;
    }
    frame->routeReceivedBytes(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
  }
  // The document's file downloader, whose directory holds the entries parsed from the routed
  // frames.
  FileDownloader& files() { return frame->document()->downloadManager()->files(); }

  QTemporaryDir work;
  ScriptedPrompt prompt;
  // Held by pointer so SetUp can build it after clearing settings.
  std::unique_ptr<CMainFrame> frame;
  CDataView* view = nullptr;
};

TEST_F(ReceiverFilesView, ShowsTheDirectoryWithItsColumnsFilterAndStatus) {
  QTableWidget* t = view->table();
  const char* headings[] = {"File Name", "Start Time", "End Time", "Size (KB)", "Marker", "Antenna Height", "Model", "Status"};
  const int widths[] = {150, 140, 80, 100, 100, 80, 60, 150};
  // Each column has its heading and at least its minimum width.
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(t->horizontalHeaderItem(c)->text(), QString::fromUtf8(headings[c]));
    EXPECT_GE(t->columnWidth(c), widths[c]);
  }
  ASSERT_EQ(t->rowCount(), 1);  // the deleted file is hidden
  EXPECT_EQ(t->item(0, 0)->text(), QString("SIM1346A.cnb"));
  // Nothing asked for yet: no status; the start time shows in full.
  EXPECT_EQ(t->item(0, 7)->text(), QString());
  EXPECT_GE(t->columnWidth(1), QFontMetrics(t->font()).horizontalAdvance(t->item(0, 1)->text()));
  EXPECT_EQ(t->item(0, 3)->text(), QString("127"));
  EXPECT_EQ(t->item(0, 5)->text(), QString("1.523"));
  EXPECT_TRUE(t->font().bold());
  auto* filter = view->findChild<QComboBox*>("filter");
  // Filter index 0 hides deleted files, 1 shows every entry and 2 only the deleted ones, as the
  // row counts show.
  filter->setCurrentIndex(2);
  ASSERT_EQ(t->rowCount(), 1);
  EXPECT_EQ(t->item(0, 4)->text(), QString("OLD1"));
  filter->setCurrentIndex(1);
  EXPECT_EQ(t->rowCount(), 2);
  // Returning to the default filter makes row 0 the file in use again for the checks below.
  filter->setCurrentIndex(0);

  // A status change reaches its row through hint 4.
  files().directory().find(kId)->status = CZhdFile::Downloading;
  frame->document()->updateAllViews(Hint::FileRow);
  EXPECT_EQ(t->item(0, 7)->text(), QString("Downloading..."));
  files().directory().find(kId)->status = CZhdFile::Canceled;

  // Downloads need a link and a selected file with station data; block mode only over TCP.
  t->selectRow(0);
  // Each check follows an explicit updateCommandStates call, so the actions reflect the link and
  // connection type set just before.
  view->updateCommandStates();
  // With no link attached, download is off while refresh stays on.
  EXPECT_FALSE(view->action(CDataView::CmdDownload)->isEnabled());
  EXPECT_TRUE(view->action(CDataView::CmdRefresh)->isEnabled());
  Connected tcp;
  frame->setTcpLink(&tcp);
  // A TCP link with the TCP connection type enables both download and resume. Switching the type
  // to serial or USB turns resume off again.
  frame->setConnectionType(MainFrameCore::Tcp);
  view->updateCommandStates();
  EXPECT_TRUE(view->action(CDataView::CmdDownload)->isEnabled());
  EXPECT_TRUE(view->action(CDataView::CmdResume)->isEnabled());
  frame->setConnectionType(MainFrameCore::SerialOrUsb);
  view->updateCommandStates();
  EXPECT_FALSE(view->action(CDataView::CmdResume)->isEnabled());
  // tcp is a local of this test, so it is detached before it goes out of scope while the frame
  // lives on in the fixture.
  frame->setTcpLink(nullptr);
}

// A downloaded file: the status names where it went, a click on it opens its folder, and "Convert
// to RINEX" runs the program's conversion and says where the RINEX files went.
TEST_F(ReceiverFilesView, CompletedFileOpensItsFolderAndConvertsToRinex) {
  UrlCatcher opened;
  // file URLs now go to opened.open instead of the desktop's file manager.
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
  CZhdFile* file = files().directory().find(kId);
  // targetPath is where the download of this entry is saved, and the simulator writes its memory
  // file to that path.
  const QString saved = files().targetPath(*file);
  ASSERT_FALSE(saved.isEmpty());
  // The simulator's own memory file of that start time stands in for the download.
  ASSERT_EQ(QProcess::execute(QStringLiteral(MELVANE_BIN_DIR "/melvane-sim"),
                              {QStringLiteral("--start"), QStringLiteral("2026-12-13 00:00:00"), QStringLiteral("--dump-file"),
                               QStringLiteral("%1,%2").arg(kId).arg(saved)}),
            0);
  // Marking the entry completed and sending the row hint refreshes its status cell with the saved
  // path in native separators.
  file->status = CZhdFile::Completed;
  frame->document()->updateAllViews(Hint::FileRow);
  QTableWidget* t = view->table();
  EXPECT_EQ(t->item(0, 7)->text(), "Completed: " + QDir::toNativeSeparators(saved));
  // Opens the folder that holds the file, not the file itself.
  view->openFolderOfRow(0);
  ASSERT_EQ(opened.urls.size(), 1);
  EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(QFileInfo(saved).absolutePath()));

  t->selectRow(0);
  view->updateCommandStates();
  ASSERT_TRUE(view->action(CDataView::CmdConvertRinex)->isEnabled());
  // Conversion writes its output next to the download and reports that folder in the status cell.
  EXPECT_EQ(view->convertSelected(), 1);
  const QString folder = QFileInfo(saved).absolutePath();
  EXPECT_EQ(t->item(0, 7)->text(), "RINEX files in " + QDir::toNativeSeparators(folder));
  // Two files are expected, matched by the O and N extensions RINEX uses for observation and
  // navigation files.
  const QStringList rinex = QDir(folder).entryList({QStringLiteral("*.26O"), QStringLiteral("*.26N")}, QDir::Files);
  EXPECT_EQ(rinex.size(), 2) << rinex.join(' ').toStdString();
  // Removing the handler gives later tests the default desktop handling again.
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

TEST_F(ReceiverFilesView, DialogsShowAndReturnWhatTheUserSet) {
  const CZhdFile& f = *files().directory().find(kId);
  // The dialog is filled from the entry, so the name SIM1 and height 1.523 come from the bytes
  // head wrote.
  CStationInfoDlg station(f, "2345");
  EXPECT_EQ(station.windowTitle(), QString("Edit File"));
  EXPECT_EQ(station.nameEdit()->text(), QString("SIM1"));
  EXPECT_DOUBLE_EQ(station.heightEdit()->value(), 1.523);
  station.nameEdit()->setText("BASE9");
  station.typeBox()->setCurrentIndex(1);
  // edit() returns what the user set, and type index 1 reads back as kinematic.
  const FileDownloader::StationEdit e = station.edit();
  EXPECT_EQ(e.name, QString("BASE9"));
  EXPECT_TRUE(e.kinematic);
  // With the third argument true the dialog is read-only: segment and type are disabled.
  CStationInfoDlg readOnly(f, "2345", true);
  EXPECT_FALSE(readOnly.segmentEdit()->isEnabled());
  EXPECT_FALSE(readOnly.typeBox()->isEnabled());

  CDeleteFileNameDlg del("SIM1346A.cnb");
  EXPECT_EQ(del.windowTitle(), QString("Delete Data File"));
  // The button is found by its object name. Clicking "all" makes choice() return DeleteAll.
  del.findChild<QPushButton*>("all")->click();
  EXPECT_EQ(del.choice(), CDeleteFileNameDlg::DeleteAll);

  EXPECT_EQ(CFileMapDlg::stateColour(1), QColor(22, 169, 81));
  EXPECT_EQ(CFileMapDlg::stateColour(4), QColor(255, 70, 31));
  // freeText counts in steps of 1024. 3 × 131072 = 393216 bytes is 384K, and 4095 × 131072 =
  // 536739840 bytes is 511.875M, shown to one decimal as 511.9M.
  EXPECT_EQ(CFileMapDlg::freeText(3 * 131072), QString("Remain: 384K"));
  EXPECT_EQ(CFileMapDlg::freeText(4095ull * 131072), QString("Remain: 511.9M"));
  CFileMapDlg map(&files());
  // Sized to its hint so the grab yields a non-empty image.
  map.resize(map.sizeHint());
  const QImage shot = map.grab().toImage();
  EXPECT_FALSE(shot.isNull());
  // The grid shows the block states: the file head's cell is green.
  if (!qEnvironmentVariableIsEmpty("MELVANE_SHOTS")) {
    shot.save(qEnvironmentVariable("MELVANE_SHOTS") + "/memory-map.png");
    view->resize(900, 300);
    view->grab().save(qEnvironmentVariable("MELVANE_SHOTS") + "/file-list.png");
  }

  // The view owns one progress dialog. open shows it with a file name and a maximum of 100,
  // setValue moves the bar and close hides it.
  CFileDownloadDlg* progress = view->progressDialog();
  progress->open("SIM1346A.cnb", 100);
  EXPECT_TRUE(progress->isVisible());
  EXPECT_EQ(progress->windowTitle(), QString("Download"));
  progress->setValue(42);
  EXPECT_EQ(progress->bar()->value(), 42);
  progress->close();
  EXPECT_FALSE(progress->isVisible());
}

TEST(LocalFileViewTest, ListsRawFilesWithTheirBannerFields) {
  clearSettings();
  ScriptedPrompt prompt;
  QTemporaryDir work;
  CMainFrame frame(&prompt);
  frame.setWorkFolder(work.path());
  frame.newDocument();
  // Every file gets the same banner fields, padded by RawFileBanner::padded and followed by 100
  // filler bytes.
  RawFileBanner::DownloadFields fields;
  fields.serial = 2345;
  fields.startSeconds = kId;
  fields.model = "N72";
  fields.stationName = "SIM1";
  fields.antennaHeightMm = 1523;
  // The names are written out of order. skip.txt also carries a banner, so its absence from the
  // list rests on its extension alone.
  for (const char* name : {"B.cnb", "A.cnb", "C.26O", "skip.txt"}) {
    QFile f(QDir(work.path()).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(RawFileBanner::padded(RawFileBanner::downloadText(fields)) + QByteArray(100, 'x'));
  }
  auto* view = qobject_cast<CFileView*>(frame.openViewKind(CFileView::kViewKind));
  ASSERT_NE(view, nullptr);
  QTableWidget* t = view->table();
  // Three rows: skip.txt is left out and the rows are sorted by name, with A.cnb first and C.26O
  // last.
  ASSERT_EQ(t->rowCount(), 3);
  EXPECT_EQ(t->item(0, CFileView::Name)->text(), QString("A.cnb"));
  EXPECT_EQ(t->item(2, CFileView::Name)->text(), QString("C.26O"));
  EXPECT_EQ(t->item(0, CFileView::ReceiverNo)->text(), QString("2345"));
  EXPECT_EQ(t->item(0, CFileView::Marker)->text(), QString("SIM1"));
  EXPECT_EQ(t->item(0, CFileView::Model)->text(), QString("N72"));
  // The height stored as 1523 mm shows in metres with four decimals.
  EXPECT_EQ(t->item(0, CFileView::AntHigh)->text(), QString("1.5230"));
  EXPECT_EQ(t->horizontalHeaderItem(CFileView::Epoch)->text(), QString("Epoch"));
}

}  // namespace

#include "rinex/CRinexSettingDlg.h"
#include "rinex/XRinex.h"

namespace {

TEST(RinexSettingDlgTest, ShowsTheStoreAndWritesItBack) {
  XRinex settings{QString()};
  settings.setRinexVersion(3);
  settings.setRinexCheckOutObs(0x30000001u);
  settings.setRinexSmoothRangeObs(0x80000000u);
  settings.setRinexSmoothEpochNum(60);
  settings.setRinexSampleRate(5);
  // The week number passed here is what gpsWeek() returns below.
  CRinexSettingDlg dialog(settings, 2345);
  EXPECT_EQ(dialog.windowTitle(), QString("RINEX Conversion Settings"));
  EXPECT_EQ(dialog.versionBox()->currentText(), QString("3.02"));
  EXPECT_TRUE(dialog.smoothBox()->isChecked());
  EXPECT_TRUE(dialog.box(0, 0)->isChecked());
  EXPECT_FALSE(dialog.box(0, 2)->isChecked());
  EXPECT_FALSE(dialog.box(0, 1)->isEnabled());  // only the first box of a row is clicked
  dialog.box(10, 0)->click();                     // GLONASS L1 on
  dialog.columnBox(3)->click();                   // Doppler on
  // Unchecking smoothing stores a zero smoothing mask, while the epoch count stays at 60.
  dialog.smoothBox()->setChecked(false);
  // Clicking the Doppler column box also checked the GLONASS L1 row's box in column 3. A checked
  // row turns its system box on.
  EXPECT_TRUE(dialog.box(10, 3)->isChecked());
  EXPECT_TRUE(dialog.systemBox(RinexSignalGrid::Glonass)->isChecked());
  dialog.store();
  // The stored mask takes in the row and column changes, while sample rate and version stay as
  // loaded.
  EXPECT_EQ(settings.rinexCheckOutObs(), 0xB0000011u);
  EXPECT_EQ(settings.rinexSmoothRangeObs(), 0u);
  EXPECT_EQ(settings.rinexSmoothEpochNum(), 60);
  EXPECT_EQ(settings.rinexSampleRate(), 5);
  EXPECT_EQ(settings.rinexVersion(), 3);
  EXPECT_EQ(dialog.gpsWeek(), 2345);

  // RINEX 3.03-3.05, every signal declared, long names with their station fields, gzip.
  ASSERT_EQ(dialog.versionBox()->count(), 7);
  EXPECT_EQ(dialog.versionBox()->itemText(6), QString("3.05"));
  EXPECT_FALSE(dialog.allSignalsBox()->isChecked());
  EXPECT_EQ(dialog.markerNumberEdit()->text(), QString("00"));
  EXPECT_EQ(dialog.countryEdit()->text(), QString("XXX"));
  // The stored version follows the list index, so index 5 is stored as 5.
  dialog.versionBox()->setCurrentIndex(5);
  dialog.allSignalsBox()->setChecked(true);
  dialog.longNamesBox()->setChecked(true);
  dialog.markerNumberEdit()->setText("07");
  // Lower-case input is stored in upper case, so chn becomes CHN.
  dialog.countryEdit()->setText("chn");
  dialog.gzipBox()->setChecked(true);
  dialog.store();
  EXPECT_EQ(settings.rinexVersion(), 5);
  EXPECT_TRUE(settings.rinexAllSignals());
  EXPECT_TRUE(settings.rinexLongNames());
  EXPECT_EQ(settings.rinexMarkerNumber(), QString("07"));
  EXPECT_EQ(settings.rinexCountryCode(), QString("CHN"));
  EXPECT_TRUE(settings.rinexGzip());
  dialog.countryEdit()->setText("C1");  // not three letters: the stored code stays
  dialog.store();
  EXPECT_EQ(settings.rinexCountryCode(), QString("CHN"));
}

}  // namespace

#include "rinex/CAntenna.h"
#include "rinex/CAntennaDlg.h"
#include "rinex/CAntennaEditDlg.h"

namespace {

TEST(AntennaDlgTest, EditsTheCatalogueFileAndStoresTheChoice) {
  QTemporaryDir dir;
  XRinex settings{dir.path()};
  const QString ini = QDir(dir.path()).filePath("Antennas.ini");
  settings.setPathOfIni(ini);
  settings.setStateOfIniFile(1);
  CAntennaDlg dialog(settings);
  EXPECT_EQ(dialog.windowTitle(), QString("Antenna"));
  EXPECT_GE(dialog.typeBox()->findText("Unknown"), 0);
  // addAntenna selects the new entry and shows its R0 in metres with six decimals.
  ASSERT_TRUE(dialog.addAntenna(CAntenna("BRX100", 0.1, 0.05, 0.01)));
  EXPECT_EQ(dialog.typeBox()->currentText(), QString("BRX100"));
  EXPECT_EQ(dialog.valueLabel(0)->text(), QString("0.100000 m"));
  EXPECT_FALSE(dialog.addAntenna(CAntenna("BRX100", 0, 0, 0)));  // a name only once
  // Editing rewrites the catalogue file. Each antenna is an [ANTENNA] block with its name and
  // three values on their own lines, and the file ends with [END].
  ASSERT_TRUE(dialog.editAntenna(CAntenna("BRX100", 0.2, 0.05, 0.01)));
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  EXPECT_TRUE(text.contains("[ANTENNA]\nBRX100\n0.200000\n0.050000\n0.010000\n")) << text.constData();
  EXPECT_TRUE(text.endsWith("[END]"));
  dialog.modeBox()->setCurrentIndex(2);
  dialog.store();
  // store writes the selected name and the mode index into the settings. With R0 0.2 and h0 0.05,
  // a 1.5 m slant height then reduces to about 1.4866 + 0.05 = 1.5366 m.
  EXPECT_EQ(settings.antennaName(), QString("BRX100"));
  EXPECT_EQ(settings.modeOfAntMeasurement(), 2);
  // The reduction the conversion then applies: slant 1.5 m with R0 0.2 and h0 0.05.
  EXPECT_NEAR(settings.reduceAntennaHeight(1.5), std::sqrt(2.25 - 0.04) + 0.05, 1e-9);

  // With false as the second argument, the name field is disabled.
  CAntennaEditDlg editor(CAntenna("X", 1, 2, 3), false);
  EXPECT_EQ(editor.windowTitle(), QString("Antenna Editor"));
  EXPECT_FALSE(editor.nameEdit()->isEnabled());
  // Values are held at 100 m, so 150 reads back as 100.
  editor.value(0)->setValue(150);  // held to 100 m
  EXPECT_DOUBLE_EQ(editor.antenna().r0(), 100.0);
}

}  // namespace

#include <QTimer>

namespace {

TEST(LocalFileViewTest, ConvertsTheSelectedRowsWhileTheWindowKeepsRunning) {
  clearSettings();
  ScriptedPrompt prompt;
  QTemporaryDir work;
  // The conversion writes its smoothing log into the current folder.
  const QString before = QDir::currentPath();
  QDir::setCurrent(work.path());
  // The destructor restores the old folder, so it runs even when an ASSERT returns early from the
  // test.
  struct Back {
    QString path;
    ~Back() { QDir::setCurrent(path); }
  } back{before};
  const QString good = QDir(work.path()).filePath("SIMA346A_20261212080000.cnb");
  // The simulator records 300 s of range and ephemeris logs, with a banner, into the good file.
  // waitForFinished allows it 120 s.
  QProcess sim;
  sim.start(QStringLiteral(MELVANE_BIN_DIR "/melvane-sim"),
            {"--no-default-logs", "--seed", "4", "--start", "2026-12-12 08:00:00", "--command", "log rangecmpb ontime 1",
             "--command", "log rawephemb onchanged", "--record", good, "--duration", "300", "--banner"});
  ASSERT_TRUE(sim.waitForFinished(120000));
  {
    // 5000 bytes with no banner give a second raw file that fails to convert.
    QFile bad(QDir(work.path()).filePath("BAD0346A_20261212100000.cnb"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(5000, '\x5A'));
  }
  XRinex settings{QString()};
  settings.setRinexCheckOutObs(0xF0000FFFu);
  settings.setRinexVersion(1);
  settings.setRinexSampleRate(0);  // every epoch
  settings.setPathOfOutput(work.path());

  CMainFrame frame(&prompt);
  frame.setWorkFolder(work.path());
  frame.newDocument();
  auto* view = qobject_cast<CFileView*>(frame.openViewKind(CFileView::kViewKind));
  ASSERT_NE(view, nullptr);
  QTableWidget* t = view->table();
  // Two rows: the good .cnb file and the bad one.
  ASSERT_EQ(t->rowCount(), 2);
  t->selectAll();
  int ticks = 0;
  // A zero-interval timer fires on each pass of the event loop, so ticks counts how often events
  // ran during convertSelected.
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(0);
  EXPECT_EQ(view->convertSelected(), 1);
  timer.stop();
  EXPECT_GT(ticks, 10);  // events ran while the file converted
  EXPECT_TRUE(view->isEnabled());
  // Row 0 is BAD0... (sorted by name): its failure text; row 1 its epoch count and navigation records.
  EXPECT_FALSE(t->item(0, CFileView::Epoch)->text().isEmpty());
  // 300 s of range logs at 1 s give well over 250 epochs.
  EXPECT_GT(t->item(1, CFileView::Epoch)->text().toInt(), 250);
  EXPECT_GT(t->item(1, CFileView::Ephemeris)->text().toInt(), 0);
  // The observation file takes the raw file's base name and is written to the output folder.
  EXPECT_TRUE(QFileInfo::exists(QDir(work.path()).filePath("SIMA346A_20261212080000.26O")));
}

}  // namespace

#include "ReceiverFilesViewTest.moc"
