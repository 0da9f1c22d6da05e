/*
 * Stands between a PostgreSQL client and the server on loopback, to cut a connection at the moment
 * a change has been carried out but its answer has not arrived. One thread polls the listening
 * socket and both sockets of each pair. Client bytes are forwarded unchanged; server bytes go
 * through fromServer(), which holds them back while armed.
 */
#include "Relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

void sendAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error instead of a SIGPIPE that would kill the test process.
        const ssize_t n = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (n <= 0) return;
        data += n;
        size -= n;
    }
}

}  // namespace

Relay::Relay(int serverPort, bool listening) : serverPort_(serverPort) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the system choose a free port, which getsockname() then reads back. Until
    // startListening() the port is known but connections to it are refused.
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), len) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return;
    port_ = ntohs(a.sin_port);
    if (listening) startListening();
    thread_ = std::thread([this] { run(); });
}

Relay::~Relay() {
    stop_ = true;
    // The thread uses these sockets, so it has to end before they are closed.
    if (thread_.joinable()) thread_.join();
    for (Pair& p : pairs_) closePair(p);
    ::close(listen_);
}

void Relay::startListening() {
    if (port_ > 0 && !listening_ && ::listen(listen_, 16) == 0) listening_ = true;
}

void Relay::closePair(Pair& p) {
    if (p.client >= 0) ::close(p.client);
    if (p.server >= 0) ::close(p.server);
    p.client = p.server = -1;
}

void Relay::accept() {
    Pair p;
    p.client = ::accept(listen_, nullptr, nullptr);
    p.server = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = loopback(serverPort_);
    if (p.client < 0 || ::connect(p.server, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        closePair(p);
        return;
    }
    pairs_.push_back(p);
}

// The server's bytes: passed on as they come, or, when armed, one whole answer at a time (up to
// ReadyForQuery), dropped with the connection when it reports a change of rows.
void Relay::fromServer(Pair& p, const char* data, qsizetype size) {
    if (!armed_) {
        sendAll(p.client, data, size);
        return;
    }
    p.answer.append(data, size);
    // Scans from the start of the kept bytes each time, as a message may arrive in pieces; nothing
    // is removed before an answer is complete.
    qsizetype at = 0;
    for (;;) {
        if (p.answer.size() - at < 5) return;
        const auto* b = reinterpret_cast<const uchar*>(p.answer.constData() + at);
        // The length is big-endian and counts its own four bytes but not the type byte. For
        // "UPDATE 1" with its closing zero it is 13: the message takes 14 bytes and the tag 9.
        const qsizetype length = (qsizetype(b[1]) << 24) | (b[2] << 16) | (b[3] << 8) | b[4];
        if (p.answer.size() - at < 1 + length) return;
        const char type = p.answer[at];
        if (type == 'C') {  // CommandComplete: its tag names the command
            const QByteArray tag = p.answer.mid(at + 5, length - 4);
            if (tag.startsWith("INSERT") || tag.startsWith("UPDATE") || tag.startsWith("DELETE")) p.change = true;
        }
        at += 1 + length;
        if (type != 'Z') continue;
        if (p.change) {
            // Works once, then later traffic passes freely. The client sees a broken connection
            // and cannot tell whether its change took effect.
            armed_ = false;
            lost_ = true;
            closePair(p);
            return;
        }
        sendAll(p.client, p.answer.constData(), at);
        p.answer.remove(0, at);
        at = 0;
    }
}

void Relay::run() {
    char buffer[65536];
    while (!stop_) {
        // Entry 0 is the listener, and pair i has its client at 1 + 2i and its server at 2 + 2i.
        // poll() ignores a negative descriptor, so entry 0 rests until listening begins.
        std::vector<pollfd> fds{{listening_ ? listen_ : -1, POLLIN, 0}};
        for (const Pair& p : pairs_) {
            fds.push_back({p.client, POLLIN, 0});
            fds.push_back({p.server, POLLIN, 0});
        }
        // The 50 ms limit lets the loop notice stop_ and listening_ even without traffic.
        if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
        if (fds[0].revents & POLLIN) accept();
        // accept() may just have added a pair that was not polled. With one polled pair fds has 3
        // entries, so i = 1 fails 4 < 3 and the new pair waits for the next round.
        for (size_t i = 0; i < pairs_.size() && 2 * i + 2 < fds.size(); ++i) {
            Pair& p = pairs_[i];
            for (int side = 0; side < 2 && p.client >= 0; ++side) {
                if (!(fds[1 + 2 * i + side].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const ssize_t n = ::recv(side == 0 ? p.client : p.server, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    closePair(p);
                } else if (side == 0) {
                    sendAll(p.server, buffer, n);
                } else {
                    fromServer(p, buffer, n);
                }
            }
        }
        // Closed pairs are removed only after the loop, since removing one earlier would shift the
        // others away from their poll entries.
        std::erase_if(pairs_, [](const Pair& p) { return p.client < 0; });
    }
}

}  // namespace testing_support
