#pragma once
// The protocol core of the control tb_ocx: receive parser, answer builder (the property Input),
// dispatch with duplicate protection, the handheld state table and pre_pack.dat, and the menu
// layout, with the hook of the answer files. Plain C++ without Qt, so that the
// fuzz target builds it alone; the control (tallo_ocx.h) wraps it in properties, events, the
// serial port and the memos, and converts text between QString and GBK at that edge.
//
// Everything runs on one thread. The core does not guard against re-entry itself: the control
// queues received bytes while an event handler runs and feeds them after it returns.
#include "../tallobox_dispids.h"
#include "AnswerFiles.h"
#include "FrameCodec.h"
#include "HandheldState.h"
#include "LinkText.h"

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace tallobox {

// What the core needs from the control around it.
class LinkHost {
public:
    virtual ~LinkHost() = default;
    // Raises an event of Itb_ocxEvents synchronously. False when the host's handler failed.
    virtual bool raiseEvent(int32_t dispid) = 0;
    // Adds "数据处理出错" to the status memo.
    virtual void statusError() = 0;
    // An error box (texts in UTF-8).
    virtual void errorBox(const char* caption, const char* text) = 0;
    // The frame logs, called only while IsDebug is 1.
    virtual void logReceived(const FrameHeader& header, const std::vector<Bytes>& lines, FrameParser::Link link) = 0;
    virtual void logSent(const Bytes& frame) = 0;
    // The serial link: open, and one write of a whole frame.
    virtual bool serialOpen() const = 0;
    virtual void writeSerial(const Bytes& frame) = 0;
    // The emulator link over TCP: listening, and sending one answer frame.
    virtual bool emulatorListening() const = 0;
    virtual void sendEmulator(const Bytes& frame) = 0;
};

class LinkCore {
public:
    explicit LinkCore(LinkHost& host);

    // ---- state the properties read and write ----
    FrameHeader header;
    std::deque<Bytes> lines;  // request lines of the current frame (Fields, FieldItem)
    bool isDebug = false;
    int32_t canDownloadMenu = 0;
    HandheldTable table{};
    std::string dataPath;  // the data folder, ending in '/'

    using MenuList = std::vector<std::pair<Bytes, int32_t>>;
    MenuList defaultMenu;
    MenuList currentMenu;

    // The download buffer of the font and logo files.
    static constexpr size_t DownloadBufferBytes = 282772;
    std::vector<uint8_t> downloadBuffer;

    // The record of PalmAddress; a scratch record (never saved) when it is outside 0 to 255.
    HandheldRecord& current();
    int currentIndex() const;  // -1 outside 0 to 255
    // Version of the current handheld.
    int32_t version() const;

    // ---- receiving ----
    // Feeds one byte to the parser; an accepted frame fills `lines` and is dispatched.
    void feed(uint8_t b, FrameParser::Link link);
    const FrameParser& parser() const { return parser_; }
    // Dispatches the current request (header and lines), then saves the state file.
    void dispatch();

    // ---- answering (writing Input) ----
    void input(const Bytes& text);

    // ---- the data folder ----
    // Creation of the control: default menus, palm_menu.txt, table, pre_pack.dat.
    void create(const std::string& dataFolder);
    // Writing DataPath: keep the path, load pre_pack.dat, replace the menu when palm_menu.txt is there.
    void setDataPath(const std::string& folder);
    std::string dataFile(const std::string& name) const;  // dataPath + name, matched case-insensitively
    bool loadState();
    bool saveState() const;
    // Reads palm_menu.txt into the current menu list; false when there is no such file.
    bool loadMenuFile();

    // The answer files (AnswerFiles.h); without them every file counts as missing.
    void setAnswerFiles(AnswerFiles* files) { files_ = files ? files : &noFiles_; }
    // Replaces the current menu list and palm_menu.txt (GBK, pairs of a caption line and a code
    // line, each ending in CR LF), written beside it and renamed over it. On failure nothing
    // changes and false is returned.
    bool saveMenu(const MenuList& menu);

    // GBK texts the core writes into answers.
    static const char* const TextFieldTooLong;   // "字段超长！"
    static const char* const TextPacketTooLong;  // "数据包超长!"

private:
    void handle();
    void raise(int32_t dispid);
    void raiseTracked(int32_t dispid, int index);
    void inputTracked(const Bytes& text, int index);
    void protectedRequest(size_t seqLine, int32_t dispid, size_t minLinesExclusive = 0);
    void sendOrder();
    void menuDownload();
    void binaryDownload(const char* fileName);
    void fileOrEvent(uint8_t command, int32_t dispid);
    const Bytes& line(size_t k) const;  // request line k from 1; empty when missing
    bool applyAnswerRules(Bytes& text);

    LinkHost& host_;
    FrameParser parser_{header};
    HandheldRecord scratch_;
    struct NoAnswerFiles : AnswerFiles {
        Result answer(uint8_t, LinkCore&) override { return Result::Missing; }
    } noFiles_;
    AnswerFiles* files_ = &noFiles_;
    int tracked_ = -1;  // record index whose tracked request is being handled
};

// Finds a file in a folder ignoring letter case (the original's file names were Windows ones).
// Returns the exact path when it exists, else a case-insensitive match, else the exact path.
std::string findFileNoCase(const std::string& folder, const std::string& name);

// The request lines as the receive logs show them: the password of a login (line 2) and the
// lines after the first of a password change as "****".
std::vector<Bytes> linesForLog(int32_t command, const std::vector<Bytes>& lines);
// A frame as the send log shows it: the payload of a configuration answer left out.
Bytes frameForLog(const Bytes& frame);

}  // namespace tallobox
