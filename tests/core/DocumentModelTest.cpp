/*
 * Exercises the document model through its public calls. onNewDocument builds a project
 * configuration of six child objects and makes the document current in ApplicationState.
 * deleteContents drops only that configuration while the managers stay. CMyObjectSet,
 * ApplicationState and CMyObject::Serialize are checked for ownership, deletion order and
 * round-tripping.
 */
#include <gtest/gtest.h>

#include <QIODevice>

#include "CProjectConfig.h"
#include "core/ApplicationState.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "decoding/CLogManager.h"
#include "decoding/CTrackManager.h"
#include "memory/CDownloadManager.h"
#include "terminal/CTermManager.h"

namespace {

// Expected kind, image index and name of one child, in the order the configuration holds them.
struct Item {
  int kind;
  int image;
  const char* name;
};

TEST(DocumentModel, NewDocumentHasSixProjectItemsInOrder) {
  MainFrameCore frame;
  CBrevantDisplayDoc doc(&frame);
  doc.onNewDocument();
  ASSERT_NE(doc.projectConfig(), nullptr);
  const Item expected[] = {{12, 0, "Messages"},      {20, 3, "Tracking"},      {21, 5, "World Map"},
                           {19, 1, "File Download"}, {13, 2, "Rinex Convert"}, {18, 4, "Terminal"}};
  ASSERT_EQ(doc.projectConfig()->count(), 6);
  for (int i = 0; i < 6; ++i) {
    CMyObject* o = doc.projectConfig()->objectAt(i);
    EXPECT_EQ(o->getKind(), expected[i].kind);
    EXPECT_EQ(o->getImageIndex(), expected[i].image);
    EXPECT_EQ(o->name(), QString::fromLatin1(expected[i].name));
    EXPECT_EQ(o->parent(), doc.projectConfig());
    EXPECT_EQ(o->displayName(), QStringLiteral("Brevant Receiver Utility"));
  }
  // The configuration has its own kind and display name, while all of its children show the
  // application title.
  EXPECT_EQ(doc.projectConfig()->getKind(), 16);
  EXPECT_EQ(doc.projectConfig()->displayName(), QStringLiteral("Object Set"));
  EXPECT_EQ(ApplicationState::instance().currentDocument(), &doc);
}

TEST(DocumentModel, EmptyingDeletesOnlyTheProjectConfiguration) {
  MainFrameCore frame;
  CBrevantDisplayDoc doc(&frame);
  doc.onNewDocument();
  CLogManager* messages = doc.logManager();
  CTrackManager* state = doc.trackManager();
  CDownloadManager* files = doc.downloadManager();
  CTermManager* term = doc.termManager();
  doc.setModified(true);
  // deleteContents also clears the modified flag and the current object. The four managers are
  // kept, so the same pointers come back after the next onNewDocument.
  doc.deleteContents();
  EXPECT_EQ(doc.projectConfig(), nullptr);
  EXPECT_FALSE(doc.isModified());
  EXPECT_EQ(ApplicationState::instance().currentObject(), nullptr);
  doc.onNewDocument();
  ASSERT_NE(doc.projectConfig(), nullptr);
  EXPECT_EQ(doc.projectConfig()->count(), 6);
  EXPECT_EQ(doc.logManager(), messages);
  EXPECT_EQ(doc.trackManager(), state);
  EXPECT_EQ(doc.downloadManager(), files);
  EXPECT_EQ(doc.termManager(), term);
}

TEST(DocumentModel, DeletingTheCurrentObjectClearsItFirst) {
  ApplicationState& app = ApplicationState::instance();
  auto* o = new CMyObject;
  EXPECT_TRUE(app.setCurrentObject(o));
  // setCurrentObject reports only a change, so a second call with the same object gives false.
  EXPECT_FALSE(app.setCurrentObject(o));
  app.deleteObject(o);
  EXPECT_EQ(app.currentObject(), nullptr);
}

TEST(DocumentModel, ObjectSetDeletesItsObjectsLastToFirst) {
  // This is static so the local Tracked class can reach it from its destructor, since a local
  // class cannot capture.
  static std::vector<int> order;
  struct Tracked : CMyObject {
    explicit Tracked(int n) : n(n) {}
    ~Tracked() override { order.push_back(n); }
    int n;
  };
  order.clear();
  {
    CMyObjectSet set;
    for (int i = 0; i < 3; ++i) set.addObject(new Tracked(i));
    set.adoptAll();
    EXPECT_EQ(set.objectAt(2)->parent(), &set);
    EXPECT_EQ(set.objectAt(3), nullptr);
  }
  // Leaving the block destroys the set, which deletes its objects last to first.
  EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
}

TEST(DocumentModel, SerializeRoundTripsTheBaseFields) {
  CMyObject a;
  a.setKind(20);
  a.setImageIndex(3);
  a.setName(QStringLiteral("Tracking"));
  QByteArray bytes;
  {
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Passing true writes and false reads; the writing stream's block ends before the reader opens
    // the same bytes.
    a.Serialize(out, true);
  }
  CMyObject b;
  QDataStream in(bytes);
  b.Serialize(in, false);
  EXPECT_EQ(b.getKind(), 20);
  EXPECT_EQ(b.getImageIndex(), 3);
  EXPECT_EQ(b.name(), QStringLiteral("Tracking"));
}

}  // namespace
