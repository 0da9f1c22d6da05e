/*
 * Drives the exchange with the handhelds: bytes come in one at a time, and a complete frame is
 * routed by its command to an answer file, a built-in download or a host event. Answers leave
 * through input, which applies the rules for the command, stores the text in the handheld's record
 * and writes the frame. The shared header names the handheld and command in hand. While a request
 * is tracked, tracked_ holds its record's index, which lets a repeat be answered from the stored
 * text. The table is saved after each dispatched frame.
 */
#include "LinkCore.h"

#include "GbkText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tallobox {

namespace ev = tb_ocx_dispid;

const char* const LinkCore::TextFieldTooLong = "\xD7\xD6\xB6\xCE\xB3\xAC\xB3\xA4\xA3\xA1";       // 字段超长！
const char* const LinkCore::TextPacketTooLong = "\xCA\xFD\xBE\xDD\xB0\xFC\xB3\xAC\xB3\xA4\x21";  // 数据包超长!

namespace {

// The default menu list: captions in GBK with their command codes.
LinkCore::MenuList defaultMenuList() {
    return {
        {"\xB2\xCB\xB5\xA5", 0},    // 菜单
        {"\xC7\xE5\xCC\xA8", 100},  // 清台
        {"\xBC\xB4\xC9\xCF", 109},  // 即上
        {"\xC9\xCF\xB2\xCB", 116},  // 上菜
        {"\xCC\xA8\xCD\xB7", 110},  // 台头
        {"\xB4\xF2\xD3\xA1", 115},  // 打印
        {"\xBB\xBB\xCC\xA8", 98},   // 换台
        {"\xBD\xD0\xC6\xF0", 114},  // 叫起
        {"\xBB\xBA\xC9\xCF", 117},  // 缓上
        {"\xC1\xD9\xCA\xB1", 112},  // 临时
        {"\xBD\xE1\xD5\xCA", 102},  // 结帐
        {"\xB2\xA2\xCC\xA8", 99},   // 并台
        {"\xB2\xA2\xD5\xCA", 101},  // 并帐
        {"\xB1\xB8\xD7\xA2", 106},  // 备注
    };
}

// A folder of that name, or an error while looking, counts as no file.
bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// Works on a copy and masks by position: k counts from 0, so command 0x20 loses its second line
// and 0x22 every line after the first. Other commands pass unchanged.
std::vector<Bytes> linesForLog(int32_t command, const std::vector<Bytes>& lines) {
    std::vector<Bytes> out = lines;
    for (size_t k = 1; k < out.size(); ++k)
        if ((command == 0x20 && k == 1) || command == 0x22) out[k] = "****";
    return out;
}

// Frames of command 0x19 keep only their first four and last three bytes, so 20 bytes become 7.
// The mask 0x7F also catches the error form 0x99. Below 7 bytes the two parts would overlap, so
// such a frame is returned as it is.
Bytes frameForLog(const Bytes& frame) {
    if (frame.size() < 7 || (static_cast<uint8_t>(frame[3]) & 0x7F) != 0x19) return frame;
    return frame.substr(0, 4) + frame.substr(frame.size() - 3);
}

// The folder is joined to the name as it stands, so it must end with its separator. The exact name
// wins over one that differs in letter case.
std::string findFileNoCase(const std::string& folder, const std::string& name) {
    const std::string exact = folder + name;
    std::error_code ec;
    if (std::filesystem::exists(exact, ec)) return exact;
    const std::string want = lowerAscii(name);
    std::filesystem::directory_iterator it(folder.empty() ? std::string(".") : folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (lowerAscii(n) == want) return folder + n;
    }
    // With no match the exact path is returned, so a caller that writes can create the file under
    // that name.
    return exact;
}

// The menu and the table are usable before a data folder is set. The buffer gets its full size
// here, which the block reads and copies in binaryDownload rely on.
LinkCore::LinkCore(LinkHost& host) : downloadBuffer(DownloadBufferBytes, 0), host_(host) {
    defaultMenu = defaultMenuList();
    currentMenu = defaultMenu;
    initialiseTable(table);
}

// An address from 0 to 255 is its own index into the table; anything else gives -1, which callers
// must test before indexing.
int LinkCore::currentIndex() const {
    return header.palm >= 0 && header.palm < static_cast<int32_t>(HandheldCount) ? header.palm : -1;
}

// For an address outside the table the caller gets a blank spare record, so its writes reach no
// handheld. The spare is cleared on each such call, so nothing may be kept in it.
HandheldRecord& LinkCore::current() {
    const int i = currentIndex();
    if (i >= 0) return table[static_cast<size_t>(i)];
    scratch_ = HandheldRecord{};
    return scratch_;
}

int32_t LinkCore::version() const {
    const int i = currentIndex();
    return i >= 0 ? table[static_cast<size_t>(i)].version() : 10;
}

// Lines count from 1, and a missing one reads as empty. The empty text is static because a
// reference is returned.
const Bytes& LinkCore::line(size_t k) const {
    static const Bytes empty;
    return k >= 1 && k <= lines.size() ? lines[k - 1] : empty;
}

// ---- data folder -------------------------------------------------------------------------

void LinkCore::create(const std::string& folder) {
    defaultMenu = defaultMenuList();
    dataPath = folder;
    if (!loadMenuFile()) currentMenu = defaultMenu;
    // The reset has to come before the load: an empty state file changes nothing, and record 255
    // is not in the file at all.
    initialiseTable(table);
    loadState();
}

// Unlike create, this resets neither the table nor the menu first, so what the new folder does not
// supply stays as it was.
void LinkCore::setDataPath(const std::string& folder) {
    dataPath = folder;
    loadState();
    loadMenuFile();
}

std::string LinkCore::dataFile(const std::string& name) const {
    // With no folder set the path is empty, which fileExists then reports as missing.
    return dataPath.empty() ? std::string() : findFileNoCase(dataPath, name);
}

bool LinkCore::loadState() {
    if (dataPath.empty()) return false;
    // An exception while reading becomes a plain false, so callers need no handler of their own.
    try {
        return loadPrePackFile(dataPath + "pre_pack.dat", table);
    } catch (...) {
        return false;
    }
}

bool LinkCore::saveState() const {
    if (dataPath.empty()) return false;
    try {
        return savePrePackFile(dataPath + "pre_pack.dat", table);
    } catch (...) {
        return false;
    }
}

bool LinkCore::loadMenuFile() {
    if (dataPath.empty()) return false;
    const std::string path = dataFile("palm_menu.txt");
    if (!fileExists(path)) return false;
    Bytes content;
    if (!readFileBytes(path, content)) return false;
    // Pairs of a caption line and a code line, to the end of the file; a caption without its
    // code line is left out, and a code that is not a number reads as 0.
    std::vector<Bytes> ls;
    size_t pos = 0;
    while (pos < content.size()) {
        size_t e = pos;
        while (e < content.size() && content[e] != '\r' && content[e] != '\n') ++e;
        ls.emplace_back(content.substr(pos, e - pos));
        if (e < content.size() && content[e] == '\r' && e + 1 < content.size() && content[e + 1] == '\n') ++e;
        pos = e + 1;
    }
    MenuList menu;
    // The bound i + 1 drops an unpaired last line: five lines give two entries.
    for (size_t i = 0; i + 1 < ls.size(); i += 2) menu.emplace_back(ls[i], toIntDef(ls[i + 1], 0));
    // The current menu is replaced only after the whole file has been read, so the failures above
    // keep the old one. An empty file counts as a menu with no entries.
    currentMenu = std::move(menu);
    return true;
}

bool LinkCore::saveMenu(const MenuList& menu) {
    if (dataPath.empty()) return false;
    Bytes content;
    // The same pairs of lines that loadMenuFile reads: the caption, then the code.
    for (const auto& [caption, code] : menu) content += caption + "\r\n" + std::to_string(code) + "\r\n";
    // Going through dataFile replaces an existing file whose name differs only in letter case
    // instead of adding a second one. The menu in memory changes only once the write has
    // succeeded.
    if (!writeFileReplacing(dataFile("palm_menu.txt"), content)) return false;
    currentMenu = menu;
    return true;
}

// ---- receiving and dispatch --------------------------------------------------------------

void LinkCore::feed(uint8_t b, FrameParser::Link link) {
    // Nothing further happens until the parser reports a complete frame.
    if (!parser_.feed(b, link)) return;
    std::vector<Bytes> ls = parser_.takeLines();
    lines.assign(ls.begin(), ls.end());
    if (isDebug) host_.logReceived(header, linesForLog(header.command, ls), link);
    dispatch();
}

void LinkCore::dispatch() {
    // An error from a handler or from a malformed number ends here and is reported to the host.
    // The save below still runs, because the record may have changed before the error.
    try {
        handle();
    } catch (...) {
        host_.statusError();
    }
    saveState();  // a failure is ignored; the next frame tries again
}

// Turning a failed event into an exception skips the rest of the handling and leads to the status
// report in dispatch.
void LinkCore::raise(int32_t dispid) {
    if (!host_.raiseEvent(dispid)) throw LinkError("event handler failed");
}

// While the event runs, tracked_ tells input which handheld's request is being handled, so an
// answer given then is marked as matching it. The former value is put back before the throw, so
// nested calls work and a failure leaves no stale index.
void LinkCore::raiseTracked(int32_t dispid, int index) {
    const int saved = tracked_;
    tracked_ = index;
    const bool ok = host_.raiseEvent(dispid);
    tracked_ = saved;
    if (!ok) throw LinkError("event handler failed");
}

// Marks a resent answer as matching in the same way. The former index is put back without a guard,
// which relies on input catching its own errors.
void LinkCore::inputTracked(const Bytes& text, int index) {
    const int saved = tracked_;
    tracked_ = index;
    input(text);
    tracked_ = saved;
}

void LinkCore::fileOrEvent(uint8_t command, int32_t dispid) {
    // The event is raised only when the result is Missing; with any other result the host is not
    // asked.
    if (files_->answer(command, *this) == AnswerFiles::Result::Missing) raise(dispid);
}

// Keeps a repeated request from being carried out twice by the host. k is the line, counted from
// 1, that holds the sequence number; a request also needs more than minLinesExclusive lines to be
// checked for repeats.
void LinkCore::protectedRequest(size_t k, int32_t dispid, size_t minLinesExclusive) {
    // 1. Too few lines: the event at once, the record untouched.
    if (lines.size() < k || lines.size() <= minLinesExclusive) {
        raise(dispid);
        return;
    }
    // 2. The sequence number; not a number is an error.
    const int32_t s = strToInt(line(k));
    const int idx = currentIndex();
    if (idx < 0) {  // cannot happen for a received frame; kept safe for direct calls
        raise(dispid);
        return;
    }
    HandheldRecord& r = table[static_cast<size_t>(idx)];
    // 3. A new request reaches the host.
    if (s != r.LastSequence || r.LastCommand != header.command) {
        r.LastSequence = s;
        r.LastCommand = header.command;
        // Cleared before the event, so that only an answer stored while the event runs can set it
        // again.
        r.ReplyMatchesRequest = false;
        raiseTracked(dispid, idx);
        // input may have added 128 to the command for an error answer, and that form is kept: 0x62
        // becomes 0xE2. A repeat arriving as 0x62 then differs from it and reaches the host as a
        // new request.
        r.LastCommand = header.command;
        return;
    }
    // 4. A repeat. Its first try got no answer (or another answer was stored since): it goes
    //    to the host again rather than getting another request's answer.
    if (!r.ReplyMatchesRequest) {
        raiseTracked(dispid, idx);
        r.LastCommand = header.command;
        return;
    }
    // The stored answer is sent again only if it went to the same address with the same control
    // and base values.
    if (r.ReplyAddress == header.palm && r.ReplyControl == header.control && r.ReplyBase == header.base &&
        (r.LastCommand & 0x7F) == (header.command & 0x7F)) {
        header.command = r.LastCommand;
        inputTracked(r.StoredReply, idx);
    }
    // Otherwise the repeat gets no answer at all.
}

void LinkCore::sendOrder() {
    const int idx = currentIndex();
    if (idx < 0) return;
    HandheldRecord& r = table[static_cast<size_t>(idx)];
    switch (header.control) {
        case 0xFF:
            // Control 0xFF replaces the key of the last item, and the table text changes only if a
            // second line came with it.
            r.LastItemKey = 1000;
            if (lines.size() >= 2) r.TableText = line(2);
            raise(ev::OnSendOrder);
            break;
        case 0xF1:
        case 0xF3: {
            // A line that is not a number throws here, before the record has been changed.
            const int64_t n = strToInt(line(1));
            // Item 3 has the key 103. The key alone is not enough: the flag must also show that
            // the stored answer belongs to this request.
            if (n + 100 == r.LastItemKey && r.ReplyMatchesRequest) {
                // The same item frame again, and its answer is the one stored.
                header.command = r.LastCommand;
                inputTracked(r.StoredReply, idx);
                break;
            }
            // The record takes on the new item before any answer is given, with the flag cleared
            // until input stores one.
            r.LastItemKey = n + 100;
            r.LastCommand = header.command;
            r.ReplyControl = header.control;
            r.ReplyMatchesRequest = false;
            // An acknowledged item always has its answer text; without one (AckedItem still at its
            // initial 0) the item reaches the host.
            if (n == r.AckedItem && !r.StoredItemReply.empty()) {
                header.command = r.LastCommand;
                inputTracked(r.StoredItemReply, idx);
            } else {
                raiseTracked(ev::OnSendOrder, idx);
            }
            // Keeps the command as answered, including the 128 that input adds when the answer is
            // too long.
            r.LastCommand = header.command;
            break;
        }
        case 0xF2:
            raise(ev::OnSendOrder);
            break;
        default:
            break;
    }
}

// Unless the host has taken over the menu, the file is read again on each request, so an edited
// file takes effect at once; if it cannot be read, the current menu stays. Control 0xFF asks for
// the number of entries, other values for one entry counted from 0. With the default menu these
// are "14" and, for index 1, the lines "1", 清台 and "100".
void LinkCore::menuDownload() {
    if (canDownloadMenu == 1) {
        raise(ev::OnDownloadMenu);
        return;
    }
    loadMenuFile();
    if (header.control == 0xFF) {
        input(std::to_string(currentMenu.size()));
        return;
    }
    if (lines.empty()) return;
    const int32_t i = strToInt(line(1));
    // An index outside the menu gets no answer.
    if (i < 0 || static_cast<size_t>(i) >= currentMenu.size()) return;
    const auto& e = currentMenu[static_cast<size_t>(i)];
    input(std::to_string(i) + "\r\n" + e.first + "\r\n" + std::to_string(e.second));
}

// Control 0xFF loads the file into the buffer and answers with the number of 24-byte blocks; later
// requests fetch single blocks from that buffer without opening the file. The loading request
// therefore has to come first.
void LinkCore::binaryDownload(const char* fileName) {
    if (header.control == 0xFF) {
        const std::string path = dataFile(fileName);
        Bytes content;
        // The copy below has no bound of its own and relies on the size limit passed to this read.
        if (!fileExists(path) || !readFileBytes(path, content, DownloadBufferBytes)) {
            input("0");
            return;
        }
        std::copy(content.begin(), content.end(), downloadBuffer.begin());
        // Rounds up so that a partly filled last block counts: 24 bytes give 1, 25 give 2. An
        // empty file gives 0, the same answer as a missing one.
        input(std::to_string((content.size() + 23) / 24));
        return;
    }
    if (lines.empty()) return;
    const int32_t n = strToInt(line(1));
    // A block outside the buffer gets no answer.
    if (n < 0 || static_cast<uint64_t>(n) * 24 + 24 > DownloadBufferBytes) return;
    Bytes text = std::to_string(n) + "\r\n";
    for (size_t i = 0; i < 24; ++i) text += hex2(downloadBuffer[static_cast<size_t>(n) * 24 + i]);
    input(text);
}

// Fields that the request carries are put in the record before the event or file is asked, so that
// they are already in place when the answer is built. Commands that go through protectedRequest
// get the repeat check; the line of their sequence number depends on the terminal version.
void LinkCore::handle() {
    const int idx = currentIndex();
    if (idx < 0) return;  // a received frame always has an address byte
    HandheldRecord& r = table[static_cast<size_t>(idx)];
    const int32_t v = version();
    switch (header.command) {
        case 0x15:
            fileOrEvent(0x15, ev::OnSetStatus);
            break;
        case 0x16:
            raise(ev::OnGetSystemTime);
            break;
        case 0x17:
            raise(ev::OnSetBase);
            break;
        case 0x18:
            raise(ev::OnGetBase);
            break;
        case 0x19:
            // Stored before the answer is made, because the rules for 0x19 choose their lines by
            // this version. A blank line counts as version 10.
            r.VersionText = trim(line(1)).empty() ? Bytes("10") : line(1);
            fileOrEvent(0x19, ev::OnConfig);
            break;
        case 0x20:
            // With fewer than five lines the text "0" is stored, which version() turns into 10.
            r.VersionText = lines.size() > 4 ? line(5) : Bytes("0");
            r.WaiterText = line(1);
            raise(ev::OnLogin);
            break;
        case 0x21:
            raise(ev::OnLogout);
            break;
        case 0x22:
            raise(ev::OnChangePassword);
            break;
        case 0x30:
            raise(ev::OnShortMessage);
            break;
        case 0x32:
            sendOrder();
            break;
        case 0x40:
            binaryDownload("logo.dat");
            break;
        case 0x41:
            fileOrEvent(0x41, ev::OnDownloadSmellIndex);
            break;
        case 0x42:
            fileOrEvent(0x42, ev::OnDownloadNew);
            break;
        case 0x43:
            menuDownload();
            break;
        case 0x44:
            fileOrEvent(0x44, ev::OnDownloadPlu);
            break;
        case 0x45:
            fileOrEvent(0x45, ev::OnDownloadIndex);
            break;
        case 0x46:
            fileOrEvent(0x46, ev::OnDownloadSmell);
            break;
        case 0x47:
            fileOrEvent(0x47, ev::OnDownloadTable);
            break;
        case 0x48:
            binaryDownload("hzk16");
            break;
        case 0x49:
            fileOrEvent(0x49, ev::OnDownloadReason);
            break;
        case 0x4A:
            fileOrEvent(0x4A, ev::OnDownloadNote);
            break;
        case 0x52:
            raise(ev::OnTableVacants);
            break;
        case 0x53:
            raise(ev::OnAllVacants);
            break;
        case 0x54:
            // Only the request with control 0xFF sets the type; those that follow leave the stored
            // one alone.
            if (header.control == 0xFF) r.VacantType = cutGbk(line(1), 4);
            fileOrEvent(0x54, ev::OnTypeVacants);
            break;
        case 0x55:
            fileOrEvent(0x55, ev::OnAllOpened);
            break;
        case 0x56:
            fileOrEvent(0x56, ev::OnAllBooked);
            break;
        case 0x57:
            raise(ev::OnBookedByTable);
            break;
        case 0x58:
            raise(ev::OnAgreements);
            break;
        case 0x59:
            raise(ev::OnAudit);
            break;
        case 0x60:
            r.TableText = line(1);
            raise(ev::OnOpenTable);
            break;
        case 0x61:
            r.TableText = line(1);
            raise(ev::OnSelectTable);
            break;
        case 0x62:
            protectedRequest(v <= 20 ? 3 : 2, ev::OnTableChange);
            break;
        case 0x63:
            protectedRequest(v <= 20 ? 3 : 2, ev::OnTableCombine);
            break;
        case 0x64:
            protectedRequest(v <= 20 ? 3 : 1, ev::OnTableCancel);
            break;
        case 0x65:
            protectedRequest(v <= 20 ? 3 : 2, ev::OnAccountCombine);
            break;
        case 0x66:
            protectedRequest(v < 20 ? 6 : v <= 29 ? 4 : 6, ev::OnCheckOut);
            break;
        case 0x67:
            protectedRequest(v < 20 ? 7 : v == 20 ? 6 : 5, ev::OnOrder);
            break;
        case 0x68:
        case 0x78:
            // Replaces the acknowledged item number, so that a following item with another number
            // is not answered from StoredItemReply.
            r.AckedItem = 65535;
            host_.raiseEvent(ev::OnPluDelete);  // an error of the host's handler is ignored
            break;
        case 0x69:
            raise(ev::OnPluPush);
            break;
        case 0x6A:
            raise(ev::OnMemo);
            break;
        case 0x6B:
            raise(ev::OnPluMarks);
            break;
        case 0x6C:
            raise(ev::OnNote);
            break;
        case 0x6D:
            protectedRequest(2, ev::OnOrderEnd);
            break;
        case 0x6E:
            protectedRequest(4, ev::OnTableEdit);
            break;
        case 0x6F:
            raise(ev::OnSuspendPlu);
            break;
        case 0x70:
            protectedRequest(v <= 20 ? 7 : 6, ev::OnOrderItemTemp, 6);
            break;
        case 0x71:
            if (header.control == 0xFF) {
                // toInt reports a bad number instead of throwing, so the event below is raised in
                // any case.
                const auto n = toInt(line(1));
                if (n && *n == 1) r.TableText = v > 20 ? line(3) : line(2);
            }
            raise(ev::OnOneOrder);
            break;
        case 0x72:
            protectedRequest(v <= 20 ? 2 : 1, ev::OnSuspendOrder);
            break;
        case 0x73:
            protectedRequest(v <= 20 ? 2 : 1, ev::OnToPrint);
            break;
        case 0x74:
            protectedRequest(v <= 20 ? 3 : 2, ev::OnCallupPlu);
            break;
        case 0x75:
            protectedRequest(v <= 20 ? 2 : 1, ev::OnDelayUp);
            break;
        case 0x76:
            raise(ev::OnQuit);
            break;
        case 0x77:
            raise(ev::OnChangePlu);
            break;
        case 0x7D:
            raise(ev::OnDefineCommand1);
            break;
        case 0x7E:
            raise(ev::OnDefineCommand2);
            break;
        case 0x7F:
            raise(ev::OnDefineCommand3);
            break;
        default:
            break;  // ignored; only the save happens
    }
}

// ---- answering ---------------------------------------------------------------------------

bool LinkCore::applyAnswerRules(Bytes& t) {
    // Checks and adjusts the answer text in place by the command of the request. False means that
    // nothing may be sent; a field that is too long still returns true, with t replaced by the
    // error text. The command is copied because the length rule changes it in the header.
    const int32_t cmd = header.command;
    const int32_t ctl = header.control;
    const int32_t ver = version();
    HandheldRecord& rec = current();
    bool failed = false;
    // Splits t anew on each call, since an earlier rule may have replaced a line or the whole
    // text. A missing line reads as empty and so passes the length rules.
    auto lineOf = [&t](size_t k) -> Bytes {
        const auto ls = textLines(t);
        return k >= 1 && k <= ls.size() ? ls[k - 1] : Bytes();
    };
    // A length rule: line k at most m bytes, else the error answer "字段超长！".
    auto fits = [&](size_t k, size_t m) -> bool {
        // After the first failure t holds the error text, which must not be measured or replaced
        // again.
        if (failed) return false;
        if (lineOf(k).size() <= m) return true;
        // The added 128 marks an error answer, 0x60 becoming 0xE0; the test keeps it from being
        // added twice.
        if (header.command < 128) header.command += 128;
        t = TextFieldTooLong;
        failed = true;
        return false;
    };
    // Line k as a number capped at 50; "0" when it is not a number.
    auto capAt50 = [&](size_t k) {
        const auto n = toInt(lineOf(k));
        if (!n)
            t = replaceLine(t, k, "0");
        else if (*n > 50)
            t = replaceLine(t, k, "50");
    };
    switch (cmd) {
        case 0x17: {
            const auto ls = textLines(t);
            // Shows the message and gives false, so input returns without storing or sending the
            // settings.
            auto box = [this](const char* msg) {
                host_.errorBox("参数设置...", msg);
                return false;
            };
            if (ls.size() < 3) return box("参数数量不够！");
            const auto rate = toInt(ls[0]);
            if (!rate) return box("数据错误！");
            if (*rate < 4800) return box("通讯速率设置错误！");
            const auto addr = toInt(ls[1]);
            if (!addr) return box("数据错误！");
            if (*addr < 32) return box("基站地址设置错误！");
            const auto chan = toInt(ls[2]);
            if (!chan) return box("数据错误！");
            if (*chan > 200) return box("信道不要大于200！");
            return true;
        }
        case 0x19:
            (void)(fits(1, 20) && fits(2, 8) && fits(ver <= 20 ? 5 : 3, 8));
            break;
        case 0x20:
            fits(1, 8);
            fits(2, 8);
            rec.WaiterText = lineOf(1);
            break;
        case 0x21:
        case 0x22:
            fits(1, 8);
            break;
        case 0x32:
            if (ctl == 0xFF) {
                // The text given is replaced by the number of the last acknowledged item.
                t = std::to_string(rec.AckedItem);
            } else if (ctl == 0xF1 || ctl == 0xF3) {
                // The answer's first line names the acknowledged item. Number and text are kept
                // together so that sendOrder can answer that item again; a line that is not a
                // number throws, and no answer goes out.
                rec.AckedItem = strToInt(lineOf(1));
                rec.StoredItemReply = t;
            }
            break;
        case 0x45: {
            const auto ls = textLines(t);
            if (ls.size() >= 2) t = replaceLine(t, 2, lowerAscii(ls[1]));
            break;
        }
        case 0x54:
            if (ctl == 0xFF) capAt50(1);
            break;
        case 0x59:
            if (ver > 20) {
                fits(2, 8);
            } else if (ctl == 0xFF) {
                if (fits(1, 4)) capAt50(3);
            } else {
                (void)(fits(2, 8) && fits(4, 20) && fits(6, 4) && fits(9, 20) && fits(10, 20));
            }
            break;
        case 0x60:
        case 0x61:
            if (ver <= 20) {
                // The account is taken only after the length rules have passed, so the error text
                // cannot end up in the record.
                if (fits(1, 4) && fits(2, 10) && fits(3, 20)) rec.AccountText = lineOf(2);
            } else if (fits(1, 10)) {
                rec.AccountText = lineOf(1);
            }
            // As with the delete commands, the earlier acknowledged item number no longer applies.
            rec.AckedItem = 0xFFFF;
            break;
        case 0x62:
        case 0x63:
        case 0x65:
            // Both texts are taken before the length rules, because a failed rule replaces t with
            // the error text.
            rec.AccountText = lineOf(2);
            rec.TableText = lineOf(1);
            (void)(fits(1, 4) && fits(2, 10) && fits(3, 20));
            break;
        case 0x64:
        case 0x66:
        case 0x6E:
            if (ver <= 20) fits(1, 4);
            break;
        case 0x67:
        case 0x70:
            if (ver <= 20) (void)(fits(1, 4) && fits(2, 8) && fits(3, 20));
            break;
        case 0x71:
            if (ver <= 20) {
                if (ctl == 0xFF) {
                    (void)(fits(2, 8) && fits(3, 20));
                    rec.AccountText = lineOf(4);
                } else {
                    fits(4, 10);
                }
            }
            // Skipped for the error answer "字段超长！", which is sent as it is.
            if (ctl == 0xFF && !failed && strToInt(lineOf(1)) == 0) rec.AccountText = lineOf(4);
            break;
        default:
            break;
    }
    return true;
}

// The way out for answers: rules, encoding, size check, storing, then the frame. The serial port
// has priority, and the emulator is used only when the port is not open; with neither, the answer
// is not stored or sent. Errors are reported to the host and do not reach the caller.
void LinkCore::input(const Bytes& text) {
    try {
        Bytes t = text;
        if (!applyAnswerRules(t)) return;
        Bytes payload = payloadFromText(t);
        // The limit applies to the encoded payload. Only the payload is replaced; t keeps the full
        // text and is what gets stored, so sending it again ends in the same error answer.
        if (payload.size() > MaxPayloadBytes) {
            payload = TextPacketTooLong;
            if (header.command < 128) header.command += 128;
        }
        const int idx = currentIndex();
        HandheldRecord& rec = current();
        auto store = [&] {
            rec.ReplyAddress = header.palm;
            rec.ReplyControl = header.control;
            rec.ReplyBase = header.base;
            rec.StoredReply = t;
            // The mask removes the 128 of an error answer, so that form is kept out of the state
            // file as well.
            rec.StoredReplySecret = (header.command & 0x7F) == 0x19 || (header.command & 0x7F) == 0x22;
            // True only if the answer goes to the handheld whose request is being handled; one
            // given outside a tracked request, or to another address, must not serve as the answer
            // to a repeat.
            rec.ReplyMatchesRequest = idx >= 0 && idx == tracked_;
        };
        if (host_.serialOpen()) {
            // On the serial link, answers to these two commands leave the stored answer of the
            // record as it is.
            if (header.command != 0x17 && header.command != 0x18) store();
            // Address 0 goes out as 0xFF. This comes after storing, so the record keeps the 0 that
            // a repeated request is compared with.
            if (header.palm == 0) header.palm = 0xFF;
            const Bytes frame = buildFrame(header.palm, header.control, header.command, payload);
            host_.writeSerial(frame);
            if (isDebug) host_.logSent(frameForLog(frame));
        } else if (host_.emulatorListening()) {
            store();
            const Bytes frame = buildFrame(header.palm, header.control, header.command, payload);
            host_.sendEmulator(frame);
            if (isDebug) host_.logSent(frameForLog(frame));
        }
    } catch (...) {
        host_.statusError();
    }
}

}  // namespace tallobox
