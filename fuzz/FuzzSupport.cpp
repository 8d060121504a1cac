/*
 * Shared helpers for the fuzz targets: one offscreen toolkit application, a scratch folder that
 * exists for the life of the process, file helpers, a check that aborts, and float reading from
 * the input. EnsureApplication first points the toolkit's runtime, settings and cache folders into
 * the scratch folder, so ScratchFolder creates that folder on first use and the folder is removed
 * with its contents at exit. Fail prints its reason and aborts, which the fuzzer records as a
 * crash.
 */
#include "FuzzSupport.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fuzz {

void EnsureApplication() {
    // Never destroyed: at exit the toolkit's own statics may be gone first.
    static QApplication* application = nullptr;
    // Later calls return at once, so only one application is ever made per process.
    if (application)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The toolkit's runtime, settings and cache folders in the scratch
    // folder: nothing written into the home folder or a fixed name in /tmp.
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const std::filesystem::path folder = ScratchFolder() / name;
        std::filesystem::create_directory(folder);
        // The permissions are replaced by owner read, write and execute only (0700).
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        qputenv(name, QByteArray(folder.c_str()));
    }
    // These are static because the application keeps referring to argc and argv for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    application = new QApplication(argc, argv);
}

namespace {

// Made on the first ScratchFolder call; at exit its destructor removes the whole tree and ignores
// any errors.
struct Scratch {
    std::filesystem::path Path;
    Scratch() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/kestrova-fuzz-XXXXXX";
        // mkdtemp fills in the XXXXXX in place, so the pattern then holds the real path.
        if (::mkdtemp(pattern.data()) == nullptr)
            Fail("cannot create a scratch folder");
        Path = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
};

} // namespace

const std::filesystem::path& ScratchFolder() {
    static Scratch scratch;
    return scratch.Path;
}

std::filesystem::path WriteScratchFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::filesystem::path path = ScratchFolder() / name;
    // An existing file of that name is overwritten.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        Fail("cannot write a scratch file");
    return path;
}

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file gives an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void Fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

float InputReader::Float() {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(Byte()) << (8 * i);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace fuzz
