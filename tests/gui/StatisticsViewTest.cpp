#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QHeaderView>
#include <map>

#include "../decoding/FramingFrameBuilder.h"
#include "CBrevantDisplayView.h"
#include "CMainFrame.h"
#include "GuiTestSupport.h"
#include "core/CBrevantDisplayDoc.h"
#include "decoding/CLogManager.h"
#include "decoding/CLogObject.h"
#include "gui/CChildFrame.h"
#include "gui/MessageStatisticsModel.h"

namespace {

using framing_test::Bytes;

class StatisticsViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clearSettings();
    frame = std::make_unique<CMainFrame>(&prompt);
    frame->newDocument();
    view = qobject_cast<CBrevantDisplayView*>(frame->openViewKind(12));
    ASSERT_NE(view, nullptr);
    model = view->statistics();
  }
  void route(const Bytes& bytes) { frame->routeReceivedBytes(bytes.data(), bytes.size()); }
  QString cell(int row, int column) const {
    model->flush();
    return model->index(row, column).data().toString();
  }

  ScriptedPrompt prompt;
  std::unique_ptr<CMainFrame> frame;
  CBrevantDisplayView* view = nullptr;
  MessageStatisticsModel* model = nullptr;
};

TEST_F(StatisticsViewTest, ListLooksAsTheReceiverUtilityShowsIt) {
  QHeaderView* header = view->horizontalHeader();
  const char* titles[] = {"Name", "ID", "Size", "Count"};
  const int widths[] = {160, 100, 100, 100};
  ASSERT_EQ(model->columnCount(), 4);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromLatin1(titles[c]));
    EXPECT_EQ(header->sectionSize(c), widths[c]);
  }
  EXPECT_TRUE(view->font().bold());
  EXPECT_EQ(view->font().pixelSize(), 16);
  EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_TRUE(view->showGrid());
  EXPECT_EQ(view->windowTitle(), QStringLiteral("Data Messages"));
}

TEST_F(StatisticsViewTest, RoutedMessagesGetOneRowEachWithGrowingCounts) {
  constexpr std::uint16_t kUnknownId = 4321;
  ASSERT_STREQ(CLogObject::messageName(kUnknownId), "UNKOWN");
  const Bytes dop = framing_test::binaryFrame(174, Bytes(12, 0));
  const Bytes unknown = framing_test::binaryFrame(kUnknownId, Bytes(30, 7));
  const Bytes unknownLonger = framing_test::binaryFrame(kUnknownId, Bytes(50, 7));

  route(dop);
  ASSERT_EQ(model->rowCount(), 1);
  EXPECT_EQ(cell(0, 0), QStringLiteral("PSRDOPB"));
  EXPECT_EQ(cell(0, 1), QStringLiteral("174"));
  EXPECT_EQ(cell(0, 2), QString::number(dop.size()));
  EXPECT_EQ(cell(0, 3), QStringLiteral("1"));

  // Two messages in one block, then one split across two blocks.
  Bytes block = unknown;
  framing_test::append(block, dop);
  route(block);
  route(Bytes(unknownLonger.begin(), unknownLonger.begin() + 20));
  EXPECT_EQ(model->rowCount(), 2);
  route(Bytes(unknownLonger.begin() + 20, unknownLonger.end()));

  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(cell(0, 3), QStringLiteral("2"));
  EXPECT_EQ(cell(1, 0), QStringLiteral("UNKOWN"));
  EXPECT_EQ(cell(1, 1), QStringLiteral("4321"));
  EXPECT_EQ(cell(1, 2), QString::number(unknownLonger.size()));  // the last message's size
  EXPECT_EQ(cell(1, 3), QStringLiteral("2"));

  // Rows belong to the message objects of the message manager.
  CLogManager* messages = frame->document()->logManager();
  EXPECT_EQ(model->objectAt(0), messages->find(CLogObject::NovatelBinary, 174));
  EXPECT_EQ(model->objectAt(1), messages->find(CLogObject::NovatelBinary, kUnknownId));

  // A damaged message adds nothing.
  route(framing_test::binaryFrame(175, Bytes(8, 0), 28, true));
  EXPECT_EQ(model->rowCount(), 2);
}

TEST_F(StatisticsViewTest, RecordingFromAReceiverFillsTheListLikeTheMessageManager) {
  QFile file(QStringLiteral(MELVANE_SHARED_DATA "/oemv_200911218.gps"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.read(400000);
  for (qsizetype at = 0; at < bytes.size(); at += 8191) {
    const QByteArray b = bytes.mid(at, 8191);
    frame->routeReceivedBytes(reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size()));
  }
  const auto& objects = frame->document()->logManager()->objects();
  ASSERT_GT(objects.size(), 1u);
  ASSERT_EQ(model->rowCount(), static_cast<int>(objects.size()));
  model->flush();
  for (int row = 0; row < model->rowCount(); ++row) {
    const CLogObject* o = objects[static_cast<size_t>(row)].get();
    EXPECT_EQ(model->objectAt(row), o);
    EXPECT_EQ(cell(row, 0), QString::fromLatin1(CLogObject::messageName(o->id())));
    EXPECT_EQ(cell(row, 1), QString::number(o->id()));
    EXPECT_EQ(cell(row, 2), QString::number(o->length()));
    EXPECT_EQ(cell(row, 3), QString::number(o->count()));
  }
}

TEST_F(StatisticsViewTest, ChangeNoticesAreCoalescedIntoOnePerFlush) {
  const Bytes a = framing_test::binaryFrame(174, Bytes(12, 0));
  const Bytes b = framing_test::binaryFrame(4321, Bytes(12, 0));
  route(a);
  route(b);
  model->flush();
  int notices = 0;
  QObject::connect(model, &QAbstractItemModel::dataChanged, [&] { ++notices; });
  for (int i = 0; i < 200; ++i) {
    route(a);
    route(b);
  }
  EXPECT_EQ(notices, 0);
  model->flush();
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(cell(0, 3), QStringLiteral("201"));
  EXPECT_EQ(cell(1, 3), QStringLiteral("201"));
}

}  // namespace

namespace {

TEST_F(StatisticsViewTest, AListOpenedLaterStartsWithTheKindsReceivedSoFar) {
  route(framing_test::binaryFrame(174, Bytes(12, 0)));
  route(framing_test::binaryFrame(4321, Bytes(12, 0)));
  frame->openViewKind(20);  // a second view, so the list may close
  CChildFrame* list = nullptr;
  for (CChildFrame* c : frame->childFrames())
    if (c->viewKind() == 12) list = c;
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  route(framing_test::binaryFrame(174, Bytes(12, 0)));

  auto* reopened = qobject_cast<CBrevantDisplayView*>(frame->openViewKind(12));
  ASSERT_NE(reopened, nullptr);
  MessageStatisticsModel* rows = reopened->statistics();
  ASSERT_EQ(rows->rowCount(), 2);
  EXPECT_EQ(rows->index(0, 0).data().toString(), QStringLiteral("PSRDOPB"));
  EXPECT_EQ(rows->index(0, 3).data().toString(), QStringLiteral("2"));
  EXPECT_EQ(rows->index(1, 0).data().toString(), QStringLiteral("UNKOWN"));
}

}  // namespace
