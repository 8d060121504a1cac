// Time of reading and of saving the display options from an options file of
// about 20 MB: the 75 keys followed by a long section of other lines, as a
// file that grew by hand or by another program may be. Prints each time.
#include "graph/OptionsFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace workbench;

namespace {

double SecondsOf(auto&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
    const char* temporary = std::getenv("TMPDIR");
    std::string folder =
        std::string(temporary && *temporary == '/' ? temporary : "/tmp") + "/bench-options-XXXXXX";
    if (!mkdtemp(folder.data()))
        return 1;
    const std::string path = folder + "/Kestrova.INI";
    // The folder and its file go whatever the outcome.
    const auto done = [&](int status) {
        std::remove(path.c_str());
        std::remove(folder.c_str());
        return status;
    };
    platform::IniFile file(path);
    GraphStyle style;
    PanelColors panels;
    if (!WriteOptions(file, style, panels))
        return done(1);
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << "[journal]\r\n";
        for (long line = 0; out && out.tellp() < 20L * 1024 * 1024; ++line)
            out << "entree " << line << "=mesures de la classe, reglages du " << line << "\r\n";
        if (!out)
            return done(1);
    }
    std::printf("options file: %ld bytes\n",
                static_cast<long>(std::ifstream(path, std::ios::binary | std::ios::ate).tellg()));
    const double read = SecondsOf([&] { ReadOptions(file, style, panels); });
    std::printf("ReadOptions: %.3f s\n", read);
    const double write = SecondsOf([&] { WriteOptions(file, style, panels); });
    std::printf("WriteOptions: %.3f s\n", write);
    return done(0);
}
