// libFuzzer target of the handheld link core, built with clang from the
// plain C++ sources of src/handheld_control/core. The first byte picks what the rest feeds:
//   0, 1: a byte stream from the base station (serial, emulator) through the parser and the
//         dispatcher, with a host that answers every event from the request lines (sometimes
//         with the error bit, sometimes not at all);
//   2:    the content of pre_pack.dat, loaded, saved and loaded again;
//   3:    an answer text through the answer builder under a header taken from the input;
//   4:    the content of an answer file of the data folder (which one, and the terminal version,
//         from the next two bytes), read by count and entry requests of every control byte.
// Every frame the control sends must be a well-formed frame of at most 62 bytes.
#include "core/LinkCore.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

using namespace tallobox;

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

void checkFrame(const Bytes& f) {
    check(f.size() >= 7 && f.size() <= MaxFrameBytes, "frame size");
    check(static_cast<uint8_t>(f[0]) == STX, "STX");
    check(static_cast<uint8_t>(f[f.size() - 3]) == ETX, "ETX");
    const uint8_t x = xorChecksum(std::string_view(f).substr(0, f.size() - 2));
    check(f.substr(f.size() - 2) == hex2(x), "checksum");
}

class FuzzHost : public LinkHost {
public:
    LinkCore core{*this};
    uint32_t seed = 1;
    int depth = 0;

    bool raiseEvent(int32_t dispid) override {
        check(dispid >= tb_ocx_dispid::FirstEvent && dispid <= tb_ocx_dispid::LastEvent, "event id");
        check(dispid != tb_ocx_dispid::OnDownloadHZK && dispid != tb_ocx_dispid::OnDownloadLogo, "never raised");
        check(depth == 0, "re-entered");
        ++depth;
        seed = seed * 1103515245u + 12345u;
        const uint32_t r = seed >> 16;
        if (r % 5 != 0) {  // answer: the request lines, in some order
            Bytes text;
            for (size_t i = 0; i < core.lines.size(); ++i) {
                if (i) text += "\r\n";
                text += core.lines[(i + r) % core.lines.size()];
            }
            if (r % 7 == 0) core.header.command += 128;
            if (r % 11 == 0) core.header.palm = static_cast<int32_t>(r % 300) - 20;
            core.input(text);
            if (r % 13 == 0) core.input("second answer");
        }
        --depth;
        return r % 17 != 0;
    }
    void statusError() override {}
    void errorBox(const char*, const char*) override {}
    void logReceived(const FrameHeader&, const std::vector<Bytes>&, FrameParser::Link) override {}
    // The send log may leave a payload out (a menu download), so only what goes out is checked.
    void logSent(const Bytes&) override {}
    bool serialOpen() const override { return true; }
    void writeSerial(const Bytes& f) override { checkFrame(f); }
    bool emulatorListening() const override { return false; }
    void sendEmulator(const Bytes& f) override { checkFrame(f); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0] % 5;
    const std::string_view in(reinterpret_cast<const char*>(data + 1), size - 1);
    FuzzHost h;
    switch (mode) {
        case 0:
        case 1: {
            h.core.isDebug = true;
            h.seed = static_cast<uint32_t>(size);
            const auto link = mode == 0 ? FrameParser::Link::Serial : FrameParser::Link::Emulator;
            for (char c : in) {
                h.core.feed(static_cast<uint8_t>(c), link);
                check(h.core.parser().payload().size() <= MaxRequestPayloadBytes, "payload bound");
            }
            break;
        }
        case 2: {
            HandheldTable t{};
            initialiseTable(t);
            loadPrePack(in, t);
            const Bytes saved = savePrePack(t);
            HandheldTable u{};
            initialiseTable(u);
            loadPrePack(saved, u);
            for (size_t i = 0; i < PrePackRecords; ++i) check(u[i].StoredReply.empty(), "stored reply forgotten");
            break;
        }
        case 4: {
            if (in.size() < 2) return 0;
            // One folder for the whole run, removed at exit.
            static const struct Folder {
                std::string path;
                Folder() {
                    char tmpl[] = "/tmp/tallobox-fuzz-XXXXXX";
                    if (const char* d = mkdtemp(tmpl)) path = std::string(d) + "/";
                }
                ~Folder() {
                    std::error_code ec;
                    if (!path.empty()) std::filesystem::remove_all(path, ec);
                }
            } dataFolder;
            const std::string& folder = dataFolder.path;
            if (folder.empty()) return 0;
            struct File {
                const char* name;
                uint8_t command;
            };
            static const File files[] = {
                {"Reason.txt", 0x49},  {"note.txt", 0x4A},   {"table.txt", 0x47},    {"smell.txt", 0x46},
                {"vacantA.txt", 0x54}, {"book.txt", 0x56},   {"search.txt", 0x55},   {"index.txt", 0x45},
                {"s_index.txt", 0x41}, {"plu.txt", 0x44},    {"NewPlu.txt", 0x42},   {"status.txt", 0x15},
                {"config.ini", 0x19},  {"config.txt", 0x19}, {"config21.txt", 0x19},
            };
            const File& file = files[static_cast<uint8_t>(in[0]) % std::size(files)];
            for (const File& f : files) std::remove((folder + f.name).c_str());
            {
                std::ofstream out(folder + file.name, std::ios::binary | std::ios::trunc);
                out.write(in.data() + 2, static_cast<std::streamsize>(in.size() - 2));
            }
            AnswerFiles answers;
            h.core.setAnswerFiles(&answers);
            h.core.dataPath = folder;
            const std::string version = std::to_string(static_cast<uint8_t>(in[1]) % 60);
            // The readers alone (a dispatch would also rewrite pre_pack.dat each time).
            auto ask = [&](int control, const Bytes& line) {
                h.core.header = FrameHeader{0, 0x21, control, file.command};
                h.core.lines.assign(1, line);
                h.core.table[0x21].VersionText = version;
                h.core.table[0x21].VacantType = "A";
                try {
                    answers.answer(file.command, h.core);
                } catch (const LinkError&) {
                    // a request line that is not a number
                }
            };
            ask(0xFF, file.command == 0x54 ? "A" : version);
            for (int control : {0xF1, 0xF2, 0xF3})
                for (const char* i : {"0", "1", "3", "-1", "x"}) ask(control, i);
            break;
        }
        default: {
            if (in.size() < 4) return 0;
            h.core.header.palm = static_cast<uint8_t>(in[0]);
            h.core.header.control = static_cast<uint8_t>(in[1]);
            h.core.header.command = static_cast<uint8_t>(in[2]);
            h.core.table[static_cast<uint8_t>(in[0])].VersionText = std::to_string(static_cast<uint8_t>(in[3]) % 60);
            h.core.input(Bytes(in.substr(4)));
            break;
        }
    }
    return 0;
}
