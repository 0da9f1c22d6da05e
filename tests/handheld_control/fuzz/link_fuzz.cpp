// libFuzzer target of the handheld link core, built with clang from the
// plain C++ sources of src/handheld_control/core. The first byte picks what the rest feeds:
//   0, 1: a byte stream from the base station (serial, emulator) through the parser and the
//         dispatcher, with a host that answers every event from the request lines (sometimes
//         with the error bit, sometimes not at all);
//   2:    the content of pre_pack.dat, loaded, saved and loaded again;
//   3:    an answer text through the answer builder under a header taken from the input.
// Every frame the control sends must be a well-formed frame of at most 62 bytes.
#include "core/LinkCore.h"

#include <cstdio>
#include <cstdlib>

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
    void logSent(const Bytes& f) override { checkFrame(f); }
    bool serialOpen() const override { return true; }
    void writeSerial(const Bytes& f) override { checkFrame(f); }
    bool emulatorListening() const override { return false; }
    void sendEmulator(const Bytes& f) override { checkFrame(f); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0] % 4;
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
