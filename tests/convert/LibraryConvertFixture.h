#pragma once
// Tests that convert files with the decoding library bound as the program binds it, into a
// temporary folder of their own.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "../rinex/RinexTestEnvironment.h"
#include "rinex/CRinexConverter.h"
#include "rinex/XRinex.h"

class LibraryConvertFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_rinex.connectLibrary()) << m_rinex.lastError().toStdString();
    ASSERT_TRUE(m_dir.isValid());
  }

  // Every signal and kind; `smooth`: the collect-then-write flow smoothing over `smoothEpochs`,
  // with its log in `outDir`.
  CRinexConverter::Result convert(const std::string& input, int version, bool smooth, const std::string& outDir,
                                  int smoothEpochs = 100) {
    CRinexConverter c(m_rinex.receiverDecode(), m_rinex.rinexFormat());
    CRinexConverter::Options o;
    o.versionIndex = version;
    o.smooth = smooth;
    o.smoothEpochs = smoothEpochs;
    o.outputDir = outDir;
    o.smoothLogPath = outDir + "/Smooth.log";
    return c.convert(input, o);
  }

  XRinex m_rinex{QStringLiteral(MELVANE_BIN_DIR)};
  QTemporaryDir m_dir;
};
