// melvane-binex: the RINEX to BINEX converter behind the program's "Rinex > Binex" command.
//   melvane-binex +out TMP INPUT                 rewrite INPUT as a normalised RINEX 3.02 file TMP
//   melvane-binex +binex + +out OUTPUT TMP       convert TMP into the BINEX file OUTPUT
// Exit status: 0 done, 1 the conversion failed (the reason is printed), 2 a command line it does
// not understand.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include "BinexConverter.h"

namespace {
const char kDescription[] =
    "Converts RINEX observation and navigation files (versions 2.10, 2.11, 3.01, 3.02) to BINEX.\n"
    "\n"
    "  melvane-binex +out TMP INPUT            rewrite INPUT as a normalised RINEX 3.02 file TMP\n"
    "  melvane-binex +binex + +out OUTPUT TMP  convert TMP (any RINEX 2 or 3 file) into BINEX OUTPUT\n"
    "\n"
    "Exit status: 0 done, 1 the conversion failed, 2 a command line it does not understand.";

int report(const BinexConverter::Result& r) {
  for (const std::string& line : r.report) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  if (r.ok) return 0;
  std::fprintf(stderr, "melvane-binex: %s\n", r.message.c_str());
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("melvane-binex"));
  QCoreApplication::setApplicationVersion(QStringLiteral(MELVANE_VERSION));
  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromLatin1(kDescription));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("arguments"), QStringLiteral("+out TMP INPUT, or +binex + +out OUTPUT TMP"));
  if (!parser.parse(app.arguments())) {
    std::fprintf(stderr, "melvane-binex: %s\n", qPrintable(parser.errorText()));
    return 2;
  }
  if (parser.isSet(QStringLiteral("help"))) {
    std::fputs(qPrintable(parser.helpText().replace(QCoreApplication::arguments().constFirst(), QCoreApplication::applicationName())), stdout);
    return 0;
  }
  if (parser.isSet(QStringLiteral("version"))) {
    std::printf("melvane-binex %s\n", MELVANE_VERSION);
    return 0;
  }
  const QStringList a = parser.positionalArguments();
  if (a.size() == 3 && a[0] == QLatin1String("+out"))
    return report(BinexConverter::normalise(a[2].toStdString(), a[1].toStdString()));
  if (a.size() == 5 && a[0] == QLatin1String("+binex") && a[1] == QLatin1String("+") && a[2] == QLatin1String("+out"))
    return report(BinexConverter::toBinex(a[4].toStdString(), a[3].toStdString()));
  std::fprintf(stderr, "melvane-binex: want +out TMP INPUT, or +binex + +out OUTPUT TMP (see --help)\n");
  return 2;
}
