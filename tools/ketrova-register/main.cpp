// ketrova-register [--unregister] [library path]
// Without a path, the library beside this program is used.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "Ketrova3/Ketrova3.h"
#include "Ketrova3/client/LibraryLoader.h"

int main(int argc, char** argv)
{
    // The application object must exist before parse() and the help text below can read the
    // program's arguments and name.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ketrova-register"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MELVANE_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Registers (or unregisters) the decoding library for the current user.\n"
        "Exit status: 0 done, 1 the library's registration failed, 2 the library cannot be used."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption unregisterOption(QStringList{"u", "unregister"}, QStringLiteral("unregister instead of register"));
    parser.addOption(unregisterOption);
    parser.addPositionalArgument(QStringLiteral("library"), QStringLiteral("the library (default: the one beside this program)"),
                                 QStringLiteral("[library]"));
    // parse() is used rather than process(), so a bad option ends with status 2 and help or
    // version text is printed here, each ending with status 0.
    if (!parser.parse(app.arguments())) {
        std::fprintf(stderr, "ketrova-register: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(help)) {
        // The help text names the program by its first argument, which may be a full path, so that
        // argument is replaced by the application name.
        std::fputs(qPrintable(parser.helpText().replace(QCoreApplication::arguments().constFirst(), QCoreApplication::applicationName())), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("ketrova-register %s\n", MELVANE_VERSION);
        return 0;
    }
    const bool unregister = parser.isSet(unregisterOption);
    // Only the last positional argument counts, and an empty one falls back to the default below
    // just as a missing one does.
    std::string path = parser.positionalArguments().isEmpty() ? std::string() : parser.positionalArguments().back().toStdString();
    if (path.empty()) {
        const std::filesystem::path self = std::filesystem::absolute(argv[0]);
        // For example, a program started as ./bin/tool from /home/u gives /home/u/./bin/<name>
        // after the join, and lexically_normal reduces it to /home/u/bin/<name>.
        path = (self.parent_path() / LibraryLoader::fileName("Ketrova3")).lexically_normal().string();
    }

    LibraryLoader library;
    if (!library.open(path)) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), library.lastError().c_str());
        return 2;
    }
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto fn = library.function<KetrovaDllRegisterServerFn>(entry);
    if (!fn) {
        std::fprintf(stderr, "%s has no %s\n", path.c_str(), entry);
        return 2;
    }
    const HRESULT hr = fn();
    // Status 1 marks a failure reported by the library itself, kept apart from status 2, which
    // means the library cannot be loaded or lacks the entry.
    if (FAILED(hr)) {
        std::fprintf(stderr, "%s failed: 0x%08X\n", entry, static_cast<unsigned>(hr));
        return 1;
    }
    std::printf("%s: %s succeeded\n", path.c_str(), entry);
    return 0;
}
